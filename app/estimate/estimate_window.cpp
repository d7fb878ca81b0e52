#include "estimate_window.h"

#include <QAction>
#include <QHeaderView>
#include <QKeySequence>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>

#include "qt/grid_model.h"

namespace quorvel {

EstimateWindow::EstimateWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("積算・見積ソフト「Quorvel」"));

    QMenu* fileMenu = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    QAction* quit = fileMenu->addAction(QStringLiteral("終了(&X)"));
    // QKeySequence::Quit is empty on Windows; Ctrl+Q is wanted everywhere.
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, &QWidget::close);

    statusBar();
}

void EstimateWindow::showDocument(const EstimateDocument& document) {
    model_ = new GridModel(document, this);
    grid_ = new QTableView(this);
    grid_->setModel(model_);
    grid_->verticalHeader()->hide();
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setCentralWidget(grid_);
}

void EstimateWindow::refreshGrid(bool lineMode) {
    if (!model_) return;
    const auto sheet = lineMode ? GridModel::Sheet::Lines : GridModel::Sheet::Sections;
    if (model_->sheet() != sheet) {
        model_->setSheet(sheet);
    } else {
        model_->refresh();
    }
}

}  // namespace quorvel
