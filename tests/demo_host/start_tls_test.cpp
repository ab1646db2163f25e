#include "demo_host/start_tls.h"

#include <gtest/gtest.h>

#include "demo_host/demo_session.h"
#include "host_harness.h"

namespace kestrel::demo_host {
namespace {

using test::Bytes;
using Outcome = StartTlsOffer::Outcome;

constexpr uint8_t kStls = kOptionStartTls;
const Bytes kWillStls = {kIac, kWill, kStls};
const Bytes kFollowsBytes = {kIac, kSb, kStls, kStartTlsFollows, kIac, kSe};
// The start of a TLS ClientHello record.
const Bytes kHello = {0x16, 0x03, 0x01, 0x00, 0xF4, 0x01};

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Everything an offer gives back after reading the client's bytes.
struct Result {
    Outcome outcome;
    Bytes output;
    Bytes remainder;
    std::vector<std::string> log;

    bool operator==(const Result&) const = default;
};

void PrintTo(const Result& r, std::ostream* os) {
    *os << "outcome " << static_cast<int>(r.outcome) << ", output " << r.output.size()
        << " bytes, remainder " << r.remainder.size() << " bytes, log:";
    for (const std::string& line : r.log) {
        *os << " [" << line << "]";
    }
}

// Feeds CLIENT to a started offer in pieces that end before each of CUTS.
Result run(const Bytes& client, const std::vector<size_t>& cuts = {}) {
    StartTlsOffer offer;
    offer.start();
    Result result{Outcome::Waiting, offer.takeOutput(), {}, offer.takeLog()};
    size_t from = 0;
    auto feed = [&](size_t to) {
        result.outcome = offer.receive({client.data() + from, to - from});
        const Bytes out = offer.takeOutput();
        result.output.insert(result.output.end(), out.begin(), out.end());
        const Bytes rest = offer.takeRemainder();
        result.remainder.insert(result.remainder.end(), rest.begin(), rest.end());
        for (std::string& line : offer.takeLog()) {
            result.log.push_back(std::move(line));
        }
        from = to;
    };
    for (const size_t cut : cuts) {
        feed(cut);
    }
    feed(client.size());
    return result;
}

TEST(StartTlsOffer, OffersTheOptionAndWaitsSilently) {
    const Result result = run({});
    EXPECT_EQ(result.outcome, Outcome::Waiting);
    EXPECT_EQ(result.output, (Bytes{kIac, kDo, kStls}));
    EXPECT_EQ(result.log, (std::vector<std::string>{"starttls offered"}));
}

TEST(StartTlsOffer, WillIsAnsweredWithFollowsAndNothingElse) {
    const Result result = run(kWillStls);
    EXPECT_EQ(result.outcome, Outcome::Waiting);
    EXPECT_EQ(result.output, Bytes({kIac, kDo, kStls}) + kFollowsBytes);
    EXPECT_TRUE(result.remainder.empty());
}

TEST(StartTlsOffer, ClientFollowsStartsTlsAndHandsOverWhatCameWithIt) {
    const Result result = run(kWillStls + kFollowsBytes + kHello);
    EXPECT_EQ(result.outcome, Outcome::Tls);
    EXPECT_EQ(result.remainder, kHello);
    EXPECT_EQ(result.log.back(), "starttls follows, starting the tls handshake");

    // Bytes that come later belong to TLS too.
    StartTlsOffer offer;
    offer.start();
    offer.receive(kWillStls + kFollowsBytes);
    EXPECT_TRUE(offer.takeRemainder().empty());
    EXPECT_EQ(offer.receive(kHello), Outcome::Tls);
    EXPECT_EQ(offer.takeRemainder(), kHello);
}

TEST(StartTlsOffer, AnswersOtherThanWillGoOnInClearWithTheirBytesHandedOver) {
    struct Case {
        const char* name;
        Bytes client;
        Bytes remainder;
        std::string log;
    };
    const std::vector<Case> cases = {
        {"WONT, then the client's own offers",
         {kIac, kWont, kStls, kIac, kWill, kOptionTerminalType},
         {kIac, kWill, kOptionTerminalType},
         "starttls refused, going on in clear"},
        {"a terminal that does not know the option and offers its type",
         {kIac, kWill, kOptionTerminalType},
         {kIac, kWill, kOptionTerminalType},
         "starttls not answered (client sent ff fb 18), going on in clear"},
        {"DONT is no answer to DO",
         {kIac, kDont, kStls},
         {kIac, kDont, kStls},
         "starttls not answered (client sent ff fe), going on in clear"},
        {"plain text",
         {'h', 'i'},
         {'h', 'i'},
         "starttls not answered (client sent 68), going on in clear"},
        {"a doubled IAC",
         {kIac, kIac},
         {kIac, kIac},
         "starttls not answered (client sent ff ff), going on in clear"},
        {"a TLS handshake without asking", kHello, kHello,
         "starttls not answered (client sent 16), going on in clear"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result result = run(c.client);
        EXPECT_EQ(result.outcome, Outcome::Clear);
        EXPECT_EQ(result.output, (Bytes{kIac, kDo, kStls}));  // nothing after the offer
        EXPECT_EQ(result.remainder, c.remainder);
        EXPECT_EQ(result.log.back(), c.log);
    }
}

TEST(StartTlsOffer, AnythingButFollowsAfterWillBreaksTheConnection) {
    for (const Bytes& after : {Bytes{kIac, kWont, kStls}, Bytes{kIac, kSb, kStls, 2, kIac, kSe},
                               kHello, Bytes{kIac, kSb, kStls, kStartTlsFollows, kIac, kIac}}) {
        const Result result = run(kWillStls + after);
        EXPECT_EQ(result.outcome, Outcome::Broken);
        EXPECT_EQ(result.output, Bytes({kIac, kDo, kStls}) + kFollowsBytes);
    }
    EXPECT_EQ(run(kWillStls + kHello).log.back(),
              "client sent 16 in place of starttls FOLLOWS; closing");
}

TEST(StartTlsOffer, TheOutcomeDoesNotDependOnHowTheBytesAreCut) {
    const std::vector<Bytes> inputs = {
        kWillStls + kFollowsBytes + kHello,
        Bytes{kIac, kWont, kStls, kIac, kWill, kOptionTerminalType},
        Bytes{kIac, kWill, kOptionTerminalType, kIac, kWill, kOptionBinary},
        kWillStls + Bytes{kIac, kSb, kStls, kStartTlsFollows, kIac, 0x00},
        Bytes{kIac, kWont, kIac, kWill, kStls},
    };
    for (const Bytes& input : inputs) {
        const Result whole = run(input);
        std::vector<size_t> everyByte;
        for (size_t cut = 1; cut < input.size(); ++cut) {
            EXPECT_EQ(run(input, {cut}), whole) << "cut at " << cut;
            everyByte.push_back(cut);
        }
        EXPECT_EQ(run(input, everyByte), whole) << "byte by byte";
    }
}

// With Clear, the bytes handed over start the usual negotiation, as they
// would on a host that never offered TLS.
TEST(StartTlsOffer, ClearRemainderDrivesAFreshSession) {
    StartTlsOffer offer;
    offer.start();
    offer.takeOutput();
    ASSERT_EQ(offer.receive(Bytes{kIac, kWont, kStls, kIac, kWill, kOptionTerminalType}),
              Outcome::Clear);
    DemoSession session;
    const DemoSession::Clock::time_point now{};
    session.start(now);
    session.receive(offer.takeRemainder(), now);
    EXPECT_EQ(session.takeOutput(), (Bytes{kIac, kDo, kOptionTerminalType, kIac, kSb,
                                           kOptionTerminalType, kTerminalTypeSend, kIac, kSe}));
}

}  // namespace
}  // namespace kestrel::demo_host
