#pragma once
// The steps under the picture of the download-instructions panel: where the
// downloaded l_amat.zip goes and what to press then.

#include <QStringList>

#include "core/base/program_folder.h"

namespace tovalin {

// One string per line. A program folder gets the eight lines it has always
// shown ("... a folder named 'FCCdatabase' that is found within the folder
// wherein this program was installed ..."); an installed program the same
// steps with the full path of the FCCdatabase folder in the user's data
// folder, since its own folder holds none.
QStringList DownloadInstructions(const ProgramFolder& folder);

}  // namespace tovalin
