/*
 * Generates the daily transaction zips that follow a weekly download, changing a sample of the
 * weekly's licences and adding new ones. Observe must first see every weekly licence in identifier
 * order: it keeps a hashed sample in tracked_ and records some identifier gaps for new licences.
 * WriteDailies then runs each day's changes through ApplyChange, which picks a target with
 * PickTarget, edits it, and has Write append its EN, AM, HD and HS rows to a per-identifier map.
 * Each day's rows are joined in identifier order into one zip with a counts member. rng_ and
 * fresh_ are seeded from the options seed, each xored with its own salt.
 */
#include "tools/fccgen/daily_changes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <string_view>
#include <utility>

#include "tools/fccgen/record_writer.h"
#include "tools/fccgen/word_lists.h"
#include "tools/fccgen/zip_writer.h"

namespace tovalin::fccgen {
namespace {

constexpr uint64_t kDailySalt = 0xD1B54A32D192ED03ull;
constexpr uint64_t kFreshSalt = 0x8CB92BA72F3D8DD7ull;
constexpr size_t kNone = std::numeric_limits<size_t>::max();

// Scrambles 64 bits so that neighbouring indices give unrelated values; Sampled compares only the
// top 32 bits.
uint64_t Mix(uint64_t x) {
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

CivilDate AddDays(const CivilDate& date, int64_t days) {
  return CivilFromDays(DaysFromCivil(date) + days);
}

Date ToDate(const CivilDate& date) { return Date{date.year, date.month, date.day}; }

// A grant on 29 February expires on 28 February ten years on, a day every year has.
Date TenYearsLater(Date date) {
  date.year += 10;
  if (date.month == 2 && date.day == 29) date.day = 28;
  return date;
}

void AppendDate(const Date& date, std::string* out) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.month, date.day, date.year);
  out->append(text);
}

}  // namespace

std::string WeeklyCreationLine(const CivilDate& weekly_date) {
  return CreationLine(weekly_date, 8, 0, 10);
}

// fresh_ needs at most one licence per change plus one, clamped to 1..kMaxLicences. It has its own
// seed so the weekly's stream is untouched.
DailyPlanner::DailyPlanner(const DailyOptions& options)
    : options_(options),
      rng_(options.seed ^ kDailySalt),
      fresh_(GeneratorOptions{
          std::clamp<uint64_t>(uint64_t(options.dailies) * options.changes_per_day + 1, 1,
                               kMaxLicences),
          options.seed ^ kFreshSalt, false}) {
  // Keep about four licences of the weekly for each change the days make:
  // about half of them are active licences the build keeps.
  const uint64_t wanted = 4 * uint64_t(options.dailies) * options.changes_per_day;
  const uint64_t licences = std::max<uint64_t>(options.weekly_licences, 1);
  // A fraction of 2^32. With 7 dailies of 1,000 changes, wanted is 28,000; for 1,000,000 weekly
  // licences the threshold is 0.028 x 2^32, about one licence in 36. Once wanted reaches the
  // licence count, every licence passes.
  sample_threshold_ = wanted >= licences ? (uint64_t(1) << 32) : (wanted << 32) / licences;
}

bool DailyPlanner::Sampled(uint64_t index, uint64_t salt) const {
  // The same index and salt always give the same answer; salts 0 and 1 make the tracking and gap
  // choices separate draws.
  return (Mix(index ^ Mix(options_.seed ^ salt)) >> 32) < sample_threshold_;
}

void DailyPlanner::Observe(const Licence& licence) {
  // With no dailies, nothing is sampled or recorded.
  if (options_.dailies == 0) return;
  // Identifiers are taken as rising: a jump from 10 to 14 records the gap 11 to 13. A previous_id_
  // of 0 marks the first licence.
  if (previous_id_ != 0 && licence.id > previous_id_ + 1 && Sampled(licence.index, 1)) {
    gaps_.push_back(Gap{previous_id_ + 1, licence.id - 1});
  }
  previous_id_ = licence.id;
  if (LicenceGenerator::BuildKeepsCall(licence) && Sampled(licence.index, 0)) {
    tracked_.push_back(Tracked{licence});
  }
}

