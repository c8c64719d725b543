#pragma once
// One amateur licence as the generator makes it: everything the EN, AM and HD
// records of the licence carry.

#include <cstdint>
#include <string>

namespace tovalin::fccgen {

// The faults of real FCC downloads that --faults puts into some licences.
enum class Fault {
  kNone,
  kBrokenEn,        // the EN record is broken over two lines with an empty line between
  kEmptyAddress,    // empty street, PO box, city and state
  kEmptyExpiry,     // empty PO box, expiry date and previous call
  kDigitFirstCall,  // a call sign that begins with a digit
  kCaretInText,     // a '^' in the street text
  kLineFeedInText,  // a lone line feed in the street text
  kNulInText,       // a byte 0 in the street text
  kLatin1Name,      // a name with bytes above 127 (Latin-1 letters)
};
inline constexpr int kFaultKinds = 8;  // without kNone

struct Date {
  int year = 0;  // 0: no date
  int month = 0;
  int day = 0;
};

struct Licence {
  uint64_t index = 0;  // 0-based position in the files
  uint64_t id = 0;     // the unique system identifier
  std::string call;
  bool club = false;
  char operator_class = 0;  // T, G, E, A, N; 0 for a club
  uint64_t licensee_number = 0;
  uint64_t frn = 0;

  std::string entity_name;  // "SURNAME, GIVEN M" or a club name
  std::string first_name;
  std::string middle_initial;
  std::string last_name;
  std::string name_suffix;
  std::string email;
  std::string street;
  std::string city;
  std::string state;
  std::string zip;
  std::string po_box;
  std::string attention;

  char group = 'D';
  int region = 1;
  std::string trustee_call;
  std::string trustee_name;
  bool vanity = false;
  std::string previous_call;
  char previous_class = 0;

  char status = 'A';
  Date grant;
  Date expiry;
  Date cancellation;
  Date last_action;

  bool has_am = true;
  bool reissued_later = false;  // a later licence (greater identifier) takes the same call
  Fault fault = Fault::kNone;
  int break_after_field = 0;  // kBrokenEn: the EN field after which the first line ends
};

}  // namespace tovalin::fccgen
