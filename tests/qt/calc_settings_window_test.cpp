/*
 * Tests the calculation-settings dialog by acting as the user inside its modal loop. choiceIn
 * finds a radio button by its group title and its label, and run clicks the listed choices and
 * then a named button. The fixture starts a session in a temporary folder, and each test reads the
 * session's document after RunCalcSettingsWindow returns. One test checks that the dialog opens on
 * the current settings and that only 設定実行 stores the choices. The other checks the window's size
 * in the program's own UI font.
 */
#include "estimate/calc_settings_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

#include "core/session.h"
#include "dialog_driver.h"
#include "qt/japanese_fonts.h"
#include "support/started_session.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// The choice labelled `label` in the group headed `heading`.
QRadioButton* choiceIn(QWidget* window, const QString& heading, const QString& label) {
    // Searches every group box in the window and needs an exact title match, so a label used in
    // two groups is told apart by its heading.
    for (QGroupBox* box : window->findChildren<QGroupBox*>()) {
        if (box->title() != heading) continue;
        for (QRadioButton* radio : box->findChildren<QRadioButton*>()) {
            if (radio->text() == label) return radio;
        }
    }
    // ADD_FAILURE records a non-fatal failure and the test goes on, so every caller has to handle
    // the null return.
    ADD_FAILURE() << "no choice " << label.toStdString() << " in " << heading.toStdString();
    return nullptr;
}

// Returns the first push button whose text matches exactly, or null after recording a failure.
QPushButton* buttonWithText(QWidget* window, const QString& text) {
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == text) return button;
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

class CalcSettingsWindowTest : public ::testing::Test {
  protected:
    // The session starts with default hooks, and its document, reached through doc(), is the one
    // the dialog reads and writes.
    CalcSettingsWindowTest() {
        SessionHooks hooks;
        session = testing::StartSession(root.path(), user, hooks);
    }

    // Looks at the window as shown, clicks the choices, then the button.
    void run(const std::vector<std::pair<QString, QString>>& choices, const QString& button,
             const std::function<void(CalcSettingsWindow*)>& look = {}) {
        // Queued before RunCalcSettingsWindow because the dialog is modal: the action can only run
        // from inside the dialog's own event loop.
        WhenDialogShows<CalcSettingsWindow>([choices, button, look](CalcSettingsWindow* w) {
            if (look) look(w);
            for (const auto& [heading, label] : choices) {
                if (QRadioButton* radio = choiceIn(w, heading, label)) {
                    // On its mark: a radio takes clicks on its mark and label only.
                    const int middle = radio->height() / 2;
                    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(middle, middle));
                }
            }
            if (QPushButton* b = buttonWithText(w, button)) QTest::mouseClick(b, Qt::LeftButton);
            // If the button left the dialog open, rejecting it lets RunCalcSettingsWindow return
            // instead of blocking the test.
            if (w->isVisible()) w->reject();
        });
        // Returns only once the dialog has closed, so the checks after run see whatever the dialog
        // stored.
        RunCalcSettingsWindow(*session, nullptr);
    }

    EstimateDocument& doc() { return session->document(); }

    testing::TempFolder root;
    ScriptedUser user;
    std::unique_ptr<Session> session;
};

TEST_F(CalcSettingsWindowTest, ShowsTheSettingsAndStoresTheChoicesOnlyWhenExecuted) {
    // The window should open with 100 checked, and 100 differs from the 8 that the first case
    // expects, so nothing counts as stored yet.
    doc().settings.totalLevel = Money::fromInteger(100);
    struct Case {
        const char* heading;
        const char* label;
        std::function<bool(const EstimateDocument&)> stored;
    };
    // Each case pairs a choice with a predicate on the document that holds only after that choice
    // has been stored.
    const Case cases[] = {
        {"合計有効桁計算設定", "有効3桁",
         [](const EstimateDocument& d) { return d.settings.totalLevel == Money::fromInteger(8); }},
        {"数量小数有効桁", "第3位まで",
         [](const EstimateDocument& d) {
             return d.settings.quantityDecimals == Money::fromInteger(1000);
         }},
        {"総合計有効桁計算設定", "1000",
         [](const EstimateDocument& d) { return d.header.get(header::AdjustmentUnit) == 1000; }},
        {"消費税小数以下処理", "切り捨て",
         [](const EstimateDocument& d) { return d.options.taxOffset.isZero(); }},
    };
    std::vector<std::pair<QString, QString>> choices;
    for (const Case& c : cases)
        choices.emplace_back(c.heading, c.label);

    // The window opens on the current settings; 閉じる stores nothing, 設定実行 every choice.
    bool shownChecked = false;
    // The look runs before any click, so it sees the window as it opened; the clicks then happen,
    // and 閉じる throws them away.
    run(choices, "閉じる", [&](CalcSettingsWindow* w) {
        if (QRadioButton* radio = choiceIn(w, "合計有効桁計算設定", "100")) {
            shownChecked = radio->isChecked();
        }
    });
    EXPECT_TRUE(shownChecked);
    for (const Case& c : cases)
        EXPECT_FALSE(c.stored(doc())) << c.heading;
    // The same clicks again, this time followed by 設定実行, after which every predicate must hold.
    run(choices, "設定実行");
    for (const Case& c : cases)
        EXPECT_TRUE(c.stored(doc())) << c.heading;
}

// The window fits a 1366 x 768 screen with its taskbar, in the programs' own font.
TEST_F(CalcSettingsWindowTest, FitsASmallLaptopScreen) {
    // QApplication::setFont affects the whole process, so the previous font is put back afterwards
    // and later tests are not affected.
    const QFont before = QApplication::font();
    QApplication::setFont(DefaultUiFont());
    QSize shown;
    WhenDialogShows<CalcSettingsWindow>([&](CalcSettingsWindow* w) {
        // expandedTo keeps the larger value in each dimension, so a window shown smaller than its
        // size hint is still measured at the size it asks for.
        shown = w->frameGeometry().size().expandedTo(w->sizeHint());
        w->reject();
    });
    RunCalcSettingsWindow(*session, nullptr);
    QApplication::setFont(before);
    EXPECT_LE(shown.width(), 1366);
    // 48 pixels of the height are kept free for the taskbar.
    EXPECT_LE(shown.height(), 768 - 48);
}

}  // namespace
}  // namespace quorvel
