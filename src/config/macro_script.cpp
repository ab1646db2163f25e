#include "config/macro_script.h"

#include <array>
#include <cctype>
#include <cstring>
#include <filesystem>

namespace kestrel {
namespace {

// One number as "%x" reads it: blanks first, an optional 0x, then at least one
// hexadecimal digit. Wraps like an unsigned int on overflow.
std::optional<unsigned> readHex(std::string_view& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
        i += 2;
    }
    const size_t first = i;
    unsigned value = 0;
    for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
        const char c = char(std::tolower(static_cast<unsigned char>(text[i])));
        value = value * 16 + unsigned(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    if (i == first) {
        return std::nullopt;
    }
    text.remove_prefix(i);
    return value;
}

}  // namespace

std::string macroScriptPath(const std::string& directory, int macro) {
    const char separator = char(std::filesystem::path::preferred_separator);
    std::string path = directory;
    if (!path.empty() && path.back() != separator) {
        path += separator;
    }
    return path + "kestrel." + std::to_string(macro);
}

std::string macroScriptLine(const MacroEvent& event) {
    std::array<char, 64> line{};
    if (event.key) {
        std::snprintf(line.data(), line.size(), "%x %x %x %x %x\n", event.code,
                      unsigned(event.ctrl), unsigned(event.shift), event.flags, 1u);
    } else {
        std::snprintf(line.data(), line.size(), "%x %x %x %x %x\n", event.code, 0u, 0u, 0u, 0u);
    }
    return line.data();
}

MacroLine parseMacroScriptLine(std::string_view line) {
    if (line.starts_with('#')) {
        return {MacroLine::Comment, {}};
    }
    std::array<unsigned, 5> numbers{};
    for (unsigned& number : numbers) {
        const std::optional<unsigned> value = readHex(line);
        if (!value) {
            return {MacroLine::End, {}};
        }
        number = *value;
    }
    MacroEvent event;
    event.code = numbers[0];
    event.key = numbers[4] != 0;
    if (event.key) {
        event.ctrl = numbers[1] != 0;
        event.shift = numbers[2] != 0;
        event.flags = numbers[3];
    }
    return {MacroLine::Event, event};
}

std::optional<MacroScriptFile> MacroScriptFile::create(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return std::nullopt;
    }
    MacroScriptFile script(file);
    if (std::fwrite(kMacroScriptHeader.data(), 1, kMacroScriptHeader.size(), file) !=
            kMacroScriptHeader.size() ||
        std::fflush(file) != 0) {
        return std::nullopt;
    }
    return script;
}

std::optional<MacroScriptFile> MacroScriptFile::open(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return std::nullopt;
    }
    return MacroScriptFile(file);
}

void MacroScriptFile::write(const MacroEvent& event) {
    const std::string line = macroScriptLine(event);
    std::fwrite(line.data(), 1, line.size(), file_.get());
    std::fflush(file_.get());
}

std::optional<MacroEvent> MacroScriptFile::next() {
    std::array<char, kMacroLineLimit + 1> buffer{};
    while (std::fgets(buffer.data(), int(buffer.size()), file_.get())) {
        std::string_view line(buffer.data(), std::strlen(buffer.data()));
        if (line.ends_with('\n')) {
            line.remove_suffix(1);
        }
        const MacroLine parsed = parseMacroScriptLine(line);
        if (parsed.kind == MacroLine::End) {
            return std::nullopt;
        }
        if (parsed.kind == MacroLine::Event) {
            return parsed.event;
        }
    }
    return std::nullopt;
}

}  // namespace kestrel
