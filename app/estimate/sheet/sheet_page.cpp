/*
 * Runs the estimate sheet page: a strip of section tabs over a table view bound to a GridModel,
 * with a totals label beneath. showDocument builds the model and sets up the view, and attach
 * binds the page to a Session. attach also routes the grid's context menu, double-click, selection
 * and Enter key to session actions, and creates the editing dialogs. refreshPage copies session
 * state into the widgets in order (tabs, grid, selection, totals) while syncing_ is set, so the
 * tab and selection signals this fires do not write back into the session. Column widths are
 * loaded per view from the work folder once the grid is visible, and stored back before the view
 * changes or the window closes.
 */
#include "estimate/sheet/sheet_page.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <iostream>

#include "common/text.h"
#include "core/calculation.h"
#include "core/session.h"
#include "editing/actions.h"
#include "editing/edit_frame.h"
#include "editing/line_actions.h"
#include "estimate/calc_price_window.h"
#include "estimate/data_select_window.h"
#include "estimate/line_entry_dialog.h"
#include "estimate/sheet/sheet_tabs.h"
#include "estimate/welfare_window.h"
#include "qt/grid_delegate.h"
#include "qt/grid_model.h"

namespace quorvel {
namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Asked before a line that came from a takeoff opens in the line entry dialog; editRow opens the
// dialog only on Yes.
constexpr const char* kTakeoffLineQuestion =
    "数量調書からのデータです。編集すると積算データとなります。\r\n編集しますか？";

}  // namespace

// Builds only the widget tree, with the grid taking all spare height (stretch 1); the model,
// delegate, session and dialogs come later from showDocument and attach.
SheetPage::SheetPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SheetPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    tabs_ = new SheetTabs(this);
    tabs_->setObjectName(QStringLiteral("TabControl1"));
    layout->addWidget(tabs_);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("StrColGrid1"));
    layout->addWidget(grid_, 1);
    totals_ = new QLabel(this);
    totals_->setObjectName(QStringLiteral("Totals"));
    totals_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    totals_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(totals_);
    connect(tabs_, &SheetTabs::currentChanged, this, &SheetPage::tabChosen);
}

void SheetPage::showDocument(const EstimateDocument& document,
                             const std::filesystem::path& workFolder) {
    workFolder_ = workFolder;
    // Parented to the page, so Qt deletes it with the page.
    model_ = new GridModel(document, this);
    grid_->setModel(model_);
    grid_->verticalHeader()->hide();
    // 備考 takes what the window has beyond the other columns, and gives it back first.
    grid_->horizontalHeader()->setStretchLastSection(true);
    // Uniform rows: a 5,000-line section scrolls without measuring every row.
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height of the font's height plus 6 px.
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // No in-place editing: Enter and double-click go to editRow, which opens dialogs.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setWordWrap(false);
    // Selected cells: the forms' label colour (0x00BBGGRR 7099731) with white text.
    QPalette palette = grid_->palette();
    // kSelectedBackground keeps red in its low byte, then green, then blue; the shifts take them
    // apart in QColor's red, green, blue order.
    palette.setColor(QPalette::Highlight,
                     QColor(kSelectedBackground & 0xFF, (kSelectedBackground >> 8) & 0xFF,
                            (kSelectedBackground >> 16) & 0xFF));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    grid_->setPalette(palette);
    delegate_ = new GridDelegate(grid_);
    grid_->setItemDelegate(delegate_);
    // Vertical lines always; the horizontal ones give way to zebra rows.
    grid_->setShowGrid(!model_->options().zebra);
    delegate_->setVerticalLines(model_->options().zebra);
    // The filter catches the grid's Show event (for deferred widths) and plain Enter keys (for
    // editRow).
    grid_->installEventFilter(this);
    // While hidden, showEvent or the grid's Show event applies the widths later.
    if (isVisible()) applyColumnWidths();
}

void SheetPage::attach(Session& session, Databases& databases) {
    session_ = &session;
    // A document already shown is kept; otherwise the session's document and work folder are shown
    // here, before setGridOptions, which needs model_.
    if (!model_) showDocument(session.document(), session.folders().work);
    setGridOptions(standardGridOptions());
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this, &SheetPage::showGridMenu);
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { editRow(); });
    // selectionModel() is the one the view made for the current model, so this connection must
    // follow showDocument.
    connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SheetPage::gridSelectionChanged);
    // The dialogs stand over the whole window, not over the page.
    lineEntry_ = new LineEntryDialog(session, window());
    calcPrice_ = new CalcPriceWindow(session, databases, window());
    dataSelect_ = new DataSelectWindow(session, databases, window());
}

