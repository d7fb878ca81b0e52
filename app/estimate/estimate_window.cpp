#include "estimate/estimate_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QPalette>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <iostream>

#include "qt/grid_model.h"

namespace quorvel {

EstimateWindow::EstimateWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("積算・見積ソフト「Quorvel」"));

    QMenu* fileMenu = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    QAction* quit = fileMenu->addAction(QStringLiteral("終了(&X)"));
    // QKeySequence::Quit is empty on Windows; Ctrl+Q is wanted everywhere.
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, &QWidget::close);

    for (int panel = 2; panel <= 6; ++panel) {
        auto* label = new QLabel(this);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        statusBar()->addPermanentWidget(label);
        statusPanels_.push_back(label);
    }
    // The size of a first start; later starts take the stored placement.
    resize(1200, 800);
}

void EstimateWindow::setStatusPanels(const std::vector<std::string>& texts) {
    for (std::size_t i = 0; i < statusPanels_.size(); ++i)
        statusPanels_[i]->setText(i < texts.size() ? QString::fromStdString(texts[i]) : QString());
}

void EstimateWindow::showDocument(const EstimateDocument& document,
                                  const std::filesystem::path& workFolder) {
    workFolder_ = workFolder;
    model_ = new GridModel(document, this);
    grid_ = new QTableView(this);
    grid_->setModel(model_);
    grid_->verticalHeader()->hide();
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Selected cells: the forms' label colour (0x00BBGGRR 7099731) with white text.
    QPalette palette = grid_->palette();
    palette.setColor(QPalette::Highlight,
                     QColor(kSelectedBackground & 0xFF, (kSelectedBackground >> 8) & 0xFF,
                            (kSelectedBackground >> 16) & 0xFF));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    grid_->setPalette(palette);
    grid_->setShowGrid(!model_->options().zebra);
    setCentralWidget(grid_);
    if (isVisible()) applyColumnWidths();
}

GridView EstimateWindow::currentView() const {
    if (model_->sheet() == GridModel::Sheet::Sections) return GridView::SectionList;
    return model_->options().split ? GridView::LinesSplit : GridView::LinesJoined;
}

void EstimateWindow::applyColumnWidths() {
    loadedWidths_ = LoadColumnWidths(workFolder_, currentView(), grid_->viewport()->width());
    for (int c = 0; c < model_->columnCount() && c < static_cast<int>(loadedWidths_.widths.size());
         ++c)
        grid_->setColumnWidth(c, loadedWidths_.widths[static_cast<std::size_t>(c)]);
    widthsApplied_ = true;
}

void EstimateWindow::storeColumnWidths() {
    if (!model_ || !widthsApplied_ || workFolder_.empty()) return;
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
void EstimateWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!widthsApplied_ && model_)
        QTimer::singleShot(0, this, [this] {
            if (!widthsApplied_) applyColumnWidths();
        });
}

void EstimateWindow::closeEvent(QCloseEvent* event) {
    storeColumnWidths();
    QMainWindow::closeEvent(event);
}

void EstimateWindow::refreshGrid(bool lineMode) {
    if (!model_) return;
    const auto sheet = lineMode ? GridModel::Sheet::Lines : GridModel::Sheet::Sections;
    if (model_->sheet() != sheet) {
        storeColumnWidths();
        model_->setSheet(sheet);
        applyColumnWidths();
    } else {
        model_->refresh();
    }
}

}  // namespace quorvel
