#pragma once

#include <QMainWindow>

namespace quorvel {

// Main window of the print preview program.
class PreviewWindow : public QMainWindow {
    Q_OBJECT

  public:
    explicit PreviewWindow(QWidget* parent = nullptr);
};

}  // namespace quorvel
