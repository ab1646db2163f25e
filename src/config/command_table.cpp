// The command table and its rules.
#include "config/command_table.h"

#include <algorithm>
#include <array>
#include <map>

#include "platform/messages.h"

namespace kestrel {
namespace {

using C = Command;
using E = EnableRule;
using S = Settings;

// clang-format off
constexpr CommandInfo kCommands[] = {
    // File
    {C::Connect, "&Connect...", "Connect to an IBM host", {}, E::Offline},
    {C::Disconnect, "&Disconnect", "Close the session with the host", {}, E::Online},
    {C::PrintScreen, "&Print Screen...", "Print the screen", {}, E::Always, nullptr, 5, Icon::Print},
    {C::PrintSetup, "P&rint Setup...", "Choose the printer and its options"},
    {C::SendMail, "&Send as mail", "Mail the screen as a text file", {}, E::Always, nullptr, 7, Icon::Mail},
    {C::Exit, "E&xit", "Quit the terminal"},
    // Edit
    {C::SelectAll, "Select &All", "Select the whole screen"},
    {C::Cut, "C&ut", "Cut the selection to the clipboard", {}, E::Selection},
    {C::Copy, "C&opy", "Copy the selection to the clipboard", {}, E::Selection},
    {C::Paste, "&Paste", "Paste the clipboard into the fields", {}, E::ClipboardText},
    {C::Append, "App&end", "Add the selection to the clipboard"},
    {C::TableFormat, "&Table format", "Paste each line below the last, from the same column", {}, E::Always, &S::table},
    {C::ShowUnprotected, "Show &Unprotected", "Mark the unprotected fields with the field colour", {}, E::Always, &S::show_unprotected},
    {C::ResetTerminal, "&Reset Terminal", "Unlock the keyboard"},
    {C::ExcelPaste, "Paste in Excel CSV format", "Paste spreadsheet cells one field each", {}, E::Always, &S::excel_paste},
    {C::CtrlDoubleKey, "&Ctrl key as double key", nullptr, {}, E::Always, &S::use_cv},
    // View
    {C::Toolbar, "&Toolbar", "Show or hide the toolbar", {}, E::Always, &S::knap_bar},
    {C::StatusBar, "&Status Bar", "Show or hide the status bar", {}, E::Always, &S::status_bar},
    {C::IgnoreBorder, "&Ignore border", nullptr, {}, E::Always, &S::ignore_border},
    // Settings
    {C::Font, "&Font...", "Choose the screen font", {}, E::Always, nullptr, 25, Icon::Font},
    {C::BackgroundColor, "B&ackground Color...", "Choose the background colour"},
    {C::FieldsColor, "Color &Fields...", "Choose the colour of the unprotected fields"},
    {C::CursorColor, "&Cursor Color...", "Choose the cursor colour"},
    {C::SelectColor, "Color &Select...", "Choose the colour of the selection"},
    {C::RedColor, "Color &Red...", "Choose the colour shown for red"},
    {C::BlueColor, "Color &Blue...", "Choose the colour shown for blue"},
    {C::GreenColor, "Color &Green...", "Choose the colour shown for green and default text"},
    {C::TurquoiseColor, "Color &Turquoise...", "Choose the colour shown for turquoise"},
    {C::WhiteColor, "Color &White...", "Choose the colour shown for white"},
    {C::YellowColor, "Color &Yellow...", "Choose the colour shown for yellow"},
    {C::PinkColor, "Color &Pink...", "Choose the colour shown for pink"},
    {C::CustomizeToolbar, "Too&lbar...", "Arrange the toolbar's buttons", {}, E::Always, nullptr, 27, Icon::Toolbar},
    {C::ProxyConfiguration, "&Proxy Configuration...", "Connect through a proxy"},
    {C::AutoLogin, "Aut&o Login....", "Log on with a stored user and password"},
    {C::ResetConfiguration, "&Reset Configuration...", nullptr, {}, E::Always, nullptr, 33, Icon::ResetConfiguration},
    {C::Language, "L&anguage...", "Choose the mapping files", {}, E::Always, nullptr, 32, Icon::Language},
    {C::PrinterFont, "&Printer Font...", "Choose the printer font"},
    {C::PrinterMargins, "P&rinter Margins...", "Set the printer margins"},
    {C::Typeahead, "T&ypeahead", "Keep keys typed while the host is busy for its next screen", {}, E::Always, &S::typeahead},
    {C::Termtype, "&Termtype...", "Choose the terminal model", {}, E::Always, nullptr, 29, Icon::Termtype},
    {C::LogTraffic, "&Log Traffic...", "Log the data exchanged with the host"},
    {C::KeyboardLayout, "&Keyboard Layout...", "Bind PC keys to 3270 functions"},
    {C::Bell, "&Bell", "Sound the bell on input errors and host alarms", {}, E::Always, &S::bell},
    {C::EbcdicTranslation, "&Ebcdic Translation...", "Edit the EBCDIC translation table"},
    {C::CursorSettings, "C&ursor...", "Choose the cursor's shape and behaviour", {}, E::Always, nullptr, 28, Icon::Cursor},
    {macroCommand(C::RecordMacro0, 0), "ALT 0", "Record the macro ALT 0", {}, E::Always, nullptr, -1, Icon::None, 0},
    {macroCommand(C::RecordMacro0, 1), "ALT 1", "Record the macro ALT 1", {}, E::Always, nullptr, -1, Icon::None, 1},
    {macroCommand(C::RecordMacro0, 2), "ALT 2", "Record the macro ALT 2", {}, E::Always, nullptr, -1, Icon::None, 2},
    {macroCommand(C::RecordMacro0, 3), "ALT 3", "Record the macro ALT 3", {}, E::Always, nullptr, -1, Icon::None, 3},
    {macroCommand(C::RecordMacro0, 4), "ALT 4", "Record the macro ALT 4", {}, E::Always, nullptr, -1, Icon::None, 4},
    {macroCommand(C::RecordMacro0, 5), "ALT 5", "Record the macro ALT 5", {}, E::Always, nullptr, -1, Icon::None, 5},
    {macroCommand(C::RecordMacro0, 6), "ALT 6", "Record the macro ALT 6", {}, E::Always, nullptr, -1, Icon::None, 6},
    {macroCommand(C::RecordMacro0, 7), "ALT 7", "Record the macro ALT 7", {}, E::Always, nullptr, -1, Icon::None, 7},
    {macroCommand(C::RecordMacro0, 8), "ALT 8", "Record the macro ALT 8", {}, E::Always, nullptr, -1, Icon::None, 8},
    {macroCommand(C::RecordMacro0, 9), "ALT 9", "Record the macro ALT 9", {}, E::Always, nullptr, -1, Icon::None, 9},
    // Help
    {C::HelpTopics, "&Help Topics", "Open the help", {}, E::Always, nullptr, 26, Icon::HelpTopics},
    {C::KeyboardMapping, "&Keyboard Mapping", "List the key bindings in force", {}, E::Always, nullptr, 31, Icon::KeyboardMapping},
    {C::AboutVista, "About Windows Vista...", "A note about the operating system"},
    {C::About, "&About Lyrn tn3270", "Program name and version", {}, E::Always, nullptr, 6, Icon::About},
    // The context menu
    {C::PasteCsv, "Paste csv", "Paste the clipboard's spreadsheet cells into the fields"},
    {macroCommand(C::PlayMacro0, 0), "ALT 0", "Play the macro ALT 0", {}, E::NotRecording, nullptr, 15, Icon::Macro, 0},
    {macroCommand(C::PlayMacro0, 1), "ALT 1", "Play the macro ALT 1", {}, E::NotRecording, nullptr, 16, Icon::Macro, 1},
    {macroCommand(C::PlayMacro0, 2), "ALT 2", "Play the macro ALT 2", {}, E::NotRecording, nullptr, 17, Icon::Macro, 2},
    {macroCommand(C::PlayMacro0, 3), "ALT 3", "Play the macro ALT 3", {}, E::NotRecording, nullptr, 18, Icon::Macro, 3},
    {macroCommand(C::PlayMacro0, 4), "ALT 4", "Play the macro ALT 4", {}, E::NotRecording, nullptr, 19, Icon::Macro, 4},
    {macroCommand(C::PlayMacro0, 5), "ALT 5", "Play the macro ALT 5", {}, E::NotRecording, nullptr, 20, Icon::Macro, 5},
    {macroCommand(C::PlayMacro0, 6), "ALT 6", "Play the macro ALT 6", {}, E::NotRecording, nullptr, 21, Icon::Macro, 6},
    {macroCommand(C::PlayMacro0, 7), "ALT 7", "Play the macro ALT 7", {}, E::NotRecording, nullptr, 22, Icon::Macro, 7},
    {macroCommand(C::PlayMacro0, 8), "ALT 8", "Play the macro ALT 8", {}, E::NotRecording, nullptr, 23, Icon::Macro, 8},
    {macroCommand(C::PlayMacro0, 9), "ALT 9", "Play the macro ALT 9", {}, E::NotRecording, nullptr, 24, Icon::Macro, 9},
    {C::StopRecord, "Stop Record", "End the recording of the macro", {}, E::Recording},
    // Toolbar buttons
    {C::ConnectButton, "Connect", nullptr, C::Connect, E::Always, nullptr, 0, Icon::Connect},
    {C::DisconnectButton, "Disconnect", nullptr, C::Disconnect, E::Always, nullptr, 1, Icon::Disconnect},
    {C::CutButton, "Cut", nullptr, C::Cut, E::Always, nullptr, 2, Icon::Cut},
    {C::CopyButton, "Copy", nullptr, C::Copy, E::Always, nullptr, 3, Icon::Copy},
    {C::PasteButton, "Paste", nullptr, C::Paste, E::Always, nullptr, 4, Icon::Paste},
    {C::PrintButton, "Print", nullptr, C::PrintScreen},
    {C::Pa1, "PA1", "Send the PA1 key", {}, E::Always, nullptr, 8, Icon::Pa1},
    {C::Pa2, "PA2", "Send the PA2 key", {}, E::Always, nullptr, 9, Icon::Pa2},
    {C::Pa3, "PA3", "Send the PA3 key", {}, E::Always, nullptr, 10, Icon::Pa3},
    {C::Dup, "Dup", "Duplicate: the DUP character, then to the next field", {}, E::Always, nullptr, 11, Icon::Dup},
    {C::FieldMark, "Field Mark", "The Field Mark character"},
    {C::Clear, "Clear", "Clear the screen and tell the host", {}, E::Always, nullptr, 12, Icon::Clear},
    {C::EraseInput, "Erase Input", "Erase every unprotected field", {}, E::Always, nullptr, 13, Icon::EraseInput},
    {C::EraseField, "Erase Field", "Erase to End of Field", {}, E::Always, nullptr, 14, Icon::EraseField},
};
// clang-format on
// A button that acts as another command takes that one's enable rule and
// check; its own are not read.

const std::map<int, const CommandInfo*>& byNumber() {
    static const std::map<int, const CommandInfo*> index = [] {
        std::map<int, const CommandInfo*> map;
        for (const CommandInfo& info : kCommands) {
            map.emplace(info.number(), &info);
        }
        return map;
    }();
    return index;
}

}  // namespace

std::span<const CommandInfo> commandTable() {
    return kCommands;
}

const CommandInfo* findCommand(int number) {
    const auto& index = byNumber();
    const auto found = index.find(number);
    return found == index.end() ? nullptr : found->second;
}

const CommandInfo& commandInfo(Command command) {
    // Every enumerator has an entry; a table test holds this.
    return *findCommand(int(command));
}

const CommandInfo& effectiveCommand(Command command) {
    const CommandInfo& info = commandInfo(command);
    return info.actsAs ? commandInfo(*info.actsAs) : info;
}

const CommandInfo* commandForToolbarSlot(int slot) {
    const auto found = std::find_if(
        std::begin(kCommands), std::end(kCommands),
        [slot](const CommandInfo& info) { return slot >= 0 && info.toolbarSlot == slot; });
    return found == std::end(kCommands) ? nullptr : &*found;
}

std::string commandPrompt(Command command) {
    const CommandInfo& info = commandInfo(command);
    if (const char* text = messageText(info.number())) {
        const std::string prompt = text;
        return prompt.substr(0, prompt.find('\n'));
    }
    if (info.prompt) {
        return info.prompt;
    }
    return info.actsAs ? commandPrompt(*info.actsAs) : std::string();
}

bool commandEnabled(Command command, const CommandState& state) {
    switch (effectiveCommand(command).enable) {
        case EnableRule::Always:
            return true;
        case EnableRule::Offline:
            return !state.connected && !state.requesting;
        case EnableRule::Online:
            return state.connected;
        case EnableRule::Selection:
            return state.selection;
        case EnableRule::ClipboardText:
            return state.clipboardText;
        case EnableRule::NotRecording:
            return !state.recording;
        case EnableRule::Recording:
            return state.recording;
    }
    return false;
}

namespace {

// The items of the Record submenu, checked while their macro is recorded.
bool isRecordItem(const CommandInfo& info) {
    return info.macro >= 0 && info.command == macroCommand(Command::RecordMacro0, info.macro);
}

}  // namespace

bool commandCheckable(Command command) {
    const CommandInfo& info = effectiveCommand(command);
    return info.toggles || isRecordItem(info);
}

bool commandChecked(Command command, const CommandState& state) {
    const CommandInfo& info = effectiveCommand(command);
    if (info.toggles) {
        return state.settings.*info.toggles != 0;
    }
    return isRecordItem(info) && state.recording && state.recordingMacro == info.macro;
}

}  // namespace kestrel
