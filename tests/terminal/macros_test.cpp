// Keystroke macros on the terminal: what recording writes to the script file,
// and how playback feeds it back through the keyboard map and the screen in
// force, waiting wherever the keyboard is locked.
#include "terminal/macros.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/read_reply.h"
#include "support/recording_transport.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"
#include "terminal/terminal.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
constexpr int kReturnSlot = 53;  // the RETURN key in the keyboard map
constexpr int kEnterSlot = 54;   // the keypad's ENTER
constexpr int kEnterKey = 0x0D;
constexpr int kPf1 = 0xF1;
const std::string kHeader = "# Script file for Lyrn W32 TN3270\n";

class MacrosTest : public testing::Test {
  protected:
    MacrosTest() {
        settings.recordcatalog = dir.path().string();
        for (char c = 'a'; c <= 'i'; ++c) {
            terminal.engine.codePage.setPair(uint8_t(0x81 + (c - 'a')), uint8_t(c));
        }
        terminal.engine.keyBindings.bind(kReturnSlot, aid::kEnter);
        terminal.engine.keyBindings.bind(kEnterSlot, aid::kEnter);
        terminal.macros.setToolbar(&toolbar);
    }

    // Connected in record mode on a screen with one unprotected field from
    // 1,2, the cursor in it and the keyboard unlocked.
    void goOnline() {
        terminal.session.connect("127.0.0.1", 23);
        terminal.session.onConnected();
        const uint8_t screen[] = {0xF5, 0xC2, 0x1D, 0x40, 0x13};
        terminal.receiveRecord(screen, sizeof screen);
        transport.calls.clear();
    }
    // A Write that only restores the keyboard: the host's answer.
    void unlockingScreen() {
        const uint8_t write[] = {0xF1, 0xC2};
        terminal.receiveRecord(write, sizeof write);
    }
    void record(int macro, const std::string& title = "Logon", bool button = false) {
        ui.macroTitle = MacroTitle{title, button};
        terminal.run(macroCommand(Command::RecordMacro0, macro));
    }
    void type(const std::string& text) {
        for (char c : text) {
            terminal.typedCharacter(static_cast<unsigned char>(c));
        }
    }
    void writeScript(int macro, const std::string& text) {
        std::ofstream(macroScriptPath(dir.path().string(), macro), std::ios::binary) << text;
    }
    std::string readScript(int macro) {
        std::ifstream in(macroScriptPath(dir.path().string(), macro), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The records sent, as the transport's hex lines.
    std::vector<std::string> writes() {
        std::vector<std::string> sent;
        std::copy_if(transport.calls.begin(), transport.calls.end(), std::back_inserter(sent),
                     [](const std::string& call) { return call.starts_with("write "); });
        return sent;
    }
    bool shown(const std::string& call) {
        return std::find(ui.calls.begin(), ui.calls.end(), call) != ui.calls.end();
    }

    test_support::TempDir dir;
    test_support::RecordingUi ui;
    test_support::RecordingTransport transport;
    Settings settings;
    Terminal terminal{settings, ui, transport};
    ToolbarSlots toolbar;
};

TEST_F(MacrosTest, RecordingWritesTheHeaderAndOneLinePerEvent) {
    goOnline();
    record(2);
    EXPECT_TRUE(shown("macro title 2 "));
    EXPECT_EQ(terminal.macros.menuText(2), "ALT 2 (Logon)");
    EXPECT_TRUE(commandChecked(macroCommand(Command::RecordMacro0, 2), terminal.commandState()));
    EXPECT_EQ(terminal.statusPanes()[3], "RECORD");
    type("abc");
    terminal.keyEvent(kEnterKey, false, false, 0);
    terminal.run(Command::StopRecord);

    EXPECT_EQ(readScript(2), kHeader + "61 0 0 0 0\n62 0 0 0 0\n63 0 0 0 0\nd 0 0 0 1\n");
    EXPECT_EQ(ui.calls.back(), "message 32897");
    EXPECT_EQ(ui.icons.back(), MessageIcon::Information);
    EXPECT_FALSE(commandChecked(macroCommand(Command::RecordMacro0, 2), terminal.commandState()));
    EXPECT_EQ(terminal.statusPanes()[3], std::string(6, ' '));
}

TEST_F(MacrosTest, AnyAltItemEndsTheRecordingWithoutStartingAnother) {
    record(1);
    ui.calls.clear();
    record(4);
    EXPECT_EQ(ui.calls, std::vector<std::string>{"message 32897"});
    EXPECT_FALSE(terminal.macros.recording());
    EXPECT_EQ(readScript(1), kHeader);
}

TEST_F(MacrosTest, CancelledTitleOrUnwritableDirectoryRecordsNothing) {
    ui.macroTitle.reset();
    terminal.run(macroCommand(Command::RecordMacro0, 3));
    EXPECT_FALSE(terminal.macros.recording());
    EXPECT_FALSE(fs::exists(macroScriptPath(dir.path().string(), 3)));

    settings.recordcatalog = (dir.path() / "missing").string();
    record(3, "Late");
    EXPECT_FALSE(terminal.macros.recording());
    EXPECT_TRUE(shown("message 32896"));
    // The menu shows the title entered, as it was set before the file.
    EXPECT_EQ(terminal.macros.menuText(3), "ALT 3 (Late)");
}

TEST_F(MacrosTest, ATitleIsCutToTwelveCharactersAndBecomesAButtonWhenAsked) {
    EXPECT_EQ(terminal.run(macroCommand(Command::RecordMacro0, 5)), SettingsEffect::None);
    ui.macroTitle = MacroTitle{"Monthly report run", true};
    ASSERT_EQ(terminal.run(macroCommand(Command::RecordMacro0, 5)), SettingsEffect::Toolbar);
    EXPECT_EQ(terminal.macros.title(5), "Monthly repo");
    const auto buttons = toolbar.buttons();
    ASSERT_FALSE(buttons.empty());
    EXPECT_EQ(buttons.back().slot, kFirstMacroToolbarSlot + 5);
    EXPECT_EQ(buttons.back().text, "Monthly repo");

    // Without the box the title is this run's only: the slot keeps its text.
    terminal.run(Command::StopRecord);
    record(5, "Other");
    EXPECT_EQ(terminal.macros.menuText(5), "ALT 5 (Other)");
    EXPECT_EQ(toolbar.entries()[kFirstMacroToolbarSlot + 5].text, "Monthly repo");
}

TEST_F(MacrosTest, ReplayGoesThroughTheKeyboardMapInForce) {
    goOnline();
    writeScript(2, kHeader + "61 0 0 0 0\nd 0 0 0 1\n");
    terminal.engine.keyBindings.bind(kReturnSlot, kPf1);
    terminal.run(macroCommand(Command::PlayMacro0, 2));
    // PF1, the cursor after the 'a' (address 2), and the field's 'a'.
    EXPECT_EQ(writes(), std::vector<std::string>{"write F140C21140C181FFEF"});
}

TEST_F(MacrosTest, PlaybackWaitsForTheHostToUnlockTheKeyboard) {
    goOnline();
    writeScript(0, kHeader + "61 0 0 0 0\nd 0 0 0 1\n# the next screen\n62 0 0 0 0\nd 0 0 0 1\n");
    terminal.run(macroCommand(Command::PlayMacro0, 0));
    EXPECT_EQ(writes().size(), 1u);
    EXPECT_TRUE(terminal.macros.playing());
    EXPECT_EQ(terminal.statusPanes()[3], "PLAY");

    transport.calls.clear();
    unlockingScreen();
    EXPECT_EQ(writes(), std::vector<std::string>{"write 7D40C31140C18182FFEF"});
    unlockingScreen();
    EXPECT_FALSE(terminal.macros.playing());
}

TEST_F(MacrosTest, AReadCommandsReplyGoesOutBeforeTheMacroGoesOn) {
    goOnline();
    writeScript(0, kHeader + "d 0 0 0 1\n61 0 0 0 0\nd 0 0 0 1\n");
    terminal.run(macroCommand(Command::PlayMacro0, 0));
    transport.calls.clear();
    // The reply holds nothing the macro types; sending it locks the keyboard.
    const uint8_t readModified[] = {0xF6};
    terminal.receiveRecord(readModified, sizeof readModified);
    EXPECT_EQ(writes(), std::vector<std::string>{"write 7D40C1FFEF"});
    transport.calls.clear();
    unlockingScreen();
    EXPECT_EQ(writes(), std::vector<std::string>{"write 7D40C21140C181FFEF"});
}

TEST_F(MacrosTest, AltDigitAgainStopsThePlaybackAndThenStartsItAfresh) {
    goOnline();
    writeScript(2, kHeader + "61 0 0 0 0\nd 0 0 0 1\n62 0 0 0 0\n");
    terminal.macros.play(2);
    ASSERT_TRUE(terminal.macros.playing());
    terminal.macros.play(2);
    EXPECT_FALSE(terminal.macros.playing());
    unlockingScreen();
    EXPECT_EQ(terminal.image.rowText(1).substr(1, 2), "a ");

    terminal.macros.play(2);
    EXPECT_TRUE(terminal.macros.playing());
    EXPECT_EQ(terminal.image.rowText(1).substr(1, 3), "aa ");
}

TEST_F(MacrosTest, PlaybackEndsAtTheFirstLineWithoutFiveNumbers) {
    goOnline();
    writeScript(1, kHeader + "61 0 0 0 0\n62 0 0\n63 0 0 0 0\n");
    terminal.macros.play(1);
    EXPECT_FALSE(terminal.macros.playing());
    EXPECT_EQ(terminal.image.rowText(1).substr(1, 3), "a  ");
}

TEST_F(MacrosTest, RecordingAndPlaybackRefuseEachOther) {
    goOnline();
    terminal.macros.play(7);
    EXPECT_TRUE(shown("message 32960"));

    writeScript(1, kHeader + "d 0 0 0 1\n61 0 0 0 0\n");
    terminal.macros.play(1);
    ASSERT_TRUE(terminal.macros.playing());
    ui.calls.clear();
    record(4);
    EXPECT_EQ(ui.calls, std::vector<std::string>{"message 32895"});
    terminal.macros.play(1);  // cancels

    record(4);
    ui.calls.clear();
    terminal.macros.play(1);
    EXPECT_EQ(ui.calls, std::vector<std::string>{"message 32895"});
    EXPECT_FALSE(commandEnabled(macroCommand(Command::PlayMacro0, 1), terminal.commandState()));
}

TEST_F(MacrosTest, AKeyTypedAheadIsRecordedOnceWithoutItsFlags) {
    goOnline();
    settings.typeahead = 1;
    record(6);
    terminal.keyEvent(kEnterKey, false, false, 0x100);  // locks the keyboard
    type("b");
    terminal.keyEvent(kEnterKey, false, false, 0x100);  // waits in the queue
    unlockingScreen();                                  // replays the queue
    terminal.run(Command::StopRecord);
    EXPECT_EQ(readScript(6), kHeader + "d 0 0 100 1\n62 0 0 0 0\nd 0 0 0 1\n");
}

TEST_F(MacrosTest, TitlesComeFromTheToolbarSlotsAtStart) {
    ToolbarSlots stored;
    stored.setMacroButton(4, "Stored");
    terminal.macros.setToolbar(&stored);
    EXPECT_EQ(terminal.macros.menuText(4), "ALT 4 (Stored)");
    EXPECT_EQ(terminal.macros.menuText(0), "ALT 0 ()");
}

}  // namespace
}  // namespace kestrel
