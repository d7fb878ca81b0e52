#pragma once

// The cover and totals page (表紙・合計) of the estimating program: the cover texts of the
// open estimate, its date, number, tag and status, and the totals the calculation keeps.

#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/records.h"
#include "estimate/frame/window_page.h"

class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvel {

class CommandDispatcher;
class CommandTable;
class CoverListDialogLogic;
class CurrentSettings;
class Databases;
class Session;

// The captions of the two titled cover fields ([TITLE1], [TITLE2] of the settings).
std::pair<std::string, std::string> CoverTitleCaptions(const CurrentSettings& settings);

class CoverPage : public QWidget, public WindowPage {
    Q_OBJECT

  public:
    CoverPage(Session& session, Databases& databases, QWidget* parent = nullptr);
    // The window is going away: boxes that lose the focus from now on commit nothing.
    void detach() { loading_ = true; }

    QWidget* pageWidget() override { return this; }
    void refreshPage() override { load(); }
    void commitPendingInput() override { commit(); }
    PageState pageState() const override { return OnCover; }
    void pageShown() override { load(); }
    // 表紙テンプレートとして保存 / 表紙テンプレートを読み込む.
    void registerCommands(CommandTable& table, CommandDispatcher& dispatcher);

    // Reads every field and total from the open estimate.
    void load();
    // The captions of the two titled fields ([TITLE1], [TITLE2]) from the settings.
    void loadCaptions();

    QComboBox* field(const char* key) const;

    // Takes every field into the header; a box being typed in counts as confirmed.
    void commit();

    // The button beside a field: its list (the address book or a master list) opens, and a
    // choice goes into the field; a client chosen for addressee 1 also brings its honorific and
    // id, and may bring a new estimate number.
    void pickFor(const char* key);
    // The 見積番号 button: a number issued, or typed when numbers are not issued.
    void numberButton();
    // 表紙テンプレートとして保存 / 表紙テンプレートを読み込む
    void saveTemplate();
    void loadTemplate();
    // The list dialog's logic, kept between uses so the tab last chosen is chosen again.
    CoverListDialogLogic& listLogic();
    ~CoverPage() override;

  signals:
    // A field changed the estimate.
    void edited();

  private:
    struct TextField {
        const char* key;  // the cover field's key in the estimate text
        StrField field;
        QComboBox* box = nullptr;
        int list = -1;  // the address book (0) or master list (1 to 7) it is picked from
        QLabel* caption = nullptr;
        QPushButton* button = nullptr;
    };
    void addText(QGridLayout* grid, int row, int column, TextField& text, const QString& caption);
    void setCaption(TextField& text, const QString& caption);
    // The header changed outside the boxes: written to the work files and shown again.
    void headerChanged();
    Databases& databases();

    Session& session_;
    std::vector<TextField> texts_;
    QComboBox* honorific_ = nullptr;
    QComboBox* status_ = nullptr;
    QDateEdit* date_ = nullptr;
    QLabel* number_ = nullptr;
    QPushButton* numberButton_ = nullptr;
    // The button's caption follows the numbering setting, read once after every caption change
    // rather than at every redraw (the database may be busy on another installation).
    bool numberCaptionRead_ = false;
    Databases& databases_;
    std::unique_ptr<CoverListDialogLogic> listLogic_;
    QLabel* totalSubmitted_ = nullptr;
    QLabel* totalCost_ = nullptr;
    QLabel* profit_ = nullptr;
    QLabel* tax_ = nullptr;
    QLabel* totalWithTax_ = nullptr;
    bool loading_ = false;
};

}  // namespace quorvel
