#pragma once

// The cover and totals page (表紙・合計) of the estimating program: the cover texts of the
// open estimate, its date, number, tag and status, and the totals the calculation keeps.

#include <QWidget>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/records.h"

class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;

namespace quorvel {

class Session;

// The captions of the two titled cover fields ([TITLE1], [TITLE2] of Quorvel.conf).
std::pair<std::string, std::string> CoverTitleCaptions(const std::filesystem::path& workFolder);

class CoverPage : public QWidget {
    Q_OBJECT

  public:
    explicit CoverPage(Session& session, QWidget* parent = nullptr);
    // The window is going away: boxes that lose the focus from now on commit nothing.
    void detach() { loading_ = true; }
    ~CoverPage() override { detach(); }

    // Reads every field and total from the open estimate.
    void load();
    // The captions of the two titled fields ([TITLE1], [TITLE2]) from the settings.
    void loadCaptions();

    QComboBox* field(const char* key) const;

    // Takes every field into the header; a box being typed in counts as confirmed.
    void commit();

  signals:
    // A field changed the estimate.
    void edited();

  private:
    struct TextField {
        const char* key;  // the cover field's key in the estimate text
        StrField field;
        QComboBox* box = nullptr;
        QLabel* caption = nullptr;
        const char* history = nullptr;  // recent entries under temp/
    };
    void addText(QGridLayout* grid, int row, int column, TextField& text, const QString& caption);

    Session& session_;
    std::vector<TextField> texts_;
    QComboBox* honorific_ = nullptr;
    QComboBox* status_ = nullptr;
    QDateEdit* date_ = nullptr;
    QLabel* number_ = nullptr;
    QLabel* totalSubmitted_ = nullptr;
    QLabel* totalCost_ = nullptr;
    QLabel* profit_ = nullptr;
    QLabel* tax_ = nullptr;
    QLabel* totalWithTax_ = nullptr;
    bool loading_ = false;
};

}  // namespace quorvel
