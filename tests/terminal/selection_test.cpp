// The selection: its rectangle from anchor and end, the Selected flags it
// puts into the display image, and the two clipboard forms of a block.
#include "terminal/selection.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/display_cell.h"
#include "terminal/clipboard_forms.h"

namespace kestrel {
namespace {

TEST(Selection, DragsInEveryDirectionMarkTheSameClampedRectangle) {
    const struct {
        int fromRow, fromColumn, toRow, toColumn;
    } drags[] = {{2, 3, 4, 9}, {4, 9, 2, 3}, {2, 9, 4, 3}, {4, 3, 2, 9}};
    for (const auto& d : drags) {
        Selection selection;
        selection.press(d.fromRow, d.fromColumn, 24);
        selection.moveTo(d.toRow, d.toColumn, 24);
        EXPECT_FALSE(selection.release(d.toRow, d.toColumn, 24));
        EXPECT_EQ(selection.rectangle(), (CellRect{3, 2, 9, 4}));
    }
    Selection outside;
    outside.press(0, 0, 24);
    outside.moveTo(99, 99, 24);
    EXPECT_EQ(outside.rectangle(), (CellRect{1, 1, 80, 24}));
}

TEST(Selection, AReleaseOnTheAnchorEndsIt) {
    Selection selection;
    selection.press(5, 7, 24);
    selection.moveTo(6, 8, 24);
    selection.moveTo(5, 7, 24);
    EXPECT_TRUE(selection.release(5, 7, 24));
    EXPECT_FALSE(selection.active());
    EXPECT_TRUE(selection.rectangle().empty());
    EXPECT_FALSE(selection.release(5, 7, 24));  // nothing left to end
}

TEST(Selection, ShiftedKeysStartAtTheOldCursorThenMoveOnlyTheEnd) {
    Selection selection;
    selection.extend(3, 10, 3, 11, 24);
    EXPECT_EQ(selection.rectangle(), (CellRect{10, 3, 11, 3}));
    selection.extend(3, 11, 4, 11, 24);
    EXPECT_EQ(selection.rectangle(), (CellRect{10, 3, 11, 4}));
    selection.selectAll(32);
    EXPECT_EQ(selection.rectangle(), (CellRect{1, 1, 80, 32}));
}

// Only the cells whose membership changes are marked dirty; when the
// selection ends, its last rectangle loses the flag.
TEST(Selection, RefreshMarksOnlyTheCellsThatChange) {
    DisplayImage image;
    Selection selection;
    selection.press(2, 2, 24);
    selection.moveTo(3, 3, 24);
    selection.refresh(image);
    EXPECT_EQ(image.cell(3, 3) & display::Selected, display::Selected);
    for (int row = 1; row <= 24; ++row) {
        image.clearRowDirty(row);
        for (int column = 1; column <= 80; ++column) {
            image.clearCellDirty(row, column);
        }
    }
    selection.moveTo(3, 4, 24);
    selection.refresh(image);
    for (int row = 1; row <= 4; ++row) {
        for (int column = 1; column <= 5; ++column) {
            const bool added = column == 4 && (row == 2 || row == 3);
            EXPECT_EQ(image.isCellDirty(row, column), added) << row << "," << column;
        }
    }
    selection.clear();
    selection.refresh(image);
    for (int row = 2; row <= 3; ++row) {
        for (int column = 2; column <= 4; ++column) {
            EXPECT_EQ(image.cell(row, column) & display::Selected, 0u);
        }
    }
}

class ClipboardForms : public testing::Test {
  protected:
    void put(int row, const std::string& text) {
        for (size_t i = 0; i < text.size(); ++i) {
            image.writeCell(row, int(i) + 1, static_cast<unsigned char>(text[i]));
        }
    }
    DisplayImage image;
};

TEST_F(ClipboardForms, ARowSplitsIntoQuotedFieldsAtBlanks) {
    put(1, "  AB  CD   X");
    const CellRect nine{1, 1, 9, 1};
    EXPECT_EQ(selectionText(image, nine), "  AB  CD ");
    EXPECT_EQ(selectionCsv(image, nine), "\"  AB\",\"CD\"");
    put(2, "A,B \"Q\"");
    EXPECT_EQ(selectionCsv(image, CellRect{1, 2, 7, 2}), "\"A,B\",\"\"Q\"\"");
}

TEST_F(ClipboardForms, RowsAreJoinedWithoutALineEndAfterTheLast) {
    put(1, "ONE");
    put(3, "  THREE");
    const CellRect rows{1, 1, 7, 3};
    EXPECT_EQ(selectionText(image, rows), "ONE    \r\n       \r\n  THREE");
    EXPECT_EQ(selectionCsv(image, rows), "\"ONE\"\n\n\"  THREE\"");
}

}  // namespace
}  // namespace kestrel
