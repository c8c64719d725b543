#pragma once
// Helpers shared by the importer tests: temporary program folders, fixture
// copies, whole-file reads, FCC records made to order, the importer's record
// rules as values, and a callbacks object that records every call.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/line_reader.h"
#include "core/importer/build_callbacks.h"
#include "core/importer/fcc_records.h"
#include "core/importer/header_list.h"
#include "tests/temp_folder.h"

namespace tovalin::testing_support {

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

// An FCC record of `count` fields with the given fields (1-based) set.
inline std::string Fcc(int count, const std::vector<std::pair<int, std::string>>& set) {
  std::vector<std::string> fields(static_cast<size_t>(count));
  for (const auto& [n, text] : set) fields[static_cast<size_t>(n - 1)] = text;
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) line += (i ? "|" : "") + fields[i];
  return line;
}

inline std::string En(const std::string& id, const std::string& call, const std::string& name,
                      const std::string& street, const std::string& town, const std::string& state,
                      const std::string& zip, const std::string& po) {
  return Fcc(30, {{1, "EN"},
                  {2, id},
                  {5, call},
                  {6, "L"},
                  {8, name},
                  {9, "FIRST"},
                  {16, street},
                  {17, town},
                  {18, state},
                  {19, zip},
                  {20, po},
                  {23, "0001234567"}});
}
inline std::string Am(const std::string& id, const std::string& call, const std::string& cls,
                      const std::string& previous) {
  return Fcc(18, {{1, "AM"}, {2, id}, {5, call}, {6, cls}, {16, previous}, {17, "X"}});
}
inline std::string Hd(const std::string& id, const std::string& status, const std::string& expdt) {
  return Fcc(59, {{1, "HD"}, {2, id}, {5, "K1ABC"}, {6, status}, {7, "HA"}, {9, expdt}});
}

// Field `n` (2 or more) of an FCC record whose record type is removed, as the
// conversions split it (a field that no '|' follows is empty).
inline std::string_view FccField(std::string_view record, int n) {
  if (n < 2) return {};
  std::vector<std::string_view> fields(static_cast<size_t>(n) + 1);
  SplitFccFields(record, n, fields.data());
  return fields[static_cast<size_t>(n)];
}

// The bad-record list of a whole EN.dat text (the streaming line rule).
inline std::vector<std::string> FindBadRecords(std::string_view en_text) {
  LineReader reader;
  reader.OpenMemory(en_text);
  BadRecordFinder finder;
  std::string_view line;
  while (reader.Next(&line)) finder.AddLine(line);
  return finder.TakeList();
}

// The intermediate records and the sort header as values.
inline std::string BuildENtempRecord(std::string_view record) {
  std::string out;
  AppendENtempRecord(record, &out);
  return out;
}
inline std::string BuildAMtempRecord(std::string_view record) {
  std::string out;
  AppendAMtempRecord(record, &out);
  return out;
}
// Empty when the licence is not active.
inline std::string BuildCDtempRecord(std::string_view en_temp, std::string_view am_temp,
                                     std::string_view hd_record) {
  std::string out;
  AppendCDtempRecord(en_temp, am_temp, hd_record, &out);
  return out;
}
inline std::string MakeSortHeader(std::string_view cdtemp_record) {
  std::string out;
  AppendSortHeader(cdtemp_record, &out);
  return out;
}

// A download of `count` licences: mostly active, some call signs held twice,
// now and then a broken EN record. Different seeds give different databases.
inline void WriteSyntheticDownload(const std::filesystem::path& folder, int count, uint32_t seed) {
  std::filesystem::create_directories(folder);
  std::string en, am, hd;
  uint32_t state = seed * 2654435761u + 1;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  const char* prefixes[] = {"K", "N", "W", "AA", "KB", "WA", "NZ", "AL"};
  for (int i = 0; i < count; ++i) {
    std::string id = std::to_string(100000 + i * 3 + static_cast<int>(next() % 3));
    std::string call = prefixes[next() % 8] + std::to_string(next() % 10);
    for (int k = 0; k < 1 + static_cast<int>(next() % 3); ++k) call += char('A' + next() % 26);
    std::string name = "NAME" + std::to_string(next() % 100000) + ", GIVEN";
    std::string line = En(id, call, name, std::to_string(next() % 9999) + " MAIN ST", "TOWN", "TX",
                          std::to_string(70000 + next() % 9999), next() % 5 ? "" : "12");
    if (next() % 200 == 0) {
      size_t cut = line.find("GIVEN");
      line = line.substr(0, cut) + "\r\n\r\n" + line.substr(cut);
    }
    en += line + "\r\n";
    am += Am(id, call, std::string(1, "TGEAN"[next() % 5]), "") + "\r\n";
    hd += Hd(id, next() % 10 < 6 ? "A" : "E", "01/01/2030") + "\r\n";
  }
  WriteFile(folder / "EN.dat", en);
  WriteFile(folder / "AM.dat", am);
  WriteFile(folder / "HD.dat", hd);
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
