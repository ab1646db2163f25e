// The macro commands of the headless terminal: macro-record N TITLE [button],
// macro-stop and macro-play N. The title stands in for the "Macro Title"
// dialog.
#include <cctype>
#include <string>

#include "script_commands.h"

namespace kestrel {
namespace {

// "N" or "N REST" with N a single digit: the digit, and REST in REST.
int macroNumber(const std::string& text, std::string& rest) {
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])) ||
        (text.size() > 1 && text[1] != ' ')) {
        return -1;
    }
    rest = text.size() > 2 ? text.substr(2) : "";
    return text[0] - '0';
}

}  // namespace

std::string ScriptCommands::macroRecord(const std::string& arguments) {
    std::string title;
    const int macro = macroNumber(arguments, title);
    if (macro < 0) {
        return "expected N TITLE [button] with N from 0 to 9";
    }
    constexpr std::string_view kButton = " button";
    const bool button = title == kButton.substr(1) || title.ends_with(kButton);
    if (button) {
        title.resize(title.size() >= kButton.size() ? title.size() - kButton.size() : 0);
    }
    Macros& macros = terminal_.macros;
    const bool wasRecording = macros.recording();
    ui_.lastMessage.clear();
    ui_.macroTitle = MacroTitle{title, button};
    terminal_.run(macroCommand(Command::RecordMacro0, macro));
    ui_.macroTitle.reset();
    if (wasRecording || macros.recording()) {
        return "";  // ended the running recording, as any ALT item does, or started one
    }
    return ui_.lastMessage.empty() ? "not recording" : ui_.lastMessage;
}

std::string ScriptCommands::macroStop() {
    if (!terminal_.macros.recording()) {
        return "not recording";
    }
    terminal_.run(Command::StopRecord);
    return "";
}

std::string ScriptCommands::macroPlay(const std::string& arguments) {
    std::string rest;
    const int macro = macroNumber(arguments, rest);
    if (macro < 0 || !rest.empty()) {
        return "expected N from 0 to 9";
    }
    Macros& macros = terminal_.macros;
    const bool wasPlaying = macros.playing();
    ui_.lastMessage.clear();
    // As Alt and the digit: a second one cancels, and while recording it is
    // refused with a message.
    macros.play(macro);
    if (!ui_.lastMessage.empty() && !wasPlaying && !macros.playing()) {
        return ui_.lastMessage;
    }
    return "";
}

}  // namespace kestrel
