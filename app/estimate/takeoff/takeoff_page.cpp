/*
 * Builds the take-off page's widgets and keeps them in step with the sheet the session shows.
 * Widget signals (tab change, cost toggle, grid selection) write into that sheet, then refreshPage
 * reads the sheet back into the tabs, the name label, the check box and the grid model. The
 * showing_ flag makes those handlers return while refreshPage itself sets the widgets, so a
 * refresh never writes back. Buttons and the grid's line keys run commands only by id through
 * run_. pageShown picks the visible trade buttons and loads the stored column widths before it
 * refreshes, so the widths are there when the grid is filled.
 */
#include "estimate/takeoff/takeoff_page.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "core/session.h"
#include "editing/command_ids.h"
#include "estimate/frame/command_table.h"
#include "estimate/takeoff/text_grid_model.h"
#include "takeoff/takeoff_sheet.h"

namespace quorvel {

// The aggregation and the option window of each trade: the page offers those of the trade it
// takes rows for, where the edition has them.
struct TradeButton {
    const char* caption;
    const char* id;
    TakeoffTrade trade;
};

namespace {

namespace col = takeoff_columns;

// Each trade has an aggregation entry and an option-window entry. Their buttons start hidden, and
// pageShown reveals only those matching the shown sheet's trade. The array is static, so the
// pointers that tradeButtons_ keeps into it stay valid.
constexpr TradeButton kTradeButtons[] = {
    {"見積集計", CommandId::DataSortSet, TakeoffTrade::Piping},
    {"集計ｵﾌﾟｼｮﾝ", CommandId::PipingOptions, TakeoffTrade::Piping},
    {"見積集計", CommandId::DuctDataSortSet, TakeoffTrade::Duct},
    {"集計ｵﾌﾟｼｮﾝ", CommandId::DuctOptions, TakeoffTrade::Duct},
};

// Every title of the grid becomes one column, in order. Only the indexes in `right` are
// right-aligned, and all the others are left-aligned.
std::vector<Column> ColumnsOf(const TakeoffGrid& grid) {
    std::vector<int> right;
    if (grid.titleLayout() == TakeoffLayout::Duct) {
        right = {col::kNo,
                 col::kDuctArea,
                 col::kDuctQuantity,
                 col::kDuctUnitPrice,
                 col::kDuctConsumables,
                 col::kDuctInstallation,
                 col::kDuctComposite,
                 col::kDuctInput,
                 col::kDuctSort};
    } else {
        right = {col::kNo,        col::kQuantity, col::kUnitPrice, col::kLabourFactor,
                 col::kComposite, col::kBaseCost, col::kInput,     col::kSort};
        // The share columns are the half-open range from kShares up to kBaseCost. kBaseCost itself
        // is already in the list.
        for (int share = col::kShares; share < col::kBaseCost; ++share)
            right.push_back(share);
    }
    std::vector<Column> columns;
    const auto& titles = grid.titles();
    for (int c = 0; c < static_cast<int>(titles.size()); ++c) {
        const bool isRight = std::find(right.begin(), right.end(), c) != right.end();
        columns.push_back(
            {titles[static_cast<std::size_t>(c)], isRight ? Align::Right : Align::Left});
    }
    return columns;
}

// The keys of the grid that run the line commands, as on the detail sheet.
const char* CommandOfKey(const QKeyEvent& key) {
    // Only Ctrl, Shift and Alt count, so the keypad flag does not stop keypad Insert or Delete.
    // Ctrl+Shift+C matches nothing.
    const auto mods = key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (mods == Qt::ControlModifier) {
        switch (key.key()) {
            case Qt::Key_C:
                return CommandId::Copy;
            case Qt::Key_V:
                return CommandId::PasteInsert;
            case Qt::Key_Z:
                return CommandId::Undo;
            case Qt::Key_Y:
                return CommandId::Redo;
            default:
                return nullptr;
        }
    }
    // Insert and Delete act only with no modifier, so Shift+Delete runs no command.
    if (mods == Qt::NoModifier) {
        if (key.key() == Qt::Key_Insert) return CommandId::Insert;
        if (key.key() == Qt::Key_Delete) return CommandId::Delete;
    }
    return nullptr;
}

}  // namespace

TakeoffPage::TakeoffPage(Session& session, const CommandTable& commands,
                         std::function<void(const char*)> run, QWidget* parent)
    : QWidget(parent), session_(session), commands_(commands), run_(std::move(run)) {
    setObjectName(QStringLiteral("TakeoffPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    // Two rows of buttons, so that the page never asks for a window wider than the screen next
    // to the side panel: the sheet's commands, then the page's own.
    auto* buttons = new QHBoxLayout;
    auto* pageButtons = new QHBoxLayout;
    buttons->setSpacing(2);
    pageButtons->setSpacing(2);
    // addButton adds to the layout `row` points at. The switch to pageButtons further down is what
    // splits the two rows, so the order of the calls decides which row a button lands in.
    QHBoxLayout* row = buttons;
    const auto addButton = [&](const char* caption, const char* id) {
        auto* button = new QPushButton(QString::fromUtf8(caption), this);
        button->setObjectName(QString::fromUtf8(id));
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, id] { run_(id); });
        row->addWidget(button);
        return button;
    };
    for (const TradeButton& trade : kTradeButtons) {
        QPushButton* button = addButton(trade.caption, trade.id);
        // Stays hidden until pageShown finds the trade, the command and the edition match.
        button->hide();
        tradeButtons_.emplace_back(button, &trade);
    }
    buttons->addSpacing(8);
    addButton("コピー", CommandId::Copy);
    addButton("貼  付", CommandId::PasteInsert);
    addButton("割  込", CommandId::Insert);
    addButton("削  除", CommandId::Delete);
    addButton("↑", CommandId::MoveUp)->setToolTip(QStringLiteral("上移動"));
    addButton("↓", CommandId::MoveDown)->setToolTip(QStringLiteral("下移動"));
    buttons->addStretch();
    row = pageButtons;
    addButton("パーツ保存", CommandId::TakeoffPartsSave)
        ->setToolTip(QStringLiteral("(数量調書)選択中の行をパーツファイルとして保存する"));
    addButton("パーツ読込", CommandId::TakeoffPartsLoad)
        ->setToolTip(QStringLiteral("(数量調書)選択中の行にパーツファイルを読み込む"));
    addButton("基礎工費", CommandId::TakeoffBaseCost)
        ->setToolTip(QStringLiteral("選択中の基礎工事費を変更する"));
    addButton("系統名入力", CommandId::TakeoffSystemName);
    addButton("CSV出力", CommandId::TakeoffCsv);
    pageButtons->addStretch();
    addButton("見積明細に戻る", CommandId::TakeoffLeave);
    layout->addLayout(buttons);
    layout->addLayout(pageButtons);

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("SystemTabs"));
    tabs_->setExpanding(false);
    tabs_->setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < TakeoffSheet::kTabs; ++i)
        tabs_->addTab(QString::number(i + 1));
    // addTab and refreshPage's setCurrentIndex both fire this signal. The showing_ check and the
    // sheet check keep those calls from writing the tab back.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) {
        if (showing_) return;
        if (TakeoffSheet* s = sheet()) s->SetTab(tab);
        refreshPage();
    });
    layout->addWidget(tabs_);

    auto* heading = new QHBoxLayout;
    systemName_ = new QLabel(this);
    systemName_->setObjectName(QStringLiteral("SystemName"));
    QFont bold = systemName_->font();
    bold.setBold(true);
    systemName_->setFont(bold);
    heading->addWidget(systemName_);
    heading->addStretch();
    costSide_ = new QCheckBox(QStringLiteral("原価表示"), this);
    costSide_->setObjectName(QStringLiteral("CostSide"));
    costSide_->setFocusPolicy(Qt::NoFocus);
    connect(costSide_, &QCheckBox::toggled, this, [this](bool cost) {
        if (showing_) return;
        if (TakeoffSheet* s = sheet())
            s->SetSide(cost ? TakeoffSide::Cost : TakeoffSide::Submitted);
        refreshPage();
    });
    heading->addWidget(costSide_);
    layout->addLayout(heading);

    // NewGrid sets model_ through its reference parameter.
    grid_ = TextGridModel::NewGrid(this, QStringLiteral("TakeoffGrid"), model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The sheet keeps one range from top to bottom, so the view only allows a contiguous block.
    grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid_->installEventFilter(this);
    connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TakeoffPage::selectionEdited);
    layout->addWidget(grid_, 1);
}