void SheetPage::setContextMenus(QMenu* lineMenu, QMenu* sectionMenu) {
    lineMenu_ = lineMenu;
    sectionMenu_ = sectionMenu;
}

PageState SheetPage::pageState() const {
    // Without a session the page reports the breakdown state.
    return session_ && session_->lineMode() ? OnDetail : OnBreakdown;
}

void SheetPage::pageShown() {
    grid_->setFocus();
}

GridView SheetPage::currentView() const {
    // Each of the three views has its own stored widths.
    if (model_->sheet() == GridModel::Sheet::Sections) return GridView::SectionList;
    return model_->options().split ? GridView::LinesSplit : GridView::LinesJoined;
}

void SheetPage::applyColumnWidths() {
    // The default widths are shares of the grid's width, which a hidden grid (the cover page
    // shown) does not have yet: the widths are applied when the grid shows.
    if (!grid_->isVisible()) {
        widthsApplied_ = false;
        return;
    }
    // Copies only as many widths as both the model and the stored list have; a column beyond the
    // stored list keeps its current width.
    loadedWidths_ = LoadColumnWidths(workFolder_, currentView(), grid_->viewport()->width());
    for (int c = 0; c < model_->columnCount() && c < static_cast<int>(loadedWidths_.widths.size());
         ++c)
        grid_->setColumnWidth(c, loadedWidths_.widths[static_cast<std::size_t>(c)]);
    widthsApplied_ = true;
    // Run after the stored widths, which may have set column 0 too narrow.
    fitNumberColumn();
}

// The row number is never cut short: a sheet of 10,000 rows and more widens the No column to
// its last number, whatever width was stored for it.
void SheetPage::fitNumberColumn() {
    if (!widthsApplied_ || model_->columnCount() == 0) return;
    // For 12,345 rows this measures "12345"; an empty sheet still measures "1".
    const QString last = QString::number(std::max(1, model_->rowCount()));
    const int margin =
        grid_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid_) + 1;
    const int needed = grid_->fontMetrics().horizontalAdvance(last) + 2 * margin + 2;
    // Only ever widens column 0; a wider stored width stays.
    if (grid_->columnWidth(0) < needed) grid_->setColumnWidth(0, needed);
}

void SheetPage::storeColumnWidths() {
    // Nothing is stored without a model, before widths were applied (they would be the hidden
    // grid's), or without a work folder.
    if (!model_ || !widthsApplied_ || workFolder_.empty()) return;
    // Starts from the loaded record so whatever else it carries is saved as loaded; only the
    // widths are replaced with the grid's current ones.
    ColumnWidths widths = loadedWidths_;
    widths.widths.clear();
    for (int c = 0; c < model_->columnCount(); ++c)
        widths.widths.push_back(grid_->columnWidth(c));
    try {
        SaveColumnWidths(workFolder_, currentView(), widths);
    } catch (const std::exception& e) {
        // The next start shows the widths last stored, or the defaults.
        std::cerr << "quorvel_ex_r7: " << e.what() << '\n';
    }
}

// The default widths are shares of the grid's width, known only once the window is laid out.
void SheetPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The zero-delay timer runs after the layout that follows the show, when the viewport width is
    // real; the check inside skips the work if the grid's own Show path got there first.
    if (!widthsApplied_ && model_)
        QTimer::singleShot(0, this, [this] {
            if (!widthsApplied_) applyColumnWidths();
        });
}