uint64_t DailyPlanner::NewId(bool may_fill_gap) {
  // Most new licences get identifiers above all the weekly's; one in eight
  // lands in a gap between two of them.
  if (may_fill_gap && !gaps_.empty() && rng_.PerMille(125)) {
    // The chosen gap is swapped with the last and dropped, so each gap gives out at most one
    // identifier.
    const size_t g = rng_.Below(static_cast<uint32_t>(gaps_.size()));
    const Gap gap = gaps_[g];
    gaps_[g] = gaps_.back();
    gaps_.pop_back();
    // Clamped because Below takes a 32-bit bound; a wider gap draws only from its lower part.
    const uint64_t span = std::min<uint64_t>(gap.high - gap.low + 1, UINT32_MAX);
    return gap.low + rng_.Below(static_cast<uint32_t>(span));
  }
  // The first such identifier starts from the weekly's last one, and each step adds 1 to 20, so
  // these identifiers keep rising.
  if (next_new_id_ == 0) next_new_id_ = previous_id_;
  next_new_id_ += 1 + rng_.Below(20);
  return next_new_id_;
}

void DailyPlanner::MakeNewLicence(int day, LicenceGenerator& weekly, bool may_fill_gap,
                                  Licence* licence) {
  const Date today = ToDate(AddDays(options_.weekly_date, day));
  fresh_.Next(licence);
  licence->id = NewId(may_fill_gap);
  // 85% of new licences get 2x3 calls and the rest 1x3, all with the district digit of their
  // state.
  const CallShape shape = rng_.PerMille(850) ? CallShape::k2x3 : CallShape::k1x3;
  weekly.TakeNewCall(shape, static_cast<char>('0' + CallDistrict(licence->state)), rng_,
                     &licence->call);
  licence->status = 'A';
  licence->grant = today;
  licence->expiry = TenYearsLater(today);
  licence->cancellation = Date{};
  licence->last_action = today;
  licence->has_am = true;
  licence->reissued_later = false;
  licence->fault = Fault::kNone;
  licence->break_after_field = 0;
  licence->vanity = false;
  licence->previous_call.clear();
  licence->previous_class = 0;
  // Above every weekly index and distinct for each new licence, since callers append it to
  // tracked_ right after.
  licence->index = kMaxLicences + tracked_.size();
}

size_t DailyPlanner::PickTarget(int day) {
  // A licence changes at most once a day and never after it was cancelled or expired.
  auto usable = [&](size_t t) { return tracked_[t].active && tracked_[t].last_day < day; };
  // Now and then a licence an earlier day changed: the later day's rows must win.
  if (day > 0 && !changed_.empty() && rng_.PerMille(100)) {
    for (int tries = 0; tries < 8; ++tries) {
      const size_t t = changed_[rng_.Below(static_cast<uint32_t>(changed_.size()))];
      if (usable(t)) return t;
    }
  }
  // At most one pass over all tracked licences plus one, reshuffling when the walk runs out. kNone
  // means none is usable, and the caller then adds a new licence instead.
  for (size_t n = 0; n <= tracked_.size(); ++n) {
    if (cursor_ >= order_.size()) {
      order_.resize(tracked_.size());
      for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
      // A Fisher-Yates shuffle; the new order also takes in licences added since the last shuffle.
      for (size_t i = order_.size(); i > 1; --i) {
        std::swap(order_[i - 1], order_[rng_.Below(static_cast<uint32_t>(i))]);
      }
      cursor_ = 0;
      if (order_.empty()) return kNone;
    }
    const size_t t = order_[cursor_++];
    if (usable(t)) return t;
  }
  return kNone;
}

