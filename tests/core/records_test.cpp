/*
 * Tests check the fixed-size records against their byte layouts: record sizes, where little-endian
 * numbers and money sit, how CP932 text is stored with a length byte and cut to its capacity, and
 * that bytes a setter does not own are kept. Further tests cover the defaults of a new section and
 * the kind predicates of sections and lines.
 */
#include "core/records.h"

#include <gtest/gtest.h>

#include "common/money.h"

namespace quorvel {
namespace {

// Turns decimal text into Money through value() on the parse result, so each literal in these
// tests is expected to parse.
Money M(const char* text) {
    return Money::fromPlainText(text).value();
}

TEST(Records, SizesMatchTheFileLayouts) {
    EXPECT_EQ(sizeof(HeaderBlock::Bytes), 800u);
    EXPECT_EQ(sizeof(SectionRecord::Bytes), 248u);
    EXPECT_EQ(sizeof(LineRecord::Bytes), 312u);
}

// Status -1 fills bytes 792..795 with 255. DateYear 0x01020304 lands at 456 low byte first as
// 4,3,2,1. RoundingOffset 0.5 is 5000 = 0x1388 ten-thousandths, so its 8-byte field reads 0x88,
// 0x13 and then six zeros.
TEST(Records, NumbersAreLittleEndianAtTheirOffsets) {
    HeaderBlock header;
    header.set(header::Status, -1);
    header.set(header::DateYear, 0x01020304);
    header.set(header::RoundingOffset, M("0.5"));  // 5000 ten-thousandths
    const auto& b = header.bytes();
    EXPECT_EQ(std::vector<int>(b.begin() + 792, b.begin() + 796),
              (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(std::vector<int>(b.begin() + 456, b.begin() + 460), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(std::vector<int>(b.begin() + 784, b.begin() + 792),
              (std::vector<int>{0x88, 0x13, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(header.get(header::Status), -1);
    EXPECT_EQ(header.get(header::RoundingOffset), M("0.5"));

    LineRecord line;
    line.set(line::SubmittedAmount, M("-1234567.8901"));
    EXPECT_EQ(line.get(line::SubmittedAmount), M("-1234567.8901"));
    EXPECT_EQ(line.bytes()[208], 0xCB);  // -12345678901 = 0xFFFFFFFD2023E3CB, low byte first
    // Byte 215 is the top byte of the 8-byte amount at 208; it is 0xFF because the value is
    // negative.
    EXPECT_EQ(line.bytes()[215], 0xFF);
}

TEST(Records, StrFieldsStoreCp932WithALengthByte) {
    LineRecord line;
    line.set(line::Unit, "ｍ");  // fullwidth m: two bytes
    // The length byte at 128 counts bytes, not characters, and the unit's text begins at 129.
    EXPECT_EQ(line.bytes()[128], 2);
    EXPECT_EQ(line.bytes()[129], 0x82);
    EXPECT_EQ(line.bytes()[130], 0x8D);
    EXPECT_EQ(line.get(line::Unit), "ｍ");

    // 50 double-byte characters fill the 100-byte name exactly; one more is cut off.
    std::string fifty;
    // 50 characters at two bytes each give exactly 100 bytes; a 51st would need 102, so it is
    // dropped whole.
    for (int i = 0; i < 50; ++i)
        fifty += "管";
    line.set(line::Name, fifty);
    EXPECT_EQ(line.get(line::Name), fifty);
    line.set(line::Name, fifty + "材");
    EXPECT_EQ(line.get(line::Name), fifty);

    // A cut through the middle of a double-byte character leaves its half, which reads as
    // nothing.
    line.set(line::Unit, "a配管");  // 5 bytes into 4
    // The unit holds 4 bytes: "a" (1), 配 (2) and only the first byte of 管, which get() then leaves
    // out.
    EXPECT_EQ(line.rawText(line::Unit), "a\x94\x7A\x8A");
    EXPECT_EQ(line.get(line::Unit), "a配");
}

TEST(Records, PaddingAndBytesAfterTheTextAreKept) {
    LineRecord line;
    auto& b = line.bytes();
    // A distinct nonzero pattern in every byte makes any stray overwrite of padding show up.
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<std::uint8_t>(i * 31 + 7);
    LineRecord copy;
    copy.assign(line.bytes());
    copy.set(line::Kind, 20);
    copy.set(line::Unit, "m");
    copy.set(line::Unit, "本");
    for (std::size_t pad : {105u, 111u, 133u, 135u, 140u, 143u, 307u, 311u}) {
        EXPECT_EQ(copy.bytes()[pad], b[pad]) << "padding byte " << pad;
    }
    copy.set(line::Remark, "");
    EXPECT_EQ(copy.bytes()[245], 0);
    // Clearing the text writes only the length byte, so the old first text byte at 246 remains.
    EXPECT_EQ(copy.bytes()[246], b[246]);  // bytes past the length stay as they lie
}

TEST(Records, LengthByteBeyondCapacityReadsAsCapacity) {
    SectionRecord row;
    // 201 plus 200 would run past the 248-byte row, so the read is held to Note's 40 bytes at
    // 201..240.
    row.bytes()[200] = 200;  // Note: capacity 40
    for (int i = 0; i < 40; ++i)
        row.bytes()[201 + i] = 'x';
    EXPECT_EQ(row.get(section::Note), std::string(40, 'x'));
}

TEST(Records, NewSectionDefaults) {
    SectionRecord row = SectionRecord::NewSection();
    EXPECT_EQ(row.get(section::Kind), SectionKind::Ordinary);
    EXPECT_EQ(row.get(section::Name), "");
    EXPECT_EQ(row.get(section::AmountRounding), M("0.5"));
    EXPECT_EQ(row.get(section::ExpenseRounding), M("0.5"));
    EXPECT_EQ(row.get(section::QuantityDecimals), M("0.5"));
    EXPECT_EQ(row.get(section::TotalLevel), M("1"));
    EXPECT_EQ(row.get(section::LabourRounding), M("0.5"));
    EXPECT_EQ(row.get(section::Option), 0);
    EXPECT_EQ(row.get(section::TotalRounding), Money());
    EXPECT_EQ(row.get(section::TotalSubmitted), Money());
}

TEST(Records, KindClassification) {
    // Kinds 101 and 102 have a detail sheet yet do not open as a section, so the two predicates
    // are not interchangeable.
    for (int kind : {10, 11, 30, 39, 98, 101, 102, 0, 500}) {
        EXPECT_TRUE(SectionKind::HasDetailSheet(kind)) << kind;
    }
    for (int kind : {20, 29, 81, 84, 91, 93, 95, 96, 99}) {
        EXPECT_FALSE(SectionKind::HasDetailSheet(kind)) << kind;
    }
    for (int kind : {10, 11, 30, 39, 98, 0})
        EXPECT_TRUE(SectionKind::OpensAsSection(kind)) << kind;
    for (int kind : {20, 81, 91, 93, 95, 96, 101, 102})
        EXPECT_FALSE(SectionKind::OpensAsSection(kind)) << kind;
    for (int kind : {50, 56, 60, 66, 70, 76})
        EXPECT_TRUE(LineKind::IsPercentage(kind)) << kind;
    for (int kind : {49, 57, 59, 67, 77, 81})
        EXPECT_FALSE(LineKind::IsPercentage(kind)) << kind;
    for (int kind : {15, 16, 18, 25, 28, 30})
        EXPECT_TRUE(LineKind::ShowsAmountText(kind)) << kind;
    for (int kind : {10, 19, 20, 29, 40})
        EXPECT_FALSE(LineKind::ShowsAmountText(kind)) << kind;
    for (int kind : {93, 94, 193, 194})
        EXPECT_TRUE(LineKind::IsRangeSum(kind)) << kind;
}

}  // namespace
}  // namespace quorvel
