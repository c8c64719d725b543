// The placement store of PersistentForm, driven through a small window that
// owns one control of each kind the main window persists.

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/dialogs.h"
#include "app/persistent_form.h"
#include "core/base/file_writer.h"
#include "settings/ini_file.h"

using namespace tovalin;

// A custom control with declared properties of every kind, named as the store
// names them.
class Gauge : public QWidget {
  Q_OBJECT
  Q_PROPERTY(double Position MEMBER position)
  Q_PROPERTY(QColor BarColor MEMBER bar_color)
  Q_PROPERTY(QChar Accel MEMBER accel)
  Q_PROPERTY(int Count MEMBER count)
  Q_PROPERTY(Qt::Orientation Orientation MEMBER orientation)

 public:
  using QWidget::QWidget;
  double position = 12.5;
  QColor bar_color = QColor(0, 0, 128);
  QChar accel = QLatin1Char('x');
  int count = 7;
  Qt::Orientation orientation = Qt::Horizontal;
};

class TestWindow : public PersistentForm {
 public:
  // extra_names are added before any control is owned and before RestorePlacement, so the extra
  // property names already count when the store is read at the end of this constructor.
  explicit TestWindow(const QString& folder, const QStringList& extra_names = {})
      : PersistentForm(nullptr, folder.toStdString()) {
    // The object name becomes the store's section name, "Form1".
    setObjectName("Form1");
    for (const QString& name : extra_names) AddPersistentProperty(name);
    resize(400, 300);
    // The order of Make and Own calls is the walk order, so Edit1's keys come before CheckBox3's,
    // and so on. The design values set here are what the tests expect when no store value applies.
    edit = Make<QLineEdit>("Edit1", "TEdit");
    edit->setText("Call");
    check = Make<QCheckBox>("CheckBox3", "TCheckBox");
    check->setText("2x2");
    check->adjustSize();
    check->move(10, 40);
    panel = Make<QFrame>("Panel15", "TPanel");
    panel->setGeometry(174, 121, 100, 80);
    memo = Make<QPlainTextEdit>("Memo3", "TMemo");
    memo->setPlainText("JOHN\nMARY");
    // A QAction is not a widget, so it is created and owned directly instead of through Make.
    auto_scroll = new QAction(this);
    auto_scroll->setObjectName("AutoScroll1");
    auto_scroll->setCheckable(true);
    Own(auto_scroll, "TMenuItem");
    save_dialog = new SaveDialogSettings(this);
    save_dialog->setObjectName("SaveDialog1");
    Own(save_dialog, "TSaveDialog");
    gauge = Make<Gauge>("PieProgressBar1", "TPieProgressBar");
    // Restoring comes last, so that every owned control exists when the stored values are applied.
    RestorePlacement();
  }

  // A window whose close handler fails keeps running (as when parm.dat cannot be written).
  void closeEvent(QCloseEvent* event) override {
    // With refuse_close set, the close is ignored and QWidget::close returns false;
    // writtenAtAcceptedClose expects no store to be written then.
    if (refuse_close) event->ignore();
  }

  // Parents the control to the window, so Qt deletes it with the window, and registers it with the
  // store under the given class name.
  template <typename T>
  T* Make(const char* name, const char* className) {
    T* control = new T(this);
    control->setObjectName(name);
    Own(control, className);
    return control;
  }

  QLineEdit* edit;
  QCheckBox* check;
  QFrame* panel;
  QPlainTextEdit* memo;
  QAction* auto_scroll;
  SaveDialogSettings* save_dialog;
  Gauge* gauge;
  // Left false, the close is accepted as usual.
  bool refuse_close = false;
};

class PersistFormTest : public QObject {
  Q_OBJECT

 private:
  // The store lives in the per-test temporary folder and is named after the program title.
  QString IniPath() const { return dir_->filePath(ApplicationTitle() + ".ini"); }
  void WriteIni(const QByteArray& text) {
    QFile f(IniPath());
    // QVERIFY only returns from this helper on failure, so the calling test carries on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  QByteArray ReadIni() const {
    QFile f(IniPath());
    // A missing or unreadable store reads as empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  IniFile Store() const {
    IniFile store;
    store.Load(IniPath().toStdString());
    return store;
  }
  // Recreated by init before each test function, so every test starts with an empty folder.
  std::unique_ptr<QTemporaryDir> dir_;

 private slots:
  void init() { dir_ = std::make_unique<QTemporaryDir>(); }

