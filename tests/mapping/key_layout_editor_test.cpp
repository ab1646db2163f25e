// The keyboard layout editor: which lines it lists, rebinding, the options, and a
// save that writes the exact format, reloads the bindings and never leaves a
// half-written file.
#include "mapping/key_layout_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "mapping/key_file.h"
#include "mapping/key_names.h"
#include "support/file_size_limit.h"
#include "support/key_bindings.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace kestrel {

// Lets gtest print a KeyLayoutEntry in failure output as {"key", "function"}.
void PrintTo(const KeyLayoutEntry& entry, std::ostream* out) {
    *out << "{\"" << entry.key << "\", \"" << entry.function << "\"}";
}

namespace {

namespace fs = std::filesystem;
using test_support::Bindings;
using test_support::boundKeys;
using test_support::RecordingUi;
using test_support::TempDir;
using Calls = std::vector<std::string>;
using Entries = std::vector<KeyLayoutEntry>;

// Fixture directory supplied by the build through KESTREL_FIXTURE_DIR.
const std::string kFixtures = std::string(KESTREL_FIXTURE_DIR) + "/mapping/";

// Linear search of kHostFunctions by name, giving -1 when no function has that name. The editor
// ignores -1 when it is passed to assignFunction.
int functionIndex(std::string_view name) {
    for (int i = 0; i < kHostFunctionCount; ++i) {
        if (kHostFunctions[i].name == name) {
            return i;
        }
    }
    return -1;
}

// The editor is built from references to table and ui. It is declared after them so that both are
// constructed before it.
class KeyLayoutEditorTest : public ::testing::Test {
  protected:
    // Writes the text as tnkeys.map and opens it. EXPECT rather than ASSERT records a failed open
    // but still returns the path to the caller.
    std::string openText(std::string_view text) {
        const std::string path = dir.write("tnkeys.map", text);
        EXPECT_TRUE(editor.open(path));
        return path;
    }

