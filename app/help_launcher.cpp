#include "app/help_launcher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace tovalin {

std::optional<QString> FindHelpFile(const QString& program_folder) {
  for (const QString& folder : {QDir::currentPath(), program_folder}) {
    if (folder.isEmpty()) continue;
    QFileInfo help(QDir(folder), QString::fromLatin1(kHelpFileName));
    if (help.isFile()) return help.absoluteFilePath();
  }
  return std::nullopt;
}

bool OpenProgramHelp(const QString& program_folder) {
  std::optional<QString> help = FindHelpFile(program_folder);
  return help && QDesktopServices::openUrl(QUrl::fromLocalFile(*help));
}

bool OpenFccDownloadPage() {
  return QDesktopServices::openUrl(QUrl(QString::fromLatin1(kFccDownloadPage)));
}

}  // namespace tovalin
