// Octal escapes in settings texts: every rule of where an escape ends and what
// byte it gives.
#include "config/octal_escapes.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace kestrel {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

TEST(OctalEscapes, DecodesEveryRule) {
    struct Case {
        const char* text;
        Bytes expected;
    } cases[] = {
        {"plain text", bytesOf("plain text")},
        {"", {}},
        {"\\015\\012", {13, 10}},
        {"\\0101", {8, '1'}},  // three digits end the escape
        {"\\1", {1}},          // the end of the text ends it
        {"\\12", {10}},
        {"\\123", {0123}},
        {"\\12x", {10, 'x'}},  // a non-octal character is read again
        {"\\18", {1, '8'}},    // 8 is not an octal digit
        {"\\q", {0, 'q'}},     // no digits: a zero byte
        {"\\", {0}},           // a lone trailing backslash
        {"a\\", {'a', 0}},
        {"\\1\\2", {1, 2}},  // a backslash inside an escape starts a new one
        {"\\\\", {0, 0}},
        {"\\12\\", {10, 0}},
        {"\\777", {255}},  // the low eight bits of 511
        {"\\400", {0}},
        {"\\0000", {0, '0'}},
        {"$1 $2\\015\\012", bytesOf("$1 $2\r\n")},
        {"\xe9\x80", {0xE9, 0x80}},  // bytes above 127 are copied unchanged
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeOctalEscapes(c.text), c.expected) << "text \"" << c.text << "\"";
    }
}

}  // namespace
}  // namespace kestrel
