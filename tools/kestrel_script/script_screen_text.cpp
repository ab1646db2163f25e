// Parts of the screen as text: ascii ROW COL LENGTH and fields, and the
// screen text that wait-for-at compares.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/cell.h"
#include "engine/display_cell.h"
#include "mapping/display_charset.h"
#include "script_commands.h"

namespace kestrel {
namespace {

// TEXT in double quotes, with the quote, the backslash and control
// characters escaped as the clipboard command writes them.
std::string quoted(const std::string& text) {
    std::string result = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            result += '\\';
            result += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            result += escape;
        } else {
            result += char(c);
        }
    }
    return result + '"';
}

// The words for a field attribute: protection, numeric, display, modified.
std::string attributeWords(uint32_t attribute) {
    std::string words = attribute & cell::Protected ? "protected" : "unprotected";
    words += attribute & cell::Numeric ? " numeric" : " alphanumeric";
    switch (attribute & cell::DisplayMask) {
        case cell::DisplayNone:
            words += " nondisplay";
            break;
        case cell::DisplayIntensified:
            words += " intensified";
            break;
        default:
            words += " normal";
            break;
    }
    words += attribute & cell::Modified ? " modified" : " unmodified";
    return words;
}

}  // namespace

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

std::string ScriptCommands::ascii(const std::string& arguments) {
    int row = 0;
    int column = 0;
    int length = 0;
    char extra = 0;
    if (std::sscanf(arguments.c_str(), "%d %d %d %c", &row, &column, &length, &extra) != 3) {
        return "expected ROW COL LENGTH";
    }
    const std::optional<std::string> text = screenText(row, column, length);
    if (!text) {
        return "outside the screen";
    }
    out_ << *text << '\n';
    return "";
}

void ScriptCommands::printFields() {
    const vt& engine = terminal_.engine;
    const int cells = engine.cells();
    std::vector<int> attributes;
    for (int a = 0; a < cells; ++a) {
        if (cell::isAttribute(engine.cell(a))) {
            attributes.push_back(a);
        }
    }
    // Each field runs from the cell after its attribute to the next
    // attribute, wrapping from the last cell to the first.
    for (size_t i = 0; i < attributes.size(); ++i) {
        const int attribute = attributes[i];
        const int next = attributes[(i + 1) % attributes.size()];
        const int start = (attribute + 1) % cells;
        const int length = (next - attribute - 1 + cells) % cells;
        const uint32_t flags = engine.cell(attribute);
        std::string text;
        if ((flags & cell::DisplayMask) == cell::DisplayNone) {
            // What is there stays hidden: a star for each character, a blank
            // for each null.
            for (int k = 0; k < length; ++k) {
                text += engine.cell((start + k) % cells) & cell::CharacterMask ? '*' : ' ';
            }
        } else {
            std::string characters;
            for (int k = 0; k < length; ++k) {
                const int a = (start + k) % cells;
                characters +=
                    char(terminal_.image.cell(a / vt::kColumns + 1, a % vt::kColumns + 1) &
                         display::CharacterMask);
            }
            text = displayToUtf8(characters, terminal_.settings.font_charset);
        }
        out_ << start / vt::kColumns + 1 << ' ' << start % vt::kColumns + 1 << ' ' << length << ' '
             << attributeWords(flags) << ' ' << quoted(text) << '\n';
    }
}

}  // namespace kestrel
