/*
 * Checks the fixed 440-byte take-off record layout: set fields land at their byte offsets, money
 * is stored scaled and low byte first, and the breakdown key built from a sort key reads back as
 * the same text.
 */
#include "core/takeoff_record.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(TakeoffRecord, FieldsAtTheirOffsets) {
    EXPECT_EQ(sizeof(TakeoffRecord::Bytes), 440u);
    TakeoffRecord row;
    row.set(takeoff::Detail, 3);
    row.set(takeoff::ShareOther, Money::fromInteger(2));
    row.set(takeoff::BreakdownKey, "複合単価:0001234");
    EXPECT_EQ(row.bytes()[328], 3);
    EXPECT_EQ(row.bytes()[408], 0x20);  // 20000 = 0x4E20
    EXPECT_EQ(row.bytes()[409], 0x4E);
    EXPECT_EQ(row.bytes()[416], 16);  // "複合単価:" is 9 bytes, then 7 digits
    EXPECT_EQ(row.get(takeoff::BreakdownKey), "複合単価:0001234");
}

TEST(TakeoffRecord, BreakdownKeyOfASortKey) {
    // 1234.56 rounds to 1235 and is zero-padded to seven digits, while a nine-digit key keeps
    // every digit.
    EXPECT_EQ(BreakdownKeyFor(Money::fromPlainText("1234.56").value()), "複合単価:0001235");
    EXPECT_EQ(BreakdownKeyFor(Money::fromPlainText("12001").value()), "複合単価:0012001");
    EXPECT_EQ(BreakdownKeyFor(Money::fromPlainText("123456789").value()), "複合単価:123456789");
}

}  // namespace
}  // namespace quorvel
