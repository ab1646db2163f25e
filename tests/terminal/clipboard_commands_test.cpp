// Copy, Append, Cut and Paste on the terminal: what reaches the clipboard,
// and what pasting types into the fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording_transport.h"
#include "support/recording_ui.h"
#include "terminal/terminal.h"

namespace kestrel {
namespace {

constexpr uint8_t kUnprotected = 0x40;
constexpr uint8_t kNumeric = 0x50;
constexpr uint8_t kProtected = 0x60;
constexpr uint8_t kAutoskip = 0x70;  // protected and numeric

class ClipboardCommands : public testing::Test {
  protected:
    ClipboardCommands() {
        const auto pair = [&](char from, char to, uint8_t ebcdic) {
            for (char c = from; c <= to; ++c) {
                terminal.engine.codePage.setPair(uint8_t(ebcdic + (c - from)), uint8_t(c));
            }
        };
        pair('A', 'I', 0xC1);
        pair('J', 'R', 0xD1);
        pair('S', 'Z', 0xE2);
        pair('0', '9', 0xF0);
        terminal.engine.codePage.setPair(0x40, ' ');
        terminal.engine.codePage.setPair(0x6B, ',');
        terminal.setClipboard(&clipboard);
    }

    // Record mode with the keyboard unlocked on a screen built by ORDERS.
    void screen(const std::vector<uint8_t>& orders) {
        std::vector<uint8_t> record = {0xF5, 0xC3};
        record.insert(record.end(), orders.begin(), orders.end());
        terminal.receiveRecord(record.data(), record.size());
    }
    // Start Field with ATTRIBUTE at ROW, COLUMN (14-bit address).
    static std::vector<uint8_t> field(int row, int column, uint8_t attribute) {
        const int address = (row - 1) * 80 + column - 1;
        return {0x11, uint8_t(address >> 8), uint8_t(address & 0xFF), 0x1D, attribute};
    }
    // Fields with ATTRIBUTE at 2,2-2,10, 3,2-3,10 and 4,2-4,10, each followed
    // by a field with AFTER.
    void threeFields(uint8_t attribute = kUnprotected, uint8_t after = kProtected) {
        std::vector<uint8_t> orders;
        for (int row = 2; row <= 4; ++row) {
            for (const auto& part : {field(row, 1, attribute), field(row, 11, after)}) {
                orders.insert(orders.end(), part.begin(), part.end());
            }
        }
        screen(orders);
        terminal.clickCell(2, 2);
    }
    std::string row(int r, int from, int to) {
        return terminal.image.rowText(r).substr(from - 1, to - from + 1);
    }
    void select(int r1, int c1, int r2, int c2) {
        terminal.pressCell(r1, c1);
        terminal.dragToCell(r2, c2);
        terminal.releaseCell(r2, c2);
    }
    void paste(const std::string& text, bool csv = false) {
        clipboard.setText(csv ? std::nullopt : std::optional(text));
        clipboard.setCsv(csv ? std::optional(text) : std::nullopt);
        terminal.run(csv ? Command::PasteCsv : Command::Paste);
    }

