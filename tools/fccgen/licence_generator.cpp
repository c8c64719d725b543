/*
 * Builds each licence of the synthetic download field by field from one seeded stream, rng_, in a
 * fixed order of steps. It keeps state across calls that ties licences together: the next index,
 * the call pool that hands out unused calls, the queue of calls that come back on a later licence,
 * and the digit-first calls already used. Faults come from a second stream, fault_rng_, and are
 * laid over a finished licence, so turning them on leaves the draws of rng_, and with them the
 * other licences, as they were.
 */
#include "tools/fccgen/licence_generator.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "tools/fccgen/word_lists.h"

namespace tovalin::fccgen {
namespace {

// Chances per thousand licences, passed to rng_.PerMille: 3 % clubs, 7 % calls that return on a
// later licence, 1 % without an AM record, 8 % mixed case and 6 % PO boxes.
constexpr uint32_t kClubPerMille = 30;
constexpr uint32_t kReissuePerMille = 70;
constexpr uint32_t kNoAmPerMille = 10;
constexpr uint32_t kMixedCasePerMille = 80;
constexpr uint32_t kPoBoxPerMille = 60;

// Months counted from January 1990; the download is dated June 2025.
constexpr uint32_t kMonth2015 = 300;
// Month 300 is January 2015 and month 425 is June 2025 (35 * 12 + 5), so a draw below kMonthNow -
// kMonth2015 added to kMonth2015 gives January 2015 to May 2025.
constexpr uint32_t kMonthNow = 425;

// Draws uniformly, so the list must not be empty and its size must fit in 32 bits.
template <typename T>
const T& Pick(std::span<const T> list, Rng& rng) {
  return list[rng.Below(static_cast<uint32_t>(list.size()))];
}

// Splits a month count into a year and a month, for example 300 -> 2015-01. The day is 1 to 28,
// which every month holds, so YearsLater can shift the date without making an invalid one.
Date MonthDate(uint32_t month_index, Rng& rng) {
  return Date{1990 + static_cast<int>(month_index / 12), 1 + static_cast<int>(month_index % 12),
              1 + static_cast<int>(rng.Below(28))};
}

// Inverse of MonthDate, dropping the day: 2015-01-xx -> 300.
uint32_t MonthIndex(const Date& date) {
  return static_cast<uint32_t>((date.year - 1990) * 12 + date.month - 1);
}

Date YearsLater(Date date, int years) {
  date.year += years;
  return date;
}

// Operator classes in the proportions of the real licence counts.
char PickClass(Rng& rng) {
  // Cumulative thresholds give 50 % T, 24 % G, 20 % E, 5 % A and 1 % N.
  const uint32_t r = rng.Below(1000);
  if (r < 500) return 'T';
  if (r < 740) return 'G';
  if (r < 940) return 'E';
  if (r < 990) return 'A';
  return 'N';
}

// The shapes a holder of the class usually has, per mille: 1x2, 1x3, 2x1, 2x2, 2x3.
CallShape PickShape(char operator_class, Rng& rng) {
  using W = std::array<uint32_t, kCallShapeCount>;
  W weights;
  switch (operator_class) {
    case 'E':
      weights = W{30, 230, 30, 260, 450};
      break;
    case 'A':
      weights = W{0, 200, 0, 550, 250};
      break;
    case 'G':
      weights = W{0, 250, 0, 0, 750};
      break;
    case 'T':
      weights = W{0, 120, 0, 0, 880};
      break;
    case 'N':
      weights = W{0, 300, 0, 0, 700};
      break;
    default:  // clubs
      weights = W{10, 200, 10, 120, 660};
      break;
  }
  static constexpr std::array<CallShape, kCallShapeCount> kOrder = {
      CallShape::k1x2, CallShape::k1x3, CallShape::k2x1, CallShape::k2x2, CallShape::k2x3};
  // Walks the weights as cumulative bands. For 'T' and r = 150, the band of 0 and then the 120 of
  // 1x3 are passed, leaving 30, which falls in the 880 of 2x3. Every row sums to 1000, so the loop
  // returns before the fallback.
  uint32_t r = rng.Below(1000);
  for (int i = 0; i < kCallShapeCount; ++i) {
    if (r < weights[static_cast<size_t>(i)]) return kOrder[static_cast<size_t>(i)];
    r -= weights[static_cast<size_t>(i)];
  }
  return CallShape::k2x3;
}

// The FCC's call-sign group: A for 1x2 and 2x1, B for 2x2, C for 1x3, D for 2x3.
char CallGroup(std::string_view call) {
  // The group is read from where the digit sits. K1AB has 1 + 2 = 3 letters, so A; KA1AB gives B;
  // W1ABC gives C; KA1ABC gives D. A call with no digit counts as D.
  const size_t digit = call.find_first_of("0123456789");
  if (digit == std::string_view::npos) return 'D';
  const size_t suffix = call.size() - digit - 1;
  if (digit + suffix == 3) return 'A';
  if (digit == 2 && suffix == 2) return 'B';
  if (digit == 1) return 'C';
  return 'D';
}

// Writes the digits backwards into the buffer, then pushes them out in reverse. Twenty places hold
// the largest uint64_t, and the do-while writes "0" for zero.
void AppendNumber(uint64_t value, std::string* out) {
  char digits[20];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) out->push_back(digits[--n]);
}

void PersonName(std::string_view surname, std::string_view given, std::string_view initial,
                std::string* out) {
  out->assign(surname);
  out->append(", ");
  out->append(given);
  if (!initial.empty()) {
    out->push_back(' ');
    out->append(initial);
  }
}

// "SMITH, JOHN A" -> "Smith, John A"; "123 MAIN ST" -> "123 Main St".
void TitleCase(std::string* text) {
  // A letter is lowered when it follows another letter and raised when it does not. Digits and
  // blanks end the run, so "3RD" becomes "3Rd".
  bool after_letter = false;
  for (char& c : *text) {
    const bool upper = c >= 'A' && c <= 'Z';
    const bool lower = c >= 'a' && c <= 'z';
    if (upper && after_letter) c = static_cast<char>(c - 'A' + 'a');
    if (lower && !after_letter) c = static_cast<char>(c - 'a' + 'A');
    after_letter = upper || lower;
  }
}

void LowerCase(std::string* text) {
  for (char& c : *text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

}  // namespace

// count6_ is 4 % and count8_ is 2 % of the licences, rounded down, so sets below 25 licences have
// no 6-digit identifier and sets below 50 have no 8-digit one. fault_rng_ is seeded from the same
// seed mixed with a fixed constant and is kept apart from rng_.
LicenceGenerator::LicenceGenerator(const GeneratorOptions& options)
    : options_(options),
      rng_(options.seed),
      fault_rng_(options.seed ^ 0x6A09E667F3BCC909ull),
      count6_(options.licences * 4 / 100),
      count8_(options.licences * 2 / 100) {}

bool LicenceGenerator::BuildKeepsCall(const Licence& licence) {
  return licence.status == 'A' && licence.has_am && licence.fault == Fault::kNone &&
         !licence.reissued_later;
}

// Identifiers ascend through three bands: a few 6-digit ones, mostly 7-digit
// ones, a few 8-digit ones. Each licence gets a random identifier within its
// own slot of the band, so they ascend strictly with uneven gaps.
uint64_t LicenceGenerator::NextId(uint64_t index) {
  // For 2000 licences: count6_ is 80, count8_ is 40 and count7 is 1880. The 6-digit step is 900000
  // / 80 = 11250, so index 3 gets 133750 plus up to 11249; the 8-digit step is 50000. Each slot
  // lies wholly below the next, so identifiers ascend strictly and stay inside their band.
  const uint64_t count7 = options_.licences - count6_ - count8_;
  uint64_t low, span, count, local;
  if (index < count6_) {
    low = 100'000, span = 900'000, count = count6_, local = index;
  } else if (index < count6_ + count7) {
    low = 1'000'000, span = 9'000'000, count = count7, local = index - count6_;
  } else {
    low = 10'000'000, span = 2'000'000, count = count8_, local = index - count6_ - count7;
  }
  const uint64_t step = span / count;
  return low + local * step + rng_.Below(static_cast<uint32_t>(step));
}

bool LicenceGenerator::Next(Licence* licence) {
  // The caller may reuse one Licence. Every field is set or cleared again below, so nothing
  // carries over from the previous licence.
  if (next_index_ >= options_.licences) return false;
  Licence& l = *licence;
  l.index = next_index_++;
  l.id = NextId(l.index);
  l.fault = Fault::kNone;
  l.break_after_field = 0;
  l.club = rng_.PerMille(kClubPerMille);
  l.operator_class = l.club ? 0 : PickClass(rng_);
  // The town is drawn first because ChooseCall uses its state for the call district, and
  // ChooseAddress takes the city and ZIP prefix from it.
  const size_t town = rng_.Below(static_cast<uint32_t>(Towns().size()));
  l.state.assign(Towns()[town].state);

  // The order of these steps matters. ChooseCall sets reissued_later, which ChooseStatusAndDates
  // reads, and the email and amateur data are derived from the finished call.
  bool reissue = false;
  ChooseCall(&l, &reissue);
  ChooseStatusAndDates(&l, reissue);
  ChooseName(&l);
  ChooseAddress(&l, town);
  ChooseAmateurData(&l);
  // Case is changed before ChooseFault, so the names and text a fault puts in stay as written.
  if (rng_.PerMille(kMixedCasePerMille)) {
    TitleCase(&l.entity_name);
    TitleCase(&l.first_name);
    TitleCase(&l.last_name);
    TitleCase(&l.street);
    TitleCase(&l.city);
    TitleCase(&l.attention);
    TitleCase(&l.trustee_name);
  }
  ChooseFault(&l);
  return true;
}

void LicenceGenerator::ChooseCall(Licence* l, bool* reissue) {
  *reissue = false;
  // The queue yields the lowest target index first, then the earliest scheduled. The <= lets a
  // call whose target was already taken by another reissue (one per licence) come out on the next
  // index instead.
  if (!reissues_.empty() && reissues_.top().target <= l->index) {
    l->call = reissues_.top().call;
    reissues_.pop();
    *reissue = true;
  } else {
    const CallShape shape = PickShape(l->operator_class, rng_);
    // 80 % of new calls carry the district digit of the licence's state; the rest carry any digit.
    const char digit =
        rng_.PerMille(800) ? static_cast<char>('0' + CallDistrict(l->state)) : rng_.Digit();
    pool_.TakeNew(shape, digit, rng_, &l->call);
  }
  // Some calls come back on a newer licence, soon or much later.
  l->reissued_later = false;
  // Half the gaps are 1 to 1000 licences; the other half reach up to about half the set. A gap
  // past the last licence schedules nothing and leaves reissued_later false. A reissued call can
  // be scheduled once more, giving a chain.
  if (rng_.PerMille(kReissuePerMille)) {
    const uint64_t half = std::min<uint64_t>(options_.licences / 2 + 1, UINT32_MAX);
    const uint64_t gap =
        1 + (rng_.PerMille(500) ? rng_.Below(1000) : rng_.Below(static_cast<uint32_t>(half)));
    if (l->index + gap < options_.licences) {
      reissues_.push(Reissue{l->index + gap, reissue_order_++, l->call});
      l->reissued_later = true;
    }
  }
}

void LicenceGenerator::ChooseStatusAndDates(Licence* l, bool reissue) {
  // About 55 % of all licences are active; the older licence of a reissued
  // call usually is not, the newer one usually is.
  const uint32_t active = l->reissued_later ? 150 : (reissue ? 900 : 555);
  if (rng_.PerMille(active)) {
    l->status = 'A';
  } else {
    // Inactive licences split into 55 % E, 30 % C, 10 % T and 5 % X.
    const uint32_t r = rng_.Below(100);
    l->status = r < 55 ? 'E' : r < 85 ? 'C' : r < 95 ? 'T' : 'X';
  }
  l->cancellation = Date{};
  switch (l->status) {
    case 'A':
      // Granted January 2015 to May 2025, so the expiry ten years on lies after the download
      // month.
      l->grant = MonthDate(kMonth2015 + rng_.Below(kMonthNow - kMonth2015), rng_);
      l->expiry = YearsLater(l->grant, 10);
      l->last_action = l->grant;
      break;
    case 'E':  // expired more than two years ago
      // Months 36 to 280 are January 1993 to May 2013, so expiry falls by May 2023 and the last
      // action, two years later, by May 2025.
      l->grant = MonthDate(36 + rng_.Below(245), rng_);
      l->expiry = YearsLater(l->grant, 10);
      l->last_action = YearsLater(l->expiry, 2);
      break;
    case 'X':  // expired, within the two years of grace
      // Months 282 to 304 are July 2013 to May 2015, so expiry falls from July 2023 to May 2025,
      // within the two years before June 2025.
      l->grant = MonthDate(282 + rng_.Below(23), rng_);
      l->expiry = YearsLater(l->grant, 10);
      l->last_action = l->expiry;
      break;
    default: {  // cancelled or terminated
      // Granted January 2005 to December 2024. The cancellation month is drawn from the grant
      // month up to May 2025, so it never precedes the grant month, though its day is drawn anew.
      l->grant = MonthDate(180 + rng_.Below(240), rng_);
      l->expiry = YearsLater(l->grant, 10);
      const uint32_t granted = MonthIndex(l->grant);
      l->cancellation = MonthDate(granted + rng_.Below(kMonthNow - granted), rng_);
      l->last_action = l->cancellation;
      break;
    }
  }
}

void LicenceGenerator::ChooseName(Licence* l) {
  l->first_name.clear();
  l->middle_initial.clear();
  l->last_name.clear();
  l->name_suffix.clear();
  l->trustee_call.clear();
  l->trustee_name.clear();
  if (l->club) {
    // In a club pattern, '@' becomes a town name and '#' a surname; every other character is
    // copied.
    const std::string_view pattern = Pick(ClubPatterns(), rng_);
    l->entity_name.clear();
    for (char c : pattern) {
      if (c == '@') {
        l->entity_name.append(Pick(Towns(), rng_).name);
      } else if (c == '#') {
        l->entity_name.append(Pick(Surnames(), rng_));
      } else {
        l->entity_name.push_back(c);
      }
    }
    RandomCall(rng_.PerMille(500) ? CallShape::k1x3 : CallShape::k2x3, rng_.Digit(), rng_,
               &l->trustee_call);
    // Holds one letter without a terminator, so it is viewed with an explicit length of 1.
    const char initial[1] = {rng_.Letter()};
    PersonName(Pick(Surnames(), rng_), Pick(GivenNames(), rng_), std::string_view(initial, 1),
               &l->trustee_name);
    return;
  }
  l->last_name.assign(Pick(Surnames(), rng_));
  l->first_name.assign(Pick(GivenNames(), rng_));
  // 75 % get a middle initial and 4 % a suffix.
  if (rng_.PerMille(750)) l->middle_initial.push_back(rng_.Letter());
  if (rng_.PerMille(40)) {
    static constexpr std::array<std::string_view, 4> kSuffixes = {"JR", "SR", "II", "III"};
    l->name_suffix.assign(kSuffixes[rng_.Below(4)]);
  }
  // The suffix stays only in name_suffix; entity_name holds surname, given name and initial.
  PersonName(l->last_name, l->first_name, l->middle_initial, &l->entity_name);
}

void LicenceGenerator::ChooseAddress(Licence* l, size_t town_index) {
  const Town& town = Towns()[town_index];
  l->street.clear();
  l->po_box.clear();
  l->attention.clear();
  const bool po_box = rng_.PerMille(kPoBoxPerMille);
  // A street is written for every licence without a PO box and for 40 % of those with one, so some
  // licences have both.
  if (!po_box || rng_.PerMille(400)) {
    // The number is 1 to 9999 in 70 % of cases, else 10000 to 29999.
    AppendNumber(rng_.PerMille(700) ? 1 + rng_.Below(9999) : 10000 + rng_.Below(20000), &l->street);
    l->street.push_back(' ');
    if (rng_.PerMille(100)) {
      l->street.push_back("NSEW"[rng_.Below(4)]);
      l->street.push_back(' ');
    }
    l->street.append(Pick(StreetNames(), rng_));
    l->street.push_back(' ');
    l->street.append(Pick(StreetSuffixes(), rng_));
    if (rng_.PerMille(80)) {
      l->street.append(" APT ");
      AppendNumber(1 + rng_.Below(40), &l->street);
      if (rng_.PerMille(300)) l->street.push_back(rng_.Letter());
    }
  }
  if (po_box) {
    // Now and then the FCC text carries blanks around the number.
    const uint32_t padding = rng_.PerMille(50) ? 1 + rng_.Below(3) : 0;
    // padding 1 gives a leading blank, 2 a trailing one, and 3 both.
    if (padding & 1) l->po_box.push_back(' ');
    AppendNumber(1 + rng_.Below(99999), &l->po_box);
    if (padding & 2) l->po_box.push_back(' ');
  }
  l->city.assign(town.name);
  l->zip.assign(town.zip3);
  // The town's three-digit prefix plus two digits makes five; 90 % then get four more digits,
  // appended without a hyphen.
  for (int i = 0; i < 2; ++i) l->zip.push_back(rng_.Digit());
  if (rng_.PerMille(900)) {
    for (int i = 0; i < 4; ++i) l->zip.push_back(rng_.Digit());
  }
  l->email.clear();
  if (rng_.PerMille(250)) {
    static constexpr std::array<std::string_view, 3> kDomains = {"example.com", "example.net",
                                                                 "example.org"};
    // The address is made from the call, so ChooseCall must run before this.
    l->email = l->call;
    LowerCase(&l->email);
    l->email.push_back('@');
    l->email.append(kDomains[rng_.Below(3)]);
  }
  if (l->club && rng_.PerMille(300)) {
    l->attention.assign("ATTN ");
    l->attention.append(Pick(GivenNames(), rng_));
    l->attention.push_back(' ');
    l->attention.append(Pick(Surnames(), rng_));
  }
  l->licensee_number = rng_.Below(100'000'000);
  l->frn = rng_.Below(100'000'000);
}

void LicenceGenerator::ChooseAmateurData(Licence* l) {
  l->group = CallGroup(l->call);
  const size_t digit = l->call.find_first_of("0123456789");
  // The region is the call's digit, with 0 or no digit giving 10. AK, PR and HI then override it
  // with 11, 12 and 13.
  l->region = digit == std::string::npos || l->call[digit] == '0' ? 10 : l->call[digit] - '0';
  if (l->state == "AK") l->region = 11;
  if (l->state == "PR") l->region = 12;
  if (l->state == "HI") l->region = 13;
  // Group A and B calls are vanity calls 80 % of the time, others 5 %.
  l->vanity = rng_.PerMille(l->group == 'A' || l->group == 'B' ? 800 : 50);
  l->previous_call.clear();
  l->previous_class = 0;
  if (l->vanity) {
    RandomCall(rng_.PerMille(500) ? CallShape::k1x3 : CallShape::k2x3, rng_.Digit(), rng_,
               &l->previous_call);
    // The previous class is a step below: E was A or G, A was G, and G was T. T, N and clubs (0)
    // keep their own class.
    switch (l->operator_class) {
      case 'E':
        l->previous_class = rng_.PerMille(500) ? 'A' : 'G';
        break;
      case 'A':
      case 'G':
        l->previous_class = l->operator_class == 'A' ? 'G' : 'T';
        break;
      default:
        l->previous_class = l->operator_class;
        break;
    }
  }
  // 99 % of licences get an AM record.
  l->has_am = !rng_.PerMille(kNoAmPerMille);
}

void LicenceGenerator::ChooseFault(Licence* l) {
  if (!options_.faults) return;
  // Per ten thousand licences: broken EN records, the two "^^^^" records,
  // calls beginning with a digit, '^', line feed and byte 0 in field text,
  // Latin-1 names.
  static constexpr std::array<uint32_t, kFaultKinds> kRates = {10, 5, 5, 5, 2, 2, 2, 3};
  // kRates follow the Fault order from kBrokenEn and sum to 34. An r below 34 picks a fault
  // through cumulative bands, and anything higher picks none; for example, r = 12 passes the 10 of
  // kBrokenEn and lands in kEmptyAddress.
  uint32_t r = fault_rng_.Below(10000);
  Fault fault = Fault::kNone;
  for (int k = 0; k < kFaultKinds; ++k) {
    if (r < kRates[static_cast<size_t>(k)]) {
      fault = static_cast<Fault>(k + 1);
      break;
    }
    r -= kRates[static_cast<size_t>(k)];
  }
  // Every kind at least once, spread over the files.
  for (int k = 0; k < kFaultKinds; ++k) {
    // Kind k is forced at index (2k + 1) * licences / 16, the middle of one of eight equal slices:
    // 125, 375, ... 1875 for 2000 licences. In small sets two kinds can share an index, and the
    // lower kind wins through the break.
    if (l->index == (2 * static_cast<uint64_t>(k) + 1) * options_.licences / (2 * kFaultKinds)) {
      fault = static_cast<Fault>(k + 1);
      break;
    }
  }
  if (fault != Fault::kNone) ApplyFault(fault, l);
}

void LicenceGenerator::ApplyFault(Fault fault, Licence* l) {
  // A faulty record is an active licence with an AM record, so that it reaches
  // the stages of the build that must cope with it.
  l->fault = fault;
  l->has_am = true;
  // Dates are redrawn from fault_rng_, so rng_ stays in step with a run without faults.
  if (l->status != 'A') {
    l->status = 'A';
    l->grant = MonthDate(kMonth2015 + fault_rng_.Below(kMonthNow - kMonth2015), fault_rng_);
    l->expiry = YearsLater(l->grant, 10);
    l->cancellation = Date{};
    l->last_action = l->grant;
  }
  switch (fault) {
    case Fault::kBrokenEn:
      // The EN line breaks after a field from 5 to 19.
      l->break_after_field = 5 + static_cast<int>(fault_rng_.Below(15));
      break;
    case Fault::kEmptyAddress:
      l->street.clear();
      l->po_box.clear();
      l->city.clear();
      l->state.clear();
      break;
    case Fault::kEmptyExpiry:
      l->po_box.clear();
      l->previous_call.clear();
      l->previous_class = 0;
      l->expiry = Date{};
      break;
    case Fault::kDigitFirstCall:
      // Draws again until the call differs from every earlier digit-first call, so each one is
      // unique. The search grows linearly with their number.
      do {
        RandomDigitFirstCall(fault_rng_, &l->call);
      } while (std::find(digit_first_calls_.begin(), digit_first_calls_.end(), l->call) !=
               digit_first_calls_.end());
      digit_first_calls_.push_back(l->call);
      break;
    case Fault::kCaretInText:
    case Fault::kLineFeedInText:
    case Fault::kNulInText: {
      // Every street from ChooseAddress starts with a number and a blank, and "1 MAIN ST" has one
      // too, so find(' ') always hits. The fault character replaces that first blank.
      if (l->street.empty()) l->street.assign("1 MAIN ST");
      const char c = fault == Fault::kCaretInText      ? '^'
                     : fault == Fault::kLineFeedInText ? '\n'
                                                       : '\0';
      l->street[l->street.find(' ')] = c;
      break;
    }
    case Fault::kLatin1Name:
      if (l->club) {
        l->entity_name.assign("ESPA\xD1OLA AMATEUR RADIO CLUB");
      } else {
        static constexpr std::array<std::string_view, 4> kNames = {"MU\xD1OZ",
                                                                   "PE\xD1"
                                                                   "A",
                                                                   "M\xDCLLER", "BJ\xD6RK"};
        // The entity name is rebuilt from the new parts and keeps any middle initial.
        l->last_name.assign(kNames[fault_rng_.Below(4)]);
        l->first_name.assign("JOS\xC9");
        PersonName(l->last_name, l->first_name, l->middle_initial, &l->entity_name);
      }
      break;
    case Fault::kNone:
      break;
  }
}

}  // namespace tovalin::fccgen
