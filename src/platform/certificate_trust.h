// A host certificate that did not verify, as the user is asked about it, and
// the user's answer.
#pragma once

#include <string>
#include <vector>

namespace kestrel {

// What a certificate says about itself, in the texts the user sees.
struct CertificateSummary {
    std::string subject;  // "CN=localhost, O=Example"
    std::string issuer;
    std::string notBefore;  // "2020-01-01 00:00:00 UTC"
    std::string notAfter;
    // The DNS names and IP addresses it carries (its common name when it
    // carries none).
    std::vector<std::string> names;
    std::string fingerprint;  // SHA-256, "AB:CD:…", 32 pairs
};

struct TrustQuestion {
    std::string host;
    int port = 0;
    CertificateSummary certificate;
    // Why it does not verify: one sentence each.
    std::vector<std::string> reasons;
    // A different certificate was trusted for HOST:PORT before.
    bool changed = false;
    // The whole case in one message: the reasons, what to do, the fingerprint.
    std::string diagnosis;
};

enum class TrustAnswer { ConnectOnce, AlwaysTrust, Cancel };

}  // namespace kestrel
