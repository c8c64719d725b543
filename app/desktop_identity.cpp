/*
 * Gives the application its desktop file name and a window icon. The icon comes from the icon
 * theme under the desktop id when the theme has one; otherwise it is built from the SVG and PNG
 * files found under the installation's hicolor folder.
 */
#include "app/desktop_identity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

namespace tovalin {

QIcon ProgramIcon(const ProgramFolder& folder) {
  const QString id = QString::fromLatin1(kDesktopId);
  QIcon installed;
  if (folder.IsInstalled()) {
    // share/tovalin/../icons/hicolor: the icons the installation put there.
    const QDir hicolor(QFile::decodeName(folder.ReadOnlyRoot().c_str()) +
                       QStringLiteral("/../icons/hicolor"));
    const QString svg = hicolor.filePath(QStringLiteral("scalable/apps/%1.svg").arg(id));
    if (QFileInfo(svg).isFile()) installed.addFile(svg);
    // Each folder named like a size (such as 48x48) is checked for a PNG named after the id, and
    // folders without one add nothing.
    for (const QString& size : hicolor.entryList({QStringLiteral("*x*")}, QDir::Dirs)) {
      const QString png = hicolor.filePath(QStringLiteral("%1/apps/%2.png").arg(size, id));
      if (QFileInfo(png).isFile()) installed.addFile(png);
    }
  }
  return QIcon::fromTheme(id, installed);
}

void SetDesktopIdentity(QGuiApplication& app, const ProgramFolder& folder) {
  app.setDesktopFileName(QString::fromLatin1(kDesktopId));
  const QIcon icon = ProgramIcon(folder);
  // A null icon leaves the application's window icon as it was.
  if (!icon.isNull()) app.setWindowIcon(icon);
}

}  // namespace tovalin
