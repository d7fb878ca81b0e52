#pragma once

// 代価表: the unit-price breakdown tables of the estimate, one row per table, over the page data
// of editing/breakdown_table_page.h. The side panel is hidden while it is shown; its column
// widths are read from the work folder when it is first shown and written when the program
// closes.

#include <QWidget>
#include <functional>

#include "estimate/frame/window_page.h"

class QTableView;

namespace quorvel {

class Session;
class TextGridModel;

class BreakdownTablePage : public QWidget, public WindowPage {
    Q_OBJECT

  public:
    BreakdownTablePage(Session& session, std::function<void(const char*)> run,
                       QWidget* parent = nullptr);

    QWidget* pageWidget() override { return this; }
    void refreshPage() override;
    // No command of the estimate works here, only the way back: the page only shows the tables.
    PageState pageState() const override { return OnBreakdownTables; }
    void pageShown() override;
    bool hidesSidePanel() const override { return true; }
    void storeOnClose() override;

    QTableView* grid() const { return grid_; }

  private:
    Session& session_;
    QTableView* grid_ = nullptr;
    TextGridModel* model_ = nullptr;
    bool widthsRead_ = false;
};

}  // namespace quorvel
