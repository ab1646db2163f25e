/*
 * Turns a marked rectangle of the display image into clipboard text, either as plain rows or as
 * comma-separated quoted fields; both forms cut each row with rowPart and join rows with no
 * trailing separator.
 */
#include "terminal/clipboard_forms.h"

#include <vector>

namespace kestrel {
namespace {

std::string rowPart(const DisplayImage& image, int row, const CellRect& area) {
    // Columns are 1-based and inclusive: left 3, right 7 takes the five characters at indexes 2 to
    // 6.
    return image.rowText(row).substr(area.left - 1, area.right - area.left + 1);
}

// Trace of "  ab  cd  ": the first field keeps its leading blanks as "  ab", the blanks after it
// are dropped, "cd" starts a new field, and the result is "  ab","cd".
std::string csvLine(const std::string& characters) {
    std::vector<std::string> fields(1);
    bool inField = true;  // the first field starts at the first column
    bool nonBlank = false;
    for (char c : characters) {
        if (c != ' ') {
            if (!inField) {
                fields.emplace_back();
                inField = true;
            }
            fields.back() += c;
            nonBlank = true;
        } else if (inField && nonBlank) {
            inField = false;
            nonBlank = false;
        } else if (inField) {
            fields.back() += c;
        }
    }
    if (inField && !nonBlank) {
        fields.pop_back();  // blanks only: the end of the row, or the whole of it
    }
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        line += (i ? ",\"" : "\"") + fields[i] + "\"";
    }
    return line;
}

}  // namespace

std::string selectionText(const DisplayImage& image, const CellRect& area) {
    std::string text;
    for (int row = area.top; !area.empty() && row <= area.bottom; ++row) {
        text += (row > area.top ? "\r\n" : "") + rowPart(image, row, area);
    }
    return text;
}

std::string selectionCsv(const DisplayImage& image, const CellRect& area) {
    std::string csv;
    for (int row = area.top; !area.empty() && row <= area.bottom; ++row) {
        csv += (row > area.top ? "\n" : "") + csvLine(rowPart(image, row, area));
    }
    return csv;
}

}  // namespace kestrel
