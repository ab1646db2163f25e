// The settings behind the mapping dialogs: the files and options a dialog opens
// on, and what OK or "Save to File" stores, also when a file fails.
#include "config/mapping_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/key_bindings.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using test_support::Bindings;
using test_support::boundKeys;
using test_support::RecordingUi;
using test_support::TempDir;
using Calls = std::vector<std::string>;

class MappingSettingsTest : public ::testing::Test {
  protected:
    MappingSettingsTest() {
        settings.keyname = dir.write("old.keys", "f1 PF1\nf2 PF2\n");
        settings.ebcdic_id = dir.write("old.map", "c1 41\n");
        settings.recordcatalog = "/old/records";
        RecordingUi quiet;
        loadMappingFiles(mappingFileNames(settings), table, codePage, quiet);
    }

    TempDir dir;
    Settings settings;
    KeyBindingTable table;
    CodePageTable codePage;
    RecordingUi ui;
};

TEST_F(MappingSettingsTest, OkStoresTheNamesAndReloadsBothFiles) {
    const MappingFileNames names{dir.write("new.keys", "f1 CLEAR\n"),
                                 dir.write("new.map", "c2 42\n"), "/new/records"};
    confirmMappingFiles(settings, names, table, codePage, ui);
    EXPECT_EQ(settings.keyname, names.keyname);
    EXPECT_EQ(settings.ebcdic_id, names.ebcdicId);
    EXPECT_EQ(settings.recordcatalog, "/new/records");
    EXPECT_TRUE(ui.calls.empty());
    // The key bindings start afresh; the code page is loaded over the old one.
    EXPECT_EQ(boundKeys(table), (Bindings{{"f1", 0x6D}}));
    EXPECT_EQ(table.listing().lines(), std::vector<std::string>{" f1                   CLEAR"});
    EXPECT_EQ(codePage.toAscii(0xC1), 0x41);
    EXPECT_EQ(codePage.toAscii(0xC2), 0x42);
}

TEST_F(MappingSettingsTest, MissingFilesAreReportedKeysFirst) {
    struct Case {
        const char* what;
        bool keys;
        bool ebcdic;
        Calls calls;
    } cases[] = {
        {"no keyboard file", false, true, {"message 32837"}},
        {"no EBCDIC file", true, false, {"message 32807"}},
        {"neither", false, false, {"message 32837", "message 32807"}},
    };
    const Settings old = settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings = old;
        RecordingUi calls;
        KeyBindingTable keys;
        CodePageTable page;
        RecordingUi quiet;
        loadMappingFiles(mappingFileNames(settings), keys, page, quiet);  // the old files
        const MappingFileNames names{
            c.keys ? dir.write("new.keys", "f3 PF3\n") : dir.file("none.keys"),
            c.ebcdic ? dir.write("new.map", "c2 42\n") : dir.file("none.map"), ""};
        confirmMappingFiles(settings, names, keys, page, calls);
        EXPECT_EQ(calls.calls, c.calls);
        // A missing keyboard file leaves every key unbound; the names are stored
        // all the same, so the user can correct them.
        EXPECT_EQ(boundKeys(keys), (c.keys ? Bindings{{"f3", 0xF3}} : Bindings{}));
        EXPECT_EQ(page.toAscii(0xC1), 0x41);
        EXPECT_EQ(page.toAscii(0xC2), c.ebcdic ? 0x42 : 0x20);
        EXPECT_EQ(settings.keyname, names.keyname);
        EXPECT_EQ(settings.ebcdic_id, names.ebcdicId);
    }
}

TEST_F(MappingSettingsTest, TheDialogOpensOnTheStoredFiles) {
    // The fixture loaded the files by the stored names.
    EXPECT_EQ(boundKeys(table), (Bindings{{"f1", 0xF1}, {"f2", 0xF2}}));
    EXPECT_EQ(codePage.toAscii(0xC1), 0x41);
    EXPECT_EQ(mappingFileNames(settings).recordCatalog, "/old/records");
}

TEST_F(MappingSettingsTest, KeyLayoutOptionsComeFromAndGoToTheSettings) {
    settings.num_point = 1;
    settings.nocheck = 0;
    settings.shift_arrow = 1;
    settings.keyname = dir.write("tnkeys.map", "f1 PF1\n");
    KeyLayoutEditor editor(table, ui);
    ASSERT_TRUE(openKeyLayout(editor, settings));
    EXPECT_TRUE(editor.numPoint);
    EXPECT_FALSE(editor.noCheck);
    EXPECT_TRUE(editor.shiftArrow);

    editor.numPoint = false;
    editor.noCheck = true;
    EXPECT_EQ(settings.num_point, 1);  // not before "Save to File"
    ASSERT_TRUE(saveKeyLayout(editor, settings));
    EXPECT_EQ(settings.num_point, 0);
    EXPECT_EQ(settings.nocheck, 1);
    EXPECT_EQ(settings.shift_arrow, 1);
}

TEST_F(MappingSettingsTest, KeyLayoutOptionsAreStoredWhenTheFileCannotBeWritten) {
    fs::create_directory(dir.path() / "keys");
    settings.keyname = dir.write("keys/tnkeys.map", "f1 PF1\n");
    settings.shift_arrow = 1;
    KeyLayoutEditor editor(table, ui);
    ASSERT_TRUE(openKeyLayout(editor, settings));
    fs::rename(dir.path() / "keys", dir.path() / "moved");
    dir.write("keys", "not a directory");

    editor.shiftArrow = false;
    EXPECT_FALSE(saveKeyLayout(editor, settings));
    EXPECT_EQ(ui.calls, Calls{"message 32837"});
    EXPECT_EQ(settings.shift_arrow, 0);
}

}  // namespace
}  // namespace kestrel