TakeoffSheet* TakeoffPage::sheet() const {
    return session_.shownTakeoffSheet();
}

void TakeoffPage::refreshPage() {
    const TakeoffSheet* s = sheet();
    if (!s) return;
    // Keeps the tab, check box and selection handlers from writing back while the widgets are set.
    showing_ = true;
    const SystemNames& names = s->systemNames();
    for (int i = 0; i < TakeoffSheet::kTabs; ++i) {
        const std::string& name = names[static_cast<std::size_t>(i)];
        // A system without a name is still a tab to click: it shows its number.
        tabs_->setTabText(i, name.empty() ? QString::number(i + 1) : QString::fromStdString(name));
    }
    tabs_->setCurrentIndex(s->tab());
    systemName_->setText(QString::fromStdString(names[static_cast<std::size_t>(s->tab())]));
    costSide_->setChecked(s->grid().side() == TakeoffSide::Cost);
    const TakeoffGrid& grid = s->grid();
    // Taken before show so that a change of layout, which changes the column count, can be
    // detected.
    const int columns = model_->columnCount();
    // The sheet's row count includes its title row, which the view shows as its header. The model
    // counts only the rows below it.
    model_->show(ColumnsOf(grid), grid.rows(), grid.rowCount() - 1);
    // A grid of the other layout starts from the stored widths again.
    if (model_->columnCount() != columns) applyWidths();
    showSelection(*s);
    showing_ = false;
}