    TempDir dir;
    KeyBindingTable table;
    RecordingUi ui;
    KeyLayoutEditor editor{table, ui};
};

TEST(KeyLayoutList, WhichLinesGiveEntries) {
    struct Case {
        std::string line;
        // "unused" stands for a dash, and for a function field the editor cannot keep. An empty
        // list means the line gives no entry.
        Entries expected;
    } cases[] = {
        {"f1 PF1\n", {{"f1", "PF1"}}},
        {"f1    PF1\n", {{"f1", "PF1"}}},
        {"f1\tPF1\n", {{"f1", "PF1"}}},  // the loader binds it, so it must survive a save
        {"f1 PF1\r\n", {{"f1", "PF1"}}},
        {"f1 PF1   \n", {{"f1", "PF1"}}},
        {"f1 PF1 rest of line\n", {{"f1", "PF1 rest of line"}}},
        {"PLUS -\n", {{"PLUS", "unused"}}},
        {"PLUS -x\n", {{"PLUS", "unused"}}},
        {"f1 x-\n", {{"f1", "x-"}}},
        {"f1 PF1", {{"f1", "PF1"}}},  // last line without a line end
        {"1 PF1\n", {{"1", "PF1"}}},  // any visible first character but '#'
        {"!x y\n", {{"!x", "y"}}},
        {"NL ENTER\n", {{"NL", "ENTER"}}},
        {"abcdefghijklmnopqrs PF1\n", {{"abcdefghijklmnopqrs", "PF1"}}},  // 19
        {"abcdefghijklmnopqrst PF1\n", {}},                               // 20
        {"f1 PF1 and four words here\n", {{"f1", "PF1"}}},  // over 19: what the loader reads
        {"f1 PF1\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\tx\n", {{"f1", "PF1"}}},
        {"f1 NOSUCHFUNCTIONNAME20\n", {{"f1", "unused"}}},
        {"f1 NOSUCHFUNCTIONNAME\n", {{"f1", "NOSUCHFUNCTIONNAME"}}},  // 18: kept
        {"f1 " + std::string(56, 'x') + "\n", {{"f1", "unused"}}},    // 60
        {"f1 " + std::string(57, 'x') + "\n", {}},                    // 61
        {"# f1 PF1\n", {}},
        {" f1 PF1\n", {}},
        {"\tf1 PF1\n", {}},
        {"\n", {}},
        {"f1\n", {}},
        {"f1   \n", {}},
        {"f1", {}},
        {std::string(79, 'x') + "f1 PF1\n", {}},  // the tail of an overlong line
    };
    // Each line is read from its own stream, so entries never carry over between cases.
    for (const Case& c : cases) {
        std::istringstream in(c.line);
        EXPECT_EQ(readKeyLayoutList(in), c.expected) << "\"" << c.line << "\"";
    }
}

// 120 entries are interleaved with comment lines. Only the first 100 entries are read, ending at
// W99, so comment lines do not count toward the limit.
TEST(KeyLayoutList, ReadsAtMost100Entries) {
    std::string file = std::string(kKeyFileHeader);
    for (int i = 0; i < 120; ++i) {
        file += "f1 W" + std::to_string(i) + "\n# comment\n";
    }
    std::istringstream in(file);
    const Entries entries = readKeyLayoutList(in);
    ASSERT_EQ(entries.size(), 100u);
    EXPECT_EQ(entries.back(), (KeyLayoutEntry{"f1", "W99"}));
}

// Both "unused" and "unusedX" are written as "-", while any other function text, trailing words
// included, is written unchanged. An empty list still writes the header line.
TEST(KeyLayoutList, WritesTheHeaderAndDashForNoFunction) {
    const Entries entries = {
        {"f1", "PF1"}, {"PLUS", "unused"}, {"MINUS", "unusedX"}, {"F1", "PF13 kept"}};
    EXPECT_EQ(formatKeyLayout(entries),
              "# TN3270 keyboard mapping file\nf1 PF1\nPLUS -\nMINUS -\nF1 PF13 kept\n");
    EXPECT_EQ(formatKeyLayout({}), "# TN3270 keyboard mapping file\n");
}

// Saving writes the entries in list order and drops comments. Reloading then binds from the saved
// file, which is why the lines that name no key are reported again.
TEST_F(KeyLayoutEditorTest, SavesEntriesInOrderWithoutComments) {
    const std::string path =
        dir.write("tnkeys.map", TempDir::read(kFixtures + "keys_editor_input.map"));
    ASSERT_TRUE(editor.open(path));
    EXPECT_EQ(editor.selected(), 0);
    EXPECT_EQ(
        editor.keyListTexts(),
        (std::vector<std::string>{"f1", "shift f1", "PLUS", "MINUS", "ESC", "HOME", "DEL", "f2",
                                  "NEWLINE", "1", "abcdefghijklmnopqrs", "f4", "PAUSE"}));
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(TempDir::read(path), TempDir::read(kFixtures + "keys_editor_saved.map"));
    // Only the map file remains in the directory, so saving leaves no temporary or backup file
    // beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    // Reloaded from the saved file: the lines that name no key are reported again.
    EXPECT_EQ(
        ui.calls,
        (Calls{"message 32848 Syntax error in keyboard layout file: NL ENTER\n\n",
               "message 32848 Syntax error in keyboard layout file: abcdefghijklmnopqrs PF5\n\n"}));
    EXPECT_EQ(boundKeys(table), (Bindings{{"f1", 0xF1},
                                          {"F1", 0xC1},
                                          {"PLUS", -1},
                                          {"MINUS", -1},
                                          {"ESC", 8},
                                          {"HOME", 15},
                                          {"DEL", 13},
                                          {"f2", 0xF2},
                                          {"f4", 0xF4},
                                          {"PAUSE", 0x6D}}));
    // The listing has one line per bound key: 10 keys and 10 lines.
    EXPECT_EQ(table.listing().size(), 10u);
}

// The input covers each loader edge case: a tab, trailing words, 60 characters with a line end, a
// dash, CRLF, a NUL and a missing last line end. After saving, the same 7 keys must be bound as
// when the original is read, and no message may appear.
TEST_F(KeyLayoutEditorTest, SaveKeepsEveryBindingTheLoaderReads) {
    const std::string file = std::string(kKeyFileHeader) +
                             "f1\tPF1\n"
                             "F1 PF13 trailing words\n"
                             "f2 PF2" +
                             std::string(53, ' ') +
                             "\n"  // 60 with its line end
                             "PLUS -\n"
                             "MINUS NOSUCH\r\n"
                             "HOME HOME " +
                             std::string(50, 'z') + '\0' +
                             "\n"  // 60 up to the NUL
                             "cf1 PA1 " +
                             std::string(52, 'z');  // 60, no line end

    openText(file);
    KeyBindingTable before;
    RecordingUi quiet;
    // The reference bindings come from reading the original text straight into a separate table.
    readKeyMapping(before, file, quiet);

    ASSERT_TRUE(editor.save());
    EXPECT_EQ(boundKeys(table), boundKeys(before));
    EXPECT_EQ(boundKeys(table).size(), 7u);
    EXPECT_TRUE(ui.calls.empty());
}

// select(3) is out of range, so the selection stays at PLUS. assignFunction ignores both
// kHostFunctionCount and -1, which leaves REAL+ in place.
TEST_F(KeyLayoutEditorTest, RebindsTheSelectedKeyOnly) {
    const std::string path = openText("f1 PF1\nPLUS -\nF1 PF13\n");
    const std::string before = TempDir::read(path);
    EXPECT_EQ(editor.currentFunction(), "PF1");
    editor.select(1);
    EXPECT_EQ(editor.currentFunction(), "unused");
    editor.select(3);  // not in the list: the selection stays
    editor.assignFunction(functionIndex("REAL+"));
    EXPECT_EQ(editor.currentFunction(), "REAL+");
    editor.assignFunction(kHostFunctionCount);  // not in the list
    editor.assignFunction(-1);
    EXPECT_EQ(editor.entries(), (Entries{{"f1", "PF1"}, {"PLUS", "REAL+"}, {"F1", "PF13"}}));

    // Until saved, neither the file nor the bindings change ("Abort").
    EXPECT_EQ(TempDir::read(path), before);
    // Editing changes only the editor's entries; the shared table stays empty until save.
    EXPECT_TRUE(boundKeys(table).empty());

    ASSERT_TRUE(editor.save());
    EXPECT_EQ(TempDir::read(path), "# TN3270 keyboard mapping file\nf1 PF1\nPLUS REAL+\nF1 PF13\n");
    EXPECT_EQ(boundKeys(table), (Bindings{{"f1", 0xF1}, {"PLUS", 19}, {"F1", 0xC1}}));
}

// The earlier bindings for f2 and f3 are dropped. Save replaces the table with what the saved file
// binds, so only f1 with CLEAR remains, and it is listed alone.
TEST_F(KeyLayoutEditorTest, SaveReplacesTheOldBindings) {
    openText("f1 PF1\n");
    RecordingUi quiet;
    readKeyMapping(table, "f2 PF2\nf3 PF3\n", quiet);  // loaded from an earlier file
    editor.assignFunction(functionIndex("CLEAR"));
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(boundKeys(table), (Bindings{{"f1", 0x6D}}));
    EXPECT_EQ(table.listing().lines(), std::vector<std::string>{" f1                   CLEAR"});
}

// With no entries, nothing is selected, the current function is empty, and assignFunction does
// nothing.
TEST_F(KeyLayoutEditorTest, EmptyFileSavesTheHeaderOnly) {
    const std::string path = openText("# only a comment\n");
    EXPECT_EQ(editor.selected(), -1);
    EXPECT_EQ(editor.currentFunction(), "");
    editor.assignFunction(0);  // nothing to bind
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(TempDir::read(path), "# TN3270 keyboard mapping file\n");
}

// A missing file and a directory both fail with message 32837 and leave the editor with no
// entries.
TEST_F(KeyLayoutEditorTest, CannotOpenShowsMessage) {
    for (const std::string& path : {dir.file("missing.map"), dir.path().string()}) {
        SCOPED_TRACE(path);
        RecordingUi failing;
        KeyLayoutEditor closed(table, failing);
        EXPECT_FALSE(closed.open(path));
        EXPECT_EQ(failing.calls, Calls{"message 32837"});
        EXPECT_TRUE(closed.entries().empty());
    }
}

using test_support::FileSizeLimit;

// With a 10-byte size limit, writing the new file fails. The old file, the single directory entry
// and the existing bindings all stay as they were.
TEST_F(KeyLayoutEditorTest, FailedWriteKeepsTheOldFileAndBindings) {
    const std::string old = "# my keys\nf1 PF1\nf2 PF2\nf3 PF3\n";
    const std::string path = openText(old);
    RecordingUi quiet;
    readKeyMapping(table, old, quiet);
    editor.assignFunction(functionIndex("ERASEINPUT"));
    {
        FileSizeLimit limit(10);  // the new file needs more than 40 bytes
        ASSERT_TRUE(limit.active());
        EXPECT_FALSE(editor.save());
    }
    EXPECT_EQ(ui.calls, Calls{"message 32837"});
    EXPECT_EQ(TempDir::read(path), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    EXPECT_EQ(boundKeys(table), (Bindings{{"f1", 0xF1}, {"f2", 0xF2}, {"f3", 0xF3}}));

    // The size limit ended with the block above. Clearing the recorder means only messages from
    // this second save are checked, and key 0 then gives 3, the code ERASEINPUT was bound to.
    ui.calls.clear();
    ASSERT_TRUE(editor.save());  // the edits are still there to save
    EXPECT_EQ(TempDir::read(path),
              "# TN3270 keyboard mapping file\nf1 ERASEINPUT\nf2 PF2\nf3 PF3\n");
    EXPECT_EQ(lookupKey(table, 0), 3);
    EXPECT_TRUE(ui.calls.empty());
}

// The directory of the opened file is moved away and a plain file named "keys" takes its place.
// Save fails with message 32837, and both the moved map and the blocking file keep their contents.
TEST_F(KeyLayoutEditorTest, VanishedDirectoryKeepsTheOldFile) {
    fs::create_directory(dir.path() / "keys");
    ASSERT_TRUE(editor.open(dir.write("keys/tnkeys.map", "f1 PF1\n")));
    fs::rename(dir.path() / "keys", dir.path() / "moved");
    dir.write("keys", "not a directory");

    editor.assignFunction(functionIndex("PF2"));
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(ui.calls, Calls{"message 32837"});
    EXPECT_EQ(TempDir::read(dir.file("moved/tnkeys.map")), "f1 PF1\n");
    EXPECT_EQ(TempDir::read(dir.file("keys")), "not a directory");
}

}  // namespace
}  // namespace kestrel
