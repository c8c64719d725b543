/*
 * Parses each non-empty advanced-search box once into a criterion tied to a record field. A line
 * is then tested by walking its fields forward, failing at the first box that does not match.
 */
#include "core/search/record_criteria.h"

#include "core/base/call_record.h"
#include "core/base/text.h"
#include "core/search/filters.h"
#include "core/search/line_prefilter.h"

namespace tovalin {

bool IsBoxEmpty(std::string_view box) { return Trim(box).empty(); }

RecordCriteria::RecordCriteria(const AdvancedBoxes& boxes, bool with_call) {
  // Null for an empty box, so the flags below land only on boxes that exist.
  auto add = [this](const std::string& text, int field) -> Box* {
    if (IsBoxEmpty(text)) return nullptr;
    Box& box = boxes_.emplace_back();
    box.field = field;
    box.criterion = ParseCriterion(text);
    return &box;
  };
  // The calls run in ascending field number (call 1 up to class 11) because FieldCursor in Matches
  // only moves forward.
  if (with_call) add(boxes.call, kFieldCall);
  if (Box* name = add(boxes.name, kFieldName)) {
    name->is_name = true;
    name_box_ = boxes.name;
    name_first_character_ = ParseCriterion(std::string_view(name_box_).substr(0, 1));
  }
  if (Box* address = add(boxes.address, kFieldAddress)) address->trim = true;
  add(boxes.town, kFieldTown);
  add(boxes.state, kFieldState);
  add(boxes.zip, kFieldZip);
  add(boxes.po_box, kFieldPoBox);
  if (Box* licence_class = add(boxes.licence_class, kFieldClass)) licence_class->first_char = true;
}

bool RecordCriteria::Matches(std::string_view line, bool first_letter) const {
  FieldCursor fields(line);
  for (const Box& box : boxes_) {
    std::string_view field = fields.Field(box.field);
    if (box.trim) field = Trim(field);
    if (box.first_char) field = field.substr(0, 1);
    bool pass;
    // First-letter mode applies only to names holding the surname separator; other names are
    // tested against the whole criterion.
    if (box.is_name && first_letter && field.find(kSurnameSeparator) != std::string_view::npos) {
      pass = MatchParsedCriterion(FirstNameLetter(field, name_box_), name_first_character_);
    } else {
      pass = MatchParsedCriterion(field, box.criterion);
    }
    if (!pass) return false;
  }
  return true;
}

std::string RecordCriteria::RequiredText(bool with_name) const {
  std::string best;
  for (const Box& box : boxes_) {
    if (box.is_name && !with_name) continue;
    std::string term = RequiredTerm(box.criterion);
    // Strictly longer terms win, so among equal lengths the earliest box's term is kept.
    if (term.size() > best.size()) best = std::move(term);
  }
  return best;
}

}  // namespace tovalin
