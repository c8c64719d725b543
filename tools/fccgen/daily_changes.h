#pragma once
// The FCC's daily transaction files for the week after a generated weekly
// download: l_am_sun.zip ... l_am_sat.zip, each with the EN, AM and HD rows
// (and HS history rows) of every licence new or changed that day and a
// `counts` member, created one day after another, the first one day after
// the weekly.
//
// What the days do to the weekly's licences: new licences (most with
// identifiers above the weekly's, some in gaps between its identifiers),
// address and name changes, renewals, cancellations and expiries (status
// changes in HD), class upgrades (AM), vanity changes (a licence's call
// changes) and calls reissued to a new identifier. Some changes carry only
// some of the three record types; some licences change again on a later day.
// Every day with changes holds one EN record broken over two lines and one
// with a '|' inside a field; with three dailies or more, the one before the
// last has no changes (a zip with only `counts`).
//
// The days draw from random streams of their own, so the weekly's bytes are
// the same with or without them.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/fccgen/eastern_time.h"
#include "tools/fccgen/licence.h"
#include "tools/fccgen/licence_generator.h"
#include "tools/fccgen/random.h"

namespace tovalin::fccgen {

inline constexpr int kMaxDailies = 7;

struct DailyOptions {
  int dailies = 0;
  uint64_t changes_per_day = 1000;
  uint64_t seed = 1;
  uint64_t weekly_licences = 0;
  CivilDate weekly_date;
};

// The weekly's `counts` creation line: the weekly date at 08:00:10 Eastern.
std::string WeeklyCreationLine(const CivilDate& weekly_date);

class DailyPlanner {
 public:
  explicit DailyPlanner(const DailyOptions& options);

  // Sees every licence of the weekly, in order, and keeps the few that the
  // days may change.
  void Observe(const Licence& licence);

  // Writes the daily zips into `folder`; `weekly` hands out calls no licence
  // holds yet. On failure *error says why.
  bool WriteDailies(const std::filesystem::path& folder, LicenceGenerator& weekly,
                    std::string* error);

 private:
  enum class Change {
    kNew,
    kAddress,
    kName,
    kRenewal,
    kCancel,
    kExpire,
    kUpgrade,
    kVanity,
    kReissue
  };

  struct Tracked {
    Licence licence;
    bool active = true;
    int last_day = -1;  // the last day that changed it
  };

  // The records one day writes for one licence.
  struct DayRecords {
    std::string en, am, hd, hs;
  };

  bool Sampled(uint64_t index, uint64_t salt) const;
  size_t PickTarget(int day);
  void MakeNewLicence(int day, LicenceGenerator& weekly, bool may_fill_gap, Licence* licence);
  uint64_t NewId(bool may_fill_gap);
  void ApplyChange(Change change, int day, size_t event, LicenceGenerator& weekly,
                   std::map<uint64_t, DayRecords>* records);
  void Write(const Licence& licence, int day, bool en, bool am, bool hd, std::string_view action,
             std::map<uint64_t, DayRecords>* records);

  DailyOptions options_;
  uint64_t sample_threshold_ = 0;
  Rng rng_;
  LicenceGenerator fresh_;  // content of new licences and changed addresses
  std::vector<Tracked> tracked_;
  std::vector<size_t> order_;  // a shuffled walk through tracked_
  size_t cursor_ = 0;
  std::vector<size_t> changed_;  // tracked licences some day has changed
  struct Gap {
    uint64_t low, high;  // free identifiers between two of the weekly's
  };
  std::vector<Gap> gaps_;
  uint64_t previous_id_ = 0;
  uint64_t next_new_id_ = 0;
  // Per day: the first address change breaks its EN record, the second puts a '|' in it.
  int address_changes_today_ = 0;
};

}  // namespace tovalin::fccgen
