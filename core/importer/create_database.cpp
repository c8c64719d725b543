/*
 * Entry points of the build: CreateDatabase runs one DatabaseBuild over the folder, and
 * FccFilesPresent checks that the three FCC inputs exist.
 */
#include "core/importer/create_database.h"

#include <system_error>

#include "core/base/program_folder.h"
#include "core/importer/database_build.h"

namespace tovalin {

BuildResult CreateDatabase(const std::filesystem::path& fcc_folder, BuildCallbacks& callbacks,
                           int32_t* record_count, PositionIndex* position_index,
                           const BuildOptions& options) {
  DatabaseBuild build(fcc_folder, callbacks, options);
  return build.Run(record_count, position_index);
}

bool FccFilesPresent(const std::filesystem::path& fcc_folder) {
  std::error_code ec;
  for (const char* name : {kEnFile, kAmFile, kHdFile}) {
    // An error during the check, or a directory with that name, counts as a missing file.
    if (!std::filesystem::is_regular_file(fcc_folder / name, ec)) return false;
  }
  return true;
}

}  // namespace tovalin
