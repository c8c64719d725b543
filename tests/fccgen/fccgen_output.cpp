// fccgen, run as a program: the FCC record layouts, the alignment of the
// three files, realistic content, determinism, the injected faults and the
// sample call.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/program_folder.h"

namespace tovalin {
namespace {

namespace fs = std::filesystem;

// Runs fccgen with the arguments, in the folder `cwd` when one is given;
// returns its exit code and its standard output.
int RunFccgen(const std::string& args, std::string* output = nullptr, const fs::path& cwd = {}) {
  // Standard error is thrown away, so only standard output reaches the caller; the arguments pass
  // through the shell unquoted, so each space-separated word becomes its own argument.
  std::string command = std::string(FCCGEN_PATH) + " " + args + " 2>/dev/null";
  // The cd runs in the same shell as fccgen, so the program starts in `cwd`; single quotes keep a
  // path with spaces as one word.
  if (!cwd.empty()) command = "cd '" + cwd.string() + "' && " + command;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[256];
  size_t n;
  // Reading to end of file before pclose drains the pipe, so the child never blocks on a full pipe
  // while pclose waits for it.
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    if (output != nullptr) output->append(buffer, n);
  }
  const int status = pclose(pipe);
  // Only a normal exit yields its code; a run ended by a signal gives -1, which matches none of
  // the codes 0, 1 or 2 the tests expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A read failure is recorded as a test failure, and the test goes on with whatever `text` holds.
std::string ReadFile(const fs::path& path) {
  std::string text, error;
  EXPECT_TRUE(ReadWholeFile(path, &text, &error)) << error;
  return text;
}

// The three files of one generated download.
struct Download {
  std::string en, am, hd;
};

Download Generate(const std::string& name, const std::string& args) {
  // Each name gets its own folder under the test temp folder, cleared before the run so stale
  // files from an earlier run cannot be read, and removed again afterwards.
  const fs::path dir = fs::path(testing::TempDir()) / ("tovalin_fccgen_" + name);
  fs::remove_all(dir);
  EXPECT_EQ(RunFccgen(args + " --out " + dir.string()), 0) << args;
  Download d{ReadFile(dir / "EN.dat"), ReadFile(dir / "AM.dat"), ReadFile(dir / "HD.dat")};
  fs::remove_all(dir);
  return d;
}

// Lines end at CR LF; a lone CR or LF is part of its line.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0, end;
  // Only CR LF splits: "a\r\nb\rc\r\n" gives "a" and "b\rc". Bytes after the last CR LF fail the
  // test and are left out of the result.
  while ((end = text.find("\r\n", start)) != std::string_view::npos) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  EXPECT_EQ(start, text.size()) << "text after the last CR LF";
  return lines;
}

// n bars give n+1 fields, so "EN|1|" gives "EN", "1" and "", and an empty line gives one empty
// field.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0, bar;
  while ((bar = line.find('|', start)) != std::string_view::npos) {
    fields.push_back(line.substr(start, bar - start));
    start = bar + 1;
  }
  fields.push_back(line.substr(start));
  return fields;
}

using Record = std::vector<std::string_view>;

// The records of a file. Broken EN records (the line, the empty line, the
// continuation) are joined again; `joined` owns their text.
struct RecordFile {
  // A deque keeps each string in place on push_back, so the string_views in `records` that point
  // into earlier joined strings stay valid.
  std::deque<std::string> joined;
  std::vector<Record> records;
};

RecordFile Records(std::string_view text) {
  const std::vector<std::string_view> lines = Lines(text);
  RecordFile file;
  for (size_t i = 0; i < lines.size(); ++i) {
    // A line, an empty line and a third line make one record: "EN|1|x", "" and "|y" become
    // "EN|1|x|y". Then i skips the two lines used; a record this close to the end is not joined.
    if (i + 2 < lines.size() && lines[i + 1].empty()) {
      file.joined.push_back(std::string(lines[i]) + std::string(lines[i + 2]));
      file.records.push_back(Fields(file.joined.back()));
      i += 2;
    } else {
      file.records.push_back(Fields(lines[i]));
    }
  }
  return file;
}

