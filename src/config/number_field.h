// A number typed into a dialog's field: the decimal number the text starts
// with. A field that does not start with one leaves its setting as it is.
#pragma once

#include <optional>
#include <string_view>

namespace kestrel {

// The decimal number (with an optional sign) TEXT starts with, or nothing.
std::optional<int> numberField(std::string_view text);

}  // namespace kestrel
