#pragma once

// 数量調書: the take-off page of the open section over its sheet (takeoff/takeoff_sheet.h): the
// ten system tabs, the current system's name, the grid of its rows in the layout of the trade,
// the cost or submitted side, and the page's buttons. The selection feeds the sheet; the line
// keys of the grid run the window's commands, which act on the sheet while the page is shown.

#include <QWidget>
#include <functional>
#include <vector>

#include "estimate/frame/window_page.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTabBar;
class QTableView;

namespace quorvel {

class CommandTable;
class Session;
class TakeoffSheet;
class TextGridModel;

struct TradeButton;

class TakeoffPage : public QWidget, public WindowPage {
    Q_OBJECT

  public:
    // `run` runs a command of the window by its id; the buttons and keys go through it. The
    // table tells which commands the run offers.
    TakeoffPage(Session& session, const CommandTable& commands,
                std::function<void(const char*)> run, QWidget* parent = nullptr);

    QWidget* pageWidget() override { return this; }
    void refreshPage() override;
    PageState pageState() const override { return OnTakeoff; }
    // The column widths of the stored display file, read each time the page is shown.
    void pageShown() override;

    QTableView* grid() const { return grid_; }
    QTabBar* tabs() const { return tabs_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    TakeoffSheet* sheet() const;
    void selectionEdited();
    void showSelection(const TakeoffSheet& sheet);
    void applyWidths();

    Session& session_;
    const CommandTable& commands_;
    std::function<void(const char*)> run_;
    QTabBar* tabs_ = nullptr;
    QLabel* systemName_ = nullptr;
    QCheckBox* costSide_ = nullptr;
    QTableView* grid_ = nullptr;
    TextGridModel* model_ = nullptr;
    std::vector<std::pair<QPushButton*, const TradeButton*>> tradeButtons_;
    std::vector<int> widths_;  // of the display file, read when the page is shown
    // Set while the page writes the session's state into its widgets.
    bool showing_ = false;
};

}  // namespace quorvel