// Field 1 holds the identifier; at() throws on a record with one field rather than reading past
// it.
uint64_t Id(const Record& r) { return std::stoull(std::string(r.at(1))); }

std::vector<uint64_t> Ids(const std::vector<Record>& records) {
  std::vector<uint64_t> ids;
  for (const Record& r : records) ids.push_back(Id(r));
  return ids;
}

// The shape of a call ("1x2" ... "2x3") when its prefix is a real one, else "".
std::string Shape(std::string_view call) {
  // The first digit must sit at index 1 or 2, which fixes the prefix length. For "W1AW" the digit
  // is at 1, the prefix is "W" and the suffix "AW", giving "1x2". A second digit in the suffix
  // fails the letter check.
  const size_t digit = call.find_first_of("0123456789");
  if (digit == std::string_view::npos || digit < 1 || digit > 2) return "";
  const std::string_view prefix = call.substr(0, digit), suffix = call.substr(digit + 1);
  const auto letters = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  };
  if (!letters(prefix) || !letters(suffix) || suffix.empty() || suffix.size() > 3) return "";
  // Prefixes start with K, N or W, or are two letters from AA to AL; the letter check above
  // already keeps prefix[1] at 'A' or above.
  const bool knw = prefix[0] == 'K' || prefix[0] == 'N' || prefix[0] == 'W';
  const bool aa_al = prefix.size() == 2 && prefix[0] == 'A' && prefix[1] <= 'L';
  if (!knw && !aa_al) return "";
  // 1x1 calls and AA–AL prefixes with three-letter suffixes are refused, so "AL7ABC" gives "".
  if (prefix.size() == 1 && suffix.size() == 1) return "";
  if (aa_al && suffix.size() == 3) return "";
  return std::to_string(prefix.size()) + "x" + std::to_string(suffix.size());
}

bool IsDate(std::string_view text) {
  // Accepts MM/DD/YYYY by slash positions, month 1–12 and day 1–31; the year and the day's fit to
  // its month are not checked.
  if (text.size() != 10 || text[2] != '/' || text[5] != '/') return false;
  const int month = std::stoi(std::string(text.substr(0, 2)));
  const int day = std::stoi(std::string(text.substr(3, 2)));
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// One licence seen through the three files (am is null without an AM record).
struct Licence {
  const Record* en;
  const Record* am;
  const Record* hd;
  // HD field 5 is the licence status.
  bool Active() const { return hd->at(5) == "A"; }
  // What the build needs to keep the licence: an address, town, state, expiry.
  bool Complete() const {
    // EN field 15 (street) or 19 (PO box) must be filled, along with 16 (city), 17 (state) and HD
    // field 8 (expiry).
    return (!en->at(15).empty() || !en->at(19).empty()) && !en->at(16).empty() &&
           !en->at(17).empty() && !hd->at(8).empty();
  }
};

class FccgenSet : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Generated once for the whole suite and kept allocated, because the string_views in en_, am_
    // and hd_ and the Licence pointers all point into these strings.
    download_ = new Download(Generate("set", "--licences 4000 --seed 11"));
    // The temporary RecordFile and its `joined` die here; that holds up only because a clean set
    // joins nothing, so every view points into download_.
    en_ = Records(download_->en).records;  // clean: no joined records
    am_ = Records(download_->am).records;
    hd_ = Records(download_->hd).records;
    licences_ = Join(en_, am_, hd_);
  }

  // EN and HD are paired by position, which holds only while their identifiers line up (checked
  // below); AM is found by identifier. The pointers stay valid only while the three vectors are
  // not resized.
  static std::vector<Licence> Join(const std::vector<Record>& en, const std::vector<Record>& am,
                                   const std::vector<Record>& hd) {
    std::map<uint64_t, const Record*> am_by_id;
    for (const Record& r : am) am_by_id[Id(r)] = &r;
    std::vector<Licence> licences;
    for (size_t i = 0; i < en.size() && i < hd.size(); ++i) {
      auto found = am_by_id.find(Id(en[i]));
      licences.push_back({&en[i], found == am_by_id.end() ? nullptr : found->second, &hd[i]});
    }
    return licences;
  }

  // A percentage: Share(30, 4000) is 0.75.
  static double Share(size_t part, size_t whole) { return 100.0 * double(part) / double(whole); }

  static inline Download* download_;
  static inline std::vector<Record> en_, am_, hd_;
  static inline std::vector<Licence> licences_;
};