bool SheetPage::eventFilter(QObject* watched, QEvent* event) {
    // Covers the grid itself becoming visible while the page already is; both paths queue the same
    // guarded call, so widths are applied once.
    if (watched == grid_ && event->type() == QEvent::Show && !widthsApplied_) {
        QTimer::singleShot(0, this, [this] {
            if (!widthsApplied_) applyColumnWidths();
        });
    }
    if (watched == grid_ && session_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only unmodified Return or Enter; returning true keeps the view from also acting on the
        // key.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier) {
            editRow();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SheetPage::storeOnClose() {
    storeColumnWidths();
    // The dialogs exist only after attach, hence the checks.
    if (lineEntry_) lineEntry_->saveLists();
    if (dataSelect_) dataSelect_->saveNotes();
}

void SheetPage::refreshGrid(bool lineMode) {
    if (!model_) return;
    const auto sheet = lineMode ? GridModel::Sheet::Lines : GridModel::Sheet::Sections;
    // While lines of a series come in, the grid is read whole once, at the first redraw.
    const bool series = session_ && session_->workspace().seriesOpen();
    // Switching sheets stores the outgoing view's widths before setSheet, then loads the incoming
    // view's.
    if (model_->sheet() != sheet) {
        storeColumnWidths();
        model_->setSheet(sheet);
        applyColumnWidths();
    } else if (seriesShown_ && series) {
        // More lines of a series shown: the redraw costs what is in view.
        model_->refreshRows();
    } else {
        model_->refresh();
    }
    seriesShown_ = series;
    // A growing row count can need a wider No column.
    fitNumberColumn();
}

void SheetPage::setGridOptions(const GridOptions& options) {
    // Of these options only split changes the view (LinesSplit or LinesJoined), so only it stores
    // and reloads widths; zebra swaps the grid lines for the delegate's vertical lines.
    const bool viewChanges = options.split != model_->options().split;
    if (viewChanges) storeColumnWidths();
    model_->setOptions(options);
    grid_->setShowGrid(!options.zebra);
    delegate_->setVerticalLines(options.zebra);
    // Widths not yet applied are applied at the next show instead.
    if (viewChanges && widthsApplied_) applyColumnWidths();
}

// The views as the settings set them: name and 仕様 split or not, submitted amounts,
// normal unit prices.
GridOptions SheetPage::standardGridOptions() const {
    GridOptions options;
    if (!session_) return options;
    const CurrentSettings& settings = session_->settings();
    // Split when [EDIT_OPT2] has index 0, zebra when [EDIT_OPT10] has index 1; an empty [GENGAKU]
    // keeps the default discount sign.
    options.split = settings.index("[EDIT_OPT2]") == 0;
    options.zebra = settings.index("[EDIT_OPT10]") == 1;
    if (const std::string& sign = settings.value("[GENGAKU]"); !sign.empty())
        options.discountSign = sign;
    options.amounts = AmountView::Submitted;
    options.prices = PriceView::UnitPrice;
    return options;
}

// The alternating row colours change at once; the rest of the view at the next start.
void SheetPage::settingsRegistered() {
    // Keeps split, amounts, prices and sign as they are and takes only zebra from the settings.
    GridOptions options = model_->options();
    options.zebra = standardGridOptions().zebra;
    setGridOptions(options);
}

void SheetPage::refreshPage() {
    if (!session_) return;
    // The tab index and selection set below fire tabChosen and gridSelectionChanged, which return
    // while syncing_ is true.
    syncing_ = true;
    rebuildTabs();
    refreshGrid(session_->lineMode());
    selectSessionRows();
    syncing_ = false;
    showTotals();
}

// Needs a session; refreshPage checks for one before calling.
void SheetPage::showTotals() {
    Session& s = *session_;
    const DisplayValues shown = DisplayTotals(s.document(), s.lineMode() ? 0 : 1);
    QString totals;
    // In line mode the open section's totals come before the grand totals.
    if (s.lineMode())
        totals +=
            QStringLiteral("内訳計  仕切 %1   提出 %2   利益率 %3      ")
                .arg(Q(shown.sectionCost), Q(shown.sectionSubmitted), Q(shown.sectionProfitRate));
    totals += QStringLiteral("総合計  仕切 %1   提出 %2   差額 %3   利益率 %4")
                  .arg(Q(shown.grandCost), Q(shown.grandSubmitted), Q(shown.grandDifference),
                       Q(shown.grandProfitRate));
    totals_->setText(totals);
}

void SheetPage::moveSheet(int step) {
    // Clamped to the ends: stepping -1 from the first tab leaves it, and nothing is emitted.
    const int index = std::clamp(tabs_->currentIndex() + step, 0, tabs_->count() - 1);
    if (index != tabs_->currentIndex()) tabs_->setCurrentIndex(index);
}

// One tab for the section list and one for every row that holds lines of its own.
void SheetPage::rebuildTabs() {
    const EstimateDocument& doc = session_->document();
    QStringList titles{QStringLiteral("内訳一覧表")};
    QList<int> sections{0};
    // Row 0 is never a tab of its own: it stands for the section list, tab 0.
    for (int row = 1; row < static_cast<int>(doc.sections.size()); ++row) {
        if (!SectionKind::OpensAsSection(
                doc.sections[static_cast<std::size_t>(row)].get(section::Kind)))
            continue;
        QString name =
            Q(GetField(doc.sections[static_cast<std::size_t>(row)].get(section::Name), 1));
        // A blank name becomes a title numbered by its breakdown row.
        if (name.trimmed().isEmpty()) name = QStringLiteral("内訳%1").arg(row);
        titles << name;
        sections << row;
    }
    // Tabs are replaced only when titles or rows differ, so an unchanged strip keeps its scroll.
    if (titles != tabTitles_ || sections != tabSections_) {
        tabs_->setTabs(titles);
        tabTitles_ = titles;
        tabSections_ = sections;
    }
    const int index = tabSections_.indexOf(session_->sheet());
    // A session sheet with no tab falls back to the section list.
    tabs_->setCurrentIndex(index >= 0 ? index : 0);
}

// The session's change notice shows the sheet chosen; the grid keeps the keys.
void SheetPage::tabChosen(int index) {
    if (syncing_ || !session_ || index < 0 || index >= tabSections_.size()) return;
    const int sheet = tabSections_[index];
    // Re-choosing the shown sheet does nothing.
    if (sheet == session_->sheet()) return;
    try {
        session_->ShowSheet(sheet);
    } catch (const std::exception& e) {
        // A failed switch becomes a notice; the page is still refreshed to what the session holds.
        Notice(*session_, e.what());
    }
    refreshPage();
    // Focus goes back to the grid, since the tab strip never takes focus.
    grid_->setFocus();
}

void SheetPage::selectSessionRows() {
    const Selection selection = session_->selection();
    const int last = model_->rowCount() - 1;
    // Session rows count from 1 and grid rows from 0: top 3 and bottom 5 select grid rows 2 to 4,
    // clamped to the rows present, with bottom never above top.
    const int top = std::clamp(selection.top - 1, 0, last);
    const int bottom = std::clamp(selection.bottom - 1, top, last);
    QItemSelection rows(model_->index(top, 0), model_->index(bottom, model_->columnCount() - 1));
    // NoUpdate moves the current cell to column 1 without touching the selection, which the next
    // line replaces whole.
    grid_->selectionModel()->setCurrentIndex(model_->index(top, 1), QItemSelectionModel::NoUpdate);
    grid_->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    grid_->scrollTo(model_->index(top, 1));
}

void SheetPage::gridSelectionChanged() {
    if (syncing_ || !session_) return;
    const QModelIndexList rows = grid_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return;
    // Any selection collapses to its span: grid rows 2 and 6 selected store {3, 7}. An empty
    // selection leaves the session's as it was.
    int top = rows.front().row();
    int bottom = top;
    for (const QModelIndex& index : rows) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
    }
    session_->selection() = {top + 1, bottom + 1};
}

void SheetPage::showGridMenu(const QPoint& position) {
    if (!session_) return;
    QMenu* menu = session_->lineMode() ? lineMenu_ : sectionMenu_;
    // No menu shows until setContextMenus has given one for the mode.
    if (menu) menu->popup(grid_->viewport()->mapToGlobal(position));
}

void SheetPage::editRow() {
    if (!session_) return;
    Session& s = *session_;
    if (!s.lineMode()) {
        // On the breakdown sheet the main window's double-click command decides.
        MainWindowActions().at(CommandId::DoubleClick)(s);
        return;
    }
    // Row is the session's 1-based top row, at least 1.
    const int row = std::max(1, s.selection().top);
    switch (EditorForRow(s.document(), row)) {
        case RowEditor::LineEntry:
            lineEntry_->openAt(row);
            break;
        case RowEditor::TakeoffLineEntry:
            if (Ask(s, Buttons::YesNo, kTakeoffLineQuestion) == Answer::Yes)
                lineEntry_->openAt(row);
            break;
        case RowEditor::CalculatedUnitPrice:
            calcPrice_->openLine(row);
            break;
        case RowEditor::LegalWelfare:
            ReenterLegalWelfare(s, [this](Session& session, const StoredWelfare& stored) {
                RunWelfareWindow(session, window(), stored);
            });
            break;
        default:
            // Rows with no editor of their own take the new-data command.
            MainWindowActions().at(CommandId::NewData)(s);
            break;
    }
    // The page is refreshed after whichever editor ran.
    refreshPage();
}

void SheetPage::saveWidths() {
    // The view is read before storing, and only the section list confirms the save with a notice.
    const bool sectionList = currentView() == GridView::SectionList;
    storeColumnWidths();
    if (sectionList) Notice(*session_, "セル幅の設定を保存しました。");
}

void SheetPage::resetWidths() {
    // Drops the stored widths for the current view, then reloads, which gives its defaults.
    ResetColumnWidths(workFolder_, currentView());
    applyColumnWidths();
}

}  // namespace quorvel
