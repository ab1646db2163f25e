// The mapping-files dialog's fields and the loading of both mapping files.
#include <gtest/gtest.h>

#include "mapping/mapping_files.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace kestrel {
namespace {

using test_support::RecordingUi;
using test_support::TempDir;

// Returns true when both mapping files load. Pointing ebcdicId at a missing file makes it return
// false.
TEST(KeyMappingFiles, LoadReportsSuccess) {
    TempDir dir;
    MappingFileNames names{dir.write("old.keys", "f1 PF1\nf2 PF2\n"),
                           dir.write("old.map", "c1 41\n"), "/old/records"};
    KeyBindingTable table;
    CodePageTable codePage;
    RecordingUi quiet;
    EXPECT_TRUE(loadMappingFiles(names, table, codePage, quiet));
    names.ebcdicId = dir.file("none.map");
    EXPECT_FALSE(loadMappingFiles(names, table, codePage, quiet));
}

// selectCodePage builds the name from the directory of the path the form opened with, not from a
// typed path. Index 11 gives ebcdic.grk and index 2 gives ebcdic.ger, while -1 and 13 leave the
// field as it is.
TEST(KeyMappingFilesForm, CodePageListKeepsTheOpeningDirectory) {
    const MappingFileNames opening{"/opt/kestrel/tnkeys.map", "/opt/kestrel/ebcdic.map",
                                   "/home/u/records"};
    MappingFilesForm form(opening);
    EXPECT_EQ(form.names.keyname, "/opt/kestrel/tnkeys.map");
    EXPECT_EQ(form.names.ebcdicId, "/opt/kestrel/ebcdic.map");
    EXPECT_EQ(form.names.recordCatalog, "/home/u/records");

    form.names.ebcdicId = "/elsewhere/typed.map";  // typed into the field
    form.selectCodePage(11);                       // Greek (875)
    EXPECT_EQ(form.names.ebcdicId, "/opt/kestrel/ebcdic.grk");
    form.names.ebcdicId = "/elsewhere/typed.map";
    form.selectCodePage(2);  // from the previous selection's path
    EXPECT_EQ(form.names.ebcdicId, "/opt/kestrel/ebcdic.ger");
    form.selectCodePage(-1);  // no selection: the field stays
    form.selectCodePage(13);
    EXPECT_EQ(form.names.ebcdicId, "/opt/kestrel/ebcdic.ger");

    // When the opening path has no directory, index 0 gives the bare name "ebcdic.map".
    MappingFilesForm plain({"", "ebcdic.map", ""});
    plain.selectCodePage(0);
    EXPECT_EQ(plain.names.ebcdicId, "ebcdic.map");
}

}  // namespace
}  // namespace kestrel
