// The selection and clipboard commands of the headless terminal, on a
// clipboard of its own: select, select-all, copy, append, cut, paste,
// paste-csv and clipboard. Texts carry \r, \n, \t, \", \\ and \xHH escapes.
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>

#include "mapping/display_charset.h"
#include "script_commands.h"

namespace kestrel {
namespace {

// TEXT as display characters: an escape gives its byte as it stands, the
// rest is UTF-8 converted through the display character set. Nothing when
// an escape is incomplete.
std::optional<std::string> unescape(const std::string& text, int charset) {
    std::string display;
    std::string literal;
    const auto flush = [&] {
        display += utf8ToDisplay(literal, charset);
        literal.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            literal += text[i];
            continue;
        }
        if (++i >= text.size()) {
            return std::nullopt;
        }
        flush();
        switch (text[i]) {
            case 'r':
                display += '\r';
                break;
            case 'n':
                display += '\n';
                break;
            case 't':
                display += '\t';
                break;
            case '"':
            case '\\':
                display += text[i];
                break;
            case 'x': {
                const auto hex = [&](size_t at) {
                    return at < text.size() && std::isxdigit(static_cast<unsigned char>(text[at]));
                };
                if (!hex(i + 1) || !hex(i + 2)) {
                    return std::nullopt;
                }
                display += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    flush();
    return display;
}

// Display characters as one line of UTF-8, with the escapes for what would
// not show.
std::string escape(const std::string& display, int charset) {
    std::string text;
    for (const char c : display) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\r':
                text += "\\r";
                break;
            case '\n':
                text += "\\n";
                break;
            case '\t':
                text += "\\t";
                break;
            case '"':
                text += "\\\"";
                break;
            case '\\':
                text += "\\\\";
                break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    char hex[5];
                    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
                    text += hex;
                } else {
                    text += displayToUtf8(std::string_view(&c, 1), charset);
                }
        }
    }
    return text;
}

}  // namespace

std::string ScriptCommands::select(const std::string& cells) {
    int row1 = 0, column1 = 0, row2 = 0, column2 = 0;
    char extra = 0;
    if (std::sscanf(cells.c_str(), "%d %d %d %d %c", &row1, &column1, &row2, &column2, &extra) !=
        4) {
        return "expected ROW1 COL1 ROW2 COL2";
    }
    // As a drag with the mouse from the first cell to the second.
    terminal_.pressCell(row1, column1);
    terminal_.dragToCell(row2, column2);
    terminal_.releaseCell(row2, column2);
    return "";
}

std::string ScriptCommands::clipboardCommand(Command command) {
    const bool needsSelection =
        command == Command::Copy || command == Command::Append || command == Command::Cut;
    if (needsSelection && !terminal_.selection.active()) {
        return "no selection";
    }
    terminal_.run(command);
    return "";
}

std::string ScriptCommands::paste(const std::string& text, bool csv) {
    const std::optional<std::string> display = unescape(text, terminal_.settings.font_charset);
    if (!display) {
        return "bad escape";
    }
    // The clipboard holds exactly the form given.
    clipboard_.setText(csv ? std::nullopt : display);
    clipboard_.setCsv(csv ? display : std::nullopt);
    terminal_.run(csv ? Command::PasteCsv : Command::Paste);
    return "";
}

void ScriptCommands::printClipboard() {
    const int charset = terminal_.settings.font_charset;
    out_ << "text: " << escape(clipboard_.text().value_or(""), charset) << '\n';
    out_ << "csv: " << escape(clipboard_.csv().value_or(""), charset) << '\n';
}

}  // namespace kestrel
