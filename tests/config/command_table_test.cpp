// The command table: numbers, the toolbar slot catalogue, prompts, and the
// enable and check rules over a window-free state.
#include "config/command_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "config/menus.h"

namespace kestrel {
namespace {

TEST(CommandTable, EachNumberIsDeclaredOnceAndFoundByIt) {
    std::set<int> numbers;
    for (const CommandInfo& info : commandTable()) {
        EXPECT_TRUE(numbers.insert(info.number()).second) << info.number();
        EXPECT_EQ(findCommand(info.number()), &info);
        EXPECT_NE(info.label, nullptr) << info.number();
        EXPECT_FALSE(commandPrompt(info.command).empty()) << info.number();
    }
    EXPECT_EQ(findCommand(12345), nullptr);
    // Every item of the main menu is in the table.
    for (const Menu& menu : mainMenu()) {
        for (const MenuEntry& entry : menu.entries) {
            if (entry.command) {
                EXPECT_NE(findCommand(int(*entry.command)), nullptr) << int(*entry.command);
            }
        }
    }
}

TEST(CommandTable, ToolbarSlotsSendTheirFixedCommands) {
    const std::vector<int> expected = {
        32771, 32777, 57635, 57634, 57637, 32811, 57664, 57612, 32831, 32832, 32833, 32834,
        32836, 32838, 32840, 32871, 32872, 32873, 32874, 32875, 32876, 32877, 32878, 32879,
        32880, 32776, 32819, 32893, 32849, 32830, 0,     32842, 32810, 32784};
    std::vector<int> slots;
    for (int slot = 0; slot < 34; ++slot) {
        const CommandInfo* info = commandForToolbarSlot(slot);
        slots.push_back(info ? info->number() : 0);
        if (info) {
            EXPECT_NE(info->icon, Icon::None) << "slot " << slot;
        }
    }
    EXPECT_EQ(slots, expected);
    EXPECT_EQ(commandForToolbarSlot(-1), nullptr);
    EXPECT_EQ(commandForToolbarSlot(34), nullptr);
    // The macro buttons draw their own digit.
    EXPECT_EQ(commandForToolbarSlot(19)->macro, 4);
}

TEST(CommandTable, PromptsComeFromTheStringTableBeforeTheTable) {
    EXPECT_EQ(commandPrompt(Command::CtrlDoubleKey),
              "Possible to use Ctrl C and Ctrl V as Copy/Paste keys");
    EXPECT_EQ(commandPrompt(Command::IgnoreBorder), "Ignore border in font size calculation");
    EXPECT_EQ(commandPrompt(Command::EraseField), "Erase to End of Field");
    // A button that stands for a menu item prompts as the item.
    EXPECT_EQ(commandPrompt(Command::ConnectButton), commandPrompt(Command::Connect));
    EXPECT_EQ(commandPrompt(Command::PrintButton), "Print the screen");
}

struct EnableCase {
    const char* name;
    Command command;
    bool offline;
    bool requesting;
    bool online;
    bool selection;
    bool clipboard;
    bool recording;
};

// Each state on its own: offline, a connection attempt, connected, a
// selection, text on the clipboard, a macro being recorded.
class EnableRules : public testing::TestWithParam<EnableCase> {};

TEST_P(EnableRules, FollowTheState) {
    const EnableCase& c = GetParam();
    const Settings settings;
    auto enabledWith = [&](bool CommandState::*flag) {
        CommandState state{settings};
        if (flag) {
            state.*flag = true;
        }
        state.recordingMacro = state.recording ? 3 : -1;
        return commandEnabled(c.command, state);
    };
    EXPECT_EQ(enabledWith(nullptr), c.offline) << "offline";
    EXPECT_EQ(enabledWith(&CommandState::requesting), c.requesting) << "requesting";
    EXPECT_EQ(enabledWith(&CommandState::connected), c.online) << "online";
    EXPECT_EQ(enabledWith(&CommandState::selection), c.selection) << "selection";
    EXPECT_EQ(enabledWith(&CommandState::clipboardText), c.clipboard) << "clipboard";
    EXPECT_EQ(enabledWith(&CommandState::recording), c.recording) << "recording";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Commands, EnableRules, testing::Values(
    //          name                command                        off    req    on     sel    clip   rec
    EnableCase{"Connect",           Command::Connect,              true,  false, false, true,  true,  true},
    EnableCase{"ConnectButton",     Command::ConnectButton,        true,  false, false, true,  true,  true},
    EnableCase{"Disconnect",        Command::Disconnect,           false, false, true,  false, false, false},
    EnableCase{"DisconnectButton",  Command::DisconnectButton,     false, false, true,  false, false, false},
    EnableCase{"Cut",               Command::Cut,                  false, false, false, true,  false, false},
    EnableCase{"CopyButton",        Command::CopyButton,           false, false, false, true,  false, false},
    EnableCase{"Paste",             Command::Paste,                false, false, false, false, true,  false},
    EnableCase{"PasteButton",       Command::PasteButton,          false, false, false, false, true,  false},
    EnableCase{"PlayAlt5",          macroCommand(Command::PlayMacro0, 5), true, true, true, true, true, false},
    EnableCase{"StopRecord",        Command::StopRecord,           false, false, false, false, false, true},
    EnableCase{"RecordAlt5",        macroCommand(Command::RecordMacro0, 5), true, true, true, true, true, true},
    EnableCase{"PrintScreen",       Command::PrintScreen,          true,  true,  true,  true,  true,  true},
    EnableCase{"Pa1",               Command::Pa1,                  true,  true,  true,  true,  true,  true},
    EnableCase{"ShowUnprotected",   Command::ShowUnprotected,      true,  true,  true,  true,  true,  true}),
    [](const testing::TestParamInfo<EnableCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(CheckRules, TogglesShowTheirSettingAndRecordItemsTheirMacro) {
    struct Toggle {
        Command command;
        int Settings::*setting;
    };
    const Toggle toggles[] = {
        {Command::TableFormat, &Settings::table},
        {Command::ShowUnprotected, &Settings::show_unprotected},
        {Command::ExcelPaste, &Settings::excel_paste},
        {Command::CtrlDoubleKey, &Settings::use_cv},
        {Command::Toolbar, &Settings::knap_bar},
        {Command::StatusBar, &Settings::status_bar},
        {Command::IgnoreBorder, &Settings::ignore_border},
        {Command::Typeahead, &Settings::typeahead},
        {Command::Bell, &Settings::bell},
    };
    for (const Toggle& toggle : toggles) {
        Settings settings;
        const CommandState state{settings};
        EXPECT_TRUE(commandCheckable(toggle.command)) << int(toggle.command);
        settings.*toggle.setting = 1;
        EXPECT_TRUE(commandChecked(toggle.command, state)) << int(toggle.command);
        settings.*toggle.setting = 0;
        EXPECT_FALSE(commandChecked(toggle.command, state)) << int(toggle.command);
    }

    const Settings settings;
    CommandState recording{settings};
    recording.recording = true;
    recording.recordingMacro = 2;
    EXPECT_TRUE(commandChecked(macroCommand(Command::RecordMacro0, 2), recording));
    EXPECT_FALSE(commandChecked(macroCommand(Command::RecordMacro0, 3), recording));
    EXPECT_FALSE(commandChecked(macroCommand(Command::PlayMacro0, 2), recording));
    EXPECT_FALSE(commandCheckable(Command::Connect));
    EXPECT_FALSE(commandCheckable(macroCommand(Command::PlayMacro0, 2)));
}

}  // namespace
}  // namespace kestrel
