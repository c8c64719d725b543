#include "tools/fccgen/record_writer.h"

#include <cassert>
#include <string_view>

namespace tovalin::fccgen {
namespace {

class RecordLine {
 public:
  RecordLine(std::string* out, std::string_view type, int break_after = 0)
      : out_(out), break_after_(break_after) {
    out_->append(type);
  }

  void Text(std::string_view text) {
    out_->push_back('|');
    out_->append(text);
    if (++field_ == break_after_) out_->append("\r\n\r\n");
  }

  void Letter(char c) { Text(c == 0 ? std::string_view() : std::string_view(&c, 1)); }

  // The number in at least `width` digits, padded with zeros.
  void Number(uint64_t value, int width = 1, std::string_view prefix = {}) {
    char digits[24];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0 || n < width);
    char text[48];
    size_t size = prefix.copy(text, 24);
    while (n > 0) text[size++] = digits[--n];
    Text(std::string_view(text, size));
  }

  // MM/DD/YYYY, or an empty field.
  void DateField(const Date& date) {
    if (date.year == 0) return Text({});
    char text[10];
    text[0] = static_cast<char>('0' + date.month / 10);
    text[1] = static_cast<char>('0' + date.month % 10);
    text[2] = '/';
    text[3] = static_cast<char>('0' + date.day / 10);
    text[4] = static_cast<char>('0' + date.day % 10);
    text[5] = '/';
    int year = date.year;
    for (int i = 9; i >= 6; --i, year /= 10) text[i] = static_cast<char>('0' + year % 10);
    Text(std::string_view(text, 10));
  }

  void Empty(int count) {
    while (count-- > 0) Text({});
  }

  // Ends the record; `fields` is the count its layout has.
  void End([[maybe_unused]] int fields) {
    assert(field_ == fields);
    out_->append("\r\n");
  }

 private:
  std::string* out_;
  int break_after_;
  int field_ = 1;  // the record type is field 1
};

}  // namespace

void AppendEnRecord(const Licence& l, std::string* out) {
  RecordLine line(out, "EN", l.fault == Fault::kBrokenEn ? l.break_after_field : 0);
  line.Number(l.id);                       // 2 unique system identifier
  line.Empty(2);                           // 3 ULS file number, 4 EBF number
  line.Text(l.call);                       // 5 call sign
  line.Text("L");                          // 6 entity type: licensee
  line.Number(l.licensee_number, 8, "L");  // 7 licensee id
  line.Text(l.entity_name);                // 8 entity name
  line.Text(l.first_name);                 // 9
  line.Text(l.middle_initial);             // 10
  line.Text(l.last_name);                  // 11
  line.Text(l.name_suffix);                // 12
  line.Empty(2);                           // 13 phone, 14 fax
  line.Text(l.email);                      // 15
  line.Text(l.street);                     // 16 street address
  line.Text(l.city);                       // 17
  line.Text(l.state);                      // 18
  line.Text(l.zip);                        // 19
  line.Text(l.po_box);                     // 20
  line.Text(l.attention);                  // 21 attention line
  line.Empty(1);                           // 22 SGIN
  line.Number(l.frn, 10);                  // 23 FCC registration number
  line.Text(l.club ? "B" : "I");           // 24 applicant type: amateur club, individual
  line.Empty(6);                           // 25 to 30
  line.End(kEnFields);
}

void AppendAmRecord(const Licence& l, std::string* out) {
  RecordLine line(out, "AM");
  line.Number(l.id);                             // 2
  line.Empty(2);                                 // 3, 4
  line.Text(l.call);                             // 5
  line.Letter(l.operator_class);                 // 6 operator class
  line.Letter(l.group);                          // 7 group code
  line.Number(static_cast<uint64_t>(l.region));  // 8 region code
  line.Text(l.trustee_call);                     // 9 trustee call sign
  line.Text(l.club ? "Y" : "");                  // 10 trustee indicator
  line.Empty(1);                                 // 11 physician certification
  line.Text(l.club ? "" : "Y");                  // 12 VE signature
  line.Empty(1);                                 // 13 systematic call sign change
  line.Text(l.vanity ? "Y" : "");                // 14 vanity call sign change
  line.Empty(1);                                 // 15 vanity relationship
  line.Text(l.previous_call);                    // 16 previous call sign
  line.Letter(l.previous_class);                 // 17 previous operator class
  line.Text(l.trustee_name);                     // 18 trustee name
  line.End(kAmFields);
}

void AppendHdRecord(const Licence& l, std::string* out) {
  RecordLine line(out, "HD");
  line.Number(l.id);                  // 2
  line.Empty(2);                      // 3, 4
  line.Text(l.call);                  // 5
  line.Letter(l.status);              // 6 licence status
  line.Text(l.vanity ? "HV" : "HA");  // 7 radio service code
  line.DateField(l.grant);            // 8 grant date
  line.DateField(l.expiry);           // 9 expired date
  line.DateField(l.cancellation);     // 10 cancellation date
  line.Empty(7);                      // 11 to 17: eligibility, alien questions
  line.Text("N");                     // 18 revoked
  line.Text("N");                     // 19 convicted
  line.Text("N");                     // 20 adjudged
  line.Empty(10);                     // 21 to 30
  line.Text(l.first_name);            // 31 certifier first name
  line.Text(l.middle_initial);        // 32
  line.Text(l.last_name);             // 33
  line.Text(l.name_suffix);           // 34
  line.Empty(8);                      // 35 to 42: title, demographics
  line.DateField(l.grant);            // 43 effective date
  line.DateField(l.last_action);      // 44 last action date
  line.Empty(15);                     // 45 to 59
  line.End(kHdFields);
}

}  // namespace tovalin::fccgen
