#include "net/tls_diagnosis.h"

#include <algorithm>
#include <array>

namespace kestrel {
namespace {

// TLS alert descriptions (RFC 8446, 6.2) that a host sends to end a handshake.
namespace alert {
constexpr int HandshakeFailure = 40;
constexpr int BadCertificate = 42;
constexpr int UnsupportedCertificate = 43;
constexpr int CertificateRevoked = 44;
constexpr int CertificateExpired = 45;
constexpr int CertificateUnknown = 46;
constexpr int UnknownCa = 48;
constexpr int AccessDenied = 49;
constexpr int ProtocolVersion = 70;
constexpr int InsufficientSecurity = 71;
constexpr int CertificateRequired = 116;
}  // namespace alert

std::string alertName(int code) {
    switch (code) {
        case alert::HandshakeFailure:
            return "handshake failure";
        case alert::BadCertificate:
            return "bad certificate";
        case alert::UnsupportedCertificate:
            return "unsupported certificate";
        case alert::CertificateRevoked:
            return "certificate revoked";
        case alert::CertificateExpired:
            return "certificate expired";
        case alert::CertificateUnknown:
            return "certificate unknown";
        case alert::UnknownCa:
            return "unknown CA";
        case alert::AccessDenied:
            return "access denied";
        case alert::ProtocolVersion:
            return "protocol version";
        case alert::InsufficientSecurity:
            return "insufficient security";
        case alert::CertificateRequired:
            return "certificate required";
        default:
            return "alert " + std::to_string(code);
    }
}

bool isCertificateAlert(int code) {
    return code == alert::BadCertificate || code == alert::UnsupportedCertificate ||
           code == alert::CertificateRevoked || code == alert::CertificateExpired ||
           code == alert::CertificateUnknown || code == alert::UnknownCa ||
           code == alert::AccessDenied || code == alert::CertificateRequired;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The library's words for a first answer that is not a TLS record.
bool answeredInClear(std::string_view text) {
    return contains(text, "wrong version number") || contains(text, "packet length too long") ||
           contains(text, "http request") || contains(text, "unknown protocol") ||
           contains(text, "record layer failure");
}

constexpr std::array<std::string_view, 4> kVersions = {"1.0", "1.1", "1.2", "1.3"};

std::string hostPort(const TlsContext& context) {
    return context.host + " port " + std::to_string(context.port);
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : std::string(separator)) + part;
    }
    return text;
}

}  // namespace

TlsFailureKind classifyTlsFailure(const TlsFailureFacts& facts) {
    if (!facts.setupProblem.empty()) {
        return TlsFailureKind::Setup;
    }
    if (facts.alert == alert::ProtocolVersion) {
        return TlsFailureKind::NoCommonVersion;
    }
    if (facts.alert == alert::InsufficientSecurity) {
        return TlsFailureKind::NoCommonCipher;
    }
    if (facts.alert == alert::HandshakeFailure || isCertificateAlert(facts.alert)) {
        // Before the host's hello it can only be the ciphers; after it, with
        // the cipher agreed, the host is judging the client's certificate.
        if (!facts.cipherChosen && facts.alert == alert::HandshakeFailure) {
            return TlsFailureKind::NoCommonCipher;
        }
        return facts.clientCertificateSent ? TlsFailureKind::ClientCertificateRefused
                                           : TlsFailureKind::ClientCertificateRequired;
    }
    if (facts.alert < 0 && !facts.encrypted) {
        if (facts.hostClosed || answeredInClear(facts.libraryText)) {
            return TlsFailureKind::NotTls;
        }
        if (contains(facts.libraryText, "unsupported protocol")) {
            return TlsFailureKind::NoCommonVersion;
        }
        if (contains(facts.libraryText, "no shared cipher") ||
            contains(facts.libraryText, "no cipher")) {
            return TlsFailureKind::NoCommonCipher;
        }
    }
    return TlsFailureKind::Other;
}

std::string tlsVersionsTried(std::string_view minVersion) {
    const auto first = std::find(kVersions.begin(), kVersions.end(), minVersion);
    std::vector<std::string> tried;
    for (auto version = first == kVersions.end() ? kVersions.begin() + 2 : first;
         version != kVersions.end(); ++version) {
        tried.push_back("TLS " + std::string(*version));
    }
    if (tried.size() == 1) {
        return tried.front();
    }
    const std::string last = tried.back();
    tried.pop_back();
    return joined(tried, ", ") + " and " + last;
}

