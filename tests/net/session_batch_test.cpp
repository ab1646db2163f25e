// The receive path renders once per read. Whatever the reads cut — a record,
// an IAC, a subnegotiation — the host's screen, the terminal's answers and
// the line-mode text come out as when the bytes arrive in one piece.
#include <gtest/gtest.h>

#include "support/session_parts.h"

namespace kestrel {
namespace {

using Bytes = std::vector<uint8_t>;

// Negotiation, a record with a doubled IAC in its text, a keep-alive answer
// between records, a terminal-type request, and a second record that writes
// over part of the first.
Bytes hostStream() {
    Bytes bytes = {0xFF, 0xFD, 0x18, 0xFF, 0xFA, 0x18, 0x01, 0xFF, 0xF0,   // DO TTYPE, SEND
                   0xFF, 0xFB, 0x19, 0xFF, 0xFD, 0x19,                     // WILL/DO EOR
                   0xF5, 0xC3, 0x11, 0x40, 0x40, 0x1D, 0x60,               // EW, SBA 1, SF
                   0xC8, 0xC9, 0xFF, 0xFF, 0xC1,                           // "HI", 0xFF, "A"
                   0x11, 0xC1, 0x50, 0x1D, 0x40, 0x13,                     // SBA 81, SF, IC
                   0xFF, 0xEF,                                             // EOR
                   0xFF, 0xFC, 0x06,                                       // WONT TIMING-MARK
                   0xF1, 0xC3, 0x11, 0x40, 0x43, 0xC2, 0xC3, 0xFF, 0xEF};  // W: "BC" at 4
    return bytes;
}

struct Outcome {
    std::vector<std::string> rows;
    std::vector<uint32_t> cells;
    std::vector<std::string> sent;
    int cursor;
};

// Feeds BYTES in the reads that start at the offsets in CUTS.
Outcome feed(const Bytes& bytes, const std::vector<size_t>& cuts) {
    test_support::SessionParts parts;
    for (int e = 0xC1; e <= 0xC9; ++e) {
        parts.engine.codePage.setPair(uint8_t(e), uint8_t('A' + e - 0xC1));
    }
    parts.settings.host_name = "mvs";
    parts.session.connect("mvs", 23);
    parts.session.onConnected();
    parts.transport.calls.clear();
    size_t start = 0;
    for (size_t i = 0; i <= cuts.size(); ++i) {
        const size_t end = i < cuts.size() ? cuts[i] : bytes.size();
        parts.session.onData(bytes.data() + start, end - start);
        start = end;
    }
    Outcome outcome;
    for (int row = 1; row <= 2; ++row) {
        outcome.rows.push_back(parts.image.rowText(row));
    }
    for (int row = 1; row <= 24; ++row) {
        for (int column = 1; column <= 80; ++column) {
            outcome.cells.push_back(parts.image.cell(row, column));
        }
    }
    outcome.sent = parts.transport.calls;
    outcome.cursor = parts.engine.cursorAddress;
    return outcome;
}

TEST(SessionBatchTest, ReadsCutAnywhereGiveTheSameScreenAndAnswers) {
    const Bytes bytes = hostStream();
    const Outcome whole = feed(bytes, {});
    ASSERT_EQ(whole.rows[0].substr(0, 6), " HIBC ");
    ASSERT_EQ(whole.cursor, 81);
    for (size_t cut = 1; cut < bytes.size(); ++cut) {
        const Outcome split = feed(bytes, {cut});
        EXPECT_EQ(split.cells, whole.cells) << "cut at " << cut;
        EXPECT_EQ(split.cursor, whole.cursor) << "cut at " << cut;
        // The answers are the same bytes, however the writes fall.
        std::string sentWhole, sentSplit;
        for (const auto& call : whole.sent) sentWhole += call.substr(6);
        for (const auto& call : split.sent) sentSplit += call.substr(6);
        EXPECT_EQ(sentSplit, sentWhole) << "cut at " << cut;
    }
    std::vector<size_t> everyByte;
    for (size_t cut = 1; cut < bytes.size(); ++cut) {
        everyByte.push_back(cut);
    }
    EXPECT_EQ(feed(bytes, everyByte).cells, whole.cells);
}

// A record and line-mode text in one read, before record mode: the text is
// drawn over the record's screen, as when each arrives on its own.
TEST(SessionBatchTest, LineModeTextAfterARecordInTheSameReadStaysOnTheScreen) {
    const Bytes bytes = {0xF5, 0xC3, 0x11, 0x40, 0x40, 0xC1, 0xC2,
                         0xC3, 0xFF, 0xEF, '\r', '\n', 'o',  'k'};
    const Outcome whole = feed(bytes, {});
    const Outcome apart = feed(bytes, {10});
    EXPECT_EQ(whole.rows[0].substr(0, 3), "ABC");
    EXPECT_EQ(whole.rows[1].substr(0, 2), "ok");
    EXPECT_EQ(whole.cells, apart.cells);
}

}  // namespace
}  // namespace kestrel
