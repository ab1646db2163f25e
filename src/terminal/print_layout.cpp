#include "terminal/print_layout.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace kestrel {

int mulDiv(int a, int b, int c) {
    if (c == 0) {
        return 0;
    }
    const int64_t product = int64_t(a) * b;
    const int64_t half = std::abs(int64_t(c)) / 2;
    const bool negative = (product < 0) != (c < 0);
    const int64_t magnitude = (std::abs(product) + half) / std::abs(int64_t(c));
    const int64_t result = negative ? -magnitude : magnitude;
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min()) {
        return 0;
    }
    return int(result);
}

int printerFontHeight(int pfontsize, int dotsPerInchY) {
    return -mulDiv(pfontsize, dotsPerInchY, 72) / 2;
}

std::vector<PrintLine> printLines(const DisplayImage& image, int lineHeight, int xMargin,
                                  int yMargin) {
    std::vector<PrintLine> lines;
    for (int row = 1; row <= image.visibleRows(); ++row) {
        lines.push_back({xMargin, row * lineHeight + yMargin, image.rowText(row)});
    }
    return lines;
}

std::optional<int> marginField(std::string_view text) {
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
        if (value > 99999) {
            break;  // four characters at most; never overflows
        }
    }
    return sign * value;
}

}  // namespace kestrel
