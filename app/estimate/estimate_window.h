#pragma once

#include <QMainWindow>

class QTableView;

namespace quorvel {

class EstimateDocument;
class GridModel;

// Main window of the estimating program.
class EstimateWindow : public QMainWindow {
    Q_OBJECT

  public:
    explicit EstimateWindow(QWidget* parent = nullptr);

    // Shows the document in the main grid: its section list, or the lines of the open section.
    void showDocument(const EstimateDocument& document);
    // Reads the grid again after a change; lineMode picks the sheet shown.
    void refreshGrid(bool lineMode);

  private:
    QTableView* grid_ = nullptr;
    GridModel* model_ = nullptr;
};

}  // namespace quorvel
