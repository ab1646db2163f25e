// The terminal's commands, each declared once: its number, label, prompt,
// toolbar slot and icon, the setting it toggles, and the rules that enable and
// check it. The menus, the context menu, the toolbar, its customisation list
// and the status-line prompts are all built from this table; code refers to a
// command by its name.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "config/settings.h"

namespace kestrel {

// The command numbers are fixed: toolbar slots, macro buttons and help topics
// (0x10000 + number) refer to them.
enum class Command : int {
    // File
    Connect = 32966,
    Disconnect = 32965,
    PrintScreen = 32811,
    PrintSetup = 57606,
    SendMail = 57612,
    Exit = 57665,
    // Edit
    SelectAll = 32850,
    Cut = 32967,
    Copy = 32968,
    Paste = 32969,
    Append = 32851,
    TableFormat = 32852,
    ShowUnprotected = 32820,
    ResetTerminal = 32781,
    ExcelPaste = 189,
    CtrlDoubleKey = 32844,
    // View
    Toolbar = 59392,
    StatusBar = 59393,
    IgnoreBorder = 32861,
    // Settings
    Font = 32776,
    BackgroundColor = 32772,
    FieldsColor = 32826,
    CursorColor = 32773,
    SelectColor = 32843,
    RedColor = 32821,
    BlueColor = 32822,
    GreenColor = 32823,
    TurquoiseColor = 32824,
    WhiteColor = 32825,
    YellowColor = 32827,
    PinkColor = 32828,
    CustomizeToolbar = 32893,
    ProxyConfiguration = 32783,
    AutoLogin = 32854,
    ResetConfiguration = 32784,
    Language = 32810,
    PrinterFont = 32814,
    PrinterMargins = 188,
    Typeahead = 32860,
    Termtype = 32830,
    LogTraffic = 32841,
    KeyboardLayout = 32845,
    Bell = 32846,
    EbcdicTranslation = 32847,
    CursorSettings = 32849,
    RecordMacro0 = 32882,  // .. RecordMacro0 + 9
    // Help
    HelpTopics = 32819,
    KeyboardMapping = 32842,
    AboutVista = 32963,
    About = 57664,
    // The context menu
    PasteCsv = 190,
    PlayMacro0 = 32871,  // .. PlayMacro0 + 9
    StopRecord = 32881,
    // Toolbar buttons
    ConnectButton = 32771,
    DisconnectButton = 32777,
    CutButton = 57635,
    CopyButton = 57634,
    PasteButton = 57637,
    PrintButton = 57607,
    Pa1 = 32831,
    Pa2 = 32832,
    Pa3 = 32833,
    Dup = 32834,
    FieldMark = 32835,
    Clear = 32836,
    EraseInput = 32838,
    EraseField = 32840,
};

inline constexpr int kMacroCount = 10;

// The command of macro MACRO (0..9) from the first one of its kind.
constexpr Command macroCommand(Command first, int macro) {
    return Command(int(first) + macro);
}

// When a command may run.
enum class EnableRule {
    Always,
    Offline,        // not connected and no connection attempt running
    Online,         // connected
    Selection,      // a selection is marked
    ClipboardText,  // the clipboard holds text
    NotRecording,   // no macro is being recorded
    Recording,      // a macro is being recorded
};

// The picture of a toolbar button; the macro buttons carry their digit.
enum class Icon {
    None,
    Connect,
    Disconnect,
    Cut,
    Copy,
    Paste,
    Print,
    About,
    Mail,
    Pa1,
    Pa2,
    Pa3,
    Dup,
    Clear,
    EraseInput,
    EraseField,
    Macro,
    Font,
    HelpTopics,
    Toolbar,
    Cursor,
    Termtype,
    KeyboardMapping,
    Language,
    ResetConfiguration,
};

struct CommandInfo {
    Command command;
    // The menu label with '&' before the access key; a command without a
    // menu item has the label of its button or context-menu item.
    const char* label;
    // The status-line prompt, used when the string table has no text of the
    // command's number.
    const char* prompt;
    // A command that only stands for another (a toolbar button for a menu
    // item) runs, enables and checks as that one.
    std::optional<Command> actsAs = std::nullopt;
    EnableRule enable = EnableRule::Always;
    // A 0/1 setting the command flips, shown as its check mark.
    int Settings::*toggles = nullptr;
    // The toolbar slot (0..33) whose button sends the command, or -1.
    int toolbarSlot = -1;
    Icon icon = Icon::None;
    // The macro ALT 0..9 of a macro command, or -1.
    int macro = -1;

    int number() const { return int(command); }
};

// What the enable and check rules look at; free of any window.
struct CommandState {
    const Settings& settings;
    bool connected = false;
    bool requesting = false;  // a connection attempt is running
    bool selection = false;
    bool clipboardText = false;
    bool recording = false;
    int recordingMacro = -1;
};

// Every command, in the order of the main menu, then the rest.
std::span<const CommandInfo> commandTable();

// The entry of COMMAND; every Command has one.
const CommandInfo& commandInfo(Command command);
// The entry of command NUMBER, or nullptr.
const CommandInfo* findCommand(int number);
// The command that really runs for COMMAND: its actsAs, else itself.
const CommandInfo& effectiveCommand(Command command);
// The command whose button sits in toolbar SLOT, or nullptr (the reserved
// slot, or a number outside 0..33).
const CommandInfo* commandForToolbarSlot(int slot);

// The prompt shown in the status line while COMMAND is under the pointer: the
// string table's text of its number up to the line break, else the table's.
std::string commandPrompt(Command command);

// Whether the rules let COMMAND run now, whether its menu item can carry a
// check mark at all, and whether it carries one now.
bool commandEnabled(Command command, const CommandState& state);
bool commandCheckable(Command command);
bool commandChecked(Command command, const CommandState& state);

}  // namespace kestrel