// Sheet rows start at 1, with row 0 as the titles, so sheet row 1 is model row 0. If the top row
// is out of range the view keeps its old selection, and a bottom row past the end is clamped to
// the last row.
void TakeoffPage::showSelection(const TakeoffSheet& s) {
    const int top = s.selectedRow() - 1;
    const int bottom = s.selectionBottom() - 1;
    if (top < 0 || top >= model_->rowCount()) return;
    const QItemSelection range(
        model_->index(top, 0),
        model_->index(std::min(bottom, model_->rowCount() - 1), model_->columnCount() - 1));
    // NoUpdate moves the current cell without touching the selection. It keeps the current column,
    // or column 0 when there is no current cell (column -1).
    grid_->selectionModel()->setCurrentIndex(
        model_->index(top, std::max(0, grid_->currentIndex().column())),
        QItemSelectionModel::NoUpdate);
    grid_->selectionModel()->select(range, QItemSelectionModel::ClearAndSelect);
    grid_->scrollTo(model_->index(top, 0));
}

void TakeoffPage::selectionEdited() {
    if (showing_) return;
    TakeoffSheet* s = sheet();
    if (!s) return;
    // With whole-row selection every selected row is reported. The minimum and maximum give the
    // block.
    const QModelIndexList rows = grid_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return;
    int top = rows.front().row();
    int bottom = top;
    for (const QModelIndex& row : rows) {
        top = std::min(top, row.row());
        bottom = std::max(bottom, row.row());
    }
    // Converts back to the sheet's 1-based rows: model rows 3 to 5 give Select(4, 6).
    s->Select(top + 1, bottom + 1);
}

void TakeoffPage::pageShown() {
    const TakeoffSheet* shown = sheet();
    for (const auto& [button, trade] : tradeButtons_) {
        const CommandRow* row = commands_.find(trade->id);
        // A button shows only when a sheet is shown, its trade matches, the table knows the id,
        // the command is offered on the take-off page and the editions allow it.
        button->setVisible(shown && shown->trade() == trade->trade && row &&
                           (row->where & OnTakeoff) && EditionAllows(*row, session_.editions()));
    }
    // Without any screen, 1280 is used as the screen width.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->geometry().width() : 1280;
    widths_ = LoadTakeoffColumnWidths(session_.folders().work, screenWidth);
    refreshPage();
    // Needed here because refreshPage applies the widths only when the column count changes.
    applyWidths();
    grid_->setFocus();
}

void TakeoffPage::applyWidths() {
    // A column is never narrower than its title: the default width cuts the longer ones.
    const QHeaderView* titles = grid_->horizontalHeader();
    // Bounded by both the stored widths and the columns, so any extra columns keep their default
    // width. The first column takes its stored width even when that is below its title's size.
    for (int c = 0; c < static_cast<int>(widths_.size()) && c < model_->columnCount(); ++c)
        grid_->setColumnWidth(c, std::max(widths_[static_cast<std::size_t>(c)],
                                          c == 0 ? 0 : titles->sectionSizeHint(c)));
}

// Accepting ShortcutOverride claims the key from the window's shortcuts. The command runs only on
// the KeyPress that follows, so it runs once. Both events are consumed, so the view's own handling
// of these keys never runs.
bool TakeoffPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        if (const char* id = CommandOfKey(*static_cast<QKeyEvent*>(event))) {
            // The grid takes its keys before the window's shortcuts see them.
            event->accept();
            if (event->type() == QEvent::KeyPress) run_(id);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quorvel
