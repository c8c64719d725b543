// The dialog seam: the texts and kinds of the boxes, the real Qt boxes driven
// while they are open, and the scripted test double.

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "app/dialogs.h"
#include "app/persistent_form.h"
#include "tests/app/scripted_dialogs.h"

using namespace tovalin;
using tovalin::test::ScriptedDialogs;

// Registers DialogKind so that it can serve as a QTest data column in messageContents_data.
Q_DECLARE_METATYPE(DialogKind)

namespace {

// A filter in pipe form: descriptions and patterns alternate, separated by '|'.
const char* kSaveFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";

// Runs act on the modal dialog once it is open (the real boxes block in exec).
void WhenModal(std::function<void(QWidget*)> act) {
  // The timer is owned by the application object. It polls every 10 ms because the real boxes
  // block inside exec until they are answered.
  auto* timer = new QTimer(qApp);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      timer->stop();
      // Stopping the timer first keeps act from running twice on the same dialog. deleteLater is
      // used because the timer is still inside its own timeout handler.
      timer->deleteLater();
      act(modal);
    }
  });
  timer->start();
}

// What the box showed, captured before any of its buttons is pressed.
struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
};

// Records the open message box and presses one of its buttons.
void PressWhenShown(SeenBox* seen, QMessageBox::StandardButton press) {
  WhenModal([seen, press](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    // Any other modal window is closed, so the test cannot hang on it.
    if (!box) {
      w->close();
      return;
    }
    seen->title = box->windowTitle();
    seen->text = box->text();
    seen->icon = box->icon();
    seen->buttons = box->standardButtons();
    // If the box does not have the requested button, it is closed instead.
    if (QAbstractButton* b = box->button(press))
      b->click();
    else
      box->close();
  });
}

}  // namespace

