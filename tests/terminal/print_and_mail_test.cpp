// What Print Screen puts on its page and what Send as mail attaches: the
// printer font's height, the lines' places, and the mail file byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/temp_dir.h"
#include "terminal/mail_file.h"
#include "terminal/print_layout.h"

namespace kestrel {
namespace {

class FixedClock : public Clock {
  public:
    explicit FixedClock(std::time_t at) : at_(at) {}
    std::time_t now() const override { return at_; }

  private:
    std::time_t at_;
};

// 14:30:05 UTC on 13 December 2026, read in UTC.
class UtcClock : public testing::Test {
  protected:
    UtcClock() {
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    FixedClock clock{1797172205};
};

// A screen of ROWS rows, each starting with its row number as letters.
DisplayImage screen(int rows) {
    DisplayImage image;
    image.setVisibleRows(rows);
    for (int row = 1; row <= rows; ++row) {
        image.writeCell(row, 1, 'A' + row - 1);
        image.writeCell(row, 80, '|');
    }
    return image;
}

TEST(PrintLayout, MulDivRoundsHalvesAwayFromZero) {
    const struct {
        int a, b, c, result;
    } cases[] = {
        {-17, 600, 72, -142}, {17, 600, 72, 142}, {10, 300, 72, 42},
        {3, 1, 2, 2},         {-3, 1, 2, -2},     {5, 5, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
    }
}

TEST(PrintLayout, FontHeightHalvesTheScaledSizeTowardZero) {
    EXPECT_EQ(printerFontHeight(-17, 600), 71);    // -(-142) / 2
    EXPECT_EQ(printerFontHeight(-17, 300), 35);    // -(-71) / 2 truncates 35.5
    EXPECT_EQ(printerFontHeight(100, 600), -416);  // -(833) / 2 truncates -416.5
}

TEST(PrintLayout, EachRowIsOneRunBelowTheLastAndMarginsMoveThemAll) {
    for (const int rows : {24, 32}) {
        const DisplayImage image = screen(rows);
        const std::vector<PrintLine> lines = printLines(image, 50, 0, 0);
        ASSERT_EQ(lines.size(), size_t(rows));
        // Margins 0/0: the first line one line height below the top.
        EXPECT_EQ(lines.front(), (PrintLine{0, 50, image.rowText(1)}));
        EXPECT_EQ(lines.back().y, rows * 50);
        EXPECT_EQ(lines.back().text.size(), 80u);
        EXPECT_EQ(lines.back().text.back(), '|');
    }
    const std::vector<PrintLine> moved = printLines(screen(24), 50, 10, 2);
    EXPECT_EQ(moved[2].x, 10);
    EXPECT_EQ(moved[2].y, 3 * 50 + 2);
}

TEST_F(UtcClock, MailFileIsNamedByTheTimeOfDayAndHoldsTheRowsWithCrLf) {
    EXPECT_EQ(mailFileName("/tmp/", clock), "/tmp/ibm143005.txt");

    test_support::TempDir dir;
    const DisplayImage image = screen(24);
    const std::string directory = dir.path().string() + "/";
    const std::optional<std::string> path = writeMailFile(directory, clock, image);
    ASSERT_EQ(path, directory + "ibm143005.txt");
    std::ifstream in(*path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string expected;
    for (int row = 1; row <= 24; ++row) {
        expected += image.rowText(row) + "\r\n";
    }
    EXPECT_EQ(bytes.str(), expected + "\r\n");
    EXPECT_EQ(bytes.str().size(), 24u * 82 + 2);

    // A second mail in the same second replaces the first.
    EXPECT_EQ(writeMailFile(directory, clock, screen(32)), path);
    EXPECT_EQ(mailFileText(screen(32)).size(), 32u * 82 + 2);
    EXPECT_EQ(writeMailFile(directory + "missing/", clock, image), std::nullopt);
}

}  // namespace
}  // namespace kestrel
