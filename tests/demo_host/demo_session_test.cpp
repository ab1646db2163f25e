/*
 * These tests drive a DemoSession through whole conversations as raw bytes. The fixture feeds
 * client bytes through receive, drains host output with takeOutput, and applies each framed record
 * to a TestScreen, so assertions read panels as a terminal would show them. The helpers build on
 * one another: negotiate exchanges the terminal type, connect continues through the end-of-record
 * and binary options, the Read Partition Query and its reply, and logOn submits the logon panel.
 * Both clocks are supplied by the test, a fixed function for the time of day and a time_point
 * passed to start, receive and tick, so the query-reply wait is tested without sleeping.
 */
#include "demo_host/demo_session.h"

#include <gtest/gtest.h>

#include <optional>

#include "demo_host/inbound_record.h"
#include "demo_host/panels.h"
#include "host_harness.h"

namespace kestrel::demo_host {
namespace {

using test::Bytes;
using test::framed;
using test::readModified;
using test::recordsIn;
using test::TestScreen;

constexpr uint8_t kTtype = kOptionTerminalType;
constexpr uint8_t kEorOption = kOptionEndOfRecord;
constexpr uint8_t kBin = kOptionBinary;
// A fixed time of day makes the status panel's time line predictable.
constexpr std::time_t kNoon = 1700049600;  // 2023-11-15 12:00:00 UTC

Bytes ascii(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

class DemoSessionTest : public ::testing::Test {
  protected:
    using Clock = DemoSession::Clock;

    DemoSession session{[] { return kNoon; }};
    Clock::time_point now{};
    TestScreen screen;

    // takeOutput drains, so the result holds only what these bytes produced.
    Bytes send(const Bytes& bytes) {
        session.receive(bytes, now);
        return session.takeOutput();
    }

    // Negotiates as a terminal of TYPE would; returns the last host output.
    Bytes negotiate(std::string_view type) {
        session.start(now);
        // Start alone makes the host ask the client to use the terminal-type option.
        EXPECT_EQ(session.takeOutput(), (Bytes{0xFF, kDo, kTtype}));
        // The client's agreement makes the host request the type with a subnegotiation SEND (1),
        // closed by IAC SE.
        EXPECT_EQ(send({0xFF, kWill, kTtype}), (Bytes{0xFF, kSb, kTtype, 1, 0xFF, kSe}));
        // The reply uses IS (0) followed by the type name and IAC SE.
        Bytes is = {0xFF, kSb, kTtype, 0};
        const Bytes name = ascii(type);
        is.insert(is.end(), name.begin(), name.end());
        is.insert(is.end(), {0xFF, kSe});
        return send(is);
    }

    // Negotiation up to the Read Partition Query, then the query reply; the
    // logon panel is applied to the screen.
    void connect(std::string_view type = "IBM-3278-2-E") {
        // A supported type makes the host ask for and offer end of record and binary in both
        // directions, all in one output.
        ASSERT_EQ(negotiate(type), (Bytes{0xFF, kDo, kEorOption, 0xFF, kWill, kEorOption, 0xFF, kDo,
                                          kBin, 0xFF, kWill, kBin}));
        // Agreeing to all but DO BINARY produces nothing: the host waits for the last answer.
        EXPECT_TRUE(
            send({0xFF, kWill, kEorOption, 0xFF, kDo, kEorOption, 0xFF, kWill, kBin}).empty());
        // The last answer completes negotiation; the host sends the query as a framed record and
        // starts the reply deadline.
        EXPECT_EQ(send({0xFF, kDo, kBin}), framed(readPartitionQuery()));
        ASSERT_TRUE(session.deadline().has_value());
        // This is an eleven-byte reply; the status panel later reports it as 11 bytes with an 80 x
        // 24 usable area.
        const Bytes usableArea = {0x88, 0x00, 0x0A, 0x81, 0x81, 0x01, 0x00, 0x00, 0x50, 0x00, 0x18};
        show(send(framed(usableArea)));
        // The reply clears the deadline, so a later tick has nothing to do.
        EXPECT_FALSE(session.deadline().has_value());
    }

    // Applies the single record in OUTPUT to the screen.
    void show(const Bytes& output) {
        // The helper fails when the output holds no record or more than one, so each press must
        // produce exactly one screen update.
        const auto records = recordsIn(output);
        ASSERT_EQ(records.size(), 1u);
        ASSERT_TRUE(screen.apply(records[0]));
    }

    void press(const Bytes& record) { show(send(framed(record))); }

    void logOn() {
        connect();
        press(readModified(kAidEnter, kPasswordAddress,
                           {{kUseridAddress, "ibmuser"}, {kPasswordAddress, "demo"}}));
        ASSERT_TRUE(screen.contains("MAIN MENU"));
    }

    // The message row depends on the screen height; on 32 rows it is row 30, as the model-3 test
    // shows.
    std::string message() const { return screen.textAt(messageRow(screen.rows()), 1); }
    Panel panel() const { return session.dialog()->panel(); }
};

TEST_F(DemoSessionTest, LogonPanelHasItsFieldsWhereTheyAreSaid) {
    connect();
    EXPECT_EQ(screen.command(), 0xF5);
    EXPECT_EQ(screen.textAt(0, 1), "KESTREL DEMO HOST - LOGON");
    EXPECT_EQ(screen.colour(0), kTurquoise);
    EXPECT_EQ(screen.textAt(4, 1), "USERID   ===>");
    EXPECT_EQ(screen.textAt(5, 1), "PASSWORD ===>");
    EXPECT_EQ(screen.attribute(kUseridAddress - 1), 0x00);    // unprotected
    EXPECT_EQ(screen.attribute(kPasswordAddress - 1), 0x0C);  // unprotected, non-display
    EXPECT_EQ(screen.attribute(kUseridAddress + 8), 0x30);    // autoskip ends the field
    EXPECT_EQ(screen.attribute(kPasswordAddress + 8), 0x30);
    EXPECT_EQ(screen.cursor(), kUseridAddress);
    // The word in colour, and the attribute reset after it.
    const int demo = 7 * 80 + 1 + static_cast<int>(screen.textAt(7, 1).find("DEMO"));
    EXPECT_EQ(screen.colour(demo), kYellow);
    EXPECT_EQ(screen.colour(demo + 4), 0);
    EXPECT_EQ(screen.textAt(23, 1), "ENTER=LOGON");
}

TEST_F(DemoSessionTest, WrongPasswordRedrawsLogonWithMessageRightOneShowsMenu) {
    connect();
    // A wrong password redraws the whole logon panel with the message and the cursor back in the
    // userid field.
    press(readModified(kAidEnter, kPasswordAddress + 5,
                       {{kUseridAddress, "ibmuser"}, {kPasswordAddress, "secret"}}));
    EXPECT_EQ(screen.command(), 0xF5);
    EXPECT_EQ(message(), "INVALID PASSWORD");
    EXPECT_EQ(panel(), Panel::Logon);
    EXPECT_EQ(screen.cursor(), kUseridAddress);

    // No userid at all.
    press(readModified(kAidEnter, kPasswordAddress, {{kPasswordAddress, "DEMO"}}));
    EXPECT_EQ(message(), "ENTER A USERID");

    // Password in any case, its field addressed in 14 bits.
    press(readModified(kAidEnter, kPasswordAddress + 4,
                       {{kUseridAddress, " ibmuser"}, {kPasswordAddress, "DeMo", true}}));
    EXPECT_EQ(panel(), Panel::Menu);
    EXPECT_EQ(screen.textAt(0, 1), "KESTREL DEMO HOST - MAIN MENU");
    EXPECT_EQ(screen.textAt(2, 1), "LOGGED ON AS ibmuser");
    EXPECT_EQ(screen.textAt(8, 1), "OPTION ===>");
    EXPECT_EQ(screen.attribute(kOptionAddress - 1), 0x10);  // unprotected numeric
    EXPECT_EQ(screen.cursor(), kOptionAddress);
    EXPECT_EQ(message(), "");
}

TEST_F(DemoSessionTest, MenuOptionsLeadToTheirPanels) {
    logOn();
    // 9 is not a menu option.
    press(readModified(kAidEnter, kOptionAddress + 1, {{kOptionAddress, "9"}}));
    EXPECT_EQ(screen.command(), 0xF1);  // only the message line changes
    EXPECT_EQ(message(), "INVALID OPTION");
    EXPECT_EQ(screen.textAt(2, 1), "LOGGED ON AS ibmuser");
    EXPECT_EQ(panel(), Panel::Menu);

    press(readModified(kAidEnter, kOptionAddress + 1, {{kOptionAddress, "2"}}));
    EXPECT_EQ(screen.textAt(0, 1), "KESTREL DEMO HOST - STATUS");
    EXPECT_EQ(screen.textAt(2, 1), "USERID        ibmuser");
    EXPECT_EQ(screen.textAt(3, 1), "TERMINAL      IBM-3278-2-E");
    // The byte count is that of the usable-area reply sent in connect.
    EXPECT_EQ(screen.textAt(5, 1), "QUERY REPLY   11 BYTES, USABLE AREA 80 X 24");
    EXPECT_EQ(screen.textAt(6, 1), "TIME (UTC)    2023-11-15 12:00:00");
    press(readModified(kAidPf3, 0, {}));
    EXPECT_EQ(panel(), Panel::Menu);

    // The leading space in " 1" is accepted as option 1.
    press(readModified(kAidEnter, kOptionAddress + 1, {{kOptionAddress, " 1"}}));
    EXPECT_EQ(screen.textAt(0, 1), "KESTREL DEMO HOST - ECHO");
    EXPECT_EQ(screen.cursor(), kEchoAddress);

    press(readModified(kAidPf3, 0, {}));
    press(readModified(kAidEnter, kOptionAddress + 1, {{kOptionAddress, "3"}}));
    // Option 3 ends the session after sending its goodbye panel.
    EXPECT_EQ(screen.textAt(2, 1), "GOODBYE, ibmuser. YOUR SESSION HAS ENDED.");
    EXPECT_TRUE(session.finished());
}

TEST_F(DemoSessionTest, EchoShowsTheTextAndPf3GoesBackToMenuThenLogon) {
    logOn();
    press(readModified(kAidEnter, kOptionAddress + 1, {{kOptionAddress, "1"}}));
    press(readModified(kAidEnter, kEchoAddress + 11, {{kEchoAddress, "HELLO, WORLD"}}));
    EXPECT_EQ(screen.textAt(6, 1), "YOU TYPED: HELLO, WORLD");
    // The echo field is emptied after each submission.
    EXPECT_EQ(screen.textAt(kEchoAddress / 80, kEchoAddress % 80), "");  // field emptied

    press(readModified(kAidPf3, kEchoAddress, {}));
    EXPECT_EQ(panel(), Panel::Menu);
    press(readModified(kAidPf3, kOptionAddress, {}));
    EXPECT_EQ(panel(), Panel::Logon);
    EXPECT_EQ(screen.textAt(0, 1), "KESTREL DEMO HOST - LOGON");
}

TEST_F(DemoSessionTest, ClearRedrawsPaAndOtherKeysGetMessages) {
    logOn();
    press(readModified(kAidEnter, kOptionAddress + 1, {{kOptionAddress, "1"}}));
    press(readModified(kAidEnter, kEchoAddress + 2, {{kEchoAddress, "HI"}}));

    screen = TestScreen();  // what the terminal's Clear key does to its screen
    // Clear carries only the AID byte, with no cursor or fields. The host then redraws the whole
    // current panel, including the last echo.
    press({kAidClear});
    EXPECT_EQ(screen.command(), 0xF5);
    EXPECT_EQ(screen.textAt(0, 1), "KESTREL DEMO HOST - ECHO");
    EXPECT_EQ(screen.textAt(6, 1), "YOU TYPED: HI");

    // A PA key is also a bare AID; it updates only the message line.
    press({kAidPa1});
    EXPECT_EQ(screen.command(), 0xF1);
    EXPECT_EQ(message(), "PA KEY IGNORED");
    press(readModified(0xF5, 0, {}));  // PF5
    EXPECT_EQ(message(), "KEY NOT ACTIVE");
    EXPECT_EQ(screen.textAt(6, 1), "YOU TYPED: HI");
    EXPECT_EQ(panel(), Panel::Echo);
}

TEST_F(DemoSessionTest, ModelThreeGetsEraseWriteAlternateOn32Rows) {
    // The screen gets 32 rows so it can take the alternate-size write.
    screen = TestScreen(32);
    // The lowercase type name is accepted.
    connect("ibm-3278-3");
    EXPECT_EQ(session.rows(), 32);
    EXPECT_EQ(screen.command(), 0x7E);
    EXPECT_EQ(screen.rows(), 32);
    EXPECT_EQ(screen.textAt(31, 1), "ENTER=LOGON");
    // With no password, the message lands on row 30, two rows above the 32-row panel's last line.
    press(readModified(kAidEnter, 0, {{kUseridAddress, "X"}}));
    EXPECT_EQ(screen.textAt(30, 1), "INVALID PASSWORD");
}

TEST_F(DemoSessionTest, SilentClientGetsTheLogonPanelAfterTheWait) {
    struct Case {
        std::optional<Clock::duration> set;  // none: the default wait
        Clock::duration wait;
        const char* logLine;
    };
    const Case cases[] = {
        {std::nullopt, DemoSession::kQueryReplyWait, "no query reply within 2 seconds; going on"},
        {std::chrono::seconds(60), std::chrono::seconds(60),
         "no query reply within 60 seconds; going on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logLine);
        DemoSession silent{[] { return kNoon; }};
        if (c.set) {
            silent.setQueryReplyWait(*c.set);
        }
        // The time is reset so each case's deadline is measured from the same start.
        now = Clock::time_point{};
        silent.start(now);
        // The WILL and the terminal type arrive in one chunk, without waiting for the host's SEND.
        silent.receive(Bytes{0xFF, kWill, kTtype, 0xFF, kSb, kTtype, 0, 'I', 'B', 'M', '-', '3',
                             '2', '7', '8', '-', '2', 0xFF, kSe},
                       now);
        silent.takeOutput();
        // All four option answers arrive together, and the host answers with the query.
        silent.receive(Bytes{0xFF, kWill, kEorOption, 0xFF, kDo, kEorOption, 0xFF, kWill, kBin,
                             0xFF, kDo, kBin},
                       now);
        ASSERT_EQ(silent.takeOutput(), framed(readPartitionQuery()));
        ASSERT_EQ(silent.deadline(), now + c.wait);
        // Earlier log lines are discarded, so the first line after the deadline is the timeout
        // note.
        silent.takeLog();
        // One millisecond before the deadline a tick sends nothing; at the deadline itself the
        // logon panel is sent.
        now += c.wait - std::chrono::milliseconds(1);
        silent.tick(now);
        EXPECT_TRUE(silent.takeOutput().empty());
        now += std::chrono::milliseconds(1);
        silent.tick(now);
        screen = TestScreen();
        show(silent.takeOutput());
        EXPECT_EQ(screen.textAt(0, 1), "KESTREL DEMO HOST - LOGON");
        const std::vector<std::string> log = silent.takeLog();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), c.logLine);
    }
}

TEST_F(DemoSessionTest, UnsupportedTerminalTypeGetsLineModeMessageAndClose) {
    // The unsupported type gets a plain-text message rather than a 3270 record, and the session
    // finishes.
    const Bytes output = negotiate("IBM-3279-2-E");
    const std::string text(output.begin(), output.end());
    EXPECT_NE(text.find("TERMINAL TYPE IBM-3279-2-E IS NOT SUPPORTED"), std::string::npos);
    EXPECT_TRUE(session.finished());
    EXPECT_TRUE(recordsIn(output).empty());
}

TEST_F(DemoSessionTest, RefusedTerminalTypeOrRecordModeEndsTheSession) {
    session.start(now);
    session.takeOutput();
    // Refusing the terminal-type option ends the session with a text message.
    const Bytes output = send({0xFF, kWont, kTtype});
    EXPECT_NE(std::string(output.begin(), output.end()).find("NEEDS A TN3270 TERMINAL"),
              std::string::npos);
    EXPECT_TRUE(session.finished());

    DemoSession other;
    other.start(now);
    // Here the type is accepted, but refusing end of record is enough to end the session.
    other.receive(Bytes{0xFF, kWill, kTtype, 0xFF, kSb, kTtype, 0,    'I', 'B',  'M',   '-',
                        '3',  '2',   '7',    '8',  '-', '2',    0xFF, kSe, 0xFF, kDont, kEorOption},
                  now);
    EXPECT_TRUE(other.finished());
}

}  // namespace
}  // namespace kestrel::demo_host
