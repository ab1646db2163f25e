// The Qt-free parts of TLS: the certificate's names, the trust list, and what
// a failed handshake is taken to mean and told as.
#include <gtest/gtest.h>

#include "net/certificate_name.h"
#include "net/tls_diagnosis.h"
#include "net/tls_trust.h"

namespace kestrel {
namespace {

TEST(CertificateNameTest, NamesMatchAsRfc6125Says) {
    struct Case {
        std::vector<std::string> names;
        std::string host;
        bool carried;
    };
    const Case cases[] = {
        {{"mvs.example.com"}, "MVS.Example.COM", true},
        {{"mvs.example.com."}, "mvs.example.com", true},
        {{"*.example.com"}, "mvs.example.com", true},
        {{"*.example.com"}, "example.com", false},
        {{"*.example.com"}, "a.mvs.example.com", false},
        {{"*.com"}, "example.com", false},
        {{"mvs*.example.com"}, "mvs1.example.com", false},
        {{"other.example", "mvs.example.com"}, "mvs.example.com", true},
        {{"127.0.0.1"}, "127.0.0.1", true},
        {{"127.0.0.1"}, "127.0.0.2", false},
        {{"::1"}, "0:0:0:0:0:0:0:1", true},
        // An address is never matched by a DNS name, nor the reverse.
        {{"*.0.0.1"}, "127.0.0.1", false},
        {{"127.0.0.1"}, "localhost", false},
        {{}, "localhost", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(certificateCarriesName(c.names, c.host), c.carried) << c.host;
    }
    EXPECT_TRUE(isIpAddress("10.1.2.3"));
    EXPECT_TRUE(isIpAddress("fe80::1"));
    EXPECT_FALSE(isIpAddress("mvs.example.com"));
}

const std::string kFingerprint =
    "18:66:37:A1:F6:61:85:BD:65:02:89:75:0E:31:73:E6:CA:5C:D4:DC:8A:B4:38:61:EE:D1:CA:29:8F:6E:"
    "2E:98";

TEST(TlsTrustTest, FingerprintsAreReadWithOrWithoutColonsInEitherCase) {
    EXPECT_EQ(normalizedFingerprint(kFingerprint), kFingerprint);
    EXPECT_EQ(
        normalizedFingerprint("186637a1f66185bd650289750e3173e6ca5cd4dc8ab43861eed1ca298f6e2e98"),
        kFingerprint);
    EXPECT_FALSE(normalizedFingerprint("18:66"));                   // too short
    EXPECT_FALSE(normalizedFingerprint(kFingerprint + ":00"));      // too long
    EXPECT_FALSE(normalizedFingerprint("sha256 " + kFingerprint));  // not hex
}

TEST(TlsTrustTest, OneFingerprintPerHostAndPortReplacedWhenTrustedAgain) {
    std::string list = withTrustedFingerprint("", "mvs", 992, kFingerprint);
    EXPECT_EQ(list, "mvs:992=" + kFingerprint);
    list = withTrustedFingerprint(list, "other", 23, "AA");
    list = withTrustedFingerprint(list, "MVS", 992, "BB");
    EXPECT_EQ(list, "other:23=AA MVS:992=BB");
    EXPECT_EQ(trustedFingerprint("mvs:992=" + kFingerprint, "MVS", 992), kFingerprint);
    EXPECT_FALSE(trustedFingerprint("mvs:992=" + kFingerprint, "mvs", 9921));
    EXPECT_FALSE(trustedFingerprint("mvs:9922=" + kFingerprint, "mvs", 992));
    EXPECT_FALSE(trustedFingerprint("mvs:992=garbage", "mvs", 992));
}

TEST(TlsDiagnosisTest, FailuresAreClassifiedByAlertHelloAndLibraryWords) {
    using K = TlsFailureKind;
    struct Case {
        TlsFailureFacts facts;
        K kind;
    };
    const auto facts = [](int alert, bool cipher, bool certificate, std::string text = "",
                          bool closed = false) {
        TlsFailureFacts f;
        f.alert = alert;
        f.cipherChosen = cipher;
        f.clientCertificateSent = certificate;
        f.libraryText = text;
        f.hostClosed = closed;
        return f;
    };
    TlsFailureFacts setup;
    setup.setupProblem = "cannot read the client key k.pem";
    const Case cases[] = {
        {facts(-1, false, false, "", true), K::NotTls},
        {facts(-1, false, false, "error:0A00010B:SSL routines::wrong version number"), K::NotTls},
        {facts(-1, false, false, "unsupported protocol"), K::NoCommonVersion},
        {facts(70, false, false), K::NoCommonVersion},
        {facts(71, false, false), K::NoCommonCipher},
        // handshake_failure before the host's hello: the ciphers; after it,
        // the client certificate.
        {facts(40, false, false), K::NoCommonCipher},
        {facts(40, true, false), K::ClientCertificateRequired},
        {facts(40, true, true), K::ClientCertificateRefused},
        {facts(116, true, false), K::ClientCertificateRequired},
        {facts(48, true, true), K::ClientCertificateRefused},
        {facts(42, true, true), K::ClientCertificateRefused},
        {facts(80, true, false, "internal error"), K::Other},
        {setup, K::Setup},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(classifyTlsFailure(c.facts), c.kind)
            << c.facts.alert << " " << c.facts.libraryText;
    }
}

TEST(TlsDiagnosisTest, MessagesNameTheCauseAndWhatToDo) {
    const TlsContext context{"mvs.example.com", 992, "1.2", "/home/u/me.pem"};
    TlsFailureFacts closed;
    closed.hostClosed = true;
    EXPECT_EQ(tlsFailureMessage(closed, context),
              "TLS failed: mvs.example.com port 992 does not speak TLS (it closed the connection "
              "without a TLS answer). Secure TN3270 is usually on port 992: check the port, or "
              "choose \"No encryption\" in Connect - Advanced.");
    TlsFailureFacts version;
    version.alert = 70;
    EXPECT_EQ(tlsFailureMessage(version, context),
              "TLS failed: mvs.example.com has no TLS version in common with Kestrel, which "
              "tried TLS 1.2 and TLS 1.3. If the host speaks only an older version, set the "
              "lowest TLS version to 1.0 or 1.1 in TLS Settings.");
    TlsFailureFacts refused;
    refused.alert = 48;
    refused.cipherChosen = true;
    refused.clientCertificateSent = true;
    EXPECT_EQ(tlsFailureMessage(refused, context),
              "TLS failed: mvs.example.com refused the client certificate /home/u/me.pem (unknown "
              "CA). Ask the host's administrator whether it accepts this certificate and the "
              "authority that issued it.");
    EXPECT_EQ(tlsTimeoutMessage(context, 30),
              "TLS failed: mvs.example.com port 992 did not complete the TLS handshake within 30 "
              "seconds. The host may not speak TLS on that port (secure TN3270 is usually on "
              "port 992), or a firewall holds the connection.");
    EXPECT_EQ(tlsVersionsTried("1.0"), "TLS 1.0, TLS 1.1, TLS 1.2 and TLS 1.3");
    EXPECT_EQ(tlsVersionsTried("1.3"), "TLS 1.3");
    EXPECT_EQ(tlsVersionsTried("garbage"), "TLS 1.2 and TLS 1.3");
}

TEST(TlsDiagnosisTest, CertificateReasonsGiveDatesIssuerAndNames) {
    TlsHandshake handshake;
    handshake.certificate.issuer = "CN=Some CA";
    handshake.certificate.notBefore = "2020-01-01 00:00:00 UTC";
    handshake.certificate.notAfter = "2021-01-01 00:00:00 UTC";
    handshake.certificate.names = {"other.example", "10.0.0.1"};
    handshake.certificate.fingerprint = kFingerprint;
    handshake.problems = {CertificateProblem::Expired, CertificateProblem::UnknownIssuer};
    const auto reasons = certificateReasons(handshake, "mvs", false);
    EXPECT_EQ(reasons,
              (std::vector<std::string>{
                  "The certificate expired on 2021-01-01 00:00:00 UTC (it was valid from "
                  "2020-01-01 00:00:00 UTC).",
                  "The certificate was issued by CN=Some CA, an authority this computer does not "
                  "trust.",
                  "The certificate does not carry the name mvs; it carries: other.example, "
                  "10.0.0.1."}));
    TrustQuestion question;
    question.host = "mvs";
    question.port = 992;
    question.certificate = handshake.certificate;
    question.reasons = reasons;
    question.changed = true;
    EXPECT_EQ(untrustedCertificateDiagnosis(question, handshake, false),
              "TLS failed: the certificate of mvs:992 is not trusted. It differs from the "
              "certificate trusted for mvs:992 before. " +
                  reasons[0] + " " + reasons[1] + " " + reasons[2] +
                  " Ask the host's administrator to renew it. Add the authority that issued it "
                  "to the trusted authorities (tls_cafile). If it is the host's own certificate "
                  "under another name, set that name as the certificate name to accept "
                  "(tls_accept_name). To connect all the same, check its SHA-256 fingerprint " +
                  kFingerprint + " with the host's administrator and trust it.");
}

}  // namespace
}  // namespace kestrel
