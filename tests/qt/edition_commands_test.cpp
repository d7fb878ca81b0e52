/*
 * Checks that a command tied to one edition is enabled only when that edition is present and the
 * page state matches its row. Two commands on the same menu are added to a table: one with an
 * edition and one without. The table is built into a window, then each case is passed to enable()
 * and both actions' states are compared.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>

#include "estimate/frame/command_table.h"

namespace quorvel {
namespace {

// A command of one edition works only where that edition is present, and only on the pages its
// row names.
TEST(EditionCommands, ADuctCommandIsOnOnlyWithTheDuctEditionOnItsPages) {
    QMainWindow window;
    QWidget grid;
    CommandTable table;
    table.add({"DX_DataSortSet",
               "ダクト見積集計",
               {},
               {{Place::TotalsMenu, 4, 3}},
               OnDetail,
               DuctEdition});
    table.add({"DataSortSet", "見積集計", {}, {{Place::TotalsMenu, 4, 1}}, OnDetail});
    table.build(window, grid, [](const char*) {});
    QAction* duct = table.action(QStringLiteral("DX_DataSortSet"));
    QAction* piping = table.action(QStringLiteral("DataSortSet"));
    ASSERT_NE(duct, nullptr);

    struct Case {
        PageState state;
        Editions editions;
        bool ductOn;
        bool pipingOn;
    };
    // Each case lists the page state, the editions, and the expected duct and plain states. The
    // plain command ignores editions, and neither command is on under the breakdown state or a
    // default PageState.
    const Case cases[] = {
        {OnDetail, {false, true}, true, true},
        {OnDetail, {true, false}, false, true},
        {OnDetail, {}, false, true},
        {OnBreakdown, {false, true}, false, false},
        {PageState{}, {true, true}, false, false},
    };
    for (const Case& c : cases) {
        table.enable(c.state, c.editions);
        EXPECT_EQ(duct->isEnabled(), c.ductOn) << c.state << c.editions.duct;
        EXPECT_EQ(piping->isEnabled(), c.pipingOn) << c.state << c.editions.duct;
    }
}

}  // namespace
}  // namespace quorvel
