// TLS in the session: where the handshake starts, what waits for it, how a
// certificate is judged, and how a failure ends the session.
#include <gtest/gtest.h>

#include "net/session.h"
#include "support/session_parts.h"

namespace kestrel {
namespace {

using test_support::RecordingTransport;
using test_support::RecordingUi;
using Calls = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

const std::string kFingerprint =
    "18:66:37:A1:F6:61:85:BD:65:02:89:75:0E:31:73:E6:CA:5C:D4:DC:8A:B4:38:61:EE:D1:CA:29:8F:6E:"
    "2E:98";

TlsHandshake handshakeFor(std::vector<std::string> names,
                          std::vector<CertificateProblem> problems = {}) {
    TlsHandshake handshake;
    handshake.version = "TLS 1.3";
    handshake.cipher = "TLS_AES_256_GCM_SHA384";
    handshake.certificate.subject = "CN=mvs";
    handshake.certificate.issuer = "CN=Test CA";
    handshake.certificate.names = std::move(names);
    handshake.certificate.fingerprint = kFingerprint;
    handshake.problems = std::move(problems);
    return handshake;
}

// A session on a recording transport, connected to "mvs" with TLS on.
struct Rig : test_support::SessionParts {
    Rig() {
        settings.host_name = "mvs";
        settings.tls = 1;
    }
    Calls calls(std::vector<std::string>& recorded) {
        Calls taken;
        for (const std::string& call : recorded) {
            if (call.rfind("repaint", 0) != 0 && call.rfind("start timer 4", 0) != 0 &&
                call.rfind("start timer 8", 0) != 0 && call.rfind("title", 0) != 0) {
                taken.push_back(call);
            }
        }
        recorded.clear();
        return taken;
    }
    Calls uiCalls() { return calls(ui.calls); }
    Calls transportCalls() { return calls(transport.calls); }
    void receive(const Bytes& bytes) { session.onData(bytes.data(), bytes.size()); }
    void connectWithHandshakeRunning() {
        session.connect("mvs", 992);
        session.onConnected();
        uiCalls();
        transportCalls();
    }
};

class SessionTlsTest : public ::testing::Test, public Rig {};

TEST_F(SessionTlsTest, HandshakeStartsOnConnectAndOutputWaitsForTheAcceptedCertificate) {
    settings.tls_cafile = "ca.pem";
    session.connect("mvs", 992);
    session.onConnected();
    EXPECT_EQ(transportCalls(), (Calls{"open mvs 992", "starttls mvs min 1.2 ca ca.pem"}));
    EXPECT_EQ(uiCalls(), (Calls{"start timer 1 2000", "start timer 16 30000"}));
    EXPECT_TRUE(session.tlsHandshaking());
    EXPECT_EQ(session.state(), ConnectionState::Online);

    const Bytes keys = {0x7D, 0x40, 0x40};
    session.send(keys.data(), keys.size(), false);
    EXPECT_TRUE(transportCalls().empty());

    session.onTlsHandshake(handshakeFor({"mvs"}));
    EXPECT_EQ(transportCalls(), (Calls{"releasetls", "write 7D4040"}));
    EXPECT_EQ(uiCalls(), Calls{"stop timer 16"});
    EXPECT_EQ(session.state(), ConnectionState::OnlineTls);
    EXPECT_STREQ(connectionStateText(session.state()), "ONLINE-TLS");
    ASSERT_TRUE(session.tls());
    EXPECT_EQ(session.tls()->verification, "verified");
    EXPECT_EQ(session.tls()->handshake.cipher, "TLS_AES_256_GCM_SHA384");

    // A late tick of the handshake timer does nothing.
    session.onTimer(timer::TlsHandshake);
    EXPECT_TRUE(session.connected());
    session.disconnectCommand();
    EXPECT_FALSE(session.tls());
}

TEST_F(SessionTlsTest, HandshakeStartsAfterTheProxyStep) {
    settings.proxy_enable = 1;
    settings.host_name = "10.1.2.3";
    session.connect("10.1.2.3", 992);
    session.onConnected();
    session.onTimer(timer::ProxyLogin);
    transportCalls();
    receive({0x00, 0x5A, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(transportCalls(), Calls{"starttls 10.1.2.3 min 1.2"});

    session.disconnectCommand();
    settings.proxy_socks_enable = 0;
    settings.host_name = "h";
    settings.port = 992;
    session.connect("h", 992);
    session.onConnected();
    session.onTimer(timer::ProxyLogin);
    // The scripted login goes in clear; the handshake follows it.
    EXPECT_EQ(transportCalls(), (Calls{"close", "open proxy.example.com 1080",
                                       "write 68203939320D0A", "starttls h min 1.2"}));
}

TEST_F(SessionTlsTest, HostOfferOfStartTlsIsTakenOrRefusedAsTheSettingsSay) {
    settings.tls = 0;
    settings.show_negotiation = 1;
    struct Case {
        int starttls;
        int ssl;
        std::string reply;
    };
    for (const Case& c : {Case{1, 0, "write FFFB2E"}, Case{0, 0, "write FFFC2E"}, Case{1, 1, ""}}) {
        settings.starttls = c.starttls;
        settings.ssl = c.ssl;
        session.connect("mvs", 23);
        session.onConnected();
        transportCalls();
        receive({0xFF, 0xFD, 0x2E});
        const Calls sent = transportCalls();
        if (c.ssl) {
            // Over SSL 3.0 the bytes are records: nothing is answered in clear.
            EXPECT_TRUE(sent.empty());
        } else {
            EXPECT_EQ(sent, Calls{c.reply}) << c.starttls;
        }
        session.disconnectCommand();
    }
}

TEST_F(SessionTlsTest, StartTlsFollowsStartsTheHandshakeAndNegotiationAnew) {
    settings.tls = 0;
    settings.show_negotiation = 1;
    session.connect("mvs", 23);
    session.onConnected();
    receive({0xFF, 0xFD, 0x18, 0xFF, 0xFD, 0x2E});
    transportCalls();
    // What follows the host's FOLLOWS in the same read is not telnet.
    receive({0xFF, 0xFA, 0x2E, 0x01, 0xFF, 0xF0, 0xFF, 0xFD, 0x19});
    EXPECT_EQ(transportCalls(), (Calls{"write FFFA2E01FFF0", "starttls mvs min 1.2"}));
    EXPECT_FALSE(session.recordMode());
    // The trace shows the host's offer and the answers.
    const std::vector<std::string> trace = {
        "HOST: IAC DO TN_START_TLS", "CLIENT: IAC  WILL TN_START_TLS",
        "HOST: IAC SB TN_START_TLS 01 SE", "CLIENT: IAC SB TN_START_TLS FOLLOWS IAC SE"};
    for (size_t i = 0; i < trace.size(); ++i) {
        EXPECT_EQ(image.rowText(int(i) + 3).substr(0, trace[i].size()), trace[i]);
    }

    session.onTlsHandshake(handshakeFor({"mvs"}));
    transportCalls();
    // Inside TLS the negotiation starts from scratch: the terminal type is
    // answered again.
    receive({0xFF, 0xFD, 0x18});
    EXPECT_EQ(transportCalls(), Calls{"write FFFB18"});
    EXPECT_EQ(session.state(), ConnectionState::OnlineTls);
    // The host cannot start TLS a second time.
    receive({0xFF, 0xFD, 0x2E});
    EXPECT_EQ(transportCalls(), Calls{"write FFFC2E"});
}

TEST_F(SessionTlsTest, CertificateThatDoesNotVerifyIsAcceptedOnlyAsTheUserSays) {
    const TlsHandshake selfSigned = handshakeFor({"mvs"}, {CertificateProblem::SelfSigned});
    const std::string why = ": The certificate is self-signed: no authority vouches for it.";
    struct Case {
        const char* name;
        std::function<void(Rig&)> arrange;
        std::string question;      // the question asked, if any
        std::string verification;  // empty: the session ends
    };
    const Case cases[] = {
        {"verify off", [](Rig& t) { t.settings.tls_verify = 0; }, "",
         "not checked (tls_verify 0)" + why},
        {"trusted for the run", [](Rig& t) { t.session.trustForRun(kFingerprint); }, "",
         "trusted for this run by its fingerprint" + why},
        {"trusted before", [](Rig& t) { t.settings.tls_trust = "mvs:992=" + kFingerprint; }, "",
         "trusted always by the user" + why},
        {"another trusted before",
         [](Rig& t) {
             t.settings.tls_trust = "mvs:992=" + std::string(64, 'A');
             t.ui.trustAnswer = TrustAnswer::Cancel;
         },
         "trust question mvs:992 changed", ""},
        {"connect this time", [](Rig& t) { t.ui.trustAnswer = TrustAnswer::ConnectOnce; },
         "trust question mvs:992", "accepted this time by the user" + why},
        {"always", [](Rig& t) { t.ui.trustAnswer = TrustAnswer::AlwaysTrust; },
         "trust question mvs:992", "trusted always by the user" + why},
        {"cancel", [](Rig& t) { t.ui.trustAnswer = TrustAnswer::Cancel; }, "trust question mvs:992",
         ""},
    };
    for (const Case& c : cases) {
        Rig t;
        c.arrange(t);
        t.connectWithHandshakeRunning();
        t.session.onTlsHandshake(selfSigned);
        Calls expected = {"stop timer 16"};
        if (!c.question.empty()) {
            expected.push_back(c.question);
        }
        EXPECT_EQ(t.uiCalls(), expected) << c.name;
        if (c.verification.empty()) {
            EXPECT_EQ(t.transportCalls(), Calls{"close"}) << c.name;
            EXPECT_FALSE(t.session.connected()) << c.name;
        } else {
            EXPECT_EQ(t.transportCalls(), Calls{"releasetls"}) << c.name;
            ASSERT_TRUE(t.session.tls()) << c.name;
            EXPECT_EQ(t.session.tls()->verification, c.verification) << c.name;
        }
    }
}

TEST_F(SessionTlsTest, AlwaysTrustIsStoredAndTheQuestionCarriesTheDiagnosis) {
    settings.tls_trust = "other:23=AB";
    ui.trustAnswer = TrustAnswer::AlwaysTrust;
    connectWithHandshakeRunning();
    session.onTlsHandshake(handshakeFor({"other.example"}));
    EXPECT_EQ(settings.tls_trust, "other:23=AB mvs:992=" + kFingerprint);
    const TrustQuestion& question = ui.lastTrustQuestion;
    EXPECT_EQ(question.reasons,
              std::vector<std::string>{"The certificate does not carry the name mvs; it carries: "
                                       "other.example."});
    EXPECT_EQ(question.certificate.fingerprint, kFingerprint);
    EXPECT_NE(question.diagnosis.find("tls_accept_name"), std::string::npos);

    // With the name to accept set, the same certificate verifies.
    session.disconnectCommand();
    settings.tls_accept_name = "other.example";
    connectWithHandshakeRunning();
    session.onTlsHandshake(handshakeFor({"other.example"}));
    EXPECT_EQ(uiCalls(), Calls{"stop timer 16"});
    EXPECT_EQ(session.tls()->verification, "verified");
}

TEST_F(SessionTlsTest, FailedOrStalledHandshakeEndsTheSessionWithItsDiagnosis) {
    settings.autoreconnect = 1;  // a failed handshake is not retried
    connectWithHandshakeRunning();
    TlsFailureFacts facts;
    facts.hostClosed = true;
    session.onTlsFailed(facts);
    EXPECT_EQ(uiCalls(), (Calls{"stop timer 16",
                                "text TLS failed: mvs port 992 does not speak TLS (it closed the "
                                "connection without a TLS answer). Secure TN3270 is usually on "
                                "port 992: check the port, or choose \"No encryption\" in "
                                "Connect - Advanced."}));
    EXPECT_EQ(transportCalls(), Calls{"close"});
    EXPECT_FALSE(session.connected());

    connectWithHandshakeRunning();
    session.onTimer(timer::TlsHandshake);
    const Calls calls = uiCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "stop timer 16");
    EXPECT_EQ(calls[1].rfind("text TLS failed: mvs port 992 did not complete the TLS handshake "
                             "within 30 seconds.",
                             0),
              0u);
    EXPECT_FALSE(session.connected());

    // A TLS 1.3 host judges the client certificate after the handshake: its
    // alert ends an encrypted session with the diagnosis, not as a lost one.
    connectWithHandshakeRunning();
    session.onTlsHandshake(handshakeFor({"mvs"}));
    uiCalls();
    TlsFailureFacts required;
    required.alert = 116;
    required.encrypted = true;
    required.cipherChosen = true;
    session.onTlsFailed(required);
    EXPECT_EQ(uiCalls(), (Calls{"text TLS failed: mvs requires a client certificate. Set your "
                                "certificate and its key (PEM files) in TLS Settings."}));
    EXPECT_FALSE(session.connected());
}

}  // namespace
}  // namespace kestrel
