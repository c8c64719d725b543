#pragma once
// The criterion boxes of the advanced-search panel, and their test against one
// database line with every box parsed once. The advanced search tests all
// eight boxes; the similar-call search the seven after "Call:".

#include <string>
#include <string_view>
#include <vector>

#include "core/search/criteria.h"

namespace tovalin {

// The box texts exactly as typed. A box counts as empty when its trimmed text is.
struct AdvancedBoxes {
  std::string call;           // "Call:", field 1
  std::string name;           // "Name:", field 3
  std::string address;        // "Address:", field 4 (trimmed before the test)
  std::string po_box;         // "PO Box:", field 8
  std::string town;           // "Town:", field 5
  std::string state;          // "State:", field 6
  std::string zip;            // "Zip:", field 7
  std::string licence_class;  // "Class:", first character of field 11
};

bool IsBoxEmpty(std::string_view box);

class RecordCriteria {
 public:
  // with_call: false for the similar-call search, where the "Call:" box is the
  // similar criterion and not a criterion of the language.
  RecordCriteria(const AdvancedBoxes& boxes, bool with_call);

  // True when the line passes every non-empty box. first_letter: the "Name:"
  // box tests the first letter of the given name when field 3 holds ", ".
  bool Matches(std::string_view line, bool first_letter) const;

  // A text (upper-cased) that every line passing the boxes contains, for a
  // LinePrefilter: the longest required term of any box; empty when no box
  // has one. with_name: false when the "Name:" box is a first-letter test,
  // which requires nothing.
  std::string RequiredText(bool with_name) const;

 private:
  struct Box {
    int field;                // record field number
    bool trim = false;        // the address is trimmed before the test
    bool first_char = false;  // the class: only the first character of the field
    bool is_name = false;
    ParsedCriterion criterion;
  };
  std::vector<Box> boxes_;                // the non-empty boxes, in ascending field order
  std::string name_box_;                  // the "Name:" box as typed
  ParsedCriterion name_first_character_;  // its first character as a criterion
};

}  // namespace tovalin
