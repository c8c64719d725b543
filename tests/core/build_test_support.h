#pragma once
// Helpers shared by the build tests: temporary program folders, fixture
// copies, whole-file reads and a callbacks object that records every call.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/build/build_callbacks.h"

namespace tovalin::testing_support {

// A fresh folder under the system's temporary folder, removed at the end.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tovalin_build_XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline std::filesystem::path FixtureDir(std::string_view name) {
  return std::filesystem::path(TOVALIN_TEST_DATA) / "build" / name;
}

// Copies EN.dat, AM.dat and HD.dat of a fixture into `folder`.
inline void CopyFixture(std::string_view name, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  for (const char* file : {"EN.dat", "AM.dat", "HD.dat"}) {
    std::filesystem::copy_file(FixtureDir(name) / file, folder / file,
                               std::filesystem::copy_options::overwrite_existing);
  }
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Lines joined with CR LF, each one ended.
inline std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Records every callback as one text ("start 1 [Process 1 of 8] ... 123",
// "progress 42", "notice ...", "fatal <kind> ...", "finished").
class RecordingCallbacks : public BuildCallbacks {
 public:
  void OnProcessStarted(int number, std::string_view caption, std::string_view description,
                        std::optional<uint64_t> scale) override {
    events.push_back("start " + std::to_string(number) + " " + std::string(caption) + " " +
                     std::string(description) + " " +
                     (scale ? std::to_string(*scale) : std::string("none")));
  }
  void OnProgress(int percent) override { events.push_back("progress " + std::to_string(percent)); }
  void OnNotice(std::string_view text) override { events.push_back("notice " + std::string(text)); }
  void OnFatalError(std::string_view message, BuildErrorKind kind) override {
    events.push_back("fatal " + std::to_string(static_cast<int>(kind)) + " " +
                     std::string(message));
  }
  void OnFinished() override { events.push_back("finished"); }

  // The events without the progress calls.
  std::vector<std::string> Milestones() const {
    std::vector<std::string> out;
    for (const std::string& e : events) {
      if (e.rfind("progress ", 0) != 0) out.push_back(e);
    }
    return out;
  }

  std::vector<std::string> events;
};

}  // namespace tovalin::testing_support
