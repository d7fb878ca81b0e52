#pragma once

// The side panel of the main window: a tab per list the estimator picks from. The unit-price
// tabs (登録単価, 仕様単価) list the master by category (and name), transfer the selected row
// with the quantity keys or a double-click, and search. Other lists add their tab with addPage.

#include <QString>
#include <QTabWidget>
#include <memory>

#include "database/unit_price_transfer.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QTableWidget;

namespace quorvel {

class Databases;
class Session;

// One unit-price tab (group 1 or 10).
class UnitPriceTab : public QWidget {
    Q_OBJECT

  public:
    UnitPriceTab(Session& session, const Databases& databases, int group,
                 QWidget* parent = nullptr);

    int group() const { return group_; }
    // Reads the categories and the selected category's rows again.
    void reload();

    QListWidget* categories() const { return categories_; }
    QComboBox* categoryBox() const { return categoryBox_; }
    QListWidget* names() const { return names_; }
    QTableWidget* grid() const { return grid_; }
    QuantityKeys& keys() { return keys_; }

    // A quantity key: "10" to "90" (tens) or "0" to "9".
    void pressKey(int value, bool tens);
    // Transfers the grid's current row with the quantity.
    void transferCurrent(int quantity);
    void search();

  protected:
    // Enter on a row transfers it with 1, as a double-click does.
    bool eventFilter(QObject* watched, QEvent* event) override;

  signals:
    // A search with several hits: the group's picker opens with the texts preset.
    void pickerWanted(int group, const QString& text, const QString& specText);
    // A line went into the sheet.
    void transferred();

  private:
    void listRows();
    std::string currentCategory() const;

    Session& session_;
    UnitPriceMaster master_;
    int group_;
    QuantityKeys keys_;
    QListWidget* categories_ = nullptr;  // 登録単価
    QComboBox* categoryBox_ = nullptr;   // 仕様単価
    QListWidget* names_ = nullptr;       // 仕様単価
    QTableWidget* grid_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLineEdit* searchSpec_ = nullptr;  // 仕様単価
};

class SidePanel : public QTabWidget {
    Q_OBJECT

  public:
    SidePanel(Session& session, Databases& databases, QWidget* parent = nullptr);
    ~SidePanel() override;

    // Adds a list's tab; `pickerTab` tabs are hidden while the take-off page is shown.
    int addPage(QWidget* page, const QString& title, bool pickerTab);
    UnitPriceTab* registeredTab() const { return registered_; }
    UnitPriceTab* specificationTab() const { return specification_; }
    // Reads the unit-price tab of the group again (after its picker closed).
    void reloadGroup(int group);
    // The take-off page hides the picker tabs; any other page shows them.
    void setTakeoffPage(bool takeoff);
    // Shows the one tab (the list's 宛先一覧) and hides the others; restoreTabs shows again
    // those that were shown before.
    void showOnly(QWidget* page);
    void restoreTabs();
    // Reads the shown tab's lists the first time the panel is shown once the database file is
    // there: the window is built before the session prepares the database files, and reading
    // earlier would create an empty one.
    void ensureLoaded();

  signals:
    void pickerWanted(int group, const QString& text, const QString& specText);
    void transferred();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    Session& session_;
    Databases& databases_;
    UnitPriceTab* registered_ = nullptr;
    UnitPriceTab* specification_ = nullptr;
    QList<QWidget*> pickerTabs_;
    QList<QWidget*> hiddenTabs_;  // by showOnly
    bool loaded_ = false;
};

}  // namespace quorvel
