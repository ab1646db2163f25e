// The command table: numbers, the toolbar slot catalogue, prompts, and the
// enable and check rules over a window-free state.
#include "config/command_table.h"

#include <gtest/gtest.h>

#include <map>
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

// Whether a command is enabled in each state on its own: offline, during a
// connection attempt, connected, with a selection, with text on the
// clipboard, while a macro is recorded.
struct Enabled {
    bool offline, requesting, online, selection, clipboard, recording;
    bool operator==(const Enabled&) const = default;
};

Enabled enabledStates(Command command) {
    const Settings settings;
    auto enabledWith = [&](bool CommandState::*flag) {
        CommandState state{settings};
        if (flag) {
            state.*flag = true;
        }
        state.recordingMacro = state.recording ? 3 : -1;
        return commandEnabled(command, state);
    };
    return {enabledWith(nullptr),
            enabledWith(&CommandState::requesting),
            enabledWith(&CommandState::connected),
            enabledWith(&CommandState::selection),
            enabledWith(&CommandState::clipboardText),
            enabledWith(&CommandState::recording)};
}

TEST(EnableRules, EveryCommandFollowsItsState) {
    // clang-format off
    //                           off    req    on     sel    clip   rec
    const Enabled always       {true,  true,  true,  true,  true,  true};
    const Enabled offline      {true,  false, false, true,  true,  true};
    const Enabled online       {false, false, true,  false, false, false};
    const Enabled selection    {false, false, false, true,  false, false};
    const Enabled clipboard    {false, false, false, false, true,  false};
    const Enabled notRecording {true,  true,  true,  true,  true,  false};
    const Enabled recording    {false, false, false, false, false, true};
    // clang-format on
    std::map<Command, Enabled> rules = {
        {Command::Connect, offline},      {Command::ConnectButton, offline},
        {Command::Disconnect, online},    {Command::DisconnectButton, online},
        {Command::Cut, selection},        {Command::CutButton, selection},
        {Command::Copy, selection},       {Command::CopyButton, selection},
        {Command::Paste, clipboard},      {Command::PasteButton, clipboard},
        {Command::StopRecord, recording},
    };
    for (int macro = 0; macro < kMacroCount; ++macro) {
        rules[macroCommand(Command::PlayMacro0, macro)] = notRecording;
    }
    for (const CommandInfo& info : commandTable()) {
        const auto rule = rules.find(info.command);
        EXPECT_EQ(enabledStates(info.command), rule == rules.end() ? always : rule->second)
            << "command " << info.number();
    }
}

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
    // Every other command carries no check mark.
    std::set<Command> checkable;
    for (const Toggle& toggle : toggles) {
        checkable.insert(toggle.command);
    }
    for (int macro = 0; macro < kMacroCount; ++macro) {
        checkable.insert(macroCommand(Command::RecordMacro0, macro));
    }
    for (const CommandInfo& info : commandTable()) {
        EXPECT_EQ(commandCheckable(info.command), checkable.contains(info.command))
            << "command " << info.number();
    }
}

}  // namespace
}  // namespace kestrel