    test_support::RecordingUi ui;
    test_support::RecordingTransport transport;
    Settings settings;
    Terminal terminal{settings, ui, transport};
    MemoryClipboard clipboard;
};

TEST_F(ClipboardCommands, CopyPutsBothFormsAndEndsTheSelection) {
    threeFields();
    paste("AB CD");
    select(2, 2, 2, 8);
    EXPECT_TRUE(terminal.commandState().selection);
    terminal.run(Command::Copy);
    EXPECT_EQ(clipboard.text(), "AB CD  ");
    EXPECT_EQ(clipboard.csv(), "\"AB\",\"CD\"");
    EXPECT_FALSE(terminal.selection.active());
    EXPECT_FALSE(terminal.commandState().selection);
    // Copy without a selection is not enabled and changes nothing.
    terminal.run(Command::Copy);
    EXPECT_EQ(clipboard.text(), "AB CD  ");
}

TEST_F(ClipboardCommands, AppendAddsSeparatorsEvenToAnEmptyClipboard) {
    threeFields();
    paste("AB");
    clipboard.setText(std::nullopt);
    select(2, 2, 2, 3);
    terminal.run(Command::Append);
    EXPECT_EQ(clipboard.text(), "\r\nAB");
    EXPECT_EQ(clipboard.csv(), "\n\"AB\"");
    select(2, 2, 2, 2);
    terminal.run(Command::SelectAll);
    terminal.selection.press(2, 3, 24);
    terminal.run(Command::Append);
    EXPECT_EQ(clipboard.text(), "\r\nAB\r\nB");
    EXPECT_EQ(clipboard.csv(), "\n\"AB\"\n\"B\"");
}

TEST_F(ClipboardCommands, CutBlanksTheFieldsAndLeavesProtectedTextAlone) {
    threeFields();
    paste("ABC");
    terminal.engine.insertMode = 1;
    select(2, 1, 2, 12);  // the attribute, the field, and into the protected part
    terminal.run(Command::Cut);
    EXPECT_EQ(clipboard.text(), " ABC        ");
    EXPECT_EQ(row(2, 2, 4), "   ");
    EXPECT_EQ(terminal.engine.insertMode, 0);
    EXPECT_EQ(terminal.engine.inputError, 0);
    EXPECT_FALSE(terminal.selection.active());
}

TEST_F(ClipboardCommands, TextAndCsvPasteDifferOnCommasAndQuotes) {
    threeFields();
    paste("A,B");
    EXPECT_EQ(row(2, 2, 4), "A,B");
    threeFields();
    settings.excel_paste = 1;
    clipboard.write("A,B", "A,\"X,Y\"");
    terminal.run(Command::Paste);
    EXPECT_EQ(row(2, 2, 2), "A");
    EXPECT_EQ(row(3, 2, 4), "X,Y");
}

TEST_F(ClipboardCommands, LineBreaksGoToTheNextFieldOrDownTheColumnInTableFormat) {
    threeFields();
    terminal.clickCell(2, 4);
    paste("AB\r\nCD\r\nEF");
    EXPECT_EQ(row(2, 4, 5), "AB");
    EXPECT_EQ(row(3, 2, 3), "CD");
    EXPECT_EQ(row(4, 2, 3), "EF");
    threeFields();
    terminal.clickCell(2, 4);
    settings.table = 1;
    paste("AB\r\nCD\r\nEF");
    EXPECT_EQ(row(2, 4, 5), "AB");
    EXPECT_EQ(row(3, 4, 5), "CD");
    EXPECT_EQ(row(4, 4, 5), "EF");
}

// Typing that fills a field skips to the next one; a CSV paste stays put, so
// a long cell cannot spill into the next field.
TEST_F(ClipboardCommands, ALongPasteSkipsOnButACsvPasteDoesNot) {
    threeFields(kUnprotected, kAutoskip);
    paste("ABCDEFGHIJK");
    EXPECT_EQ(row(2, 2, 10), "ABCDEFGHI");
    EXPECT_EQ(row(3, 2, 3), "JK");
    threeFields(kUnprotected, kAutoskip);
    paste("ABCDEFGHIJK", true);
    EXPECT_EQ(row(2, 2, 10), "ABCDEFGHI");
    EXPECT_EQ(row(3, 2, 3), "  ");
}

TEST_F(ClipboardCommands, ANumericFieldRefusesLettersAndTakesTheDigits) {
    threeFields(kNumeric);
    paste("1A2");
    EXPECT_EQ(row(2, 2, 3), "12");
}

TEST_F(ClipboardCommands, PasteCsvWithoutCsvDataOnlyBeeps) {
    threeFields();
    clipboard.write("AB", "");
    clipboard.setCsv(std::nullopt);
    ui.calls.clear();
    terminal.run(Command::PasteCsv);
    EXPECT_EQ(ui.calls, std::vector<std::string>{"beep 48"});
    EXPECT_EQ(row(2, 2, 3), "  ");
}

TEST_F(ClipboardCommands, CtrlCAndCtrlVCopyAndPasteOnlyWithTheSetting) {
    threeFields();
    settings.use_cv = 0;
    clipboard.write("XY", "\"XY\"");
    terminal.typedCharacter(0x16);
    EXPECT_EQ(row(2, 2, 3), "  ");
    settings.use_cv = 1;
    terminal.typedCharacter(0x16);
    EXPECT_EQ(row(2, 2, 3), "XY");
    select(2, 2, 2, 3);
    clipboard.write("", "");
    terminal.typedCharacter(3);
    EXPECT_EQ(clipboard.text(), "XY");
}

TEST_F(ClipboardCommands, ShiftedCursorKeysMarkFromWhereTheCursorWas) {
    threeFields();
    settings.shift_arrow = 1;
    terminal.keyEvent(key_code::kRight, false, true, 0);
    terminal.keyEvent(key_code::kDown, false, true, 0);
    EXPECT_EQ(terminal.selection.rectangle(), (CellRect{2, 2, 3, 3}));
    settings.shift_arrow = 0;
    terminal.selection.clear();
    terminal.keyEvent(key_code::kRight, false, true, 0);
    EXPECT_FALSE(terminal.selection.active());
}

TEST_F(ClipboardCommands, TypingAndHostDataEndTheSelection) {
    threeFields();
    select(2, 2, 3, 3);
    terminal.typedCharacter('A');
    EXPECT_FALSE(terminal.selection.active());
    select(2, 2, 3, 3);
    threeFields();
    EXPECT_FALSE(terminal.selection.active());
}

}  // namespace
}  // namespace kestrel
