#include "app/help_launcher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace tovalin {

std::optional<QString> FindHelpFile(const QString& programFolder) {
  for (const QString& folder : {QDir::currentPath(), programFolder}) {
    if (folder.isEmpty()) continue;
    QFileInfo help(QDir(folder), QString::fromLatin1(kHelpFileName));
    if (help.isFile()) return help.absoluteFilePath();
  }
  return std::nullopt;
}

bool OpenProgramHelp(const QString& programFolder) {
  std::optional<QString> help = FindHelpFile(programFolder);
  return help && QDesktopServices::openUrl(QUrl::fromLocalFile(*help));
}

bool OpenFccDownloadPage() {
  return QDesktopServices::openUrl(QUrl(QString::fromLatin1(kFccDownloadPage)));
}

}  // namespace tovalin
