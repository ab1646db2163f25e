// What a failed TLS handshake means, and the one message that tells the user
// its cause and what to do.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "net/tls_types.h"
#include "platform/certificate_trust.h"

namespace kestrel {

enum class TlsFailureKind {
    NotTls,  // the host answered in clear or closed at once
    NoCommonVersion,
    NoCommonCipher,
    ClientCertificateRequired,
    ClientCertificateRefused,
    Setup,  // a local file could not be used
    Other,
};

TlsFailureKind classifyTlsFailure(const TlsFailureFacts& facts);

// The connection a message is about, and the settings it depends on.
struct TlsContext {
    std::string host;
    int port = 0;
    std::string minVersion;
    std::string certFile;
};

// The protocol versions tried from MINVERSION on: "TLS 1.2 and TLS 1.3".
std::string tlsVersionsTried(std::string_view minVersion);

std::string tlsFailureMessage(const TlsFailureFacts& facts, const TlsContext& context);
std::string tlsTimeoutMessage(const TlsContext& context, int seconds);

// Why the certificate of HANDSHAKE does not verify, one sentence each; the
// name check's outcome comes from the caller.
std::vector<std::string> certificateReasons(const TlsHandshake& handshake,
                                            std::string_view checkedName, bool nameCarried);

// The one message for a certificate that is not trusted: the reasons, what
// to do, the fingerprint.
std::string untrustedCertificateDiagnosis(const TrustQuestion& question,
                                          const TlsHandshake& handshake, bool nameCarried);

}  // namespace kestrel