TEST_F(FccgenSet, RecordsHaveTheFccLayoutsAndLineUpByIdentifier) {
  struct File {
    std::string_view text, type;
    size_t fields;
  };
  // The field counts of the three layouts: EN 30, AM 18, HD 59.
  for (const File& f : {File{download_->en, "EN", 30}, File{download_->am, "AM", 18},
                        File{download_->hd, "HD", 59}}) {
    // CR LF line ends only, and no empty line in a clean set.
    EXPECT_EQ(std::count(f.text.begin(), f.text.end(), '\r'),
              std::count(f.text.begin(), f.text.end(), '\n'));
    for (std::string_view line : Lines(f.text)) {
      const Record r = Fields(line);
      ASSERT_EQ(r.size(), f.fields) << line;
      ASSERT_EQ(r[0], f.type) << line;
    }
  }
  // 4000 is the --licences value of the suite's run.
  ASSERT_EQ(en_.size(), 4000u);
  const std::vector<uint64_t> ids = Ids(en_);
  EXPECT_EQ(Ids(hd_), ids);
  // greater_equal finds the first pair with a >= b; finding none means every identifier is larger
  // than the one before.
  EXPECT_TRUE(std::adjacent_find(ids.begin(), ids.end(), std::greater_equal<>()) == ids.end())
      << "identifiers ascend strictly";
  const std::vector<uint64_t> am_ids = Ids(am_);
  // std::includes needs both lists ascending, so it passes only when AM's identifiers are an
  // ordered subset of EN's.
  EXPECT_TRUE(std::includes(ids.begin(), ids.end(), am_ids.begin(), am_ids.end()))
      << "AM.dat lists its licences in the order of EN.dat";
  // Between 0.2% and 3% of 4000 means about 8 to 120 licences without an AM record.
  EXPECT_GT(Share(ids.size() - am_ids.size(), ids.size()), 0.2) << "some licences lack AM";
  EXPECT_LT(Share(ids.size() - am_ids.size(), ids.size()), 3.0);

  std::map<size_t, size_t> digits;
  for (const Licence& l : licences_) {
    ++digits[std::to_string(Id(*l.en)).size()];
    EXPECT_EQ(l.en->at(4), l.hd->at(4));
    if (l.am != nullptr) {
      EXPECT_EQ(l.en->at(4), l.am->at(4));
    }
  }
  // Identifiers have 6 to 8 digits, and over 90% have 7.
  EXPECT_GT(digits[6], 0u);
  EXPECT_GT(digits[8], 0u);
  EXPECT_GT(Share(digits[7], ids.size()), 90.0);
  EXPECT_EQ(digits[6] + digits[7] + digits[8], ids.size());
}

