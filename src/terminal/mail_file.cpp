/*
 * Builds and writes the mail attachment: a file named from the clock's local hour, minute and
 * second, holding the screen's visible rows as CR LF text.
 */
#include "terminal/mail_file.h"

#include <cstdio>

namespace kestrel {

std::string mailFileName(const std::string& temporaryDirectory, const Clock& clock) {
    const std::time_t now = clock.now();
    std::tm local{};
    localtime_r(&now, &local);
    char name[32];
    // Each field is two digits, zero-padded: 9:05:03 gives "ibm090503.txt".
    std::snprintf(name, sizeof name, "ibm%2.2d%2.2d%2.2d.txt", local.tm_hour, local.tm_min,
                  local.tm_sec);
    return temporaryDirectory + name;
}

std::string mailFileText(const DisplayImage& image) {
    std::string text;
    for (int row = 1; row <= image.visibleRows(); ++row) {
        text += image.rowText(row) + "\r\n";
    }
    return text + "\r\n";
}

std::optional<std::string> writeMailFile(const std::string& temporaryDirectory, const Clock& clock,
                                         const DisplayImage& image) {
    const std::string path = mailFileName(temporaryDirectory, clock);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return std::nullopt;
    }
    const std::string text = mailFileText(image);
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose is checked as well, because buffered bytes may fail to reach the file only when it is
    // closed.
    if (std::fclose(file) != 0 || !written) {
        return std::nullopt;
    }
    return path;
}

}  // namespace kestrel
