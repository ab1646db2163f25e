// The macro script file: its lines written and read back.
#include "config/macro_script.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace kestrel {
namespace {

TEST(MacroScript, LinesAreFiveLowerCaseHexNumbers) {
    EXPECT_EQ(macroScriptLine({0x41, false, false, 0, false}), "41 0 0 0 0\n");
    EXPECT_EQ(macroScriptLine({0x70, true, true, 0x100, true}), "70 1 1 100 1\n");
    EXPECT_EQ(macroScriptLine({0x25000, false, true, 0, true}), "25000 0 1 0 1\n");
}

TEST(MacroScript, ParsesEventsCommentsAndTheEnd) {
    struct Case {
        const char* line;
        MacroLine::Kind kind;
        MacroEvent event;
    };
    const Case cases[] = {
        {"41 0 0 0 0", MacroLine::Event, {0x41, false, false, 0, false}},
        {"d 0 1 100 1", MacroLine::Event, {0x0D, false, true, 0x100, true}},
        {"  1C 0x1 0 0 2 and more", MacroLine::Event, {0x1C, true, false, 0, true}},
        // A character event's second and third numbers mean nothing.
        {"41 1 1 0 0", MacroLine::Event, {0x41, false, false, 0, false}},
        {"# Script file for Lyrn W32 TN3270", MacroLine::Comment, {}},
        {"41 0 0 0", MacroLine::End, {}},
        {"", MacroLine::End, {}},
        {"x41 0 0 0 0", MacroLine::End, {}},
        {" # not a comment", MacroLine::End, {}},
    };
    for (const Case& c : cases) {
        const MacroLine parsed = parseMacroScriptLine(c.line);
        EXPECT_EQ(parsed.kind, c.kind) << c.line;
        if (c.kind == MacroLine::Event) {
            EXPECT_EQ(parsed.event, c.event) << c.line;
        }
    }
}

TEST(MacroScript, PathIsKestrelDotDigitInTheDirectory) {
    EXPECT_EQ(macroScriptPath("/home/op/keys", 3), "/home/op/keys/kestrel.3");
    EXPECT_EQ(macroScriptPath("/home/op/keys/", 0), "/home/op/keys/kestrel.0");
}

TEST(MacroScript, WrittenFileReadsBackAndALongLineGoesOnAsTheNext) {
    test_support::TempDir dir;
    const std::string path = (dir.path() / "kestrel.1").string();
    {
        std::optional<MacroScriptFile> file = MacroScriptFile::create(path);
        ASSERT_TRUE(file);
        file->write({0x61, false, false, 0, false});
        file->write({0x0D, false, false, 0, true});
    }
    std::optional<MacroScriptFile> file = MacroScriptFile::open(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->next(), (MacroEvent{0x61, false, false, 0, false}));
    EXPECT_EQ(file->next(), (MacroEvent{0x0D, false, false, 0, true}));
    EXPECT_EQ(file->next(), std::nullopt);

    // 198 characters make a line; what follows them is read as a line of its own.
    std::ofstream(path, std::ios::binary) << "#" << std::string(197, '-') << "62 0 0 0 0\n";
    file = MacroScriptFile::open(path);
    EXPECT_EQ(file->next(), (MacroEvent{0x62, false, false, 0, false}));
    EXPECT_FALSE(MacroScriptFile::open(path + ".missing"));
    EXPECT_FALSE(MacroScriptFile::create((dir.path() / "no" / "kestrel.1").string()));
}

}  // namespace
}  // namespace kestrel
