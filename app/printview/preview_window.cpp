#include "preview_window.h"

#include <QAction>
#include <QKeySequence>
#include <QMenuBar>
#include <QStatusBar>

namespace quorvel {

PreviewWindow::PreviewWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("印刷プレビュー"));

    QMenu* fileMenu = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    QAction* quit = fileMenu->addAction(QStringLiteral("終了(&X)"));
    // QKeySequence::Quit is empty on Windows; Ctrl+Q is wanted everywhere.
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, &QWidget::close);

    statusBar();
}

}  // namespace quorvel
