/*
 * Builds the 見積複製 window, mirrors the fields of DuplicateDialogLogic into its widgets and back,
 * and carries out the copy. run opens the logic with today's date, fills the widgets with load and
 * shows the window modally. 実行 asks the logic for a request before it accepts, so a refusal is
 * shown while the window stays open with what was typed. Every close goes through done, which
 * copies the widgets back and lets the logic close. Once the window is accepted, run builds the
 * request again and hands it to EstimateStore::Duplicate, returning the new numbers or an empty
 * list.
 */
#include "estimate/list/duplicate_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <ctime>

#include "core/session.h"
#include "database/numbering.h"
#include "editing/edit_frame.h"
#include "editing/storage_notices.h"

namespace quorvel {

namespace {

// fromStdString reads the bytes as UTF-8.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

DuplicateWindow::DuplicateWindow(Session& session, QWidget* parent)
    : QDialog(parent), session_(session), logic_(session.folders().work) {
    setObjectName(QStringLiteral("Tfestcopy"));
    setWindowTitle(QStringLiteral("見積複製"));
    auto* layout = new QVBoxLayout(this);

    auto* numbering = new QGroupBox(QStringLiteral("見積番号"), this);
    auto* grid = new QGridLayout(numbering);
    const char* choices[] = {"環境設定で使用されている自動見積番号を使用する",
                             "見積番号の前に指定文字を追加する",
                             "見積番号の後ろに指定文字を追加する", "連番で新番号を発行"};
    // The radio buttons are indexed 0 to 3, while logic_.numbering counts 1 to 4: load subtracts
    // one and take adds one.
    for (int i = 0; i < 4; ++i) {
        numbering_[static_cast<std::size_t>(i)] =
            new QRadioButton(QString::fromUtf8(choices[i]), numbering);
        numbering_[static_cast<std::size_t>(i)]->setObjectName(
            QStringLiteral("RadioButton%1").arg(i + 1));
    }
    grid->addWidget(numbering_[0], 0, 0, 1, 4);
    grid->addWidget(numbering_[1], 1, 0, 1, 4);
    grid->addWidget(numbering_[2], 2, 0, 1, 4);
    // lists_[0] holds the 指定文字 text and lists_[1] to lists_[3] hold the values of the first three
    // rewrite boxes. NoInsert stops a typed text from becoming an item, so the items come only
    // from the logic's histories.
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        lists_[i] = new QComboBox(this);
        lists_[i]->setObjectName(QStringLiteral("ComboBox%1").arg(i + 1));
        lists_[i]->setEditable(true);
        lists_[i]->setInsertPolicy(QComboBox::NoInsert);
        lists_[i]->setMinimumWidth(220);
    }
    grid->addWidget(new QLabel(QStringLiteral("指定文字"), numbering), 3, 1);
    // The one 指定文字 box serves both the prefix choice and the suffix choice.
    grid->addWidget(lists_[0], 3, 2, 1, 2);
    grid->addWidget(numbering_[3], 4, 0, 1, 4);
    header_ = new QLineEdit(numbering);
    header_->setObjectName(QStringLiteral("HeaderEdit"));
    width_ = new QLineEdit(numbering);
    width_->setObjectName(QStringLiteral("WidthEdit"));
    start_ = new QLineEdit(numbering);
    start_->setObjectName(QStringLiteral("StartEdit"));
    auto* series = new QHBoxLayout;
    series->addSpacing(24);
    // The three texts of the serial-number choice sit in one row, indented 24 pixels under the
    // fourth radio button.
    for (auto [caption, edit] :
         {std::pair{"ヘッダー", header_}, std::pair{"桁数", width_}, std::pair{"初期値", start_}}) {
        series->addWidget(new QLabel(QString::fromUtf8(caption), numbering));
        series->addWidget(edit);
    }
    grid->addLayout(series, 5, 0, 1, 4);
    grid->setColumnMinimumWidth(0, 24);
    layout->addWidget(numbering);

