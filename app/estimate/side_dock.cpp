/*
 * Builds the left dock: a side panel over a two-by-two grid of calculated-price buttons, plus one
 * unit-price picker window per group. The constructor wires the panel's pickerWanted signal to
 * openPicker, and registerCommands routes the 単価関係 menu commands through the same openPicker. When
 * a picker closes with a row chosen in line mode, openPicker passes the row to the line entry
 * dialog and then reads the group's tab again. showPage switches between a page's own tab shown
 * alone and the usual tabs, keeping the sheets' width in widthWithAllTabs_ so the dock can return
 * to it. applyUnitPriceCaptions needs both the panel's first two tabs and calcButtons_ to exist,
 * and it can be called again later to pick up changed settings.
 */
#include "estimate/side_dock.h"

#include <QGridLayout>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <ctime>

#include "common/files.h"
#include "common/text.h"
#include "core/session.h"
#include "database/databases.h"
#include "database/unit_price_transfer.h"
#include "editing/actions.h"
#include "editing/edit_frame.h"
#include "estimate/frame/command_table.h"
#include "estimate/line_entry_dialog.h"
#include "estimate/parts_panel.h"
#include "estimate/side_panel.h"
#include "estimate/unit_price_picker_window.h"
#include "settings/current_settings.h"

namespace quorvel {
namespace {

using Id = CommandId;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Under the lists, the four calculated-price buttons open the dialog in their mode.
const char* const kCalcButtons[] = {Id::CalcRate, Id::CalcLabour, Id::CalcExtra, Id::CalcNormal};

// Menu rows added for every edition; the 付属品入力 row is added separately in registerCommands, and
// only for the piping edition.
const CommandRow kRows[] = {
    {Id::RegisteredPicker, "登録単価", {}, {{Place::PricesMenu, 1, 1}}},
    {Id::SpecificationPicker, "仕様単価", {}, {{Place::PricesMenu, 1, 2}}},
    {Id::RegisterCode,
     "カーソル行のデータを登録単価として登録",
     {},
     {{Place::PricesMenu, 1, 3}, {Place::LineMenu, 7, 1}}},
    {Id::RegisterTree,
     "カーソル行のデータを仕様単価として登録",
     {},
     {{Place::PricesMenu, 1, 4}, {Place::LineMenu, 7, 2}}},
    {Id::StandardPrices, "標準単価登録", {}, {{Place::PricesMenu, 2, 1}}},
    {Id::PipingPrices, "管材単価登録", {}, {{Place::PricesMenu, 2, 2}}},
    {Id::VhsPrices, "VHS単価登録", {}, {{Place::PricesMenu, 2, 3}}},
    {Id::AccessoryPrices, "付属単価登録", {}, {{Place::PricesMenu, 2, 4}}},
};

}  // namespace

SideDock::SideDock(Session& session, Databases& databases, LineEntryDialog& lineEntry,
                   std::function<void(const char*)> run, QWidget* parent)
    : QDockWidget(QStringLiteral("サイドパネル"), parent),
      session_(session),
      databases_(databases),
      lineEntry_(lineEntry) {
    setObjectName(QStringLiteral("SidePanelDock"));
    setFeatures(QDockWidget::NoDockWidgetFeatures);
    setTitleBarWidget(new QWidget(this));
    // The pickers take the dock's own parent rather than the dock, so they are windows apart from
    // it; the panel, built the same way, is reparented into the box once the layout takes it.
    codePicker_ = new UnitPricePickerWindow(session, databases, kRegisteredPrices, parent);
    treePicker_ = new UnitPricePickerWindow(session, databases, kSpecificationPrices, parent);
    panel_ = new SidePanel(session, databases, parent);
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel_);
    auto* buttons = new QGridLayout;
    // The buttons fill the grid row by row: i 0 and 1 land in row 0, i 2 and 3 in row 1, at column
    // i % 2. Each lambda copies run and its own id.
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(box);
        button->setObjectName(QStringLiteral("CalcButton%1").arg(i + 1));
        button->setFocusPolicy(Qt::NoFocus);
        const char* id = kCalcButtons[i];
        connect(button, &QPushButton::clicked, this, [run, id] { run(id); });
        buttons->addWidget(button, i / 2, i % 2);
        calcButtons_.push_back(button);
    }
    layout->addLayout(buttons);
    // The buttons are created without text, so this call gives them their first captions; it must
    // come after the two unit-price tabs and all four buttons exist.
    applyUnitPriceCaptions();
    setWidget(box);
    connect(panel_, &SidePanel::pickerWanted, this,
            [this](int group, const QString& text, const QString& spec) {
                openPicker(group, text, spec);
            });
    // The parts tab is added as a non-picker tab, so setTakeoffPage leaves it visible; as the
    // third tab it is outside the two captions applyUnitPriceCaptions sets.
    parts_ = new PartsPanel(session, nullptr, panel_);
    panel_->addPage(parts_, QStringLiteral("パーツファイル"), false);
}

