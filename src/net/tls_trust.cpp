#include "net/tls_trust.h"

#include <strings.h>

#include <cctype>
#include <vector>

namespace kestrel {
namespace {

std::string entryKey(std::string_view host, int port) {
    return std::string(host) + ":" + std::to_string(port) + "=";
}

std::vector<std::string_view> entries(std::string_view list) {
    std::vector<std::string_view> found;
    size_t start = 0;
    while (start < list.size()) {
        const size_t end = list.find(' ', start);
        const std::string_view entry = list.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!entry.empty()) {
            found.push_back(entry);
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return found;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

}  // namespace

std::optional<std::string> normalizedFingerprint(std::string_view text) {
    constexpr size_t kBytes = 32;
    std::string digits;
    for (char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            digits += char(std::toupper(static_cast<unsigned char>(c)));
        } else if (c != ':') {
            return std::nullopt;
        }
    }
    if (digits.size() != 2 * kBytes) {
        return std::nullopt;
    }
    std::string result;
    for (size_t i = 0; i < digits.size(); i += 2) {
        if (i > 0) {
            result += ':';
        }
        result += digits.substr(i, 2);
    }
    return result;
}

std::optional<std::string> trustedFingerprint(std::string_view list, std::string_view host,
                                              int port) {
    const std::string key = entryKey(host, port);
    for (const std::string_view entry : entries(list)) {
        if (startsWithNoCase(entry, key)) {
            return normalizedFingerprint(entry.substr(key.size()));
        }
    }
    return std::nullopt;
}

std::string withTrustedFingerprint(std::string_view list, std::string_view host, int port,
                                   std::string_view fingerprint) {
    const std::string key = entryKey(host, port);
    std::string result;
    for (const std::string_view entry : entries(list)) {
        if (!startsWithNoCase(entry, key)) {
            result += std::string(entry) + " ";
        }
    }
    return result + key + std::string(fingerprint);
}

}  // namespace kestrel
