// The certificates the user trusts though they do not verify: a SHA-256
// fingerprint per host and port, kept in the setting tls_trust as blank-
// separated entries "HOST:PORT=FINGERPRINT".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

// TEXT as a fingerprint in the form "AB:CD:…" (32 pairs): hex digits in
// either case, with or without colons. Nothing when it is not one.
std::optional<std::string> normalizedFingerprint(std::string_view text);

// The fingerprint trusted for HOST and PORT in LIST.
std::optional<std::string> trustedFingerprint(std::string_view list, std::string_view host,
                                              int port);

// LIST with FINGERPRINT trusted for HOST and PORT, in place of what was.
std::string withTrustedFingerprint(std::string_view list, std::string_view host, int port,
                                   std::string_view fingerprint);

}  // namespace kestrel
