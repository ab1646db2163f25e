#include "net/certificate_name.h"

#include <arpa/inet.h>
#include <strings.h>

#include <array>
#include <optional>

namespace kestrel {
namespace {

// The address's bytes, 4 or 16 of them; nothing when NAME is no address.
std::optional<std::vector<uint8_t>> addressBytes(std::string_view name) {
    const std::string text(name);
    std::array<uint8_t, 16> bytes{};
    if (inet_pton(AF_INET, text.c_str(), bytes.data()) == 1) {
        return std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4);
    }
    if (inet_pton(AF_INET6, text.c_str(), bytes.data()) == 1) {
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    return std::nullopt;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string_view withoutTrailingDot(std::string_view name) {
    if (!name.empty() && name.back() == '.') {
        name.remove_suffix(1);
    }
    return name;
}

bool dnsNameMatches(std::string_view pattern, std::string_view host) {
    pattern = withoutTrailingDot(pattern);
    host = withoutTrailingDot(host);
    if (pattern.empty() || host.empty()) {
        return false;
    }
    if (pattern.substr(0, 2) != "*.") {
        return equalNoCase(pattern, host);
    }
    // "*.example.com" covers "a.example.com", not "example.com" nor
    // "a.b.example.com"; and it needs at least two labels after the star.
    const std::string_view rest = pattern.substr(2);
    if (rest.find('.') == std::string_view::npos) {
        return false;
    }
    const size_t dot = host.find('.');
    return dot != std::string_view::npos && dot > 0 && equalNoCase(host.substr(dot + 1), rest);
}

}  // namespace

bool isIpAddress(std::string_view name) {
    return addressBytes(name).has_value();
}

bool certificateCarriesName(const std::vector<std::string>& names, std::string_view name) {
    const auto address = addressBytes(name);
    for (const std::string& carried : names) {
        if (address) {
            if (addressBytes(carried) == address) {
                return true;
            }
        } else if (!isIpAddress(carried) && dnsNameMatches(carried, name)) {
            return true;
        }
    }
    return false;
}

}  // namespace kestrel
