// The string table's placeholder: what fills it, what stays as written.
#include "platform/messages.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrel {
namespace {

using namespace std::string_literals;

TEST(MessageTextWith, FillsThePlaceholderOnce) {
    struct Case {
        int number;
        std::string argument;
        std::string expected;
    } cases[] = {
        {32848, "NL ENTER\n", "Syntax error in keyboard layout file: NL ENTER\n\n"},
        {32848, "", "Syntax error in keyboard layout file: \n"},
        // An argument holding a placeholder is taken as it stands.
        {32848, "%1 %1", "Syntax error in keyboard layout file: %1 %1\n"},
        {32848, "a\0b"s, "Syntax error in keyboard layout file: a\0b\n"s},  // all of it
        // A message without a placeholder is shown as written.
        {32837, "ignored",
         "Cannot open the keyboard layout file. Check menu - settings - language."},
        {1, "ignored", ""},  // no such message
    };
    for (const Case& c : cases) {
        EXPECT_EQ(messageTextWith(c.number, c.argument), c.expected)
            << "message " << c.number << " with \"" << c.argument << "\"";
    }
}

}  // namespace
}  // namespace kestrel
