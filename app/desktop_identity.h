#pragma once
// How the desktop knows the program: the id of its menu entry
// (org.tovalin.Tovalin.desktop), which a Wayland compositor matches against
// the window to find the entry's name and icon, and the window icon.

#include <QIcon>

#include "core/base/program_folder.h"

class QGuiApplication;

namespace tovalin {

inline constexpr const char* kDesktopId = "org.tovalin.Tovalin";

// The icon of the icon theme named kDesktopId; without one, the icon files
// installed beside share/tovalin (share/icons/hicolor/.../apps/), the SVG and
// every PNG size there is. A null icon when there is neither.
QIcon ProgramIcon(const ProgramFolder& folder);

// Sets the application's desktop file name to kDesktopId and its window icon
// to ProgramIcon (when there is one).
void SetDesktopIdentity(QGuiApplication& app, const ProgramFolder& folder);

}  // namespace tovalin
