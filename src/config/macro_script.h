// The script file of a keystroke macro: one line per input event, as five
// hexadecimal numbers, after a header line. Written and read in binary mode;
// every line ends with a single line feed.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

inline constexpr int kMacroSlotCount = 10;
inline constexpr std::string_view kMacroScriptHeader = "# Script file for Lyrn W32 TN3270\n";
// A line read back is at most this long; the rest of a longer one reads as
// the next line.
inline constexpr int kMacroLineLimit = 198;

// The script file of macro MACRO (0..9) in DIRECTORY: "kestrel." and the digit.
std::string macroScriptPath(const std::string& directory, int macro);

// One recorded input event: a key (code, Ctrl, Shift, the key message's
// flags) or a typed character (code only).
struct MacroEvent {
    unsigned code = 0;
    bool ctrl = false;
    bool shift = false;
    unsigned flags = 0;
    bool key = false;

    bool operator==(const MacroEvent&) const = default;
};

// EVENT as its script line: "%x %x %x %x %x\n", the last number 1 for a key
// and 0 for a character.
std::string macroScriptLine(const MacroEvent& event);

// What one line of a script says.
struct MacroLine {
    enum Kind { Comment, Event, End };
    Kind kind = End;
    MacroEvent event;
};

// LINE (without its line feed) read back: a comment when it begins with '#',
// an event when it begins with five hexadecimal numbers, else the end of the
// script.
MacroLine parseMacroScriptLine(std::string_view line);

// A script file open for reading or writing.
class MacroScriptFile {
  public:
    // Creates or truncates PATH and writes the header; nothing when that fails.
    static std::optional<MacroScriptFile> create(const std::string& path);
    // Opens PATH for reading; nothing when it cannot be read.
    static std::optional<MacroScriptFile> open(const std::string& path);

    // Appends EVENT's line; flushed at once, so the file is whole whenever
    // the program stops.
    void write(const MacroEvent& event);
    // The next event; nothing at the end of the script: the end of the file
    // or the first line that is neither a comment nor an event.
    std::optional<MacroEvent> next();

  private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    explicit MacroScriptFile(std::FILE* file) : file_(file) {}
    std::unique_ptr<std::FILE, Closer> file_;
};

}  // namespace kestrel
