// Parts of the screen as text: the screen text that wait-for-at compares.
#include <string>

#include "engine/display_cell.h"
#include "mapping/display_charset.h"
#include "script_commands.h"

namespace kestrel {

std::optional<std::string> ScriptCommands::screenText(int row, int column, int length) const {
    const int rows = terminal_.engine.rows();
    if (row < 1 || row > rows || column < 1 || column > vt::kColumns || length < 0) {
        return std::nullopt;
    }
    const int first = (row - 1) * vt::kColumns + column - 1;
    if (first + length > rows * vt::kColumns) {
        return std::nullopt;
    }
    std::string characters;
    for (int a = first; a < first + length; ++a) {
        const uint32_t shown = terminal_.image.cell(a / vt::kColumns + 1, a % vt::kColumns + 1);
        characters += char(shown & display::CharacterMask);
    }
    return displayToUtf8(characters, terminal_.settings.font_charset);
}

}  // namespace kestrel