TEST_F(FccgenSet, ContentLooksLikeTheRealDownload) {
  std::map<std::string, size_t> statuses, classes, shapes;
  std::set<char> call_digits;
  size_t clubs = 0, mixed_case = 0, zip9 = 0, po_box_only = 0, po_box_and_street = 0;
  for (const Licence& l : licences_) {
    const Record& en = *l.en;
    // EN field 4 is the call, 7 the name, 18 the ZIP code, and 23 equal to "B" marks a club below.
    const std::string_view call = en[4], name = en[7], zip = en[18];
    ++statuses[std::string(l.hd->at(5))];
    const std::string shape = Shape(call);
    EXPECT_NE(shape, "") << call;
    ++shapes[shape];
    call_digits.insert(call[call.find_first_of("0123456789")]);

    const bool club = en[23] == "B";
    clubs += club;
    // Individual names have exactly one comma, followed by a space; club names have none.
    EXPECT_EQ(std::count(name.begin(), name.end(), ','), club ? 0 : 1) << name;
    if (!club) {
      EXPECT_NE(name.find(", "), std::string_view::npos) << name;
    }
    if (l.am != nullptr) {
      if (club) {
        EXPECT_EQ(l.am->at(5), "") << call;
      }
      if (!club) ++classes[std::string(l.am->at(5))];
    }
    mixed_case +=
        std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });

    EXPECT_TRUE(zip.size() == 5 || zip.size() == 9) << zip;
    EXPECT_EQ(zip.find_first_not_of("0123456789"), std::string_view::npos) << zip;
    zip9 += zip.size() == 9;
    // A filled PO box (field 19) counts as PO box only or as box and street, depending on the
    // street field 15.
    if (!en[19].empty()) ++(en[15].empty() ? po_box_only : po_box_and_street);

    EXPECT_TRUE(IsDate(l.hd->at(7)) && IsDate(l.hd->at(8))) << l.hd->at(7) << " " << l.hd->at(8);
    if (l.Active() && l.am != nullptr) {
      EXPECT_TRUE(l.Complete()) << call;
    }
  }
  const size_t total = licences_.size();
  EXPECT_NEAR(Share(statuses["A"], total), 55, 4);
  for (const char* status : {"C", "E", "T", "X"}) EXPECT_GT(statuses[status], 0u) << status;
  EXPECT_EQ(statuses["A"] + statuses["C"] + statuses["E"] + statuses["T"] + statuses["X"], total);

  size_t individuals = 0;
  for (const auto& [c, n] : classes) individuals += n;
  // Class shares are taken over individuals with AM rows only, each within 3 points.
  const std::map<std::string, double> expected = {
      {"T", 50}, {"G", 24}, {"E", 20}, {"A", 5}, {"N", 1}};
  for (const auto& [c, share] : expected) {
    EXPECT_NEAR(Share(classes[c], individuals), share, 3) << c;
  }
  EXPECT_EQ(classes.size(), expected.size()) << "only the five classes";

  for (const char* shape : {"1x2", "1x3", "2x1", "2x2", "2x3"})
    EXPECT_GT(shapes[shape], 0u) << shape;
  EXPECT_GT(shapes["2x3"], shapes["1x3"]);
  EXPECT_GT(shapes["1x3"], shapes["1x2"]);
  EXPECT_EQ(call_digits.size(), 10u);
  EXPECT_NEAR(Share(clubs, total), 3, 1.5);
  EXPECT_NEAR(Share(mixed_case, total), 8, 3);
  EXPECT_GT(Share(zip9, total), 80.0);
  EXPECT_GT(po_box_only, 0u);
  EXPECT_GT(po_box_and_street, 0u);
}

TEST_F(FccgenSet, SomeCallsComeBackOnANewerLicence) {
  std::map<std::string_view, std::vector<const Licence*>> by_call;
  // Licences are added in file order, that is ascending identifier, so list[i] is older than
  // list[i + 1]; a call with three licences gives two pairs.
  for (const Licence& l : licences_) by_call[l.en->at(4)].push_back(&l);
  size_t pairs = 0, older_inactive = 0, both_active = 0;
  for (const auto& [call, list] : by_call) {
    for (size_t i = 0; i + 1 < list.size(); ++i) {
      ++pairs;
      older_inactive += !list[i]->Active();
      both_active += list[i]->Active() && list[i + 1]->Active();
    }
  }
  EXPECT_GT(Share(pairs, licences_.size()), 3.0);
  EXPECT_GT(Share(older_inactive, pairs), 70.0);
  EXPECT_GT(both_active, 0u);
}

