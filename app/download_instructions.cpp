/*
 * Builds the lines that tell where to put the downloaded weekly file. When the program folder is
 * not installed, the fixed steps below come back as Latin-1 text; otherwise the lines name the
 * folder's FCC directory itself.
 */
#include "app/download_instructions.h"

#include <QFile>

namespace tovalin {

namespace {

// The steps used when no installed program folder is known.
const char* const kProgramFolderSteps[] = {
    "  This downloaded file should be named: l_amat.zip",
    " ",
    "  Unzip this file into a folder named 'FCCdatabase' that is found within",
    "the folder wherein this program was installed.  Requests to overwrite",
    "previously downloaded files are OK, however, it would be safer to save",
    "the previous files incase the program finds a bad record that it can not",
    "process in this current week's l_amat.zip file.  After the files are ready,",
    "click on the 'Create Database' button.",
};

}  // namespace

QStringList DownloadInstructions(const ProgramFolder& folder) {
  QStringList lines;
  if (!folder.IsInstalled()) {
    // The steps are read as Latin-1.
    for (const char* line : kProgramFolderSteps) lines << QString::fromLatin1(line);
    return lines;
  }
  return {
      QStringLiteral("  This downloaded file should be named: l_amat.zip"),
      QStringLiteral(" "),
      QStringLiteral("  Put this file, or the files unzipped from it, into the folder"),
      QStringLiteral("  ") + QFile::decodeName(folder.FccDir().c_str()),
      QStringLiteral("Requests to overwrite previously downloaded files are OK, however, it would"),
      QStringLiteral("be safer to save the previous files in case the program finds a bad record"),
      QStringLiteral("that it can not process in this current week's l_amat.zip file.  After the"),
      QStringLiteral("files are ready, click on the 'Create Database' button."),
  };
}

}  // namespace tovalin
