// What the session and the transport tell each other about a TLS handshake.
//
// The transport runs the handshake with the platform's TLS library; the
// session decides what its outcome means: whether the certificate is
// trusted, and what to tell the user when it fails.
#pragma once

#include <string>
#include <vector>

#include "platform/certificate_trust.h"

namespace kestrel {

// How the transport sets up a handshake.
struct TlsOptions {
    // The host as the user named it: sent as the server name (SNI) when it
    // is a name, not an address.
    std::string host;
    std::string caFile;    // extra trusted authorities, PEM; empty for none
    std::string certFile;  // client certificate, PEM; empty for none
    std::string keyFile;   // its private key, PEM
    // The lowest protocol version: "1.0", "1.1", "1.2" or "1.3". Below 1.2
    // the library's security level is lowered too, for old hosts.
    std::string minVersion = "1.2";
};

// A fault the library found in the host's certificate chain. The name is
// checked by the session, not here.
enum class CertificateProblem { Expired, NotYetValid, SelfSigned, UnknownIssuer, Other };

// A handshake that completed. The transport holds what the host sends until
// the session releases it.
struct TlsHandshake {
    std::string version;  // "TLS 1.3"
    std::string cipher;   // "TLS_AES_256_GCM_SHA384"
    CertificateSummary certificate;
    std::vector<CertificateProblem> problems;
    std::string otherProblems;      // the library's words for Other
    bool lowSecurityLevel = false;  // the security level was lowered for an old version
};

// What is known of a handshake (or an encrypted session) that failed.
struct TlsFailureFacts {
    // The host closed the connection (no alert).
    bool hostClosed = false;
    // The fatal alert the host sent (RFC 8446 numbering), -1 for none.
    int alert = -1;
    // The host had chosen a cipher: its hello had arrived.
    bool cipherChosen = false;
    // The handshake had completed (a TLS 1.3 host checks the client
    // certificate after that).
    bool encrypted = false;
    bool clientCertificateSent = false;
    // A local file could not be used: the text says which and why.
    std::string setupProblem;
    // The library's own words.
    std::string libraryText;
};

}  // namespace kestrel
