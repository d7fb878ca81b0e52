/*
 * Tests EstimateDocument bookkeeping outside the calculation: resetting with NewDocument, the
 * header date text, opening sections with OpenSection, and moving range bounds with InsertLine.
 * Lines and sections are indexed from 1, so six items and a range put the range at lines[7], and
 * an insert above moves it to lines[8]. Each test builds a bare document with fixture helpers and
 * checks fields directly.
 */
#include "core/document.h"

#include <gtest/gtest.h>

#include "calc_fixture.h"
#include "core/estimate_date.h"

namespace quorvel {
namespace {

using testing::Item;
using testing::M;
using testing::RangeLine;

TEST(Document, NewDocument) {
    EstimateDocument doc;
    doc.settings.quantityDecimals = M(1000);
    doc.settings.amountOffset = M(0);
    doc.lines.push_back(Item(1, 1));
    doc.totals.grandSubmitted = M(5);
    doc.header.set(header::EstimateNumber, "E-1");
    // NewDocument clears lines, totals and header and opens one Ordinary section. That row gets
    // the current quantity decimals, 1000, with amount rounding empty, and the header gets the
    // given date and the defaults checked below.
    doc.NewDocument({2026, 12, 12});

    EXPECT_EQ(doc.sectionCount(), 1);
    EXPECT_EQ(doc.lineCount(), 0);
    EXPECT_EQ(doc.openSection, 1);
    EXPECT_EQ(doc.sections[1].get(section::Kind), SectionKind::Ordinary);
    EXPECT_EQ(doc.sections[1].get(section::QuantityDecimals), M(1000));  // current settings
    EXPECT_EQ(doc.sections[1].get(section::AmountRounding), Money());
    EXPECT_EQ(doc.header.get(header::EstimateNumber), "");
    EXPECT_EQ(doc.header.get(header::DateYear), 2026);
    EXPECT_EQ(doc.header.get(header::DateMonth), 12);
    EXPECT_EQ(doc.header.get(header::DateDay), 12);
    EXPECT_EQ(doc.header.get(header::DataLevel), 15);
    EXPECT_EQ(doc.header.get(header::AdjustmentUnit), 1);
    EXPECT_EQ(doc.header.get(header::RoundingOffset), M("0.5"));
    EXPECT_EQ(doc.totals.grandSubmitted, Money());
}

// Every date the user sees has the cover's form, from the header's [DY] (year - 1988).
TEST(Document, DateShownFromTheHeader) {
    struct Case {
        int dy, dm, dd;
        const char* shown;
    };
    // DY is the year minus 1988: 38 gives 2026, 31 gives 2019, 1 gives 1989; month and day always
    // take two digits.
    for (const Case& c : {Case{38, 12, 12, "2026年12月12日"}, Case{38, 12, 1, "2026年12月01日"},
                          Case{31, 5, 1, "2019年05月01日"}, Case{1, 1, 8, "1989年01月08日"}}) {
        HeaderBlock h;
        h.set(header::DateYear, c.dy);
        h.set(header::DateMonth, c.dm);
        h.set(header::DateDay, c.dd);
        EXPECT_EQ(DateText(HeaderDate(h)), c.shown);
    }
}

TEST(Document, OpeningASectionBeyondTheListAppendsDefaultSections) {
    EstimateDocument doc;
    doc.sections.push_back(testing::Row(10));
    doc.sections.push_back(testing::Row(10));
    doc.lines.push_back(Item(1, 1));
    // Opening section 5 appends rows until there are five, and rows 4 and 5 equal NewSection byte
    // for byte. The passed lines are not loaded, so the new section opens empty.
    doc.OpenSection(5, {Item(9, 9)});
    EXPECT_EQ(doc.sectionCount(), 5);
    EXPECT_EQ(doc.openSection, 5);
    EXPECT_EQ(doc.lineCount(), 0);
    for (int n : {4, 5}) {
        EXPECT_EQ(doc.sections[n].bytes(), SectionRecord::NewSection().bytes()) << n;
    }
    // New rows calculate with two decimals: their stored 0.5 is no quantity setting.
    EXPECT_EQ(doc.settings.quantityDecimals, M("0.5"));
}

TEST(Document, OpeningASectionTakesItsLinesSettingsAndTotals) {
    EstimateDocument doc;
    SectionRecord second = testing::Row(10, 300, 500);
    second.set(section::QuantityDecimals, M(10));
    second.set(section::TotalLevel, M(8));
    second.set(section::TotalRounding, M("0.9"));
    doc.sections.push_back(second);
    doc.totals.grandCost = M(1300);
    doc.totals.grandSubmitted = M(2500);
    LineRecord loaded = Item(10, 20);
    loaded.set(line::SectionNumber, 2);
    // Loading clears each line's SectionNumber and takes quantity decimals, total level and total
    // rounding (as totalOffset) from the row. It lowers the grand totals by 300 and 500: 1300 to
    // 1000, 2500 to 2000.
    doc.OpenSection(2, {loaded, Item(1, 2)});
    ASSERT_EQ(doc.lineCount(), 2);
    EXPECT_EQ(doc.lines[1].get(line::SectionNumber), 0);
    EXPECT_EQ(doc.lines[1].get(line::SubmittedUnitPrice), M(20));
    EXPECT_EQ(doc.settings.quantityDecimals, M(10));
    EXPECT_EQ(doc.settings.totalLevel, M(8));
    EXPECT_EQ(doc.settings.totalOffset, M("0.9"));
    EXPECT_EQ(doc.totals.grandCost, M(1000));
    EXPECT_EQ(doc.totals.grandSubmitted, M(2000));
}

TEST(Document, InsertKeepsRangesOnTheirLines) {
    struct Case {
        int kind;
        int first, last;
        int insertAt;
        int newFirst, newLast;
    };
    // For bounds 3..5, an insert at 3 or above gives 4..6, at 4 or 6 only the last grows to 6, and
    // at 7 nothing moves. Kinds 40 and 193 keep 3..5 even at row 1.
    for (const Case& c : {
             Case{50, 3, 5, 3, 4, 6},  // inserted at the first row: lands before the range
             Case{50, 3, 5, 2, 4, 6},
             Case{50, 3, 5, 4, 3, 6},  // inside
             Case{50, 3, 5, 6, 3, 6},  // directly below the last row: joins the range
             Case{50, 3, 5, 7, 3, 5},
             Case{79, 3, 5, 4, 3, 6},
             Case{93, 3, 5, 1, 4, 6},
             Case{94, 3, 5, 6, 3, 6},
             Case{40, 3, 5, 1, 3, 5},  // range totals and the 19x sums are not adjusted
             Case{193, 3, 5, 1, 3, 5},
         }) {
        SCOPED_TRACE(std::to_string(c.kind) + " at " + std::to_string(c.insertAt));
        EstimateDocument doc;
        for (int i = 0; i < 6; ++i)
            doc.lines.push_back(Item(1, 1));
        doc.lines.push_back(RangeLine(c.kind, c.first, c.last));
        doc.InsertLine(c.insertAt);
        // Every insert row is at or above 7, so the range line always moves to 8; the inserted row
        // is an empty kind 0.
        const LineRecord& range = doc.lines[8];
        EXPECT_EQ(range.get(line::RangeFirst), M(c.newFirst));
        EXPECT_EQ(range.get(line::RangeLast), M(c.newLast));
        EXPECT_EQ(doc.lines[c.insertAt].get(line::Kind), 0);
    }
}

}  // namespace
}  // namespace quorvel
