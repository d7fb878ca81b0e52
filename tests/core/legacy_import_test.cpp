#include "core/legacy_import.h"

#include <gtest/gtest.h>

#include <climits>

#include "common/files.h"
#include "support/legacy_builder.h"

namespace quorvel {
namespace {

using testing::kLegacyHeaderSize;
using testing::kLegacyLineSize;
using testing::kLegacySectionSize;
using testing::kLegacyTakeoffSize;
using testing::LegacyFile;
using testing::LegacyLine;
using testing::LegacyLinesEnd;
using testing::LegacyRecord;
using testing::LegacyTakeoff;

// Test amounts are written as plain decimal text; value() requires that the text parses.
Money Amount(const char* text) {
    return Money::fromPlainText(text).value();
}

// Every import passes "old.EST", which the error tests expect in FormatError::file().
EstimateImage Import(const std::string& bytes) {
    return ImportLegacyEstimate(bytes, "old.EST");
}

// Reduces a sheet to its kinds so order and membership compare in one expectation.
std::vector<int> LineKinds(const std::vector<LineRecord>& lines) {
    std::vector<int> kinds;
    for (const LineRecord& l : lines)
        kinds.push_back(l.get(line::Kind));
    return kinds;
}

// Reduces a take-off group to its line kinds for the same purpose.
std::vector<int> RowKinds(const std::vector<TakeoffRecord>& rows) {
    std::vector<int> kinds;
    for (const TakeoffRecord& r : rows)
        kinds.push_back(r.get(takeoff::LineKind));
    return kinds;
}

TEST(LegacyImport, HeaderFieldsMoveToTheirPlacesAndTheRestIsFresh) {
    LegacyFile file;
    // Each call writes a value at a header byte offset; expected below names the HeaderBlock field
    // it must land in.
    file.header.setStr(0, "C-001")
        .setStr(13, "株式会社髙﨑設備")
        .setStr(54, "東京都千代田区")
        .setMoney(96, Amount("1234567.5"))
        .setMoney(104, Amount("-98.0001"))
        .setStr(112, "本社ビル改修")
        .setStr(143, "30日")
        .setStr(164, "別途協議")
        .setStr(185, "現金")
        .setStr(216, "E-2024-7")
        .setInt(228, 36)
        .setInt(232, 12)
        .setInt(236, 31)
        .setStr(240, "山田")
        .setStr(261, "鈴木")
        .setInt(284, 3)
        .setInt(288, -7)
        .setStr(292, "タグ")
        .setStr(373, "備考二")
        .setInt(456, 42)
        .setInt(460, 1);

    // Built from an empty header, so any field the import touches beyond these shows up as a
    // difference.
    HeaderBlock expected;
    expected.set(header::ClientId, "C-001");
    expected.set(header::Addressee1, "株式会社髙﨑設備");
    expected.set(header::Site1, "東京都千代田区");
    expected.set(header::GrandTotalSubmitted, Amount("1234567.5"));
    expected.set(header::GrandTotalCost, Amount("-98.0001"));
    expected.set(header::ConstructionName, "本社ビル改修");
    expected.set(header::ValidUntil, "30日");
    expected.set(header::DeliveryDate, "別途協議");
    expected.set(header::TermsOfTrade, "現金");
    expected.set(header::EstimateNumber, "E-2024-7");
    expected.set(header::DateYear, 36);
    expected.set(header::DateMonth, 12);
    expected.set(header::DateDay, 31);
    expected.set(header::Estimator, "山田");
    expected.set(header::Requester, "鈴木");
    expected.set(header::DataLevel, 3);
    expected.set(header::KeyCode, -7);
    expected.set(header::Tag, "タグ");
    expected.set(header::OptionText2, "備考二");
    expected.set(header::OptionInt1, 42);
    expected.set(header::HasTax, 1);
    // Neither value is in the file: the import sets both itself.
    expected.set(header::AdjustmentUnit, 1);
    expected.set(header::RoundingOffset, Amount("0.5"));

    EstimateImage image = Import(file.bytes());
    EXPECT_EQ(image.header, expected);
    // With no sections and no records after the header, the image gets no rows, sheets or
    // take-offs.
    EXPECT_TRUE(image.sections.empty());
    EXPECT_TRUE(image.sheets.empty());
    EXPECT_TRUE(image.takeoffs.empty());
}

// Every header text is filled up to the next field with a length byte of 255: each must keep
// only the bytes before the next field, and no more than its declared capacity.
TEST(LegacyImport, HeaderTextsStopBeforeTheNextField) {
    struct Case {
        std::size_t offset;
        std::size_t next;
        StrField to;
        std::size_t length;
    };
    // Each case gives a text's offset, the next field's offset and the length kept: the gap less
    // the length byte, capped at the field's capacity. From 13 to 54 leaves 40 bytes, all kept;
    // from 373 to 456 leaves 82, cut to 80.
    const Case cases[] = {
        {0, 13, header::ClientId, 12},        {13, 54, header::Addressee1, 40},
        {54, 96, header::Site1, 41},          {112, 143, header::ConstructionName, 30},
        {143, 164, header::ValidUntil, 20},   {164, 185, header::DeliveryDate, 20},
        {185, 216, header::TermsOfTrade, 30}, {216, 228, header::EstimateNumber, 11},
        {240, 261, header::Estimator, 20},    {261, 284, header::Requester, 20},
        {292, 373, header::Tag, 80},          {373, 456, header::OptionText2, 80},
    };
    LegacyFile file;
    // Each field gets its own letter, so a text that ran into its neighbour would show a foreign
    // letter.
    char fill = 'a';
    for (const Case& c : cases) {
        file.header.setByte(c.offset, 255)
            .setBytes(c.offset + 1, std::string(c.next - c.offset - 1, fill++));
    }
    // The amount at 96 and the year at 228 sit just after Site1 and EstimateNumber; reading them
    // back unchanged shows the texts stopped in front of them.
    file.header.setMoney(96, Amount("7.5")).setInt(228, 36);

    EstimateImage image = Import(file.bytes());
    fill = 'a';
    for (const Case& c : cases) {
        // rawText returns the stored bytes, so lengths and letters compare exactly.
        EXPECT_EQ(image.header.rawText(c.to), std::string(c.length, fill++))
            << "text at " << c.offset;
    }
    EXPECT_EQ(image.header.get(header::GrandTotalSubmitted), Amount("7.5"));
    EXPECT_EQ(image.header.get(header::DateYear), 36);
}

TEST(LegacyImport, FullAddresseeKeepsItsRawBytesAndLeavesTheSiteAlone) {
    // 40 bytes ending in half a double-byte character, behind a length byte claiming 50.
    const std::string addressee = std::string(39, 'A') + "\x82";
    LegacyFile file;
    // Length byte 50 claims more than the 40 bytes that follow before the site text at 54.
    file.header.setStr(54, "現場").setByte(13, 50).setBytes(14, addressee);

    EstimateImage image = Import(file.bytes());
    // The 40 bytes come back unchanged, trailing lead byte included, and the site at 54 is read on
    // its own.
    EXPECT_EQ(image.header.rawText(header::Addressee1), addressee);
    EXPECT_EQ(image.header.get(header::Site1), "現場");
}

TEST(LegacyImport, SectionRowsCarryTheirFieldsOnAZeroedRecord) {
    LegacyFile file;
    // The first record fills every field; the second only sets name and note, with more bytes than
    // the note can hold.
    file.sections.push_back(LegacyRecord(kLegacySectionSize)
                                .setInt(0, 10)
                                .setStr(4, "衛生設備工事")
                                .setMoney(48, Amount("1500000"))
                                .setMoney(56, Amount("1200000.25"))
                                .setMoney(64, Amount("2"))
                                .setMoney(72, Amount("3"))
                                .setMoney(80, Amount("1"))
                                .setMoney(88, Amount("-4"))
                                .setStr(96, "別紙参照"));
    // Name and note fill their fields behind length bytes claiming more.
    file.sections.push_back(LegacyRecord(kLegacySectionSize)
                                .setInt(0, 93)
                                .setByte(4, 60)
                                .setBytes(5, std::string(43, 'n'))
                                .setByte(96, 255)
                                .setBytes(97, std::string(43, 'm')));

    // Fields not set in the first record stay zero in the file and must read as those of an empty
    // SectionRecord.
    SectionRecord expected;
    expected.set(section::Kind, 10);
    expected.set(section::Name, "衛生設備工事");
    expected.set(section::TotalSubmitted, Amount("1500000"));
    expected.set(section::TotalCost, Amount("1200000.25"));
    expected.set(section::AmountRounding, Amount("2"));
    expected.set(section::ExpenseRounding, Amount("3"));
    expected.set(section::QuantityDecimals, Amount("1"));
    expected.set(section::TotalLevel, Amount("-4"));
    expected.set(section::Note, "別紙参照");

    EstimateImage image = Import(file.bytes());
    ASSERT_EQ(image.sectionCount(), 2);
    EXPECT_EQ(image.sections[0], expected);
    EXPECT_EQ(image.sections[1].get(section::Kind), 93);
    EXPECT_EQ(image.sections[1].rawText(section::Name), std::string(43, 'n'));
    EXPECT_EQ(image.sections[1].rawText(section::Note), std::string(40, 'm'));
}

TEST(LegacyImport, LinesGoToTheSheetOfTheirSectionUntilTheEndRecord) {
    LegacyFile file;
    file.sections.assign(2, LegacyRecord(kLegacySectionSize).setInt(0, 10));
    LegacyRecord full = LegacyLine(1, 20);
    full.setStr(4, "配管用炭素鋼鋼管;SGP 25A")
        .setMoney(88, Amount("0.123"))
        .setMoney(96, Amount("14999"))
        .setStr(104, "ｍ")
        .setBytes(109, "\xff\xff\xff")  // unused bytes
        .setMoney(116, Amount("12.5"))
        .setMoney(124, Amount("13"))
        .setMoney(132, Amount("1234.5"))
        .setMoney(140, Amount("1500"))
        .setMoney(148, Amount("0.0001"))
        .setMoney(156, Amount("-7.25"))
        .setBytes(164, std::string(16, '\xff'))  // unused bytes
        .setInt(180, 30000)
        .setStr(184, "備考①");
    // Lines of sections 1 and 2 are interleaved; the end record closes the lines and the record
    // after it belongs to the take-offs.
    file.add(full)
        .add(LegacyLine(1, 10))
        .add(LegacyLine(2, 100))
        .add(LegacyLine(2, 30))
        .add(LegacyLine(1, 11))
        .add(LegacyLinesEnd())
        .add(LegacyTakeoff(1, 110));

    LineRecord expected;
    expected.set(line::SectionNumber, 1);
    expected.set(line::Name, "配管用炭素鋼鋼管;SGP 25A");
    expected.set(line::LabourFactor, Amount("0.123"));
    expected.set(line::DataGroup, Amount("14999"));
    expected.set(line::Unit, "ｍ");
    expected.set(line::Kind, 20);
    expected.set(line::CostQuantity, Amount("12.5"));
    expected.set(line::SubmittedQuantity, Amount("13"));
    expected.set(line::CostUnitPrice, Amount("1234.5"));
    expected.set(line::SubmittedUnitPrice, Amount("1500"));
    expected.set(line::CostExtraPrice, Amount("0.0001"));
    expected.set(line::SubmittedExtraPrice, Amount("-7.25"));
    expected.set(line::Origin, 30000);
    expected.set(line::Remark, "備考①");

    EstimateImage image = Import(file.bytes());
    ASSERT_EQ(image.sheets.size(), 2u);  // the end record is not a line of section 0
    EXPECT_EQ(image.sheets.at(1)[0], expected);
    // A section met again continues its sheet.
    EXPECT_EQ(LineKinds(image.sheets.at(1)), (std::vector{20, 10, 11}));
    EXPECT_EQ(LineKinds(image.sheets.at(2)), (std::vector{100, 30}));
    EXPECT_EQ(image.sheets.at(2)[1].get(line::SectionNumber), 2);
    // The record after the end record is read as a take-off row.
    ASSERT_EQ(image.takeoffs.size(), 1u);
    EXPECT_EQ(RowKinds(image.takeoffs.at(1)), (std::vector{110}));
}

// A line of a section that has no breakdown row would be lost: the file is refused, naming the
// record.
TEST(LegacyImport, LinesOfASectionWithoutARowAreRefused) {
    // Two section rows exist, so 0, -2 and 3 all lie outside 1..2; the second line record is the
    // bad one, named 明細レコード2.
    for (int section : {0, -2, 3}) {
        LegacyFile file;
        file.sections.assign(2, LegacyRecord(kLegacySectionSize).setInt(0, 10));
        file.add(LegacyLine(1, 10)).add(LegacyLine(section, 10)).add(LegacyLinesEnd());
        try {
            Import(file.bytes());
            ADD_FAILURE() << "no error for section " << section;
        } catch (const FormatError& e) {
            EXPECT_EQ(e.field(), "明細レコード2");
            EXPECT_EQ(e.reason(), "明細の内訳番号 " + std::to_string(section) +
                                      " に対応する内訳行がありません");
        }
    }
}

TEST(LegacyImport, FileMayEndAfterAnyWholeLineRecord) {
    LegacyFile file;
    // No end record and no take-offs: the file stops right after the second line record and still
    // imports.
    file.add(LegacyLine(1, 10)).add(LegacyLine(1, 20));
    EstimateImage image = Import(file.bytes());
    EXPECT_EQ(LineKinds(image.sheets.at(1)), (std::vector{10, 20}));
    EXPECT_TRUE(image.takeoffs.empty());
    EXPECT_TRUE(image.settings.empty());
}

TEST(LegacyImport, TakeoffRowsGroupBySectionAndOtherKindsAreSkipped) {
    LegacyFile file;
    file.add(LegacyLinesEnd());
    LegacyRecord full = LegacyTakeoff(1, 110);
    // A kind-110 row with every field set, checked against expected below.
    full.setStr(4, "仕切弁;10K 25A")
        .setInt(88, 2)
        .setMoney(92, Amount("1201.3"))
        .setStr(100, "個")
        .setBytes(105, "\xff\xff\xff")  // unused bytes
        .setMoney(112, Amount("1"))
        .setMoney(120, Amount("2"))
        .setMoney(128, Amount("3.5"))
        .setMoney(136, Amount("4"))
        .setMoney(144, Amount("5"))
        .setMoney(152, Amount("6"))
        .setMoney(160, Amount("0.35"))
        .setInt(168, 1)
        .setInt(172, 2)
        .setInt(176, 1)
        .setInt(180, 5)
        .setInt(184, -12)
        .setInt(188, 10)
        .setStr(192, "備考");
    // Of section 1, only 110, 900 and -5 stay as rows; 911, 998 and 1000 are dropped. Section 2
    // keeps 130 and 0 but not 901 or 999, and section 3's record, after the 999 one, leaves no
    // group.
    file.add(full)
        .add(LegacyTakeoff(1, 900))
        .add(LegacyTakeoff(1, 911))
        .add(LegacyTakeoff(1, 998))
        .add(LegacyTakeoff(1, 1000))
        .add(LegacyTakeoff(1, -5))
        .add(LegacyTakeoff(2, 130))
        .add(LegacyTakeoff(2, 901))
        .add(LegacyTakeoff(2, 0))
        .add(LegacyTakeoff(2, 999))
        .add(LegacyTakeoff(3, 110));

    TakeoffRecord expected;
    expected.set(takeoff::Name, "仕切弁;10K 25A");
    expected.set(takeoff::Mode, 2);
    expected.set(takeoff::SortKey, Amount("1201.3"));
    expected.set(takeoff::Unit, "個");
    expected.set(takeoff::LineKind, 110);
    expected.set(takeoff::CostQuantity, Amount("1"));
    expected.set(takeoff::SubmittedQuantity, Amount("2"));
    expected.set(takeoff::CostUnitPrice, Amount("3.5"));
    expected.set(takeoff::SubmittedUnitPrice, Amount("4"));
    expected.set(takeoff::CostCompositePrice, Amount("5"));
    expected.set(takeoff::SubmittedCompositePrice, Amount("6"));
    expected.set(takeoff::LabourFactor, Amount("0.35"));
    expected.set(takeoff::ExtraMode1, 1);
    expected.set(takeoff::ExtraMode2, 2);
    expected.set(takeoff::PipeMode, 1);
    expected.set(takeoff::Detail, 5);
    expected.set(takeoff::Spare1, Amount("-12"));
    expected.set(takeoff::Category, 10);
    expected.set(takeoff::Remark, "備考");

    EstimateImage image = Import(file.bytes());
    ASSERT_EQ(image.takeoffs.size(), 2u);
    EXPECT_EQ(image.takeoffs.at(1)[0], expected);
    EXPECT_EQ(RowKinds(image.takeoffs.at(1)), (std::vector{110, 900, -5}));
    EXPECT_EQ(RowKinds(image.takeoffs.at(2)), (std::vector{130, 0}));
    EXPECT_TRUE(image.settings.empty());  // no entry 10, no settings lines
}

TEST(LegacyImport, SettingsEntriesOfASectionBecomeItsSettingsLines) {
    LegacyFile file;
    file.add(LegacyLinesEnd()).add(LegacyTakeoff(1, 110));
    // Each amount tells its entry and offset: entry e at offset o holds e * 1000 + o.
    for (int e = 1; e <= 10; ++e) {
        LegacyRecord entry = LegacyTakeoff(2, 900 + e);
        for (std::size_t at : {92, 112, 120, 128, 136, 144, 152})
            entry.setMoney(at, Money::fromInteger(e * 1000 + static_cast<int>(at)));
        entry.setStr(192, "器具" + std::to_string(e)).setStr(100, "台");
        // Entry 1's integers at 176, 168 and 180 choose option lines: 2, 4 and 0 give DATA_OPT2,
        // CALC_OPT3 and FZ_OPT4 in the list below.
        if (e == 1) entry.setInt(176, 2).setInt(168, 4).setInt(180, 0);
        file.add(entry);
    }

    EstimateImage image = Import(file.bytes());
    // Group 1 holds only a kind-110 row, so it gets no settings lines.
    EXPECT_EQ(image.settings.count(1), 0u);
    const std::vector<std::string>& lines = image.settings.at(2);
    // 10 HAIKAN lines, 5 KIGU lines and 11 fixed lines make 26.
    ASSERT_EQ(lines.size(), 26u);
    // By the rule above, 1112, 1120 and 1136 are entry 1 at 112, 120 and 136, while 8144 and 8152
    // are entry 8 at 144 and 152; every HAIKAN line takes those two from entry 8.
    EXPECT_EQ(lines[0], "[HAIKAN1]=1112;1120;1136;8144;1112;1128;1092;8152;");
    EXPECT_EQ(lines[9], "[HAIKAN10]=10112;10120;10136;8144;10112;10128;10092;8152;");
    // A KIGU line carries its entry's text at 192, unit at 100 and amounts at 144 and 152; only
    // entries 1 to 5 give one.
    EXPECT_EQ(lines[10], "[KIGU1]=器具1;台;1144;1152;");
    EXPECT_EQ(lines[14], "[KIGU5]=器具5;台;5144;5152;");
    const std::vector<std::string> rest(lines.begin() + 15, lines.end());
    EXPECT_EQ(rest, (std::vector<std::string>{
                        "[HN1]=配管工事費", "[HN2]=同上継手類", "[HN3]=同上支持金物", "[HC1]=式",
                        "[HC2]=式", "[HC3]=式", "[DATA_OPT2]=TRUE", "[CALC_OPT3]=TRUE",
                        "[FZ_OPT4]=TRUE", "[Many_Process_A]=0.5", "[Many_Process_B]=0.5"}));
    // Settings records are no take-off rows.
    EXPECT_EQ(RowKinds(image.takeoffs.at(1)), (std::vector{110}));
    // None of the settings records became a row, so group 2 has no take-offs.
    EXPECT_EQ(image.takeoffs.count(2), 0u);
}

TEST(LegacyImport, SettingsEntriesStartEmptyInEverySectionGroup) {
    LegacyFile file;
    // Section 1 sets one amount in entry 1 and one in entry 8; section 2 has only entry 10.
    file.add(LegacyLinesEnd())
        .add(LegacyTakeoff(1, 901).setMoney(112, Amount("7")))
        .add(LegacyTakeoff(1, 908).setMoney(144, Amount("9")))
        .add(LegacyTakeoff(1, 910))
        .add(LegacyTakeoff(2, 910));

    EstimateImage image = Import(file.bytes());
    // The 7 at offset 112 of entry 1 appears in places 1 and 5, the 9 at 144 of entry 8 in place
    // 4, and every amount not set reads 0.
    EXPECT_EQ(image.settings.at(1)[0], "[HAIKAN1]=7;0;0;9;7;0;0;0;");
    // Section 2 starts over at zero instead of inheriting section 1's values, and its KIGU1 has
    // empty text and unit.
    EXPECT_EQ(image.settings.at(2)[0], "[HAIKAN1]=0;0;0;0;0;0;0;0;");
    EXPECT_EQ(image.settings.at(2)[10], "[KIGU1]=;;0;0;");
}

TEST(LegacyImport, OptionLinesFollowTheIntegersOfEntryOne) {
    struct Case {
        int data, calc, support;
        std::vector<std::string> options;
    };
    // data, calc and support go to offsets 176, 168 and 180; support 1, 2, 3 and 0 give FZ_OPT2,
    // 1, 7 and 4, while data 0 or 4, calc 0 and support 4 give no line.
    const Case cases[] = {
        {1, 1, 1, {"[DATA_OPT1]=TRUE", "[CALC_OPT2]=TRUE", "[FZ_OPT2]=TRUE"}},
        {2, 3, 2, {"[DATA_OPT2]=TRUE", "[CALC_OPT4]=TRUE", "[FZ_OPT1]=TRUE"}},
        {3, 4, 3, {"[DATA_OPT3]=TRUE", "[CALC_OPT3]=TRUE", "[FZ_OPT7]=TRUE"}},
        {0, 2, 0, {"[FZ_OPT4]=TRUE"}},
        {4, 0, 4, {}},
    };
    for (const Case& c : cases) {
        LegacyFile file;
        file.add(LegacyLinesEnd())
            .add(LegacyTakeoff(1, 901)
                     .setInt(176, c.data)
                     .setInt(168, c.calc)
                     .setInt(180, c.support))
            .add(LegacyTakeoff(1, 910));
        const EstimateImage image = Import(file.bytes());
        const std::vector<std::string>& lines = image.settings.at(1);
        // 21 lines come first, 10 HAIKAN, 5 KIGU and the six HN and HC lines, and the two
        // Many_Process lines end the list, so the options sit between and number 0 to 3.
        ASSERT_GE(lines.size(), 23u);
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 21, lines.end() - 2), c.options)
            << c.data << " " << c.calc << " " << c.support;
        EXPECT_EQ(lines.back(), "[Many_Process_B]=0.5");
    }
}

