#include "common/cp932.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Characters with their CP932 bytes: JIS X 0208, the NEC row 13, the NEC-selected and IBM
// extensions and the fullwidth tilde.
TEST(Cp932, RoundTripsJisAndTheVendorExtensions) {
    struct Case {
        const char* text;
        const char* bytes;
    };
    for (const Case& c : {
             Case{"見積", "\x8C\xA9\x90\xCF"},
             Case{"ｱｲｳ", "\xB1\xB2\xB3"},  // half-width katakana
             Case{"①", "\x87\x40"},
             Case{"㈱", "\x87\x8A"},
             Case{"髙", "\xFB\xFC"},
             Case{"﨑", "\xFA\xB1"},
             Case{"～", "\x81\x60"},
             Case{"∵", "\x81\xE6"},
             Case{"ⅰ", "\xFA\x40"},
             Case{"A-1;", "A-1;"},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EncodeCp932Strict(c.text), c.bytes);
        EXPECT_EQ(DecodeCp932(c.bytes), c.text);
    }
}

TEST(Cp932, TwinSpellingsAreStoredAsTheirCp932Character) {
    EXPECT_EQ(EncodeCp932("\u301C"), "\x81\x60");  // WAVE DASH, as Linux input methods type it
    EXPECT_EQ(EncodeCp932("\u2212"), "\x81\x7C");  // MINUS SIGN
    EXPECT_EQ(EncodeCp932("A\u00A2"), "A\x81\x91");
}

TEST(Cp932, UnencodableCharacters) {
    EXPECT_EQ(EncodeCp932("A😀B한"), "A?B?");
    EXPECT_FALSE(CanEncodeCp932("配管😀"));
    EXPECT_TRUE(CanEncodeCp932("配管①"));
    try {
        EncodeCp932Strict("配管😀");
        FAIL() << "no error";
    } catch (const EncodingError& e) {
        EXPECT_EQ(e.offset(), 6u);  // after the two three-byte characters
        EXPECT_NE(std::string(e.what()).find("😀"), std::string::npos);
    }
}

TEST(Cp932, UndecodableBytesAreAClearError) {
    try {
        DecodeCp932("ab\x85\x40");  // 0x85 is an unassigned lead byte
        FAIL() << "no error";
    } catch (const EncodingError& e) {
        EXPECT_EQ(e.offset(), 2u);
        EXPECT_NE(std::string(e.what()).find("0x85"), std::string::npos);
    }
    EXPECT_THROW(DecodeCp932("\x8C"), EncodingError);  // lead byte without its trail
}

TEST(Cp932, LenientDecodingDropsAHalfCharacterAtTheEnd) {
    EXPECT_EQ(DecodeCp932Lenient("\x8C\xA9\x90"), "見");
    EXPECT_EQ(DecodeCp932Lenient("a\x85\x40"
                                 "b"),
              "a\uFFFD@b");
}

TEST(Cp932, CuttingToAByteCountKeepsWholeCharacters) {
    struct Case {
        const char* text;
        std::size_t limit;
        const char* cut;
    };
    const Case cases[] = {
        {"配管SGP", 10, "配管SGP"},  // fits: unchanged
        {"配管SGP", 3, "配"},        // the second character would need bytes 3 and 4
        {"A配管", 4, "A配"},
        {"A配管", 5, "A配管"},
        {"ABCDE", 3, "ABC"},
        {"配", 1, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        const std::string cut = CutToCp932Bytes(c.text, c.limit);
        EXPECT_EQ(cut, c.cut) << c.text << " / " << c.limit;
        EXPECT_LE(EncodeCp932(cut).size(), c.limit);
    }
}

TEST(Cp932, LongTextsConvertWhole) {
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "配管工事①～";
    EXPECT_EQ(DecodeCp932(EncodeCp932Strict(text)), text);
}

}  // namespace
}  // namespace quorvel