    auto* rewrites = new QGroupBox(QStringLiteral("書き換え"), this);
    auto* rewriteGrid = new QGridLayout(rewrites);
    const char* rewriteCaptions[] = {"納入期日(請求月)を書き換える",
                                     "見積有効期限(支払期限)を書き換える", "タグを書き換える",
                                     "日付を書き換える"};
    date_ = new QDateEdit(rewrites);
    date_->setObjectName(QStringLiteral("DateEdit"));
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    for (int i = 0; i < 4; ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(rewriteCaptions[i]), rewrites);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        rewrites_[static_cast<std::size_t>(i)] = box;
        rewriteGrid->addWidget(box, i, 0);
        // Rows 0 to 2 pair a box with lists_[1] to lists_[3], and row 3 pairs 日付を書き換える with the
        // date.
        QWidget* value = i < 3 ? static_cast<QWidget*>(lists_[static_cast<std::size_t>(i) + 1])
                               : static_cast<QWidget*>(date_);
        rewriteGrid->addWidget(value, i, 1);
    }
    layout->addWidget(rewrites);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* go = new QPushButton(QStringLiteral("実行"), this);
    go->setObjectName(QStringLiteral("GoButton"));
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(go);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // take runs first so that Request sees what is on screen. When there is no request, only the
    // refusal is shown and the window stays open.
    connect(go, &QPushButton::clicked, this, [this] {
        take();
        auto outcome = logic_.Request();
        if (!outcome.request) {
            Notice(session_, outcome.refusal);
            return;
        }
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Each combo is cleared and refilled from its history, and its edit text is left empty.
// logic_.numbering must be 1 to 4 here, or the radio-button index falls outside the array.
void DuplicateWindow::load() {
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        lists_[i]->clear();
        for (const std::string& entry : logic_.list(i))
            lists_[i]->addItem(Q(entry));
        lists_[i]->setEditText(QString());
    }
    numbering_[static_cast<std::size_t>(logic_.numbering) - 1]->setChecked(true);
    for (std::size_t i = 0; i < rewrites_.size(); ++i)
        rewrites_[i]->setChecked(logic_.rewrites[i]);
    date_->setDate(QDate(logic_.date.year, logic_.date.month, logic_.date.day));
    header_->setText(Q(logic_.header));
    width_->setText(Q(logic_.width));
    start_->setText(Q(logic_.start));
}

// If no radio button is checked, numbering keeps its previous value. currentText includes text
// typed into an editable combo.
void DuplicateWindow::take() {
    for (std::size_t i = 0; i < numbering_.size(); ++i) {
        if (numbering_[i]->isChecked())
            logic_.numbering = static_cast<DuplicateRequest::Numbering>(i + 1);
    }
    for (std::size_t i = 0; i < lists_.size(); ++i)
        logic_.texts[i] = lists_[i]->currentText().toStdString();
    for (std::size_t i = 0; i < rewrites_.size(); ++i)
        logic_.rewrites[i] = rewrites_[i]->isChecked();
    const QDate d = date_->date();
    logic_.date = {d.year(), d.month(), d.day()};
    logic_.header = header_->text().toStdString();
    logic_.width = width_->text().toStdString();
    logic_.start = start_->text().toStdString();
}

// Accepting, rejecting and Escape all end here. An exception from Close becomes a notice, and the
// window closes anyway.
void DuplicateWindow::done(int result) {
    take();
    try {
        logic_.Close();
    } catch (const std::exception& e) {
        Notice(session_, e.what());
    }
    QDialog::done(result);
}

std::vector<std::string> DuplicateWindow::run(const Databases& databases,
                                              const std::vector<std::string>& numbers) {
    const EstimateStore store(databases);
    // tm_year counts from 1900 and tm_mon from 0, so a tm_mon of 0 is passed as month 1.
    const std::time_t now = std::time(nullptr);
    const std::tm today = *std::localtime(&now);
    logic_.Open(store, {today.tm_year + 1900, today.tm_mon + 1, today.tm_mday});
    load();
    // The request is built again from the fields that done stored. The button only checks it and
    // does not keep it.
    if (exec() != QDialog::Accepted) return {};
    auto outcome = logic_.Request();
    if (!outcome.request) return {};
    auto made =
        store.Duplicate(numbers, *outcome.request, NumberingSettings::Of(session_.settings()),
                        session_.document().header.get(header::ClientId));
    // On failure the store's notice is shown, and the caller gets an empty list, the same as for a
    // cancel.
    if (!made) {
        ShowRefusal(session_.user(), made.notice());
        return {};
    }
    return *made;
}

}  // namespace quorvel