void SideDock::registerCommands(CommandTable& table, CommandDispatcher& dispatcher) {
    for (const CommandRow& row : kRows)
        table.add(row);
    // Only the menu row is added here; no dispatcher entry for Fittings is registered in this
    // method.
    if (session_.editions().piping)
        table.add({Id::Fittings, "付属品入力", {}, {{Place::PricesMenu, 2, 5}}});
    dispatcher.add(Id::RegisteredPicker, [this](Session&) { openPicker(kRegisteredPrices); });
    dispatcher.add(Id::SpecificationPicker, [this](Session&) { openPicker(kSpecificationPrices); });
    // group = group copies the structured binding into the lambda, since a binding cannot be
    // captured by name directly.
    for (const auto& [id, group] : {std::pair{Id::RegisterCode, kRegisteredPrices},
                                    std::pair{Id::RegisterTree, kSpecificationPrices}}) {
        dispatcher.add(id, [this, group = group](Session& s) {
            const std::time_t now = std::time(nullptr);
            // The registration is dated from the local clock through ShortDate. Afterwards both
            // tabs are read again, whichever group was written; reloadGroup does nothing until the
            // panel has loaded.
            RegisterSelectedLines(s, UnitPriceMaster(databases_), group,
                                  ShortDate(*std::localtime(&now)));
            panel_->reloadGroup(kRegisteredPrices);
            panel_->reloadGroup(kSpecificationPrices);
        });
    }
}

// Any group other than kRegisteredPrices gets the specification picker.
UnitPricePickerWindow* SideDock::picker(int group) const {
    return group == kRegisteredPrices ? codePicker_ : treePicker_;
}

// The captions the settings give the unit-price tabs and the four calculated-price buttons
// ([tankaBtnName1] to [tankaBtnName6]); their defaults until the estimate database's settings
// are read at the first show.
void SideDock::applyUnitPriceCaptions() {
    const CurrentSettings& settings = session_.settings();
    // Settings keys 1 and 2 caption tabs 0 and 1, and keys 3 to 6 caption buttons 0 to 3. For
    // example, button index 2 reads [tankaBtnName5]. The count check skips tabs the panel does not
    // have.
    for (int i = 0; i < 2 && i < panel_->count(); ++i) {
        panel_->setTabText(i, Q(settings.value("[tankaBtnName" + std::to_string(i + 1) + "]")));
    }
    for (std::size_t i = 0; i < calcButtons_.size(); ++i) {
        calcButtons_[i]->setText(Q(settings.value("[tankaBtnName" + std::to_string(i + 3) + "]")));
    }
}

void SideDock::openPicker(int group, const QString& text, const QString& specText) {
    Session& s = session_;
    // The 仕様単価 picker opens only in line mode; otherwise the user gets a beep and a notice, and
    // nothing is reloaded.
    if (group == kSpecificationPrices && !s.lineMode()) {
        s.user().beep();
        Notice(s, "現在は内訳モードです。");
        return;
    }
    // std::max keeps the target row at least 1 when the selection's top is 0 or less.
    UnitPricePickerWindow* window = picker(group);
    // The quantity keys write lines and move the selection while the picker is open: the
    // chosen row goes where the selection is now, never over a line just written.
    if (window->open(text, specText) == QDialog::Accepted && s.lineMode())
        lineEntry_.openAt(std::max(1, s.selection().top), window->preset());
    // The group's tab is read again whether the picker was accepted or cancelled.
    panel_->reloadGroup(group);
}

// Tab switching happens only when the set shown alone changes. The sheets' width is saved only
// when leaving the usual tabs (alone_ empty), so moving from one alone page to another keeps the
// first saved width. Only tabs.front() is actually shown.
void SideDock::showPage(const QList<QWidget*>& tabs, PageState state) {
    if (tabs != alone_) {
        if (!alone_.isEmpty()) panel_->restoreTabs();
        if (!tabs.isEmpty()) {
            if (alone_.isEmpty()) widthWithAllTabs_ = width();
            panel_->showOnly(tabs.front());
        }
        alone_ = tabs;
        // A page with a tab of its own leaves the width the other tabs needed to it; back on the
        // sheets the dock takes the width it had there. Done once the layout has taken the
        // hidden or shown tabs into the dock's minimum.
        if (auto* frame = qobject_cast<QMainWindow*>(parentWidget())) {
            // A zero-delay timer runs the resize after the current events, once the minimum size
            // reflects the changed tabs.
            QTimer::singleShot(0, this, [this, frame] {
                const int least = minimumSizeHint().width();
                // Example: saved width 320 and least 200 give 320 on the sheets; a page shown
                // alone gets exactly 200.
                const int wanted = alone_.isEmpty() ? std::max(widthWithAllTabs_, least) : least;
                frame->resizeDocks({this}, {wanted}, Qt::Horizontal);
            });
        }
    }
    // The calculated-price buttons are disabled on the list and on the take-off page.
    for (QPushButton* button : calcButtons_)
        button->setEnabled(state != OnList && state != OnTakeoff);
    // Off the list, the picker tabs follow whether the take-off page is current, and the parts
    // files are listed again.
    if (state != OnList) {
        panel_->setTakeoffPage(session_.page() == Page::Takeoff);
        parts_->reloadFiles();
    }
}

}  // namespace quorvel
