// The string table: every message the user can see, by number, exactly as written.
#pragma once

#include <string>
#include <string_view>

namespace kestrel {

// The text of message NUMBER, or nullptr when the table has no such number.
const char* messageText(int number);

// The text of message NUMBER with its placeholder %1 replaced by ARGUMENT as it
// stands; the text unchanged when it has no placeholder, and empty when the
// table has no such number.
std::string messageTextWith(int number, std::string_view argument);

}  // namespace kestrel
