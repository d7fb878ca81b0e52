#pragma once

#include <QMainWindow>
#include <filesystem>

#include "editing/grid_cells.h"

class QLabel;
class QTableView;

namespace quorvel {

class GridModel;

// Main window of the estimating program.
class EstimateWindow : public QMainWindow {
    Q_OBJECT

  public:
    explicit EstimateWindow(QWidget* parent = nullptr);

    // Shows the document in the main grid: its section list, or the lines of the open section.
    // Column widths are kept in the work folder, one file per view.
    void showDocument(const EstimateDocument& document, const std::filesystem::path& workFolder);
    // Reads the grid again after a change; lineMode picks the sheet shown.
    void refreshGrid(bool lineMode);

    // Status bar panels 2 to 6 (panel 1 is the bar's own message area).
    void setStatusPanels(const std::vector<std::string>& texts);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    GridView currentView() const;
    void applyColumnWidths();
    void storeColumnWidths();

    std::filesystem::path workFolder_;
    ColumnWidths loadedWidths_;
    bool widthsApplied_ = false;  // nothing is stored before the grid had its real width
    std::vector<QLabel*> statusPanels_;
    QTableView* grid_ = nullptr;
    GridModel* model_ = nullptr;
};

}  // namespace quorvel