TEST(Fccgen, SameOptionsGiveTheSameBytes) {
  // The same seed must give identical bytes, and a different seed must change each of the three
  // files.
  const Download a = Generate("a", "--licences 700 --seed 5");
  const Download b = Generate("b", "--licences 700 --seed 5");
  const Download c = Generate("c", "--licences 700 --seed 6");
  EXPECT_TRUE(a.en == b.en && a.am == b.am && a.hd == b.hd);
  EXPECT_NE(a.en, c.en);
  EXPECT_NE(a.am, c.am);
  EXPECT_NE(a.hd, c.hd);
}

TEST(Fccgen, FaultsAreThoseTheBuildMustSurvive) {
  const Download clean = Generate("clean", "--licences 3000 --seed 11");
  const Download faulty = Generate("faulty", "--licences 3000 --seed 11 --faults");

  // Broken EN records: a line that stops after some field, an empty line, and
  // the rest of the record from its '|' on.
  const std::vector<std::string_view> lines = Lines(faulty.en);
  size_t broken = 0;
  // Starting at 1 and stopping one early keeps lines[i - 1] and lines[i + 1] in range.
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    if (!lines[i].empty()) continue;
    ++broken;
    EXPECT_TRUE(lines[i - 1].starts_with("EN|")) << lines[i - 1];
    EXPECT_LT(Fields(lines[i - 1]).size(), 30u);
    // Five fields reach the call at index 4, so the identifier and call are never split.
    EXPECT_GE(Fields(lines[i - 1]).size(), 5u) << "the identifier and call are on the first line";
    EXPECT_TRUE(lines[i + 1].starts_with("|")) << lines[i + 1];
  }
  EXPECT_GT(broken, 0u);

  // The same licences as the clean set, all three files still in line.
  const RecordFile en_file = Records(faulty.en);
  const std::vector<Record>& en = en_file.records;
  const std::vector<Record> am = Records(faulty.am).records, hd = Records(faulty.hd).records;
  // After joining, every faulty EN record has the full 30 fields again.
  for (const Record& r : en) ASSERT_EQ(r.size(), 30u) << r[1];
  EXPECT_EQ(Ids(en), Ids(Records(clean.en).records));
  EXPECT_EQ(Ids(hd), Ids(en));
  const std::vector<uint64_t> ids = Ids(en), am_ids = Ids(am);
  EXPECT_TRUE(std::includes(ids.begin(), ids.end(), am_ids.begin(), am_ids.end()));

  // Each fault sits on an active licence with an AM record, so the build meets it.
  std::set<uint64_t> with_am(am_ids.begin(), am_ids.end());
  std::map<uint64_t, const Record*> am_by_id;
  for (const Record& r : am) am_by_id[Id(r)] = &r;
  std::set<std::string> found;
  for (size_t i = 0; i < en.size(); ++i) {
    // hd[i] belongs to en[i] by position; only active licences with an AM record are searched,
    // since the build keeps only those.
    if (hd[i][5] != "A" || !with_am.count(Id(en[i]))) continue;
    const Record& e = en[i];
    if (e[4][0] >= '0' && e[4][0] <= '9') found.insert("digit-first call");
    if (e[15].empty() && e[19].empty() && e[16].empty() && e[17].empty()) {
      found.insert("empty street, city, state");
    }
    // The lookup always finds a record, because with_am was checked above.
    if (e[19].empty() && hd[i][8].empty() && am_by_id[Id(e)]->at(15).empty()) {
      found.insert("empty PO box, expiry, previous call");
    }
    if (e[15].find('^') != std::string_view::npos) found.insert("^ in text");
    if (e[15].find('\n') != std::string_view::npos) found.insert("line feed in text");
    if (e[15].find('\0') != std::string_view::npos) found.insert("byte 0 in text");
    // The high bit marks a byte above 127, whether char is signed or not.
    if (std::any_of(e[7].begin(), e[7].end(), [](char c) { return c & 0x80; })) {
      found.insert("Latin-1 name");
    }
  }
  // The set can hold only these seven names, so equality demands that every fault kind appears at
  // least once.
  EXPECT_EQ(found, (std::set<std::string>{"digit-first call", "empty street, city, state",
                                          "empty PO box, expiry, previous call", "^ in text",
                                          "line feed in text", "byte 0 in text", "Latin-1 name"}));
}

