#pragma once

// The 見積一覧表 page of the main window: the stored estimates in a grid with the status
// selector, the search, the page size and page buttons, the page's total and the buttons of the
// operations on marked rows; and the client and tag lists it puts into the side panel's
// 宛先一覧 tab.

#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "estimate/frame/window_page.h"
#include "forms/estimate_list_form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSplitter;
class QTableWidget;

namespace quorvel {

class CommandDispatcher;
class CommandTable;
class Databases;
class DuplicateWindow;
class Session;

// The 宛先一覧 tab: the clients over the tags, and 指定解除.
class ClientTagPanel : public QWidget {
    Q_OBJECT

  public:
    explicit ClientTagPanel(QWidget* parent = nullptr);

    QListWidget* clients() const { return clients_; }
    QListWidget* tags() const { return tags_; }
    QSplitter* splitter() const { return splitter_; }
    // The selected client or tag; empty when none is selected.
    std::string selectedClient() const;
    std::string selectedTag() const;
    // New lists; a selection whose text is still listed stays.
    void setLists(const std::vector<std::string>& clients, const std::vector<std::string>& tags);
    void clearSelection();
    int clientListHeight() const;
    void setClientListHeight(int height);

  signals:
    // A double-click in either list, or 指定解除.
    void filterChanged();

  private:
    QSplitter* splitter_ = nullptr;
    QListWidget* clients_ = nullptr;
    QListWidget* tags_ = nullptr;
};

class EstimateListPage : public QWidget, public WindowPage {
    Q_OBJECT

  public:
    EstimateListPage(Session& session, Databases& databases, QWidget* parent = nullptr);

    ClientTagPanel* clientPanel() const { return panel_; }

    QWidget* pageWidget() override { return this; }
    // The list reads the database when it is brought to the front, not at every change of the
    // estimate behind it.
    void refreshPage() override { refresh(true); }
    PageState pageState() const override { return OnList; }
    QList<QWidget*> sideTabs() const override { return {panel_}; }
    void pageShown() override;
    // The list's menu, and the commands that bring the list to the front (`open`).
    void registerCommands(CommandTable& table, CommandDispatcher& dispatcher,
                          std::function<void()> open);
    QTableWidget* grid() const { return grid_; }
    EstimateListModel& model() { return model_; }

    // The mode and its layout file as the settings give them, read once (when the page is
    // made); later calls take the cover captions again.
    void ensureLoaded();
    // Refreshes the rows, and with full the client and tag lists too.
    void refresh(bool full);

    // 宛先を表示する / 宛先を表示しない: the other mode's columns and layout file, page 1, full
    // refresh. The layout of the mode left is not written.
    void setShowClient(bool show);
    // 標準のサイズに戻す.
    void resetWidths();
    // Writes the current mode's layout file (the main window closes).
    void storeSettings();

    void openRow(int row);
    void deleteMarked();
    void duplicateMarked();
    void printMarked();
    void setMarkedStatus(int code);
    void exportCsv();
    void exportWorkbook();

  signals:
    // " 閉じる".
    void closeRequested();
    // A row was opened as the current estimate.
    void estimateOpened();
    // Space toggled marks; the row number (from 1) last toggled.
    void markToggled(int row);
    // count + "件 " + page + "/" + pages after each refresh.
    void countChanged(const QString& text);
    // After a duplication the side panel shows the client list.
    void clientListWanted();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void applyColumns();
    void writeHeaders();
    void showMarks();
    void toggleSelectedMarks();
    void headerClicked(int column);
    int visibleRows() const;
    std::vector<int> widths() const;
    // Runs a gesture; a database error is told to the user, never thrown into the event loop.
    void act(const std::function<void()>& gesture);
    // act with the database files, opened for the gesture.
    void withDatabases(const std::function<void(const Databases&)>& gesture);

    Session& session_;
    Databases& databases_;
    EstimateListModel model_;
    ListSettings settings_;
    bool loaded_ = false;
    ClientTagPanel* panel_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QComboBox* statusBox_ = nullptr;
    QLineEdit* search_ = nullptr;
    QComboBox* pageSize_ = nullptr;
    std::array<QPushButton*, 4> pageButtons_{};  // Page -1, Page+1, Top Page, LastPage
    QLabel* total_ = nullptr;
    QMenu* statusMenu_ = nullptr;
    DuplicateWindow* duplicate_ = nullptr;
};

}  // namespace quorvel