TEST(LegacyImport, TruncatedOrImpossibleFilesAreFormatErrors) {
    LegacyFile file;
    file.sections.assign(2, LegacyRecord(kLegacySectionSize).setInt(0, 10));
    file.add(LegacyLine(1, 10)).add(LegacyLinesEnd()).add(LegacyTakeoff(1, 110));
    const std::string good = file.bytes();
    // Section records start after the header and the 4-byte count; linesEnd lies after one line
    // record and the end record.
    const std::size_t sectionsEnd = kLegacyHeaderSize + 4 + 2 * kLegacySectionSize;
    const std::size_t linesEnd = sectionsEnd + 2 * kLegacyLineSize;
    // Overwrites the section count with a raw 32-bit value, so negative and oversized counts are
    // tried with all other bytes unchanged.
    auto withCount = [&](std::int32_t count) {
        std::string bytes = good;
        testing::PutLittleEndian(bytes, kLegacyHeaderSize, static_cast<std::uint32_t>(count), 4);
        return bytes;
    };

    struct Case {
        const char* what;
        std::string bytes;
        std::string field;
    };
    // Labels: ヘッダ for the header, 内訳数 for the count and its table, 1-based record names for lines
    // and take-offs; a cut inside the end record names line record 2.
    const Case cases[] = {
        {"empty file", "", "ヘッダ"},
        {"header cut short", good.substr(0, 300), "ヘッダ"},
        {"no section count", good.substr(0, kLegacyHeaderSize), "内訳数"},
        {"section table cut short", good.substr(0, sectionsEnd - 1), "内訳数"},
        {"negative count", withCount(-1), "内訳数"},
        {"count beyond the file", withCount(INT_MAX), "内訳数"},
        {"partial second line", good.substr(0, sectionsEnd + kLegacyLineSize + 100),
         "明細レコード2"},
        {"partial take-off", good.substr(0, linesEnd + 10), "数量調書レコード1"},
    };
    // The unmodified bytes import, so each failure below comes from its own change.
    EXPECT_NO_THROW(Import(good));
    for (const Case& c : cases) {
        try {
            Import(c.bytes);
            ADD_FAILURE() << c.what << " imported";
        } catch (const FormatError& e) {
            EXPECT_EQ(e.file(), "old.EST") << c.what;
            // Binary input has no lines, so line() is 0 in every case.
            EXPECT_EQ(e.line(), 0) << c.what;
            EXPECT_EQ(e.field(), c.field) << c.what;
        }
    }
}

