#pragma once
// Program help and the FCC download page, opened through the desktop shell
// (QDesktopServices): the viewer or browser is the desktop's choice, and a
// failure (no help file, no viewer, no browser) is not reported to the user.

#include <QString>
#include <QUrl>
#include <optional>

namespace tovalin {

inline constexpr const char* kHelpFileName = "Tovalin.chm";
// The FCC ULS weekly-download page (the download panel shows it; "Go" opens it).
inline constexpr const char* kFccDownloadPage =
    "https://www.fcc.gov/uls/index.htm?job=transaction&page=weekly";

// The help file: Tovalin.chm in the process's current folder, else in the
// program folder; nothing when neither holds it.
std::optional<QString> FindHelpFile(const QString& program_folder);

// Opens the help file found by FindHelpFile. Returns whether the desktop took
// the request (false also when there is no help file); callers need not check.
bool OpenProgramHelp(const QString& program_folder);

// Opens the FCC download page (the fixed address, not an edited one).
bool OpenFccDownloadPage();

}  // namespace tovalin
