#pragma once
// Helpers of the daily-file tests (beside those of the fetch tests: the local
// server, zips, snapshots): daily zips, fccgen runs, and a plain model of how
// daily files update the weekly ones.

#include <sys/wait.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/fetch/fetch_test_support.h"

namespace tovalin::testing_support {

namespace fs = std::filesystem;

// The member's bytes, or "" when the zip lacks it.
inline std::string ReadZipMember(const fs::path& path, const std::string& name) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (archive == nullptr) throw std::runtime_error("zip_open " + path.string());
  std::string text;
  zip_stat_t st;
  if (zip_stat(archive, name.c_str(), 0, &st) == 0) {
    zip_file_t* file = zip_fopen(archive, name.c_str(), 0);
    text.resize(st.size);
    if (file == nullptr || zip_fread(file, text.data(), st.size) != zip_int64_t(st.size)) {
      throw std::runtime_error("zip_fread " + name);
    }
    zip_fclose(file);
  }
  zip_discard(archive);
  return text;
}

// A `counts` text with the creation line "File Creation Date: <date>".
inline std::string Counts(const std::string& date) {
  return "File Creation Date: " + date + "\r\n      1 EN.dat\r\n      1 total\r\n";
}

// A daily zip with the three members (left out when empty) and its counts.
inline void WriteDaily(const fs::path& path, const std::string& date, const std::string& en,
                       const std::string& am, const std::string& hd) {
  std::vector<ZipEntry> members = {{"counts", Counts(date)}};
  for (auto [name, text] : {std::pair{"EN.dat", &en}, {"AM.dat", &am}, {"HD.dat", &hd}}) {
    if (!text->empty()) members.push_back({name, *text});
  }
  MakeZip(path, members);
}

// Runs a command line through the shell; returns its exit code, with its
// standard output in *output when given.
inline int RunCommand(const std::string& command, std::string* output = nullptr) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    if (output != nullptr) output->append(buffer, n);
  }
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline void RunFccgen(const std::string& args) {
  const std::string command = std::string(TOVALIN_BIN_DIR) + "/fccgen " + args + " >/dev/null";
  if (RunCommand(command) != 0) throw std::runtime_error("fccgen " + args);
}

// The rules, written as plainly as possible: a file is its text before the
// first record and, per identifier, the records in the order they came; a
// record is its first line and the lines after it that start no record.
class ModelFile {
 public:
  ModelFile(std::string_view text, std::string tag) : tag_(std::move(tag)) {
    std::string* current = &leading_;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = start;
      while (end < text.size() && text[end] != '\r') ++end;
      if (end < text.size()) ++end;                                                // the CR
      if (end < text.size() && text[end - 1] == '\r' && text[end] == '\n') ++end;  // its LF
      const std::string line(text.substr(start, end - start));
      if (uint64_t id = 0; StartsRecord(line, &id)) {
        rows_[id].push_back(line);
        current = &rows_[id].back();
      } else {
        current->append(line);
      }
      start = end;
    }
  }

  // The rows of every identifier of `daily` replace this file's rows of it.
  void Apply(const ModelFile& daily) {
    for (const auto& [id, records] : daily.rows_) rows_[id] = records;
  }
  bool Holds(uint64_t id) const { return rows_.count(id) != 0; }
  std::vector<uint64_t> Identifiers() const {
    std::vector<uint64_t> ids;
    for (const auto& entry : rows_) ids.push_back(entry.first);
    return ids;
  }
  void Remove(uint64_t id) { rows_.erase(id); }

  // The file: records in ascending identifier order; where a piece does not
  // end with a line end (CR, or CR LF) and another follows, CR LF goes between.
  // Rows from daily files always end with a line end.
  std::string Text(const std::map<uint64_t, bool>& from_daily = {}) const {
    std::string text = leading_;
    for (const auto& [id, records] : rows_) {
      const bool daily = from_daily.count(id) != 0;
      for (std::string record : records) {
        if (!text.empty() && !LineEnded(text)) text += "\r\n";
        if (daily && !LineEnded(record)) record += "\r\n";
        text += record;
      }
    }
    return text;
  }

 private:
  static bool LineEnded(const std::string& s) {
    return (!s.empty() && s.back() == '\r') ||
           (s.size() >= 2 && s[s.size() - 2] == '\r' && s.back() == '\n');
  }
  bool StartsRecord(const std::string& line, uint64_t* id) const {
    if (line.rfind(tag_ + "|", 0) != 0) return false;
    const size_t bar = line.find('|', tag_.size() + 1);
    if (bar == std::string::npos) return false;
    const std::string digits = line.substr(tag_.size() + 1, bar - tag_.size() - 1);
    if (digits.empty() || digits.size() > 18 || digits[0] == '0') return false;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
    }
    *id = std::stoull(digits);
    return true;
  }

  std::string tag_;
  std::string leading_;
  std::map<uint64_t, std::vector<std::string>> rows_;
};

// The three updated files as the model makes them from the weekly texts and
// the dailies' texts (oldest first), and the AM identifiers it leaves out.
struct ModelResult {
  std::string en, am, hd;
  std::vector<uint64_t> dropped;
};

struct DailyTexts {
  std::string en, am, hd;
};

inline ModelResult ModelUpdate(const DailyTexts& weekly, const std::vector<DailyTexts>& dailies) {
  ModelFile en(weekly.en, "EN"), am(weekly.am, "AM"), hd(weekly.hd, "HD");
  std::map<uint64_t, bool> daily_en, daily_am, daily_hd;
  for (const DailyTexts& d : dailies) {
    const ModelFile den(d.en, "EN"), dam(d.am, "AM"), dhd(d.hd, "HD");
    en.Apply(den);
    am.Apply(dam);
    hd.Apply(dhd);
    for (uint64_t id : den.Identifiers()) daily_en[id] = true;
    for (uint64_t id : dam.Identifiers()) daily_am[id] = true;
    for (uint64_t id : dhd.Identifiers()) daily_hd[id] = true;
  }
  ModelResult result;
  for (uint64_t id : am.Identifiers()) {
    if (!en.Holds(id) || !hd.Holds(id)) {
      am.Remove(id);
      result.dropped.push_back(id);
    }
  }
  result.en = en.Text(daily_en);
  result.am = am.Text(daily_am);
  result.hd = hd.Text(daily_hd);
  return result;
}

}  // namespace tovalin::testing_support
