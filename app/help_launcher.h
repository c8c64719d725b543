#pragma once
// Program help and the FCC download page, opened through the desktop shell:
// the viewer or browser is the desktop's choice, and a failure (no help file,
// no viewer, no browser) is not reported to the user.

#include <QString>
#include <QUrl>
#include <optional>

#include "core/base/program_folder.h"

namespace tovalin {

class Dialogs;

// The MIME type of Tovalin.chm, whose viewer the desktop is asked for.
inline constexpr const char* kHelpMimeType = "application/vnd.ms-htmlhelp";
// The FCC ULS weekly-download page (the download panel shows it; "Go" opens it).
inline constexpr const char* kFccDownloadPage =
    "https://www.fcc.gov/uls/index.htm?job=transaction&page=weekly";

// The help file: Tovalin.chm in the process's current folder, else in the
// program's read-only folder; nothing when neither holds it.
std::optional<QString> FindHelpFile(const ProgramFolder& folder);

// What the help button opens: the help file when the desktop has a program
// for CHM files; otherwise the same help as HTML pages (help/contents.htm in
// the read-only folder) in the browser, or the help file when there are no
// HTML pages; nothing when there is neither.
std::optional<QUrl> ChooseProgramHelp(const ProgramFolder& folder, Dialogs& shell);

// Opens ChooseProgramHelp's choice through the shell. Returns whether the
// desktop took the request; callers need not check.
bool OpenProgramHelp(const ProgramFolder& folder, Dialogs& shell);

// Opens the FCC download page (the fixed address, not an edited one).
bool OpenFccDownloadPage();

}  // namespace tovalin
