// A dialog's numeric field: the number it starts with, or nothing.
#include "config/number_field.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(NumberField, TakesTheNumberTheTextStartsWith) {
    EXPECT_EQ(numberField("25"), 25);
    EXPECT_EQ(numberField("7mm"), 7);
    EXPECT_EQ(numberField("-3"), -3);
    EXPECT_EQ(numberField("x5"), std::nullopt);
    EXPECT_EQ(numberField(""), std::nullopt);
    EXPECT_EQ(numberField(" 5"), std::nullopt);
}

}  // namespace
}  // namespace kestrel
