/*
 * Finds and opens the program's help and the FCC page. The CHM file is preferred only when the
 * shell reports a default application for it. Otherwise HTML help is used, and failing that the
 * CHM file anyway.
 */
#include "app/help_launcher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/dialogs.h"

namespace tovalin {

namespace {

QString PathText(const std::filesystem::path& path) { return QFile::decodeName(path.c_str()); }

}  // namespace

std::optional<QString> FindHelpFile(const ProgramFolder& folder) {
  // The current folder is tried before the read-only root; an empty path is skipped.
  for (const QString& dir : {QDir::currentPath(), PathText(folder.ReadOnlyRoot())}) {
    if (dir.isEmpty()) continue;
    QFileInfo help(QDir(dir), QString::fromLatin1(kHelpFile));
    if (help.isFile()) return help.absoluteFilePath();
  }
  return std::nullopt;
}

std::optional<QUrl> ChooseProgramHelp(const ProgramFolder& folder, Dialogs& shell) {
  const std::optional<QString> chm = FindHelpFile(folder);
  if (chm && shell.HasDefaultApplication(QString::fromLatin1(kHelpMimeType)))
    return QUrl::fromLocalFile(*chm);
  const QFileInfo html(PathText(folder.HtmlHelp()));
  if (html.isFile()) return QUrl::fromLocalFile(html.absoluteFilePath());
  if (chm) return QUrl::fromLocalFile(*chm);
  return std::nullopt;
}

bool OpenProgramHelp(const ProgramFolder& folder, Dialogs& shell) {
  const std::optional<QUrl> help = ChooseProgramHelp(folder, shell);
  // With no choice, OpenUrl is never called and the result is false.
  return help && shell.OpenUrl(*help);
}

bool OpenFccDownloadPage() {
  return QDesktopServices::openUrl(QUrl(QString::fromLatin1(kFccDownloadPage)));
}

}  // namespace tovalin
