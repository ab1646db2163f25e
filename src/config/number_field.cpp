#include "config/number_field.h"

#include <cctype>

namespace kestrel {

std::optional<int> numberField(std::string_view text) {
    size_t i = 0;
    int sign = 1;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        sign = text[i] == '-' ? -1 : 1;
        ++i;
    }
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) {
        return std::nullopt;
    }
    int value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 99999999) {
            break;  // far beyond any field's length; never overflows
        }
    }
    return sign * value;
}

}  // namespace kestrel
