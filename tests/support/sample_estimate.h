/*
 * Builds one fixed estimate image for round-trip tests. It holds a header with every field set,
 * three priced sections and ten structural rows, lines on sheets 1 to 3, take-off rows, settings
 * texts and breakdown tables. SampleLine and SampleTakeoff derive their fields from an index, so
 * rows differ and a swapped or dropped field shows after a round trip. SampleEstimate then fixes
 * up quantities, section numbers and the sum line.
 */
#pragma once

// A whole estimate that uses every line kind, every breakdown row kind and every field, for
// round trips through the estimate files.

#include <string>

#include "core/estimate_image.h"

namespace quorvel::testing {

// Parses decimal text and takes the value unchecked, so only well-formed literals belong here.
inline Money Amount(const char* text) {
    return Money::fromPlainText(text).value();
}

// Fields vary with i through different moduli; for example i=28 gives unit 個, origin 10, marker 0,
// amount text 御支給品 and breakdown key 複合単価:0012345.
inline LineRecord SampleLine(int kind, int i) {
    LineRecord line;
    line.set(line::SectionNumber, 0);
    line.set(line::Name,
             "配管用炭素鋼鋼管" + std::to_string(i) + ";SGP " + std::to_string(i) + "A");
    line.set(line::LabourFactor, Amount("0.123"));
    // The data group cycles through six values: i=1 gives 14999, i=6 gives 11999.
    line.set(line::DataGroup, Money::fromInteger(11999 + 3000 * (i % 6)));
    line.set(line::Unit, i % 2 ? "ｍ" : "個");
    line.set(line::Kind, kind);
    line.set(line::CostQuantity, Money::fromRaw(12000 + i * 10));
    line.set(line::SubmittedQuantity, Money::fromRaw(25000 + i * 100));
    line.set(line::CostUnitPrice, Amount("1234.5"));
    line.set(line::SubmittedUnitPrice, Money::fromInteger(1500 + i));
    line.set(line::CarriedValue, Money::fromInteger(i));
    line.set(line::CostExtraPrice, Amount("0.0001"));
    line.set(line::SubmittedExtraPrice, Amount("-7.25"));
    line.set(line::CostAmount, Money::fromInteger(1000 * i));
    line.set(line::SubmittedAmount, Money::fromInteger(-1200 * i));
    line.set(line::Origin, i % 3 == 0 ? 30000 : 10);
    line.set(line::RangeMarker, i % 5 == 0 ? 94 : 0);
    line.set(line::PriceCategory, Money::fromInteger(i % 2));
    line.set(line::AmountText, i % 4 == 0 ? "御支給品" : "");
    line.set(line::Remark, "備考①㈱髙﨑～" + std::to_string(i));
    line.set(line::BreakdownKey, i % 7 == 0 ? "複合単価:0012345" : "");
    return line;
}

// Mode 2, line kind 110 and category 10 are fixed; the index sets the system index (i modulo 10)
// and shifts every money field.
inline TakeoffRecord SampleTakeoff(int i) {
    using namespace takeoff;
    TakeoffRecord r;
    r.set(Mode, 2);
    r.set(SystemIndex, i % 10);
    r.set(Name, "仕切弁;10K 25A");
    r.set(LabourFactor, Amount("0.35"));
    r.set(SortKey, Amount("1201.3"));
    r.set(Unit, "個");
    r.set(takeoff::LineKind, 110);
    r.set(Category, 10);
    // n numbers the fields across all three loops: the 17 money fields take 1 to 17, the four
    // whole-yen fields 18 to 21 (1800 to 2100), the seven integer fields 22 to 28.
    int n = 1;
    for (MoneyField m :
         {CostQuantity, SubmittedQuantity, CostUnitPrice, SubmittedUnitPrice, CostCompositePrice,
          SubmittedCompositePrice, CarriedValue, Spare1, Spare2, Spare3, Spare4, SharePipe,
          ShareFittings, ShareJoining, ShareSupports, ShareChipping, ShareOther}) {
        // Raw value 10000n + 2500i + n: for i=2 the first field gets 15001 and the second 25002.
        r.set(m, Money::fromRaw(10000 * n + 2500 * i + n));
        ++n;
    }
    for (MoneyField m : {CostBaseCost, SubmittedBaseCost, WholeNumber1, WholeNumber2}) {
        r.set(m, Money::fromInteger(100 * n++));
    }
    r.set(Remark, "保温 t20");
    r.set(AmountText, "別途見積");
    for (IntegerField f : {Size1, Size2, Size3, ExtraMode1, ExtraMode2, PipeMode, Detail}) {
        r.set(f, n++);
    }
    r.set(BreakdownKey, "複合単価:0001201");
    return r;
}

// Three breakdown rows with sheets, structural rows, every line kind in section 1, decimal
// kinds with one, two and three decimals in sections 1 to 3.
inline EstimateImage SampleEstimate() {
    // Header texts mix full-width characters, rare kanji and commas; the numbers include a
    // negative OptionInt3 and a fractional RoundingOffset.
    EstimateImage image;
    HeaderBlock& h = image.header;
    h.set(header::ClientId, "1024");
    h.set(header::Addressee1, "株式会社髙橋設備");
    h.set(header::Addressee2, "工事部");
    h.set(header::Site1, "東京都千代田区丸の内1-1");
    h.set(header::Site2, "B1F 機械室");
    h.set(header::GrandTotalSubmitted, Amount("1234567"));
    h.set(header::GrandTotalCost, Amount("987654.5"));
    h.set(header::TaxSubmitted, Amount("123456"));
    h.set(header::TaxCost, Amount("98765"));
    h.set(header::ConstructionName, "○○ビル空調設備改修工事");
    h.set(header::ValidUntil, "御見積後3ヶ月");
    h.set(header::DeliveryDate, "別途御打合せ");
    h.set(header::TermsOfTrade, "従来通り");
    h.set(header::EstimateNumber, "2026-0042");
    h.set(header::Honorific, "御中");
    h.set(header::DateYear, 38);
    h.set(header::DateMonth, 12);
    h.set(header::DateDay, 12);
    h.set(header::Estimator, "山田 太郎");
    h.set(header::Requester, "佐藤 様");
    h.set(header::DataLevel, 3);
    h.set(header::KeyCode, 42);
    h.set(header::Tag, "空調;改修");
    h.set(header::OptionText2, ",,,");
    h.set(header::OptionText3, "opt3");
    h.set(header::OptionInt1, 7);
    h.set(header::HasTax, 1);
    h.set(header::OptionInt3, -2);
    h.set(header::AdjustmentUnit, 1000);
    h.set(header::RoundingOffset, Amount("0.9"));
    h.set(header::Status, 2);

    // Forty-two line kinds; 99 comes last, so the final line of sheet 1 is the sum line adjusted
    // below.
    const int kinds[] = {10, 11,  12,  15,  16,  20,  21,  22,  25,  26,  30,  40,  50,  56,
                         60, 66,  70,  76,  81,  82,  83,  84,  90,  93,  94,  95,  96,  97,
                         98, 100, 110, 120, 130, 140, 145, 150, 160, 170, 180, 193, 194, 99};
    // Section n keeps decimals[n-1]: 10, 100 and 1000 for one, two and three decimals.
    const char* decimals[] = {"10", "100", "1000"};
    for (int n = 1; n <= 3; ++n) {
        SectionRecord row = SectionRecord::NewSection();
        row.set(section::Name, "空調設備" + std::to_string(n));
        row.set(section::QuantityDecimals, Amount(decimals[n - 1]));
        row.set(section::TotalSubmitted, Money::fromInteger(100000 * n));
        row.set(section::TotalCost, Amount("80000.25"));
        row.set(section::OwnTaxSubmitted, Money::fromInteger(n));
        row.set(section::LabourTotal, Money::fromInteger(5 * n));
        row.set(section::TotalRounding, Amount("0.5"));
        row.set(section::Option, n);
        row.set(section::Note, "特記" + std::to_string(n));
        image.sections.push_back(row);
    }
    // Ten structural rows follow the three priced sections, each with its own kind and the same
    // rounding values.
    for (int kind : {20, 81, 91, 93, 95, 96, 98, 99, 101, 102}) {
        SectionRecord row = SectionRecord::NewSection();
        row.set(section::Kind, kind);
        row.set(section::Name, "行" + std::to_string(kind));
        row.set(section::AmountRounding, Money::fromInteger(1));
        row.set(section::ExpenseRounding, Money::fromInteger(3));
        image.sections.push_back(row);
    }
    int i = 1;
    for (int kind : kinds) {
        LineRecord line = SampleLine(kind, i++);
        // Quantities of the decimal kinds carry no more decimals than their section keeps.
        line.set(line::CostQuantity, Amount("1.5"));
        image.sheets[1].push_back(line);
    }
    // Index 3 is the kind-15 line built with i=4, whose marker was 0.
    image.sheets[1][3].set(line::RangeMarker, 1);  // a hidden line
    // The sum line carries its section's totals.
    image.sheets[1].back().set(line::CostAmount, Amount("80000.25"));
    image.sheets[1].back().set(line::SubmittedAmount, Money::fromInteger(100000));
    // Sheet 2 gets quantities with two decimals and sheet 3 with up to three, matching their
    // sections.
    LineRecord two = SampleLine(20, 100);
    two.set(line::CostQuantity, Amount("1.25"));
    two.set(line::SubmittedQuantity, Amount("2.5"));
    image.sheets[2].push_back(two);
    LineRecord three = SampleLine(20, 101);
    three.set(line::CostQuantity, Amount("1.125"));
    three.set(line::SubmittedQuantity, Amount("0.001"));
    image.sheets[3].push_back(three);
    image.sheets[3].push_back(SampleLine(145, 102));
    // Runs after every line is added, replacing SampleLine's section 0 with the sheet key.
    for (auto& [n, lines] : image.sheets) {
        for (LineRecord& line : lines)
            line.set(line::SectionNumber, n);
    }
    // Take-offs and settings exist for sections 1 and 3 only, so section 2 has none.
    image.takeoffs[1] = {SampleTakeoff(1), SampleTakeoff(2)};
    image.takeoffs[3] = {SampleTakeoff(3)};
    image.settings[1] = {"[FUKUGO]=1", "[HAIKAN1]=5;5;10;2000;5;5;10;2500;"};
    image.settings[3] = {"[SORT_OPT2]=TRUE"};
    // The table keys match the keys on the rows: 0012345 on lines whose i is divisible by 7,
    // 0001201 on every take-off row.
    image.breakdownTables = {"複合単価:0012345;配管;SGP;", "複合単価:0001201;仕切弁;"};
    image.taxOffset = Amount("0.9");
    image.welfareCost = Amount("100");
    image.welfareSubmitted = Amount("200");
    return image;
}

}  // namespace quorvel::testing
