// Display characters to and from Unicode through the font's code page: what
// cannot be held is not typed, and what the code page leaves undefined shows
// as the replacement character.
#include "mapping/display_charset.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

struct ToDisplayCase {
    const char* name;
    int charset;
    std::string utf8;
    std::string display;
};

TEST(DisplayCharset, Utf8ToDisplayTypesOnlyWhatTheCodePageHolds) {
    const ToDisplayCase cases[] = {
        {"Western letters", 0, "caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80"},
        {"a character the page lacks", 0,
         "a\xE6\x97\xA5"
         "b",
         "ab"},
        {"Cyrillic", 204,
         "\xD0\x96"
         "1",
         "\xC6"
         "1"},
        {"Cyrillic lacks e-acute", 204, "\xC3\xA9x", "x"},
        {"not UTF-8", 0, "\xFFz", "z"},
        {"a character cut short at the end", 0, "ok\xC3", "ok"},
        {"a question mark stays", 0, "?", "?"},
    };
    for (const ToDisplayCase& c : cases) {
        EXPECT_EQ(utf8ToDisplay(c.utf8, c.charset), c.display) << c.name;
    }
}

TEST(DisplayCharset, DisplayToUtf8ShowsUndefinedBytesAsReplacement) {
    EXPECT_EQ(displayToUtf8("\xE9\x80", 0), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(displayToUtf8("a\x81"
                            "b",
                            0),
              "a\xEF\xBF\xBD"
              "b");
}

}  // namespace
}  // namespace kestrel
