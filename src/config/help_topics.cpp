// The table from command to help page, and the search for the help folder.
#include "config/help_topics.h"

#include <filesystem>
#include <map>
#include <system_error>

namespace kestrel {
namespace {

using C = Command;

struct PageOf {
    Command command;
    const char* page;
};

// The page of each command. The macro commands come in tens and are added
// below; a toolbar button that stands for a menu item shares its page.
constexpr PageOf kPages[] = {
    {C::Connect, "file.html"},
    {C::ConnectButton, "file.html"},
    {C::Disconnect, "file.html"},
    {C::DisconnectButton, "file.html"},
    {C::PrintScreen, "file.html"},
    {C::PrintButton, "file.html"},
    {C::PrintSetup, "file.html"},
    {C::SendMail, "file.html"},
    {C::Exit, "file.html"},
    {C::SelectAll, "edit.html"},
    {C::Cut, "edit.html"},
    {C::CutButton, "edit.html"},
    {C::Copy, "edit.html"},
    {C::CopyButton, "edit.html"},
    {C::Paste, "edit.html"},
    {C::PasteButton, "edit.html"},
    {C::PasteCsv, "edit.html"},
    {C::Append, "edit.html"},
    {C::TableFormat, "edit.html"},
    {C::ShowUnprotected, "edit.html"},
    {C::ResetTerminal, "edit.html"},
    {C::ExcelPaste, "edit.html"},
    {C::CtrlDoubleKey, "edit.html"},
    {C::Toolbar, "view.html"},
    {C::StatusBar, "view.html"},
    {C::IgnoreBorder, "view.html"},
    {C::Font, "settings.html"},
    {C::BackgroundColor, "settings.html"},
    {C::FieldsColor, "settings.html"},
    {C::CursorColor, "settings.html"},
    {C::SelectColor, "settings.html"},
    {C::RedColor, "settings.html"},
    {C::BlueColor, "settings.html"},
    {C::GreenColor, "settings.html"},
    {C::TurquoiseColor, "settings.html"},
    {C::WhiteColor, "settings.html"},
    {C::YellowColor, "settings.html"},
    {C::PinkColor, "settings.html"},
    {C::ProxyConfiguration, "settings.html"},
    {C::AutoLogin, "settings.html"},
    {C::ResetConfiguration, "settings.html"},
    {C::Language, "settings.html"},
    {C::PrinterFont, "settings.html"},
    {C::PrinterMargins, "settings.html"},
    {C::Typeahead, "settings.html"},
    {C::Termtype, "settings.html"},
    {C::LogTraffic, "settings.html"},
    {C::KeyboardLayout, "settings.html"},
    {C::Bell, "settings.html"},
    {C::EbcdicTranslation, "settings.html"},
    {C::CursorSettings, "settings.html"},
    {C::CustomizeToolbar, "toolbar.html"},
    {C::Pa1, "toolbar.html"},
    {C::Pa2, "toolbar.html"},
    {C::Pa3, "toolbar.html"},
    {C::Dup, "toolbar.html"},
    {C::FieldMark, "toolbar.html"},
    {C::Clear, "toolbar.html"},
    {C::EraseInput, "toolbar.html"},
    {C::EraseField, "toolbar.html"},
    {C::StopRecord, "macros.html"},
    {C::HelpTopics, kHelpContentsPage},
    {C::KeyboardMapping, "help.html"},
    {C::AboutVista, "help.html"},
    {C::About, "help.html"},
};

constexpr const char* kMacroPage = "macros.html";

// Context number to page.
const std::map<int, std::string>& pages() {
    static const std::map<int, std::string> index = [] {
        std::map<int, std::string> map;
        for (const PageOf& entry : kPages) {
            map.emplace(helpContext(entry.command), entry.page);
        }
        for (int macro = 0; macro < kMacroCount; ++macro) {
            map.emplace(helpContext(macroCommand(C::RecordMacro0, macro)), kMacroPage);
            map.emplace(helpContext(macroCommand(C::PlayMacro0, macro)), kMacroPage);
        }
        map.emplace(kHelpContextBase + kMacroTitleHelpCommand, kMacroPage);
        map.emplace(kHelpContextBase + kTlsSettingsHelpCommand, "file.html");
        return map;
    }();
    return index;
}

}  // namespace

HelpTopic helpTopic(int context) {
    const auto found = pages().find(context);
    if (found == pages().end()) {
        return {kHelpContentsPage, {}};
    }
    return {found->second, std::to_string(context)};
}

std::vector<int> helpContexts() {
    std::vector<int> contexts;
    for (const auto& [context, page] : pages()) {
        contexts.push_back(context);
    }
    return contexts;
}

std::string findHelpDirectory(const std::vector<std::string>& dataDirectories) {
    namespace fs = std::filesystem;
    for (const std::string& directory : dataDirectories) {
        const fs::path help = fs::path(directory) / kHelpFolder;
        std::error_code error;
        if (!directory.empty() && fs::is_regular_file(help / kHelpContentsPage, error)) {
            return help.string();
        }
    }
    return {};
}

}  // namespace kestrel
