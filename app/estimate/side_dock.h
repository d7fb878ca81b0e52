#pragma once

// The dock at the left of the pages: the side panel's lists (the unit prices, the parts files,
// the list's clients) over the four calculated-price buttons, and the unit-price pickers the
// lists and the 単価関係 menu open.

#include <QDockWidget>
#include <functional>
#include <vector>

#include "estimate/frame/window_page.h"

class QPushButton;

namespace quorvel {

class CommandDispatcher;
class CommandTable;
class LineEntryDialog;
class PartsPanel;
class Databases;
class Session;
class SidePanel;
class UnitPricePickerWindow;

class SideDock : public QDockWidget {
    Q_OBJECT

  public:
    // `run` runs a window command by its id (the calculated-price buttons); a picked row goes
    // into `lineEntry`.
    SideDock(Session& session, Databases& databases, LineEntryDialog& lineEntry,
             std::function<void(const char*)> run, QWidget* parent);

    // The 単価関係 menu's pickers, registering lines and the outside price tools.
    void registerCommands(CommandTable& table, CommandDispatcher& dispatcher);

    SidePanel* sidePanel() const { return panel_; }
    PartsPanel* partsPanel() const { return parts_; }
    // The unit-price picker of the group (1 登録単価, 10 仕様単価).
    UnitPricePickerWindow* picker(int group) const;
    // Opens the group's picker with the search texts preset; on 選　択 the line entry dialog
    // takes the picked row. The 仕様単価 picker refuses on the breakdown sheet.
    void openPicker(int group, const QString& text = {}, const QString& specText = {});
    // The captions the settings give the unit-price tabs and the calculated-price buttons.
    void applyUnitPriceCaptions();
    // The page's own side tabs alone (the list's clients), or the usual tabs; the buttons work
    // on the estimate's pages.
    void showPage(const QList<QWidget*>& tabs, PageState state);

  private:
    Session& session_;
    Databases& databases_;
    LineEntryDialog& lineEntry_;
    SidePanel* panel_ = nullptr;
    PartsPanel* parts_ = nullptr;
    std::vector<QPushButton*> calcButtons_;  // 単価計算, 歩掛計算, 付帯単価, 通常単価
    UnitPricePickerWindow* codePicker_ = nullptr;
    UnitPricePickerWindow* treePicker_ = nullptr;
    // The dock's width on the sheets, taken again when a page with its own tab is left.
    int widthWithAllTabs_ = 0;
    QList<QWidget*> alone_;  // the tabs shown alone now
};

}  // namespace quorvel
