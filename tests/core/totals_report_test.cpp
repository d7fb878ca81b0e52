/*
 * Tests that BuildTotalsReport turns an estimate document plus the lines saved for each section
 * into a JSON report of grand totals, per-section totals with their lines, and profit. They also
 * check that a section that cannot be calculated makes the report fail with a message, and that
 * JsonString escapes quotes, backslashes and control characters.
 */
#include "core/totals_report.h"

#include <gtest/gtest.h>

#include "calc_fixture.h"

namespace quorvel {
namespace {

using testing::Item;
using testing::M;
using testing::MakeLine;

// Two sections whose sheets were never opened in this run, a tax row and a note row.
TEST(TotalsReport, VisitsEverySectionThenTheBreakdown) {
    EstimateDocument doc;
    doc.options.taxOffset = Money();
    doc.sections[1].set(section::Name, "給水設備");
    doc.sections.push_back(SectionRecord::NewSection());
    // The embedded quotes check that section names are escaped in the JSON output.
    doc.sections[2].set(section::Name, "排水\"設備\"");
    SectionRecord tax = testing::Row(SectionKind::ConsumptionTax);
    tax.set(section::TaxRate, M(10));
    tax.set(section::TaxOnCost, M(1));
    doc.sections.push_back(tax);

    MemorySectionStore store;
    LineRecord labour = Item(300, 400);
    // Expected output counts this line's submitted 400 as the labour figure for section 1 and the
    // grand total.
    labour.set(line::PriceCategory, M(1));
    store.save(1, {Item(1000, 1500), labour});
    // Cost 2.5×100 gives 250 and submitted 2.5×120.5 gives 301.25, which the expected output shows
    // as 301.
    store.save(2, {MakeLine(20, M("2.5"), M("2.5"), M(100), M("120.5"))});

    TotalsReport report = BuildTotalsReport(doc, store, true);
    ASSERT_TRUE(report.ok) << report.message;
    // Grand submitted 2421 is 1900+301+220 and cost 1770 is 1300+250+220; the profit difference
    // 651 is 2421 minus 1770.
    EXPECT_EQ(report.json,
              "{\"grand\":{\"submitted\":\"2421\",\"cost\":\"1770\",\"tax_submitted\":\"220\","
              "\"tax_cost\":\"220\",\"welfare_submitted\":\"0\",\"welfare_cost\":\"0\","
              "\"labour\":\"400\"},\"sections\":["
              "{\"row\":1,\"kind\":10,\"name\":\"給水設備\",\"submitted\":\"1900\",\"cost\":"
              "\"1300\",\"tax\":\"0\",\"labour\":\"400\",\"lines\":[{\"row\":1,\"kind\":10,"
              "\"cost\":\"1000\",\"submitted\":\"1500\"},{\"row\":2,\"kind\":10,\"cost\":\"300\","
              "\"submitted\":\"400\"}]},"
              "{\"row\":2,\"kind\":10,\"name\":\"排水\\\"設備\\\"\",\"submitted\":\"301\",\"cost\":"
              "\"250\",\"tax\":\"0\",\"labour\":\"0\",\"lines\":[{\"row\":1,\"kind\":20,\"cost\":"
              "\"250\",\"submitted\":\"301\"}]},"
              "{\"row\":3,\"kind\":93,\"name\":\"\",\"submitted\":\"220\",\"cost\":\"220\","
              "\"tax\":\"0\",\"labour\":\"0\",\"lines\":[]}],"
              "\"profit\":{\"difference\":\"651\",\"rate\":\"29%\"}}");
}

TEST(TotalsReport, ASectionThatCannotBeCalculatedIsReported) {
    EstimateDocument doc;
    doc.sections.push_back(SectionRecord::NewSection());
    MemorySectionStore store;
    // The expected message names section 2 and ends with "no:2", the row of the range line.
    store.save(2, {MakeLine(95), testing::RangeLine(93, 1, 1)});
    TotalsReport report = BuildTotalsReport(doc, store, false);
    EXPECT_FALSE(report.ok);
    EXPECT_EQ(report.message,
              "内訳 2: 範囲計(金額非表示)に計算項目を含める事はできません。\r\nno:2");
}

TEST(TotalsReport, JsonStrings) {
    EXPECT_EQ(JsonString("a\"b\\c\r\n\t\x01"), "\"a\\\"b\\\\c\\r\\n\\t\\u0001\"");
    // Non-ASCII text passes through unescaped.
    EXPECT_EQ(JsonString("配管"), "\"配管\"");
}

}  // namespace
}  // namespace quorvel
