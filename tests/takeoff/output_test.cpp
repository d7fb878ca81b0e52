#include "takeoff/output.h"

#include <gtest/gtest.h>

#include "support/detail_lines.h"

namespace quorvel {
namespace {

using testing::M;

// A typed line and a line an earlier run produced, with their order keys.
LineRecord Typed(const char* name, const char* key = "0", int kind = LineKind::ItemDecimal) {
    LineRecord line = testing::Line(kind, "1", "100", name);
    line.set(line::DataGroup, M(key));
    return line;
}
LineRecord Produced(const char* name, const char* key, int origin = 0) {
    LineRecord line = testing::Line(LineKind::TakeoffItemDecimal, "1", "100", name);
    line.set(line::DataGroup, M(key));
    line.set(line::Origin, origin);
    return line;
}
std::vector<LineRecord> Sheet(std::initializer_list<LineRecord> lines) {
    std::vector<LineRecord> sheet{LineRecord()};
    sheet.insert(sheet.end(), lines);
    return sheet;
}

// An aggregated row as the aggregation hands it on.
TakeoffRecord Row(const char* name, const char* key, int category = 0,
                  int kind = LineKind::TakeoffItemDecimal) {
    TakeoffRecord row;
    row.set(takeoff::Name, name);
    row.set(takeoff::SortKey, M(key));
    row.set(takeoff::LineKind, kind);
    row.set(takeoff::Category, category);
    row.set(takeoff::Unit, "ｍ");
    row.set(takeoff::CostQuantity, M("2"));
    row.set(takeoff::SubmittedQuantity, M("2"));
    row.set(takeoff::CostUnitPrice, M("100"));
    row.set(takeoff::SubmittedUnitPrice, M("120"));
    return row;
}

std::vector<std::string> Names(const std::vector<LineRecord>& lines) {
    std::vector<std::string> names;
    for (std::size_t i = 1; i < lines.size(); ++i) names.push_back(lines[i].get(line::Name));
    return names;
}
std::vector<std::string> Keys(const std::vector<LineRecord>& lines) {
    std::vector<std::string> keys;
    for (std::size_t i = 1; i < lines.size(); ++i)
        keys.push_back(lines[i].get(line::DataGroup).toPlainText());
    return keys;
}

TEST(TakeoffOutput, TypedLinesAreKeptWithKeysFromTheProducedLinesAboveThem) {
    const auto sheet = Sheet({
        Typed("a", "77"),
        Typed("b", "5", LineKind::Empty),
        Produced("p", "1234.56"),
        Typed("c"),
        Typed("d"),
        Produced("q", "2000"),
        Produced("r", "3000"),
        Typed("e"),
    });
    const OutputSheet kept = output::KeepUserLines(sheet);
    EXPECT_EQ(Names(kept.lines), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(Keys(kept.lines), (std::vector<std::string>{"0", "1", "1235.06", "1236.06", "3000.5"}));
    EXPECT_EQ(kept.keptFrom, (std::vector<int>{0, 1, 2, 4, 5, 8}));
    // Nothing else of a kept line changes.
    LineRecord a = kept.lines[1];
    a.set(line::DataGroup, M("77"));
    EXPECT_EQ(a, sheet[1]);
}

TEST(TakeoffOutput, OrderKeysFollowTheGroupingAndOrderChosen) {
    struct Case {
        PipeGrouping pipes;
        SortOrder order;
        FixtureGrouping fixtures;
        const char* key;
        const char* expected;
    };
    using P = PipeGrouping;
    using S = SortOrder;
    using F = FixtureGrouping;
    const Case cases[] = {
        // No transform: the whole part, + 0.1, the remainder once.
        {P::Separate, S::NoSystems, F::Separate, "3598.01", "3598.11"},
        {P::Separate, S::NoSystems, F::Separate, "1199.96", "1199.16"},
        {P::Separate, S::NoSystems, F::Separate, "1200", "1200.1"},
        {P::ByClass, S::SystemFirst, F::Separate, "0.3", "0.1"},
        // SYS, TYPE and SYSF on pipe keys.
        {P::Separate, S::SystemFirst, F::Separate, "2398.21", "202398.11"},
        {P::Separate, S::ClassFirst, F::Separate, "2398.21", "1212398.11"},
        {P::BySystem, S::ClassFirst, F::Separate, "11998.31", "321998.11"},
        {P::All, S::NoSystems, F::Separate, "11999.06", "11999.16"},
        {P::All, S::SystemFirst, F::Separate, "11999.96", "971999.16"},
        // The combined labour line keeps its key.
        {P::All, S::SystemFirst, F::Separate, "941999", "941999"},
        // Fixtures: rows 1 and 9 (SYS twice: the second finds no tenths left).
        {P::Separate, S::SystemFirst, F::Separate, "14999.24", "214999.04"},
        // Row 2 (GROUP); rows 3 and 9 find no fraction left.
        {P::Separate, S::SystemFirst, F::All, "14999.24", "4254999.04"},
        // Row 5: the fraction is dropped; row 10 adds the class block.
        {P::Separate, S::ClassFirst, F::ByGroup, "14999.24", "12014999.04"},
        // Rows 1, 10 and 11, the last with its + 12000.
        {P::Separate, S::ClassFirst, F::Separate, "12345.1", "31223236690"},
        // Rows 4, 12 and 13.
        {P::BySystem, S::ClassFirst, F::BySystem, "13000.2", "384999"},
        // Rows 15 to 18 of 管種でまとめる.
        {P::ByClass, S::NoSystems, F::Separate, "17999.34", "317999.04"},
        {P::ByClass, S::ClassFirst, F::Separate, "17999.34", "114798397.04"},
        {P::ByClass, S::SystemFirst, F::BySystem, "17999.34", "9480398.04"},
        // Key 12000 still counts as a pipe key (below 12001).
        {P::Separate, S::NoSystems, F::Separate, "12000.5", "12000.1"},
    };
    for (const auto& c : cases) {
        TakeoffSettings settings;
        settings.pipeGrouping = c.pipes;
        settings.sort = c.order;
        settings.fixtureGrouping = c.fixtures;
        EXPECT_EQ(output::OrderKey(M(c.key), settings), M(c.expected))
            << c.key << " → " << output::OrderKey(M(c.key), settings).toPlainText();
    }
}

}  // namespace
}  // namespace quorvel