class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void errorBoxText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Going by these rows, ErrorBoxText adds a full stop after a letter, a digit or a question
    // mark. It leaves as given any text ending in a full stop, a closing bracket or a blank, and
    // empty text.
    QTest::newRow("letter") << "Cannot open file /p/system/parm.dat"
                            << "Cannot open file /p/system/parm.dat.";
    QTest::newRow("digit") << "line 12"
                           << "line 12.";
    QTest::newRow("question mark comes after the full stop") << "why?"
                                                             << "why?.";
    QTest::newRow("full stop") << "done."
                               << "done.";
    QTest::newRow("closing bracket comes before it") << "value (x)"
                                                     << "value (x)";
    QTest::newRow("blank") << "x "
                           << "x ";
    QTest::newRow("empty") << ""
                           << "";
  }
  void errorBoxText() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBoxText(text), shown);
  }

  void nameFilters_data() {
    QTest::addColumn<QString>("pipe");
    QTest::addColumn<QStringList>("filters");
    // Expected results: "*.*" becomes "*", several ';'-separated patterns are joined by blanks
    // inside brackets, and a description with no pattern after it is dropped.
    QTest::newRow("save grid") << kSaveFilter << QStringList{"Text Files (*.txt)", "All Files (*)"};
    QTest::newRow("several patterns, no brackets")
        << "Data|*.dat;*.txt" << QStringList{"Data (*.dat *.txt)"};
    QTest::newRow("dangling description") << "Text|*.txt|Odd" << QStringList{"Text (*.txt)"};
    QTest::newRow("empty") << "" << QStringList{};
  }
  void nameFilters() {
    QFETCH(QString, pipe);
    QFETCH(QStringList, filters);
    QCOMPARE(QtNameFilters(pipe), filters);
  }

  void messageContents_data() {
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // Confirmation and question share the title Confirm; message and error take the application
    // title.
    QTest::newRow("warning") << DialogKind::kWarning << "Warning"
                             << "Click on cell first.";
    QTest::newRow("confirmation") << DialogKind::kConfirm << "Confirm"
                                  << "Create?";
    QTest::newRow("question") << DialogKind::kQuestion << "Confirm"
                              << "Clear edit boxs?";
    QTest::newRow("message") << DialogKind::kMessage << ApplicationTitle() << "Halting";
    QTest::newRow("error") << DialogKind::kError << ApplicationTitle() << "No file.";
  }
  void messageContents() {
    QFETCH(DialogKind, kind);
    QFETCH(QString, title);
    QFETCH(QString, text);
    // An error is given its text without a full stop and is expected to show it with one.
    DialogContent c = DescribeMessage(kind, kind == DialogKind::kError ? "No file" : text);
    QCOMPARE(c.kind, kind);
    QCOMPARE(c.title, title);
    QCOMPARE(c.text, text);
  }

  void realBoxes_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("press");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    // Buttons and icons are compared as ints, so the rows stay plain data.
    const int ok = QMessageBox::Ok, okCancel = QMessageBox::Ok | QMessageBox::Cancel;
    const int yesNo = QMessageBox::Yes | QMessageBox::No;
    // The first column picks the method in realBoxes: 0 Warning, 1 Message, 2 Confirm, 3 Ask, 4
    // Error.
    QTest::newRow("warning") << 0 << ok << false << "Warning"
                             << "Click on row first." << int(QMessageBox::Warning) << ok;
    QTest::newRow("message") << 1 << ok << false << ApplicationTitle() << "Halting"
                             << int(QMessageBox::NoIcon) << ok;
    QTest::newRow("confirm OK") << 2 << ok << true << "Confirm"
                                << "Create?" << int(QMessageBox::Question) << okCancel;
    QTest::newRow("confirm Cancel") << 2 << int(QMessageBox::Cancel) << false << "Confirm"
                                    << "Create?" << int(QMessageBox::Question) << okCancel;
    QTest::newRow("question Yes") << 3 << int(QMessageBox::Yes) << true << "Confirm"
                                  << "Clear edit boxs?" << int(QMessageBox::Question) << yesNo;
    QTest::newRow("question No") << 3 << int(QMessageBox::No) << false << "Confirm"
                                 << "Clear edit boxs?" << int(QMessageBox::Question) << yesNo;
    QTest::newRow("error") << 4 << ok << false << ApplicationTitle() << "Cannot open file x."
                           << int(QMessageBox::Critical) << ok;
  }
  void realBoxes() {
    QFETCH(int, which);
    QFETCH(int, press);
    QFETCH(bool, answer);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QtDialogs dialogs;
    SeenBox seen;
    // The press is scheduled before the call, because the call blocks until the box closes.
    PressWhenShown(&seen, QMessageBox::StandardButton(press));
    bool got = false;
    switch (which) {
      case 0:
        dialogs.Warning(nullptr, text);
        break;
      case 1:
        dialogs.Message(nullptr, text);
        break;
      case 2:
        got = dialogs.Confirm(nullptr, text);
        break;
      case 3:
        got = dialogs.Ask(nullptr, text);
        break;
      case 4:
        dialogs.Error(nullptr, "Cannot open file x");
        break;
    }
    // got stays false for the methods that return nothing.
    QCOMPARE(got, answer);
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.text, text);
    QCOMPARE(int(seen.icon), icon);
    QCOMPARE(int(seen.buttons), buttons);
  }

  void closingAQuestionAnswersNo() {
    QtDialogs dialogs;
    // Closing a box without pressing a button must answer false for both Confirm and Ask.
    WhenModal([](QWidget* w) { w->close(); });
    QVERIFY(!dialogs.Confirm(nullptr, "Create?"));
    WhenModal([](QWidget* w) { w->close(); });
    QVERIFY(!dialogs.Ask(nullptr, "Clear?"));
  }

  // The real save dialog: the filter, the folder and "*.txt" as set; "*.txt"
  // accepted as it stands is a filter, not a file; a name typed without
  // extension is used as typed, and an existing file is chosen without an
  // overwrite question.
  void realSaveDialog() {
    QTemporaryDir dir;
    QFile existing(dir.filePath("calls"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    SaveDialogSettings settings;
    settings.filter = kSaveFilter;
    settings.initial_dir = dir.path();
    settings.file_name = "*.txt";
    QStringList filters;
    QString folder;
    QString nameField;
    int shown = 0;
    std::function<void(QWidget*)> answer = [&](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      auto* edit = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
      // A third showing, or a modal that is not a file dialog with its name field, is closed so
      // that the test ends.
      if (!edit || ++shown > 2) {
        w->close();
        return;
      }
      if (shown == 1) {
        filters = dialog->nameFilters();
        folder = dialog->directory().absolutePath();
        nameField = edit->text();
        // The poll is queued before accept, so the next poll answers the dialog's second showing.
        WhenModal(answer);  // the dialog comes back after the wildcard
      } else {
        edit->setText("calls");
      }
      // An overwrite question would open inside accept(): close it and the
      // dialog, so that the test fails instead of hanging.
      QPointer<QFileDialog> open(dialog);
      // Two delayed checks close whatever modal window is open while the file dialog still exists.
      // QPointer turns null once the dialog is gone, and the checks then do nothing.
      for (int ms : {50, 150}) {
        QTimer::singleShot(ms, [open] {
          QWidget* m = QApplication::activeModalWidget();
          if (open && m) m->close();
        });
      }
      static_cast<QDialog*>(dialog)->accept();
    };
    WhenModal(answer);
    std::optional<QString> chosen = QtDialogs().SaveFile(nullptr, settings);
    // Two showings prove that the wildcard was taken as a filter and that the dialog stayed open.
    QCOMPARE(shown, 2);
    QCOMPARE(filters, (QStringList{"Text Files (*.txt)", "All Files (*)"}));
    QCOMPARE(folder, QDir(dir.path()).absolutePath());
    QCOMPARE(nameField, QString("*.txt"));
    QCOMPARE(chosen, std::optional<QString>(dir.filePath("calls")));
    // SaveFile also stores the chosen path back into the settings.
    QCOMPARE(settings.file_name, dir.filePath("calls"));
  }

  void realSaveDialogCancelled() {
    SaveDialogSettings settings;
    settings.file_name = "*.txt";
    WhenModal([](QWidget* w) { w->close(); });
    QCOMPARE(QtDialogs().SaveFile(nullptr, settings), std::optional<QString>());
    QCOMPARE(settings.file_name, QString("*.txt"));
    // With no initial folder set, the dialog is described as opening in the current directory.
    QCOMPARE(DescribeSaveDialog(settings).folder, QDir::currentPath());
  }

  void pointerMovedFromTheDesktopCentre() {
    QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    // Integer halves of the virtual desktop give the centre that PointerTarget offsets from, so
    // (-25, 35) lands 25 left of it and 35 below it.
    QPoint centre(desktop.x() + desktop.width() / 2, desktop.y() + desktop.height() / 2);
    QCOMPARE(QtDialogs::PointerTarget(QPoint(-25, 35)), centre + QPoint(-25, 35));
    QtDialogs().MovePointer(QPoint(10, 35));
    // MovePointer moves the system cursor itself to that target.
    QCOMPARE(QCursor::pos(), centre + QPoint(10, 35));
  }

  void scriptedAnswersInOrder() {
    ScriptedDialogs d;
    d.QueueAnswer(true);
    d.QueueAnswer(false);
    d.QueueSaveFile(QString("/tmp/out.txt"));
    d.QueueSaveFile(std::nullopt);
    // The pointer position is recorded only with the next dialog shown: shown[0] carries it,
    // shown[1] does not.
    d.MovePointer(QPoint(-25, 35));
    QVERIFY(d.Confirm(nullptr, "Create?"));
    QVERIFY(!d.Ask(nullptr, "Clear edit boxs?"));
    SaveDialogSettings settings;
    settings.filter = kSaveFilter;
    settings.initial_dir = "/home/ham";
    settings.file_name = "*.txt";
    QCOMPARE(d.SaveFile(nullptr, settings), std::optional<QString>("/tmp/out.txt"));
    QCOMPARE(settings.file_name, QString("/tmp/out.txt"));
    QCOMPARE(d.SaveFile(nullptr, settings), std::optional<QString>());
    d.Error(nullptr, "Cannot create file /x");
    QCOMPARE(d.PendingAnswers(), size_t(0));
    QCOMPARE(d.Unanswered(), 0);
    // Texts keeps every dialog's text in order: the save dialogs appear by their file name and the
    // error with its added full stop.
    QCOMPARE(d.Texts(), (QStringList{"Create?", "Clear edit boxs?", "*.txt", "/tmp/out.txt",
                                     "Cannot create file /x."}));
    const auto& shown = d.ShownDialogs();
    QCOMPARE(shown[0].pointer, std::optional<QPoint>(QPoint(-25, 35)));
    QCOMPARE(shown[1].pointer, std::optional<QPoint>());
    QCOMPARE(shown[2].content.kind, DialogKind::kSaveFile);
    QCOMPARE(shown[2].content.folder, QString("/home/ham"));
    QCOMPARE(shown[2].content.filters, (QStringList{"Text Files (*.txt)", "All Files (*)"}));
    QCOMPARE(shown[4].content.title, ApplicationTitle());
  }

  // An unexpected question is answered as cancelled and counted, never blocks.
  void scriptedUnexpectedDialogs() {
    ScriptedDialogs d;
    QVERIFY(!d.Confirm(nullptr, "Create?"));
    d.QueueSaveFile(QString("/tmp/x"));
    // Going by these expectations, a queued file name is not taken as a question's answer, and a
    // queued true is not taken as a file name. Both stay pending while the mismatched calls count
    // as unanswered.
    QVERIFY(!d.Ask(nullptr, "Clear?"));
    QCOMPARE(d.PendingAnswers(), size_t(1));
    d.QueueAnswer(true);
    SaveDialogSettings settings;
    QCOMPARE(d.SaveFile(nullptr, settings), std::optional<QString>("/tmp/x"));
    QCOMPARE(d.SaveFile(nullptr, settings), std::optional<QString>());
    // The three unanswered calls are the Confirm, the Ask and the second SaveFile.
    QCOMPARE(d.Unanswered(), 3);
    // Clear drops the shown dialogs, the unanswered count and any answers still queued.
    d.Clear();
    QCOMPARE(d.Unanswered(), 0);
    QVERIFY(d.ShownDialogs().empty());
    QCOMPARE(d.PendingAnswers(), size_t(0));
  }
};

// QTEST_MAIN builds the application object that the timers and the real dialogs need.
QTEST_MAIN(DialogsTest)
#include "dialogs_seam.moc"