// The sample call names a licence that the build keeps: the newest licence of
// the call is active, has an AM record and everything the build needs.
class FccgenSampleCall : public testing::TestWithParam<std::string> {};

TEST_P(FccgenSampleCall, NamesALicenceTheBuildKeeps) {
  const std::string args = "--licences 3000 --seed 11 " + GetParam();
  std::string call;
  // Asked for the call alone, fccgen writes no files.
  const fs::path cwd = fs::path(testing::TempDir()) / "tovalin_fccgen_sample_cwd";
  fs::remove_all(cwd);
  fs::create_directories(cwd);
  ASSERT_EQ(RunFccgen(args + " --print-sample-call", &call, cwd), 0);
  EXPECT_TRUE(fs::is_empty(cwd));
  fs::remove_all(cwd);
  // The output is the call and one newline; pop_back removes the newline.
  ASSERT_TRUE(call.ends_with("\n"));
  call.pop_back();
  ASSERT_NE(Shape(call), "") << call;

  const Download d = Generate("sample", args);
  const RecordFile en_file = Records(d.en);
  const std::vector<Record>& en = en_file.records;
  const std::vector<Record> am = Records(d.am).records, hd = Records(d.hd).records;
  // Identifiers ascend, so the last index with the call is its newest licence.
  int newest = -1;
  for (size_t i = 0; i < en.size(); ++i) {
    if (en[i][4] == call) newest = static_cast<int>(i);
  }
  ASSERT_GE(newest, 0) << call;
  const Record& e = en[size_t(newest)];
  const Record& h = hd[size_t(newest)];
  EXPECT_EQ(h[5], "A");
  EXPECT_TRUE(std::any_of(am.begin(), am.end(), [&](const Record& r) { return r[1] == e[1]; }));
  EXPECT_TRUE((!e[15].empty() || !e[19].empty()) && !e[16].empty() && !e[17].empty() &&
              !h[8].empty());

  // Asking for the call and the files at once changes neither.
  const fs::path dir = fs::path(testing::TempDir()) / "tovalin_fccgen_sample_both";
  std::string again;
  // With both flags, the printed call and EN.dat must match the separate runs.
  ASSERT_EQ(RunFccgen(args + " --print-sample-call --out " + dir.string(), &again), 0);
  EXPECT_EQ(again, call + "\n");
  EXPECT_EQ(ReadFile(dir / "EN.dat"), d.en);
  fs::remove_all(dir);
}

// The empty parameter leaves a trailing space in the arguments, which the shell drops.
INSTANTIATE_TEST_SUITE_P(CleanAndFaulty, FccgenSampleCall, testing::Values("", "--faults"));

TEST(Fccgen, RejectsBadCommandLines) {
  for (const char* args :
       {"--licences 0", "--licences abc", "--licences 8000001", "--licences", "--seed -1",
        "--seed 1x", "--faults=yes", "--out=", "--bogus", "extra"}) {
    // Each malformed command line must exit with code 2: zero, non-numeric or too large counts, a
    // missing value, a negative or partly numeric seed, values on flags, unknown flags and stray
    // words.
    EXPECT_EQ(RunFccgen(args), 2) << args;
  }
  std::string help;
  EXPECT_EQ(RunFccgen("--help", &help), 0);
  EXPECT_NE(help.find("--licences N"), std::string::npos);
  // A folder under /proc cannot be created, so an output failure exits with code 1, apart from the
  // usage code 2.
  EXPECT_EQ(RunFccgen("--licences 5 --out /proc/tovalin-no-such-folder"), 1);
}

}  // namespace
}  // namespace tovalin
