// The clipboard texts and the saved grid file, byte for byte, with their guards.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "grid/grid_exports.h"
#include "grid/grid_model.h"

namespace tovalin {
namespace {

// Builds one caret-separated record for BreakOutCall: call, a fixed number field, name, address,
// town, state, zip and PO box, then fixed trailing fields that end in the E that CopyRowText puts
// on its last line.
std::string Record(std::string call, std::string name, std::string address, std::string po_box,
                   std::string town = "AUSTIN", std::string state = "TX",
                   std::string zip = "78701") {
  // The box number sits after the zip in the record, but the exports show it joined to the address
  // cell. For example, box "45" with "9 ELM RD" reads back as "9 ELM RD\rPO BOX 45", with a lone
  // CR inside the cell.
  return call + "^ 1234567^" + name + "^" + address + "^" + town + "^" + state + "^" + zip + "^" +
         po_box + "^12/31/2030^^E";
}

using Kind = ExportOutcome::Kind;

// Three data rows, numbered from 1 by SelectCell: a comma name without a box, a name with a box,
// and a club name with empty town, state and zip.
class Exports : public testing::Test {
 protected:
  void SetUp() override {
    grid_.BreakOutCall(Record("W5XYZ", "SMITH, JOHN A", "123 MAIN ST", ""));
    grid_.BreakOutCall(Record("K1AB", "DOE, JANE", "9 ELM RD", "45", "BOSTON", "MA", "02101"));
    grid_.BreakOutCall(Record("N2CD", "ACME CLUB", "", "", "", "", ""));
  }
  GridModel grid_;
};

// Without a selected cell the copy warns. An empty cell, such as row 3's town, yields kNothing
// rather than empty text.
TEST_F(Exports, CopyCellNeedsACurrentCellAndSkipsEmptyCells) {
  ExportOutcome out = CopyCellText(grid_);
  EXPECT_EQ(out.kind, Kind::kWarning);
  EXPECT_EQ(out.text, "Click on cell first.");
  grid_.SelectCell(kColAddress, 2);
  out = CopyCellText(grid_);
  EXPECT_EQ(out.kind, Kind::kText);
  EXPECT_EQ(out.text, "9 ELM RD\rPO BOX 45");
  grid_.SelectCell(kColTown, 3);
  EXPECT_EQ(CopyCellText(grid_).kind, Kind::kNothing);
}

// ClearSelection leaves the grid's selected row at 1, so the copy still takes W5XYZ. Each field
// ends in CR LF. The town line is town, comma, blank, state, two blanks and zip, which stays ",
// " when all three are empty.
TEST_F(Exports, CopyRowUsesGridSelRowEvenAfterTheSelectionIsCleared) {
  EXPECT_EQ(CopyRowText(grid_).kind, Kind::kNothing);  // selected_row starts at 0
  grid_.SelectCell(kColCall, 1);
  grid_.ClearSelection();
  ExportOutcome out = CopyRowText(grid_);
  EXPECT_EQ(out.kind, Kind::kText);
  EXPECT_EQ(out.text, "W5XYZ\r\nSMITH, JOHN A\r\n123 MAIN ST\r\nAUSTIN, TX  78701\r\nE\r\n");
  grid_.SelectCell(kColCall, 3);
  EXPECT_EQ(CopyRowText(grid_).text, "N2CD\r\nACME CLUB\r\n\r\n,   \r\nE\r\n");
}

struct MailingCase {
  std::string name, first_line;
};

class Mailing : public testing::TestWithParam<MailingCase> {};

TEST_P(Mailing, FirstLine) {
  EXPECT_EQ(MailingFirstLine(GetParam().name, "W5XYZ"), GetParam().first_line);
}

// The given names after the first comma come first, trimmed of blanks, tabs and CR, then the
// surname, " - " and the call. "JOHN A" gets a period and becomes "JOHN A.", while a sole "J"
// stays bare. A second comma stays in the given names. With no comma, or an empty name, the line
// is empty.
INSTANTIATE_TEST_SUITE_P(Cases, Mailing,
                         testing::Values(MailingCase{"SMITH, JOHN A", "JOHN A. SMITH - W5XYZ"},
                                         MailingCase{"SMITH, JOHN", "JOHN SMITH - W5XYZ"},
                                         MailingCase{"SMITH,", " SMITH - W5XYZ"},
                                         MailingCase{"SMITH, J", "J SMITH - W5XYZ"},
                                         MailingCase{"SMITH,\t JOHN A \r", "JOHN A. SMITH - W5XYZ"},
                                         MailingCase{"DOE, JOHN, JR", "JOHN, JR DOE - W5XYZ"},
                                         MailingCase{"ACME CLUB", ""}, MailingCase{"", ""}));

// The block is the mailing first line, the address cell and the town line, joined by CR LF with
// nothing after the zip. Before any selection it is kNothing.
TEST_F(Exports, CopyMailingBlockWithoutLineEndAfterTheZip) {
  EXPECT_EQ(CopyMailingText(grid_).kind, Kind::kNothing);
  grid_.SelectCell(kColName, 2);
  EXPECT_EQ(CopyMailingText(grid_).text,
            "JANE DOE - K1AB\r\n9 ELM RD\rPO BOX 45\r\nBOSTON, MA  02101");
  grid_.SelectCell(kColName, 1);
  EXPECT_EQ(CopyMailingText(grid_).text,
            "JOHN A. SMITH - W5XYZ\r\n123 MAIN ST\r\nAUSTIN, TX  78701");
  grid_.SelectCell(kColName, 3);  // no comma: the label starts with CR LF
  EXPECT_EQ(CopyMailingText(grid_).text, "\r\n\r\n,   ");
}

// Unlike the row copy, this needs a current cell. It joins the address cell, town, state and zip
// with comma and blank; a cleared selection gives the row warning instead of the cell warning.
TEST_F(Exports, CopyAddressNeedsACurrentCell) {
  grid_.SelectCell(kColCall, 2);
  ExportOutcome out = CopyAddressText(grid_);
  EXPECT_EQ(out.kind, Kind::kText);
  EXPECT_EQ(out.text, "9 ELM RD\rPO BOX 45, BOSTON, MA, 02101");
  grid_.RenumberRows();  // any command clears the selection
  out = CopyAddressText(grid_);
  EXPECT_EQ(out.kind, Kind::kWarning);
  EXPECT_EQ(out.text, "Click on row first.");
}

// Each data row gives call, name, address and town line, then an empty line. The E field of the
// row copy is left out, and an emptied grid saves as an empty string.
TEST_F(Exports, SaveGridWritesOneBlockPerDataRow) {
  const std::string expected =
      "W5XYZ\r\nSMITH, JOHN A\r\n123 MAIN ST\r\nAUSTIN, TX  78701\r\n\r\n"
      "K1AB\r\nDOE, JANE\r\n9 ELM RD\rPO BOX 45\r\nBOSTON, MA  02101\r\n\r\n"
      "N2CD\r\nACME CLUB\r\n\r\n,   \r\n\r\n";
  EXPECT_EQ(SaveGridText(grid_), expected);
  grid_.ClearGrid();
  EXPECT_EQ(SaveGridText(grid_), "");
}

TEST_F(Exports, SaveGridToFileReplacesTheFileOrReportsTheFailure) {
  // mkdtemp replaces the XXXXXX in place and returns null when it cannot create the folder.
  std::string pattern = (std::filesystem::temp_directory_path() / "tovalin-save-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  const std::filesystem::path file = dir / "grid";  // saved under exactly the typed name
  // The old content is longer than the saved text, so equal contents afterwards show that the file
  // was cut to the new length.
  std::ofstream(file, std::ios::binary) << "old content that is longer than the new one ......";
  std::string error;
  ASSERT_TRUE(SaveGridToFile(grid_, file, &error)) << error;
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), SaveGridText(grid_));

  EXPECT_FALSE(SaveGridToFile(grid_, dir / "missing" / "grid.txt", &error));
  // rfind at position 0 is a prefix check: the error must start with "Cannot create file" and the
  // path, and may carry more after it.
  EXPECT_EQ(error.rfind("Cannot create file " + (dir / "missing" / "grid.txt").string(), 0), 0u)
      << error;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tovalin