  void placementFileNamedAfterTheProgram() {
    TestWindow w(dir_->path());
    QCOMPARE(w.PlacementFileName(), IniPath());
    QCOMPARE(w.SectionName(), QString("Form1"));
  }

  void applicationTitle_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    // Each row traces the title rule: the stem stops at the first dot, the first letter stays as
    // it is and the rest is lowered. So "TOVALIN.EXE" gives "T" plus "ovalin", "my.prog.bin" gives
    // "my", and ".hidden" gives an empty title.
    QTest::newRow("plain") << "/opt/tovalin/Tovalin"
                           << "Tovalin";
    QTest::newRow("upper case, extension") << "/x/TOVALIN.EXE"
                                           << "Tovalin";
    QTest::newRow("first dot ends it") << "/x/my.prog.bin"
                                       << "my";
    QTest::newRow("lower-case first letter kept") << "tovalin-cli"
                                                  << "tovalin-cli";
    QTest::newRow("one letter") << "/x/T"
                                << "T";
    QTest::newRow("starts with a dot") << "/x/.hidden"
                                       << "";
  }
  void applicationTitle() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(ApplicationTitleOf(path), title);
  }

  // First run: no store, so the persisted texts are emptied and everything
  // else keeps its design value; the end of the run creates the store.
  void firstRunThenRoundTrip() {
    {
      // On a first run the persisted Text is emptied, while positions and size keep their design
      // values.
      TestWindow w(dir_->path());
      QCOMPARE(w.edit->text(), QString());
      QCOMPARE(w.panel->pos(), QPoint(174, 121));
      QCOMPARE(w.size(), QSize(400, 300));
      // Constructing the window alone does not create the store.
      QVERIFY(!QFile::exists(IniPath()));

      // The window must be shown and exposed before simulated keys and clicks reach its controls.
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      QTest::keyClicks(w.edit, "w1aw");
      QTest::mouseClick(w.check, Qt::LeftButton);
      w.panel->move(60, 70);
      w.auto_scroll->trigger();
      w.save_dialog->initial_dir = "/home/ham";
      w.save_dialog->file_name = "/home/ham/calls.txt";
      w.resize(450, 320);
    }
    QVERIFY(QFile::exists(IniPath()));
    TestWindow w(dir_->path());
    QCOMPARE(w.edit->text(), QString("w1aw"));
    QVERIFY(w.check->isChecked());
    QCOMPARE(w.panel->pos(), QPoint(60, 70));
    QVERIFY(w.auto_scroll->isChecked());
    QCOMPARE(w.save_dialog->initial_dir, QString("/home/ham"));
    QCOMPARE(w.save_dialog->file_name, QString("/home/ham/calls.txt"));
    QCOMPARE(w.size(), QSize(450, 320));
    // No Memo3 key is written (see the walk test), so the memo keeps its design text.
    QCOMPARE(w.memo->toPlainText(), QString("JOHN\nMARY"));
  }

  // The walk: components in the order they were owned, each one's properties
  // sorted by name; only the persisted names; the placement first.
  void keysInWalkOrderWithValueTexts() {
    { TestWindow w(dir_->path()); }
    IniFile store = Store();
    // The placement comes first, then the components in the order they were owned, each sorted by
    // property name (FileName before InitialDir). The memo and the gauge's other properties are
    // not persisted by default.
    std::vector<std::string> expected{"Top",
                                      "Left",
                                      "Width",
                                      "Height",
                                      "Edit1.Text",
                                      "CheckBox3.Checked",
                                      "Panel15.Left",
                                      "Panel15.Top",
                                      "AutoScroll1.Checked",
                                      "SaveDialog1.FileName",
                                      "SaveDialog1.InitialDir",
                                      "PieProgressBar1.Position"};
    QCOMPARE(store.Keys("Form1"), expected);
    QCOMPARE(store.Sections(), std::vector<std::string>{"Form1"});
    QByteArray text = ReadIni();
    // Booleans are written as upper-case TRUE or FALSE, and lines end in CR LF.
    QVERIFY(text.contains("\r\nCheckBox3.Checked=FALSE\r\n"));
    QVERIFY(text.contains("\r\nAutoScroll1.Checked=FALSE\r\n"));
    QVERIFY(text.contains("\r\nPanel15.Top=121\r\n"));
    // A floating-point property is written with an empty value.
    QVERIFY(text.contains("\r\nPieProgressBar1.Position=\r\n"));
    QVERIFY(text.startsWith("[Form1]\r\nTop="));
  }

  // Hand-edited values that do not convert are ignored; booleans take only
  // "TRUE" and "FALSE" exactly; a float is never applied.
  void unconvertibleValuesIgnored_data() {
    QTest::addColumn<QByteArray>("lines");
    QTest::newRow("top not a number") << QByteArray("Panel15.Top=abc\r\nPanel15.Left=1x\r\n");
    QTest::newRow("top empty") << QByteArray("Panel15.Top=\r\nPanel15.Left=\r\n");
    // 99999999999 is larger than a 32-bit int can hold, so it does not convert.
    QTest::newRow("top too large") << QByteArray("Panel15.Top=99999999999\r\n");
    QTest::newRow("lower-case true") << QByteArray("CheckBox3.Checked=true\r\n");
    QTest::newRow("mixed-case True")
        << QByteArray("CheckBox3.Checked=True\r\nAutoScroll1.Checked=1\r\n");
    // Even a well-formed number is not applied to a float property.
    QTest::newRow("position set") << QByteArray("PieProgressBar1.Position=55\r\n");
  }
  void unconvertibleValuesIgnored() {
    QFETCH(QByteArray, lines);
    WriteIni("[Form1]\r\n" + lines);
    TestWindow w(dir_->path());
    // Every row leaves all four controls at their design values.
    QCOMPARE(w.panel->pos(), QPoint(174, 121));
    QVERIFY(!w.check->isChecked());
    QVERIFY(!w.auto_scroll->isChecked());
    QCOMPARE(w.gauge->position, 12.5);
  }

  void exactBooleansApplied() {
    WriteIni("[Form1]\r\nCheckBox3.Checked=TRUE\r\nAutoScroll1.Checked=TRUE\r\n");
    {
      TestWindow w(dir_->path());
      QVERIFY(w.check->isChecked());
      QVERIFY(w.auto_scroll->isChecked());
      // Unchecked after being restored from TRUE; the write at destruction must then record FALSE.
      w.check->setChecked(false);
    }
    QVERIFY(ReadIni().contains("\r\nCheckBox3.Checked=FALSE\r\n"));
  }

  void placementBounds_data() {
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QSize>("size");
    QTest::newRow("applied") << QByteArray("Width=500\r\nHeight=410\r\n") << QSize(500, 410);
    // Each key is judged on its own: the zero width is dropped while the valid height of 410 is
    // still applied.
    QTest::newRow("zero not applied") << QByteArray("Width=0\r\nHeight=410\r\n") << QSize(400, 410);
    QTest::newRow("not whole numbers")
        << QByteArray("Width=5.5\r\nHeight=big\r\n") << QSize(400, 300);
  }
  void placementBounds() {
    QFETCH(QByteArray, lines);
    QFETCH(QSize, size);
    WriteIni("[Form1]\r\n" + lines);
    TestWindow w(dir_->path());
    QCOMPARE(w.size(), size);
  }

  void namesAndKeysMatchedWithoutCase() {
    // Section name and keys differ in case from the walk's spelling. "TEXT" duplicates the
    // built-in Text, and "tpanel.WIDTH" is limited to one class.
    WriteIni("[FORM1]\r\nedit1.TEXT=k1abc\r\nPANEL15.top=33\r\n");
    TestWindow w(dir_->path(), {"hint", "TEXT", "tpanel.WIDTH"});
    QCOMPARE(w.edit->text(), QString("k1abc"));
    QCOMPARE(w.panel->y(), 33);
    // Class names and property names both match without regard to case.
    QVERIFY(w.IsPersistentProperty("TEdit", "text"));
    QVERIFY(w.IsPersistentProperty("TEdit", "Hint"));
    QVERIFY(w.IsPersistentProperty("tpanel", "top"));
    QVERIFY(w.IsPersistentProperty("TPanel", "Width"));
    QVERIFY(!w.IsPersistentProperty("TEdit", "Top"));
    QVERIFY(!w.IsPersistentProperty("TEdit", "Width"));
    // Sorted without case. The duplicate "TEXT" is not added a second time and "Text" keeps its
    // spelling, while new names keep the case they were given.
    QStringList names{"Checked", "FileName",    "hint",       "InitialDir",  "Position",
                      "Text",    "TPanel.Left", "TPanel.Top", "tpanel.WIDTH"};
    QCOMPARE(w.PersistentProperties(), names);
    // The test expects this tool tip to be written under the key Edit1.Hint.
    w.edit->setToolTip("the call");
    // A null error pointer means the caller does not want the failure text.
    w.SavePlacement(nullptr);
    IniFile store = Store();
    // The existing key keeps its place and is written with the walk's spelling.
    QCOMPARE(store.Keys("Form1").at(0), std::string("Edit1.Text"));
    QCOMPARE(store.ReadString("Form1", "Edit1.Hint"), std::string("the call"));
    // 100 is the width given by setGeometry in the constructor, now persisted through
    // tpanel.WIDTH.
    QCOMPARE(store.ReadString("Form1", "Panel15.Width"), std::string("100"));
  }

  void otherSectionsAndLinesKept() {
    // The store has a leading comment, a section before and after Form1, a key no control uses,
    // and blank lines between sections.
    WriteIni(
        "; placement of Tovalin\r\n[Other]\r\nEdit1.Text=keep me\r\n\r\n"
        "[Form1]\r\nEdit1.Text=old\r\nUnknown.Key=42\r\n\r\n[Last]\r\nx=1\r\n");
    {
      TestWindow w(dir_->path());
      QCOMPARE(w.edit->text(), QString("old"));
      w.edit->setText("new");
    }
    QByteArray text = ReadIni();
    QVERIFY(
        text.startsWith("; placement of Tovalin\r\n[Other]\r\nEdit1.Text=keep me\r\n\r\n"
                        "[Form1]\r\nEdit1.Text=new\r\nUnknown.Key=42\r\nTop="));
    // New keys are appended at the end of Form1, ahead of its closing blank line, and [Last]
    // follows unchanged.
    QVERIFY(text.endsWith("PieProgressBar1.Position=\r\n\r\n[Last]\r\nx=1\r\n"));
  }

  void longTextComesBackCutTo2047() {
    QString longText(3000, QLatin1Char('A'));
    // Bytes 0 to 2045 are 'A' and the character takes bytes 2046 and 2047, so a 2047-byte cut
    // keeps only its first byte.
    longText[2046] = QChar(0x00E9);  // a two-byte character cut in half at the limit
    {
      TestWindow w(dir_->path());
      w.edit->setText(longText);
    }
    // The whole text is written; the cut happens only when the store is read back.
    QVERIFY(ReadIni().contains(longText.toUtf8()));
    TestWindow w(dir_->path());
    // The half character is dropped, leaving 2046 characters.
    QCOMPARE(w.edit->text(), longText.left(2046));
  }

  void valueTextsByKind_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("edited");
    // clNavy is the design colour (0, 0, 128). Both "clRed" and "$0000FF" must give red, since the
    // number is read in BBGGRR order.
    QTest::newRow("colour by name") << "BarColor" << QByteArray("clNavy") << QByteArray("clRed");
    QTest::newRow("colour by number")
        << "BarColor" << QByteArray("clNavy") << QByteArray("$0000FF");
    // A character property is written as the character itself; from "Qrs" only the first
    // character, Q, is applied.
    QTest::newRow("character") << "Accel" << QByteArray("x") << QByteArray("Qrs");
    QTest::newRow("integer") << "Count" << QByteArray("7") << QByteArray("-12");
    // Enumeration and float values are written empty and are never applied, whatever the edit.
    QTest::newRow("enumeration") << "Orientation" << QByteArray("") << QByteArray("2");
    QTest::newRow("floating point") << "Position" << QByteArray("") << QByteArray("3.5");
  }
  void valueTextsByKind() {
    QFETCH(QString, name);
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, edited);
    { TestWindow w(dir_->path(), {name}); }
    std::string key = "PieProgressBar1." + name.toStdString();
    QCOMPARE(QByteArray::fromStdString(Store().ReadString("Form1", key)), written);
    // Replaces the whole store with a single edited key.
    WriteIni("[Form1]\r\n" + QByteArray::fromStdString(key) + "=" + edited + "\r\n");
    TestWindow w(dir_->path(), {name});
    // Only the property named by the row may change; every other member keeps its design value.
    QCOMPARE(w.gauge->bar_color, name == "BarColor" ? QColor(Qt::red) : QColor(0, 0, 128));
    QCOMPARE(w.gauge->accel, name == "Accel" ? QLatin1Char('Q') : QLatin1Char('x'));
    QCOMPARE(w.gauge->count, name == "Count" ? -12 : 7);
    QCOMPARE(w.gauge->orientation, Qt::Horizontal);
    QCOMPARE(w.gauge->position, 12.5);
  }

  void colourTexts_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("text");
    QTest::newRow("named") << QColor(255, 0, 0) << "clRed";
    QTest::newRow("cream") << QColor(255, 251, 240) << "clCream";
    // Read as BB GG RR: AD is blue, DF is green and E7 is red, which gives QColor(0xE7, 0xDF,
    // 0xAD).
    QTest::newRow("number in BBGGRR order") << QColor(0xE7, 0xDF, 0xAD) << "$00ADDFE7";
  }
  void colourTexts() {
    QFETCH(QColor, color);
    QFETCH(QString, text);
    QCOMPARE(ColorToText(color), text);
    QCOMPARE(TextToColor(text), std::optional<QColor>(color));
    // The lower-case text must parse to the same colour.
    QCOMPARE(TextToColor(text.toLower()), std::optional<QColor>(color));
  }

  void badColourTextsRejected() {
    // "$1000000" is 0x1000000, one more than the largest 24-bit value 0xFFFFFF. "-1" is negative,
    // and "12x" is not a number.
    for (const char* text : {"", "clNoSuchColour", "$1000000", "-1", "12x"}) {
      QVERIFY2(!TextToColor(text).has_value(), text);
    }
  }

  void writeFailureReported() {
    // The folder is never created, so writing the store fails.
    QString missing = dir_->filePath("no-such-folder");
    QStringList errors;
    {
      TestWindow w(missing);
      // The handler is set after construction, and it receives the failure reported when the
      // window is destroyed.
      w.SetPlacementErrorHandler([&errors](const QString& e) { errors << e; });
    }
    QCOMPARE(errors,
             QStringList{"Unable to write to " + missing + "/" + ApplicationTitle() + ".ini"});

    TestWindow w(missing);
    QString error;
    // An explicit save returns false and fills in the same message.
    QVERIFY(!w.SavePlacement(&error));
    QCOMPARE(error, errors.first());
  }

  // A failed write leaves the previous store whole.
  void failedWriteKeepsOldStore() {
    WriteIni("[Form1]\r\nEdit1.Text=before\r\n");
    QByteArray before = ReadIni();
    TestWindow w(dir_->path());
    w.edit->setText("after");
    // A test hook that makes file writes fail part way through the save.
    FileWriter::FailWritesAfter(10);
    QString error;
    bool saved = w.SavePlacement(&error);
    // The hook is cleared before any check, so a failing QVERIFY cannot leave it on for later
    // tests.
    FileWriter::FailWritesAfter(std::nullopt);
    QVERIFY(!saved);
    QCOMPARE(error, "Unable to write to " + IniPath());
    QCOMPARE(ReadIni(), before);
  }

  // The store is written when closing has succeeded, not when it was refused;
  // a window shown again after a close is written again at its end.
  void writtenAtAcceptedClose() {
    // Held in a unique_ptr so that the moment of destruction, and so of any write at the end, is
    // under the test's control.
    auto w = std::make_unique<TestWindow>(dir_->path());
    w->show();
    w->edit->setText("k1abc");
    w->refuse_close = true;
    QVERIFY(!w->close());
    QVERIFY(!QFile::exists(IniPath()));
    w->refuse_close = false;
    QVERIFY(w->close());
    QCOMPARE(Store().ReadString("Form1", "Edit1.Text"), std::string("k1abc"));

    // After an accepted close, destroying the window does not write the store again.
    QFile::remove(IniPath());
    w->edit->setText("changed after close");
    w.reset();
    QVERIFY(!QFile::exists(IniPath()));

    // A window that is closed and then shown again is written again when it is destroyed.
    w = std::make_unique<TestWindow>(dir_->path());
    w->show();
    QVERIFY(w->close());
    w->show();
    w->edit->setText("shown again");
    w.reset();
    QCOMPARE(Store().ReadString("Form1", "Edit1.Text"), std::string("shown again"));
  }

  void controlsDeletedBeforeTheWindowAreSkipped() {
    {
      TestWindow w(dir_->path());
      // The deleted child is no longer walked, so its key is not written, while the remaining
      // controls still are.
      delete w.check;
      w.edit->setText("still saved");
    }
    IniFile store = Store();
    QVERIFY(!store.HasKey("Form1", "CheckBox3.Checked"));
    QCOMPARE(store.ReadString("Form1", "Edit1.Text"), std::string("still saved"));
  }
};

// QTEST_MAIN creates the application object that widgets need.
QTEST_MAIN(PersistFormTest)
#include "persist_form.moc"