void DailyPlanner::Write(const Licence& licence, int day, bool en, bool am, bool hd,
                         std::string_view action, std::map<uint64_t, DayRecords>* records) {
  // Keyed by identifier so WriteDailies emits each member in rising identifier order; a reissue
  // writes under two identifiers.
  DayRecords& r = (*records)[licence.id];
  if (en) AppendEnRecord(licence, &r.en);
  if (am) AppendAmRecord(licence, &r.am);
  if (hd) AppendHdRecord(licence, &r.hd);
  // An HS row reads HS|id||call|MM/DD/YYYY|action and is dated the day covered.
  r.hs.append("HS|").append(std::to_string(licence.id)).append("||").append(licence.call);
  r.hs.push_back('|');
  AppendDate(ToDate(AddDays(options_.weekly_date, day)), &r.hs);
  r.hs.push_back('|');
  r.hs.append(action).append("\r\n");
}

void DailyPlanner::ApplyChange(Change change, int day, size_t event, LicenceGenerator& weekly,
                               std::map<uint64_t, DayRecords>* records) {
  const Date today = ToDate(AddDays(options_.weekly_date, day));
  // kNew never picks a target; any other change becomes a new licence when no tracked licence is
  // usable.
  const size_t t = change == Change::kNew ? kNone : PickTarget(day);
  if (t == kNone) {
    Licence added;
    MakeNewLicence(day, weekly, true, &added);
    Write(added, day, true, true, true, "LIISS", records);
    tracked_.push_back(Tracked{std::move(added), true, day});
    return;
  }
  // Only the first change adds a licence to changed_, so each appears there once.
  if (tracked_[t].last_day < 0) changed_.push_back(t);
  tracked_[t].last_day = day;
  Licence& l = tracked_[t].licence;
  l.last_action = today;
  switch (change) {
    case Change::kAddress: {
      Licence source;
      fresh_.Next(&source);
      l.street = source.street;
      l.city = source.city;
      l.state = source.state;
      l.zip = source.zip;
      l.po_box = source.po_box;
      // The day's first address change is broken over two lines, its second
      // holds a '|' inside the street.
      Licence written = l;
      if (++address_changes_today_ == 1) {
        written.fault = Fault::kBrokenEn;
        // The break falls after one of fields 5 to 19.
        written.break_after_field = 5 + static_cast<int>(rng_.Below(15));
      } else if (address_changes_today_ == 2) {
        if (written.street.empty()) written.street = "1 MAIN ST";
        // The '|' goes in just before the street's first space.
        written.street.insert(written.street.find(' '), "|");
      }
      Write(written, day, true, true, true, "LIMOD", records);
      break;
    }
    case Change::kName: {
      Licence source;
      fresh_.Next(&source);
      if (l.club) {
        l.entity_name = source.last_name + " AMATEUR RADIO CLUB";
      } else {
        l.last_name = source.last_name;
        l.entity_name = l.last_name + ", " + l.first_name;
        if (!l.middle_initial.empty()) l.entity_name += " " + l.middle_initial;
      }
      Write(l, day, true, false, false, "LIMOD", records);
      break;
    }
    case Change::kUpgrade:
      // T becomes G, and G and A become E; only AM and HD rows are written.
      if (l.operator_class == 'T' || l.operator_class == 'G' || l.operator_class == 'A') {
        l.previous_class = l.operator_class;
        l.operator_class = l.operator_class == 'T' ? 'G' : 'E';
        Write(l, day, false, true, true, "LIMOD", records);
        break;
      }
      [[fallthrough]];  // an Extra or a club has no higher class: a renewal
    case Change::kRenewal:
      l.expiry = TenYearsLater(today);
      Write(l, day, false, false, true, "LIREN", records);
      break;
    case Change::kCancel:
      l.status = 'C';
      l.cancellation = today;
      tracked_[t].active = false;
      // Half the cancellations carry all three records, half only HD.
      Write(l, day, event % 2 == 1, event % 2 == 1, true, "LICAN", records);
      break;
    case Change::kExpire:
      l.status = 'E';
      tracked_[t].active = false;
      Write(l, day, false, false, true, "LIEXP", records);
      break;
    case Change::kVanity: {
      l.previous_call = l.call;
      l.previous_class = l.operator_class;
      const CallShape shape = rng_.PerMille(500) ? CallShape::k1x2 : CallShape::k2x2;
      // The new call keeps the district digit, taken from the first digit of the old call.
      weekly.TakeNewCall(shape, l.call[l.call.find_first_of("0123456789")], rng_, &l.call);
      l.vanity = true;
      Write(l, day, true, true, true, "LIVAN", records);
      break;
    }
    case Change::kReissue: {
      // The holder's licence is cancelled and the call goes to a new one.
      l.status = 'C';
      l.cancellation = today;
      tracked_[t].active = false;
      Write(l, day, false, false, true, "LICAN", records);
      const std::string call = l.call;
      Licence added;
      MakeNewLicence(day, weekly, false, &added);  // above the old identifier
      added.call = call;
      Write(added, day, true, true, true, "LIISS", records);
      tracked_.push_back(Tracked{std::move(added), true, day});
      break;
    }
    case Change::kNew:
      break;
  }
}

