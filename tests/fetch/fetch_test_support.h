#pragma once
// Helpers of the fetch tests: the local HTTP server (fcc_test_server.py,
// started on 127.0.0.1 for the test and stopped after it), zips made with
// libzip, a generated FCC download, and snapshots of a program folder's files.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <poll.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/core/importer_test_support.h"

namespace tovalin::testing_support {

namespace fs = std::filesystem;

// The server runs until the object goes; every test gets its own.
class TestServer {
 public:
  explicit TestServer(const fs::path& root) : log_(root / "requests.log") {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    std::string script = TOVALIN_FETCH_SERVER, root_text = root.string(), log_text = log_.string();
    std::vector<char*> argv = {const_cast<char*>("python3"),
                               script.data(),
                               const_cast<char*>("--root"),
                               root_text.data(),
                               const_cast<char*>("--log"),
                               log_text.data(),
                               nullptr};
    int rc = ::posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    if (rc != 0) {
      ::close(pipe_fds[0]);
      throw std::runtime_error("cannot start python3");
    }
    // The first line is the port; wait for it at most 20 s.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{pipe_fds[0], POLLIN, 0};
      if (::poll(&p, 1, 200) <= 0) continue;
      char buffer[64];
      ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      line.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipe_fds[0]);
    port_ = std::atoi(line.c_str());
    if (port_ <= 0) throw std::runtime_error("the test server did not start");
  }
  ~TestServer() {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:PORT/" + path
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
  }
  // The requests so far, one line each.
  std::vector<std::string> Requests() const {
    std::vector<std::string> lines;
    std::string text = ReadFile(log_), line;
    for (char c : text) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line.push_back(c);
      }
    }
    return lines;
  }

 private:
  fs::path log_;
  pid_t pid_ = -1;
  int port_ = 0;
};

struct ZipEntry {
  std::string name;
  std::string content;
  bool stored = false;  // no compression: the data lie in the file as they are
};

// Writes a zip of the entries (deflated unless stored).
inline void MakeZip(const fs::path& path, const std::vector<ZipEntry>& entries) {
  fs::remove(path);
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
  if (archive == nullptr) throw std::runtime_error("zip_open");
  for (const ZipEntry& e : entries) {
    zip_source_t* source = zip_source_buffer(archive, e.content.data(), e.content.size(), 0);
    zip_int64_t index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) throw std::runtime_error("zip_file_add");
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                             e.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  if (zip_close(archive) != 0) throw std::runtime_error("zip_close");
}

inline constexpr const char* kTestCounts =
    "File Creation Date: Wed Sep  2 08:00:10 EDT 2026\r\nEN.dat 1000\r\n";

// EN.dat, AM.dat and HD.dat of a generated download (fccgen), by name.
inline std::map<std::string, std::string> GenerateDownload(int licences, int seed) {
  TempFolder out;
  std::string command = std::string(TOVALIN_BIN_DIR) + "/fccgen --licences " +
                        std::to_string(licences) + " --seed " + std::to_string(seed) + " --out '" +
                        out.path().string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("fccgen failed");
  std::map<std::string, std::string> files;
  for (const char* name : {"EN.dat", "AM.dat", "HD.dat"}) files[name] = ReadFile(out / name);
  return files;
}

// l_amat.zip of a download: EN.dat, AM.dat, HD.dat, and `counts` when given.
inline void MakeWeeklyZip(const fs::path& path, const std::map<std::string, std::string>& files,
                          const char* counts = kTestCounts, bool stored = false) {
  std::vector<ZipEntry> entries;
  if (counts != nullptr) entries.push_back({"counts", counts, stored});
  for (const auto& [name, content] : files) entries.push_back({name, content, stored});
  MakeZip(path, entries);
}

// Every regular file under a folder with its bytes (relative names); a
// failure must leave this unchanged.
inline std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), root).string()] = ReadFile(entry.path());
    }
  }
  return files;
}

// Sets a file's modification time to `seconds` after the epoch.
inline void SetTime(const fs::path& path, time_t seconds) {
  struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Flips one byte of a file at `offset` from its end or start.
inline void FlipByte(const fs::path& path, size_t offset) {
  std::string text = ReadFile(path);
  text[offset] = static_cast<char>(text[offset] ^ 0x5A);
  WriteFile(path, text);
}

// The offset of the first byte of a member's data in a zip written by
// MakeZip, found by walking the local headers.
inline size_t MemberDataOffset(const fs::path& zip, const std::string& member) {
  const std::string text = ReadFile(zip);
  auto u16 = [&](size_t at) {
    return size_t(uint8_t(text[at])) | size_t(uint8_t(text[at + 1])) << 8;
  };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  size_t at = 0;
  while (at + 30 <= text.size() && text.compare(at, 4, "PK\x03\x04") == 0) {
    size_t name_length = u16(at + 26), extra_length = u16(at + 28);
    size_t data = at + 30 + name_length + extra_length;
    if (text.compare(at + 30, name_length, member) == 0) return data;
    at = data + u32(at + 18);
  }
  throw std::runtime_error("no member " + member);
}

// Rewrites the unpacked size that both headers of a zip written by MakeZip
// give for a member (its data and CRC stay as they are): a zip that lies
// about what it holds.
inline void SetClaimedSize(const fs::path& zip, const std::string& member, uint32_t size) {
  std::string text = ReadFile(zip);
  auto u16 = [&](size_t at) {
    return size_t(uint8_t(text[at])) | size_t(uint8_t(text[at + 1])) << 8;
  };
  auto put32 = [&](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) text[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  int patched = 0;
  for (size_t at = 0; at + 46 <= text.size(); ++at) {
    if (text.compare(at, 4, "PK\x03\x04") == 0 &&
        text.compare(at + 30, u16(at + 26), member) == 0 && u16(at + 26) == member.size()) {
      put32(at + 22, size);
      ++patched;
    } else if (text.compare(at, 4, "PK\x01\x02") == 0 && u16(at + 28) == member.size() &&
               text.compare(at + 46, member.size(), member) == 0) {
      put32(at + 24, size);
      ++patched;
    }
  }
  if (patched != 2) throw std::runtime_error("no member " + member + " to patch");
  WriteFile(zip, text);
}

}  // namespace tovalin::testing_support
