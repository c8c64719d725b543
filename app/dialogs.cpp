/*
 * Turns every dialog request into a DialogContent description and shows it with QMessageBox or
 * QFileDialog. The Describe functions hold all titles and texts. The QtDialogs methods map a kind
 * to an icon and buttons, and map the pressed button back to a bool. Beside that, the code
 * converts pipe-form filters to Qt name filters, keeps the save dialog open while the chosen name
 * is a wildcard, places the pointer relative to the desktop's centre, and asks xdg-mime for a
 * default handler.
 */
#include "app/dialogs.h"

#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>

#include "app/persistent_form.h"

namespace tovalin {

QStringList QtNameFilters(const QString& pipe_filter) {
  QStringList parts = pipe_filter.split(QLatin1Char('|'));
  QStringList filters;
  // Parts are taken in description/pattern pairs, and an odd last part is dropped: "A|*.a|B" gives
  // only "A (*.a)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      QString pattern = p.trimmed();
      patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    }
    // Qt reads the patterns from the parentheses at the end of a filter.
    qsizetype open = description.lastIndexOf(QLatin1Char('('));
    // open > 0 keeps a description that starts with "(" whole. "Text Files (*.txt)" is cut to
    // "Text Files" here and then rebuilt from the patterns, so the parentheses always list the
    // patterns Qt will apply.
    if (open > 0 && description.endsWith(QLatin1Char(')'))) {
      description = description.left(open).trimmed();
    }
    filters << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
  }
  return filters;
}

QString ErrorBoxText(const QString& text) {
  // The comparison is by character code: text ending in a letter, a digit or "?" gets a full stop,
  // while text ending in ".", "!", ")" or a space does not, so "Disk full" becomes "Disk full.".
  if (!text.isEmpty() && text.back() > QLatin1Char('.')) return text + QLatin1Char('.');
  return text;
}

DialogContent DescribeMessage(DialogKind kind, const QString& text) {
  DialogContent c;
  c.kind = kind;
  c.text = text;
  switch (kind) {
    case DialogKind::kWarning:
      c.title = QStringLiteral("Warning");
      break;
    case DialogKind::kConfirm:
    case DialogKind::kQuestion:
      c.title = QStringLiteral("Confirm");
      break;
    case DialogKind::kError:
      c.text = ErrorBoxText(text);
      c.title = ApplicationTitle();
      break;
    case DialogKind::kMessage:
    case DialogKind::kSaveFile:
      c.title = ApplicationTitle();
      break;
  }
  return c;
}

DialogContent DescribeSaveDialog(const SaveDialogSettings& settings) {
  DialogContent c;
  c.kind = DialogKind::kSaveFile;
  c.title = settings.title;
  c.text = settings.file_name;
  c.filters = QtNameFilters(settings.filter);
  c.folder = settings.initial_dir.isEmpty() ? QDir::currentPath() : settings.initial_dir;
  return c;
}

// ---- the real dialogs ----

namespace {

// The box is modal; exec returns the pressed standard button, which Confirm and Ask compare with
// Ok or Yes.
QMessageBox::StandardButton Show(QWidget* parent, const DialogContent& c) {
  QMessageBox box(parent);
  box.setWindowTitle(c.title);
  box.setText(c.text);
  box.setTextFormat(Qt::PlainText);
  switch (c.kind) {
    case DialogKind::kWarning:
      box.setIcon(QMessageBox::Warning);
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case DialogKind::kError:
      box.setIcon(QMessageBox::Critical);
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case DialogKind::kConfirm:
      box.setIcon(QMessageBox::Question);
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setEscapeButton(QMessageBox::Cancel);
      break;
    case DialogKind::kQuestion:
      box.setIcon(QMessageBox::Question);
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setEscapeButton(QMessageBox::No);
      break;
    case DialogKind::kMessage:
    case DialogKind::kSaveFile:
      box.setIcon(QMessageBox::NoIcon);
      box.setStandardButtons(QMessageBox::Ok);
      break;
  }
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void QtDialogs::Warning(QWidget* parent, const QString& text) {
  Show(parent, DescribeMessage(DialogKind::kWarning, text));
}

void QtDialogs::Message(QWidget* parent, const QString& text) {
  Show(parent, DescribeMessage(DialogKind::kMessage, text));
}

bool QtDialogs::Confirm(QWidget* parent, const QString& text) {
  return Show(parent, DescribeMessage(DialogKind::kConfirm, text)) == QMessageBox::Ok;
}

bool QtDialogs::Ask(QWidget* parent, const QString& text) {
  return Show(parent, DescribeMessage(DialogKind::kQuestion, text)) == QMessageBox::Yes;
}

void QtDialogs::Error(QWidget* parent, const QString& text) {
  Show(parent, DescribeMessage(DialogKind::kError, text));
}

std::optional<QString> QtDialogs::SaveFile(QWidget* parent, SaveDialogSettings& settings) {
  DialogContent c = DescribeSaveDialog(settings);
  QFileDialog dialog(parent);
  if (!c.title.isEmpty()) dialog.setWindowTitle(c.title);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(c.filters);
  dialog.setDirectory(c.folder);
  dialog.selectFile(c.text);
  dialog.setDefaultSuffix(settings.default_ext);
  // The option is the inverse of overwrite_prompt, so with the default false an existing file is
  // chosen without a question.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !settings.overwrite_prompt);
  for (;;) {
    // Cancel, or an accept with no file, ends the loop with no result and leaves
    // settings.file_name unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    QString chosen = dialog.selectedFiles().first();
    QString name = QFileInfo(chosen).fileName();
    if (!name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?'))) {
      settings.file_name = chosen;
      return chosen;
    }
    // A name with a wildcard (the initial "*.txt" accepted as it stands) is a
    // filter, not a file: show the matching files and ask again.
    QString filter = QStringLiteral("%1 (%1)").arg(name);
    QStringList filters = dialog.nameFilters();
    if (!filters.contains(filter)) dialog.setNameFilters(filters << filter);
    dialog.selectNameFilter(filter);
    dialog.selectFile(name);
  }
}

QPoint QtDialogs::PointerTarget(QPoint offset) {
  QScreen* screen = QGuiApplication::primaryScreen();
  // virtualGeometry spans all screens: a 3840x1080 desktop at (0,0) with offset (10,35) gives
  // (1930,575). Without a primary screen the rectangle is empty, and the target is the offset
  // itself.
  QRect desktop = screen ? screen->virtualGeometry() : QRect();
  return QPoint(desktop.x() + desktop.width() / 2, desktop.y() + desktop.height() / 2) + offset;
}

void QtDialogs::MovePointer(QPoint offset) { QCursor::setPos(PointerTarget(offset)); }

bool QtDialogs::HasDefaultApplication(const QString& mime_type) {
  // xdg-mime is a short shell script; the bound only guards against a hang.
  QProcess query;
  query.start(QStringLiteral("xdg-mime"),
              {QStringLiteral("query"), QStringLiteral("default"), mime_type});
  // After five seconds without an answer the process is killed and given one more second to exit,
  // and the query counts as naming no program.
  if (!query.waitForFinished(5000)) {
    query.kill();
    query.waitForFinished(1000);
    return false;
  }
  // A crash, a non-zero exit code or output that is only whitespace all mean no default
  // application.
  return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
         !query.readAllStandardOutput().trimmed().isEmpty();
}

bool QtDialogs::OpenUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

}  // namespace tovalin
