/*
 * Decides where the program's files live and reads small files whole. RunningProgramFolder gathers
 * XDG_DATA_HOME, HOME and the executable's folder and passes them to LocateProgramFolder, which
 * returns either a plain program folder or an Installed one whose data and read-only roots differ.
 * CreateDataFolders makes the data folders that ReadWholeFile and the rest of the program later
 * read from.
 */
#include "core/base/program_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace tovalin {

ProgramFolder ProgramFolder::Installed(std::filesystem::path data,
                                       std::filesystem::path read_only) {
  ProgramFolder folder(std::move(data));
  folder.read_only_ = std::move(read_only);
  folder.installed_ = true;
  return folder;
}

bool ProgramFolder::CreateDataFolders(std::string* error) const {
  // The root comes first, so the failure reported is the outermost folder that could not be made.
  for (const std::filesystem::path& folder : {root_, FccDir(), SystemDir()}) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // An existing file with the folder's name leaves no directory behind, and this turns that into
    // an error.
    if (!ec && !std::filesystem::is_directory(folder, ec))
      ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
      if (error) *error = "Cannot create folder " + folder.string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

ProgramFolder LocateProgramFolder(const std::filesystem::path& executable_folder,
                                  std::string_view xdg_data_home, std::string_view home) {
  const std::filesystem::path share = executable_folder.parent_path() / "share" / kInstalledName;
  std::error_code ec;
  // /usr/bin with /usr/share/tovalin beside it counts as installed; any other folder, such as
  // /opt/tovalin, holds everything itself.
  if (executable_folder.filename() != "bin" || !std::filesystem::is_directory(share, ec))
    return ProgramFolder(executable_folder);
  // A relative XDG_DATA_HOME is invalid and ignored, as is an empty one.
  const std::filesystem::path xdg(xdg_data_home);
  const std::filesystem::path data_home =
      xdg.is_absolute() ? xdg : std::filesystem::path(home) / ".local" / "share";
  return ProgramFolder::Installed(data_home / kInstalledName, share);
}

ProgramFolder RunningProgramFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // An empty HOME is treated like a missing one; without an account entry, "/" is used.
  if (home == nullptr || *home == '\0') {
    const passwd* account = ::getpwuid(::getuid());
    home = account && account->pw_dir ? account->pw_dir : "/";
  }
  return LocateProgramFolder(ExecutableFolder(), xdg ? xdg : "", home);
}

std::filesystem::path ExecutableFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // When /proc/self/exe cannot be read, the current folder stands in.
  if (ec) return std::filesystem::current_path();
  return exe.parent_path();
}

bool IsDatabaseBuilt(const std::filesystem::path& database) {
  std::error_code ec;
  auto size = std::filesystem::file_size(database, ec);
  return !ec && size >= kMinDatabaseSize;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string* out, std::string* error) {
  out->clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = "Cannot open file " + path.string();
    return false;
  }
  struct stat st {};
  // The size only reserves space: reading goes on until read returns 0, so a file reported as
  // empty or one that grows is still read whole.
  if (::fstat(fd, &st) == 0 && st.st_size > 0) out->reserve(static_cast<size_t>(st.st_size));
  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      if (error) *error = "Cannot read file " + path.string() + ": " + std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    out->append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

}  // namespace tovalin