// Cutting a file anywhere gives an import exactly at record ends and a FormatError elsewhere.
TEST(LegacyImport, EveryPrefixImportsAtRecordEndsOrIsAFormatError) {
    LegacyFile file;
    file.header.setStr(13, "宛先");
    file.sections.assign(3, LegacyRecord(kLegacySectionSize).setInt(0, 10).setStr(4, "工事"));
    file.add(LegacyLine(1, 10)).add(LegacyLine(2, 20)).add(LegacyLinesEnd());
    file.add(LegacyTakeoff(1, 110)).add(LegacyTakeoff(1, 901)).add(LegacyTakeoff(1, 910));
    file.add(LegacyTakeoff(2, 950)).add(LegacyTakeoff(2, 999));
    const std::string bytes = file.bytes();
    const std::size_t sectionsEnd = kLegacyHeaderSize + 4 + 3 * kLegacySectionSize;
    // The line region holds two line records and the end record.
    const std::size_t linesEnd = sectionsEnd + 3 * kLegacyLineSize;

    // Every length from 0 to the full size is tried, the whole file included.
    for (std::size_t n = 0; n <= bytes.size(); ++n) {
        // A prefix imports only from the end of the section table on and only at whole records:
        // multiples of kLegacyLineSize past sectionsEnd up to linesEnd, then of
        // kLegacyTakeoffSize. sectionsEnd itself imports with no lines; sectionsEnd + 1 must fail.
        const bool recordEnd =
            n >= sectionsEnd && (n <= linesEnd ? (n - sectionsEnd) % kLegacyLineSize == 0
                                               : (n - linesEnd) % kLegacyTakeoffSize == 0);
        bool imported = false;
        try {
            Import(bytes.substr(0, n));
            imported = true;
        } catch (const FormatError&) {
        }
        EXPECT_EQ(imported, recordEnd) << "cut at " << n;
    }
}

}  // namespace
}  // namespace quorvel