std::string tlsFailureMessage(const TlsFailureFacts& facts, const TlsContext& context) {
    const std::string start = "TLS failed: ";
    switch (classifyTlsFailure(facts)) {
        case TlsFailureKind::NotTls:
            return start + hostPort(context) + " does not speak TLS (" +
                   (facts.hostClosed ? "it closed the connection without a TLS answer"
                                     : "it answered in clear text") +
                   "). Secure TN3270 is usually on port 992: check the port, or choose \"No "
                   "encryption\" in Connect - Advanced.";
        case TlsFailureKind::NoCommonVersion: {
            std::string text = start + context.host +
                               " has no TLS version in common with Kestrel, which tried " +
                               tlsVersionsTried(context.minVersion) + ". ";
            if (context.minVersion == "1.0") {
                return text + "Ask the host's administrator which versions the host speaks.";
            }
            return text +
                   "If the host speaks only an older version, set the lowest TLS version to 1.0 "
                   "or 1.1 in TLS Settings.";
        }
        case TlsFailureKind::NoCommonCipher:
            return start + context.host +
                   " has no cipher suite in common with Kestrel. Ask the host's administrator "
                   "to enable a current suite (ECDHE with AES-GCM); for an old host, set the "
                   "lowest TLS version to 1.0 in TLS Settings.";
        case TlsFailureKind::ClientCertificateRequired:
            return start + context.host +
                   " requires a client certificate. Set your certificate and its key (PEM "
                   "files) in TLS Settings.";
        case TlsFailureKind::ClientCertificateRefused:
            return start + context.host + " refused the client certificate " + context.certFile +
                   " (" + alertName(facts.alert) +
                   "). Ask the host's administrator whether it accepts this certificate and the "
                   "authority that issued it.";
        case TlsFailureKind::Setup:
            return start + facts.setupProblem + ". Check the file in TLS Settings.";
        case TlsFailureKind::Other:
            break;
    }
    std::string detail = facts.libraryText;
    if (facts.alert >= 0) {
        detail = "the host sent the alert \"" + alertName(facts.alert) + "\"";
    }
    return start + hostPort(context) + ": " + (detail.empty() ? "the handshake failed" : detail) +
           ".";
}

std::string tlsTimeoutMessage(const TlsContext& context, int seconds) {
    return "TLS failed: " + hostPort(context) + " did not complete the TLS handshake within " +
           std::to_string(seconds) +
           " seconds. The host may not speak TLS on that port (secure TN3270 is usually on port "
           "992), or a firewall holds the connection.";
}

std::vector<std::string> certificateReasons(const TlsHandshake& handshake,
                                            std::string_view checkedName, bool nameCarried) {
    const CertificateSummary& certificate = handshake.certificate;
    std::vector<std::string> reasons;
    for (const CertificateProblem problem : handshake.problems) {
        switch (problem) {
            case CertificateProblem::Expired:
                reasons.push_back("The certificate expired on " + certificate.notAfter +
                                  " (it was valid from " + certificate.notBefore + ").");
                break;
            case CertificateProblem::NotYetValid:
                reasons.push_back("The certificate is not valid before " + certificate.notBefore +
                                  " (check this computer's clock too).");
                break;
            case CertificateProblem::SelfSigned:
                reasons.push_back("The certificate is self-signed: no authority vouches for it.");
                break;
            case CertificateProblem::UnknownIssuer:
                reasons.push_back("The certificate was issued by " + certificate.issuer +
                                  ", an authority this computer does not trust.");
                break;
            case CertificateProblem::Other:
                reasons.push_back("The certificate did not verify: " + handshake.otherProblems +
                                  ".");
                break;
        }
    }
    if (!nameCarried) {
        reasons.push_back("The certificate does not carry the name " + std::string(checkedName) +
                          "; it carries: " + joined(certificate.names, ", ") + ".");
    }
    return reasons;
}

std::string untrustedCertificateDiagnosis(const TrustQuestion& question,
                                          const TlsHandshake& handshake, bool nameCarried) {
    const std::string where = question.host + ":" + std::to_string(question.port);
    std::string text = "TLS failed: the certificate of " + where + " is not trusted. ";
    if (question.changed) {
        text += "It differs from the certificate trusted for " + where + " before. ";
    }
    text += joined(question.reasons, " ");
    const auto has = [&](CertificateProblem problem) {
        return std::find(handshake.problems.begin(), handshake.problems.end(), problem) !=
               handshake.problems.end();
    };
    if (has(CertificateProblem::Expired) || has(CertificateProblem::NotYetValid)) {
        text += " Ask the host's administrator to renew it.";
    }
    if (has(CertificateProblem::SelfSigned)) {
        text += " Add the certificate itself to the trusted authorities (tls_cafile).";
    } else if (has(CertificateProblem::UnknownIssuer)) {
        text += " Add the authority that issued it to the trusted authorities (tls_cafile).";
    }
    if (!nameCarried) {
        text +=
            " If it is the host's own certificate under another name, set that name as the "
            "certificate name to accept (tls_accept_name).";
    }
    return text + " To connect all the same, check its SHA-256 fingerprint " +
           question.certificate.fingerprint + " with the host's administrator and trust it.";
}

}  // namespace kestrel
