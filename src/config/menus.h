// The layout of the main menu and the view's context menu: which commands stand in which menu, in
// which order, with separators and submenus. The items' labels come from the command table.
#pragma once

#include <optional>
#include <span>

#include "config/command_table.h"

namespace kestrel {

// One entry of a menu: an item, a separator, the start of a submenu (its
// title) or the end of the submenu.
struct MenuEntry {
    std::optional<Command> command;
    const char* submenu = nullptr;
    bool endSubmenu = false;
};

struct Menu {
    const char* title;
    std::span<const MenuEntry> entries;
};

// The main menu, in order.
std::span<const Menu> mainMenu();
// The terminal view's context menu, in order.
std::span<const MenuEntry> contextMenu();

}  // namespace kestrel
