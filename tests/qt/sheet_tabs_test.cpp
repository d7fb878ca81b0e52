#include "estimate/sheet/sheet_tabs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "qstring_printer.h"

namespace quorvel {
namespace {

QStringList Titles(int count, const QString& prefix = QStringLiteral("工区")) {
    QStringList titles{QStringLiteral("内訳一覧表")};
    for (int i = 1; i < count; ++i)
        titles << prefix + QString::number(i);
    return titles;
}

// Thousands of tabs: the strip scrolls the current one into view, finds tabs under the mouse,
// and takes a renamed list without losing its place or signalling a change that did not happen.
TEST(SheetTabs, ManyTabsScrollFindAndKeepTheirPlace) {
    SheetTabs tabs;
    tabs.resize(600, tabs.sizeHint().height());
    tabs.show();
    QSignalSpy changes(&tabs, &SheetTabs::currentChanged);
    tabs.setTabs(Titles(10000));
    ASSERT_EQ(tabs.count(), 10000);
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_EQ(changes.count(), 1);

    tabs.setCurrentIndex(9999);
    EXPECT_EQ(changes.count(), 2);
    const QRect last = tabs.tabRect(9999);
    EXPECT_GE(last.left(), 0);
    EXPECT_LE(last.right(), tabs.width());
    EXPECT_EQ(tabs.tabAt(last.center()), 9999);
    EXPECT_EQ(tabs.tabAt(tabs.tabRect(9998).center()), 9998);
    EXPECT_EQ(tabs.tabAt(tabs.tabRect(100).center()), -1);  // out of view

    // A click on a tab makes it current.
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(9997).center());
    EXPECT_EQ(tabs.currentIndex(), 9997);
    EXPECT_EQ(changes.count(), 3);

    // One tab renamed: the same tab stays current, and nothing is signalled.
    QStringList renamed = Titles(10000);
    renamed[5000] = QStringLiteral("改名した工区");
    tabs.setTabs(renamed);
    EXPECT_EQ(tabs.tabText(5000), QStringLiteral("改名した工区"));
    EXPECT_EQ(tabs.currentIndex(), 9997);
    tabs.setTabs(renamed);
    EXPECT_EQ(changes.count(), 3);

    // Fewer tabs than the current index: the last one becomes current.
    tabs.setTabs(Titles(3));
    EXPECT_EQ(tabs.currentIndex(), 2);
    EXPECT_EQ(tabs.tabAt(QPoint(tabs.width() - 1, 1)), -1);  // past the last tab
}

}  // namespace
}  // namespace quorvel
