#include "config/menus.h"

namespace kestrel {
namespace {

using C = Command;

constexpr MenuEntry kSeparator{};
constexpr MenuEntry kEndSubmenu{std::nullopt, nullptr, true};
constexpr MenuEntry item(Command command) {
    return {command};
}
constexpr MenuEntry submenu(const char* title) {
    return {std::nullopt, title};
}
constexpr MenuEntry recordItem(int macro) {
    return item(macroCommand(C::RecordMacro0, macro));
}

constexpr MenuEntry kFile[] = {
    item(C::Connect),    item(C::Disconnect), kSeparator, item(C::PrintScreen),
    item(C::PrintSetup), item(C::SendMail),   kSeparator, item(C::Exit),
};

constexpr MenuEntry kEdit[] = {
    item(C::SelectAll),     item(C::Cut),        item(C::Copy),          item(C::Paste),
    item(C::Append),        kSeparator,          item(C::TableFormat),   item(C::ShowUnprotected),
    item(C::ResetTerminal), item(C::ExcelPaste), item(C::CtrlDoubleKey),
};

constexpr MenuEntry kView[] = {item(C::Toolbar), item(C::StatusBar), item(C::IgnoreBorder)};

constexpr MenuEntry kSettings[] = {
    item(C::Font),
    submenu("&Colors"),
    item(C::BackgroundColor),
    item(C::FieldsColor),
    item(C::CursorColor),
    item(C::SelectColor),
    item(C::RedColor),
    item(C::BlueColor),
    item(C::GreenColor),
    item(C::TurquoiseColor),
    item(C::WhiteColor),
    item(C::YellowColor),
    item(C::PinkColor),
    kEndSubmenu,
    item(C::CustomizeToolbar),
    item(C::ProxyConfiguration),
    item(C::AutoLogin),
    item(C::ResetConfiguration),
    item(C::Language),
    submenu("Pri&nter..."),
    item(C::PrinterFont),
    item(C::PrinterMargins),
    kEndSubmenu,
    item(C::Typeahead),
    item(C::Termtype),
    item(C::LogTraffic),
    item(C::KeyboardLayout),
    item(C::Bell),
    item(C::EbcdicTranslation),
    item(C::CursorSettings),
    submenu("Recor&d..."),
    recordItem(0),
    recordItem(1),
    recordItem(2),
    recordItem(3),
    recordItem(4),
    recordItem(5),
    recordItem(6),
    recordItem(7),
    recordItem(8),
    recordItem(9),
    kEndSubmenu,
};

constexpr MenuEntry kHelp[] = {item(C::HelpTopics), item(C::KeyboardMapping), item(C::AboutVista),
                               item(C::About)};

constexpr Menu kMenus[] = {
    {"&File", kFile},         {"&Edit", kEdit}, {"&View", kView},
    {"&Settings", kSettings}, {"&Help", kHelp},
};

}  // namespace

std::span<const Menu> mainMenu() {
    return kMenus;
}

std::span<const MenuEntry> contextMenu() {
    static constexpr MenuEntry kContext[] = {
        item(C::SelectAll),
        item(C::Copy),
        item(C::Paste),
        item(C::PasteCsv),
        item(C::Append),
        item(C::TableFormat),
        kSeparator,
        item(macroCommand(C::PlayMacro0, 0)),
        item(macroCommand(C::PlayMacro0, 1)),
        item(macroCommand(C::PlayMacro0, 2)),
        item(macroCommand(C::PlayMacro0, 3)),
        item(macroCommand(C::PlayMacro0, 4)),
        item(macroCommand(C::PlayMacro0, 5)),
        item(macroCommand(C::PlayMacro0, 6)),
        item(macroCommand(C::PlayMacro0, 7)),
        item(macroCommand(C::PlayMacro0, 8)),
        item(macroCommand(C::PlayMacro0, 9)),
        kSeparator,
        item(C::StopRecord),
    };
    return kContext;
}

}  // namespace kestrel
