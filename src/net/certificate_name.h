// Whether a certificate is good for a host name (RFC 6125): DNS names
// compare without regard to case, a wildcard stands for exactly the whole
// leftmost label, and an IP address matches only the same address.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

bool certificateCarriesName(const std::vector<std::string>& names, std::string_view name);

// Whether NAME is an IPv4 or IPv6 address rather than a host name.
bool isIpAddress(std::string_view name);

}  // namespace kestrel
