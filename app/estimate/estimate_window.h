#pragma once

#include <QMainWindow>

namespace quorvel {

// Main window of the estimating program.
class EstimateWindow : public QMainWindow {
    Q_OBJECT

  public:
    explicit EstimateWindow(QWidget* parent = nullptr);
};

}  // namespace quorvel