bool DailyPlanner::WriteDailies(const std::filesystem::path& folder, LicenceGenerator& weekly,
                                std::string* error) {
  // Twenty changes in the proportions of a day of the FCC's files; every kind
  // comes up within the first nine.
  using C = Change;
  static constexpr std::array<Change, 20> kPattern = {
      C::kNew,     C::kAddress, C::kUpgrade, C::kCancel,  C::kExpire,  C::kRenewal, C::kVanity,
      C::kReissue, C::kName,    C::kNew,     C::kAddress, C::kUpgrade, C::kNew,     C::kAddress,
      C::kRenewal, C::kCancel,  C::kUpgrade, C::kNew,     C::kAddress, C::kExpire};
  for (int day = 0; day < options_.dailies; ++day) {
    const CivilDate covered = AddDays(options_.weekly_date, day);
    // Each zip covers the day `day` after the weekly and is created the next day, so the first is
    // created one day after the weekly.
    const CivilDate created = AddDays(options_.weekly_date, day + 1);
    // The creation time is 08:00 plus a minute below 20 and a second below 60.
    const int minute = static_cast<int>(rng_.Below(20));
    const int second = static_cast<int>(rng_.Below(60));
    // Example: with 7 dailies, day 5 is the empty one, and its zip holds only counts.
    const bool empty = options_.dailies >= 3 && day == options_.dailies - 2;
    std::map<uint64_t, DayRecords> records;
    address_changes_today_ = 0;
    if (!empty) {
      for (uint64_t e = 0; e < options_.changes_per_day; ++e) {
        // Changes cycle through kPattern, so a day of 1,000 changes runs it 50 times.
        ApplyChange(kPattern[e % kPattern.size()], day, e, weekly, &records);
      }
    }
    std::string en, am, hd, hs;
    for (const auto& [id, r] : records) {
      en += r.en;
      am += r.am;
      hd += r.hd;
      hs += r.hs;
    }
    const std::filesystem::path path =
        folder / ("l_am_" + std::string(WeekdayShortLower(Weekday(covered))) + ".zip");
    std::vector<std::pair<std::string, uint64_t>> counts;
    ZipWriter zip;
    if (!zip.Create(path, error)) return false;
    if (!empty) {
      std::pair<const char*, std::string*> members[] = {
          {"AM.dat", &am}, {"EN.dat", &en}, {"HD.dat", &hd}, {"HS.dat", &hs}};
      for (auto& [name, text] : members) {
        // Lines are counted before the text is moved into the zip.
        counts.emplace_back(name, CountLineFeeds(*text));
        if (!zip.AddText(name, std::move(*text), error)) return false;
      }
    }
    const std::string counts_text = CountsText(CreationLine(created, 8, minute, second), counts);
    if (!zip.AddText("counts", counts_text, error) || !zip.Close(error)) return false;
  }
  return true;
}

}  // namespace tovalin::fccgen
