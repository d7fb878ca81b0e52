/*
 * Builds and drives the cover and totals page: a column of editable cover fields, each with a
 * button that opens its address book or master list, an honorific box, the estimate number, date
 * and status, and read-only totals. load() fills every box from the open estimate's header and the
 * cover history, with loading_ set so the box signals it fires commit nothing. commit() copies the
 * boxes back into the header and, only on a real difference, marks the estimate modified, writes
 * the work checkpoint and emits edited(). Gestures that change the header outside the boxes (list
 * picks, the number button, templates) call commit() first and end in headerChanged(), which saves
 * and reloads.
 */
#include "estimate/cover_page.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/amount_text.h"
#include "common/files.h"
#include "core/calculation.h"
#include "core/cover_template.h"
#include "core/estimate_date.h"
#include "core/session.h"
#include "database/databases.h"
#include "database/estimate_store.h"
#include "editing/actions.h"
#include "estimate/cover_list_window.h"
#include "estimate/frame/command_table.h"
#include "forms/cover_list_dialog.h"

namespace quorvel {
namespace {

// Converts a std::string to a QString through QString::fromStdString.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Makes a sunken, right-aligned total label whose font is 1.3 times the default and bold, at least
// 180 pixels wide; the caller sets its name and text.
QLabel* AmountLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(180);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The date box shows its date in the form every date is shown in; typing still follows the
// display format, which gives the same text.
class DateBox : public QDateEdit {
  public:
    using QDateEdit::QDateEdit;

  protected:
    // Only the shown text is replaced: the date part goes through DateText, so a date edit shows
    // the same text as dates elsewhere in the program.
    QString textFromDateTime(const QDateTime& dateTime) const override {
        const QDate date = dateTime.date();
        return Q(DateText({date.year(), date.month(), date.day()}));
    }
};

}  // namespace

// Returns the raw [TITLE1] and [TITLE2] setting values as the pair (first, second); loadCaptions
// and pickFor both read the captions through it.
std::pair<std::string, std::string> CoverTitleCaptions(const CurrentSettings& settings) {
    return {settings.value("[TITLE1]"), settings.value("[TITLE2]")};
}

CoverPage::CoverPage(Session& session, Databases& databases, QWidget* parent)
    : QWidget(parent), session_(session), databases_(databases) {
    // In the order of the cover history's fields; the tag has no list to pick from.
    const int lists[] = {kAddressBook, kAddressBook, 1, 1, 2, 3, 4, 5, 6, 7, -1};
    // The lists array has one entry per cover history field, and its index matches the field's
    // index in texts_, in the captions array and in the history's entries(i).
    for (std::size_t i = 0; i < kCoverHistoryFields; ++i) {
        const CoverHistoryField& f = CoverHistoryFields()[i];
        texts_.push_back({f.key, f.field, nullptr, lists[i]});
    }

    // Column 0 holds each field's button or caption, column 1 its box and column 2 the honorific
    // box beside the first addressee row.
    auto* coverBox = new QGroupBox(QStringLiteral("表　紙"), this);
    auto* grid = new QGridLayout(coverBox);
    grid->setColumnStretch(1, 1);
    // The longest caption with room at its ends, so the buttons' captions never touch their
    // edges.
    grid->setColumnMinimumWidth(
        0, coverBox->fontMetrics().horizontalAdvance(QStringLiteral("見積有効期限")) + 24);
    const QString captions[] = {
        QStringLiteral("宛先名称1"),  QStringLiteral("宛先名称2"),    QStringLiteral("現場名称1"),
        QStringLiteral("現場名称2"),  QStringLiteral("工事名称"),     QStringLiteral("納入期日"),
        QStringLiteral("取引条件"),   QStringLiteral("見積有効期限"), QStringLiteral("御依頼者"),
        QStringLiteral("見積作成者"), QStringLiteral("タグ")};
    for (std::size_t i = 0; i < texts_.size(); ++i)
        addText(grid, static_cast<int>(i), 0, texts_[i], captions[i]);
    // Stretching the empty row under the last field keeps the field rows at their natural height
    // and pushes the spare space to the bottom.
    grid->setRowStretch(static_cast<int>(texts_.size()), 1);  // the fields close together

    honorific_ = new QComboBox(coverBox);
    honorific_->setObjectName(QStringLiteral("KEISYO"));
    honorific_->setEditable(true);
    honorific_->addItems(
        {QStringLiteral("御中"), QStringLiteral("様"), QStringLiteral("係"), QStringLiteral("行")});
    grid->addWidget(honorific_, 0, 2);
    // Both the end of typing and a choice from the drop-down commit, so the header follows the box
    // in either case.
    connect(honorific_->lineEdit(), &QLineEdit::editingFinished, this, &CoverPage::commit);
    connect(honorific_, &QComboBox::activated, this, &CoverPage::commit);

    auto* sideBox = new QGroupBox(QStringLiteral("見積情報"), this);
    auto* side = new QGridLayout(sideBox);
    number_ = new QLabel(sideBox);
    number_->setObjectName(QStringLiteral("NUMBER"));
    number_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    number_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    date_ = new DateBox(sideBox);
    date_->setObjectName(QStringLiteral("DATE"));
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(QStringLiteral("yyyy年MM月dd日"));
    status_ = new QComboBox(sideBox);
    status_->setObjectName(QStringLiteral("STATUS"));
    for (const char* name : kEstimateStatusNames)
        status_->addItem(QString::fromUtf8(name));
    numberButton_ = new QPushButton(QStringLiteral("見積番号"), sideBox);
    numberButton_->setObjectName(QStringLiteral("NumberButton"));
    connect(numberButton_, &QPushButton::clicked, this, &CoverPage::numberButton);
    side->addWidget(numberButton_, 0, 0);
    side->addWidget(number_, 0, 1);
    side->addWidget(new QLabel(QStringLiteral("見積日付"), sideBox), 1, 0);
    side->addWidget(date_, 1, 1);
    side->addWidget(new QLabel(QStringLiteral("状　態"), sideBox), 2, 0);
    side->addWidget(status_, 2, 1);
    // setDate in load() also emits dateChanged; commit() returns at once then because loading_ is
    // set.
    connect(date_, &QDateEdit::dateChanged, this, &CoverPage::commit);
    connect(status_, &QComboBox::activated, this, &CoverPage::commit);

    auto* totalsBox = new QGroupBox(QStringLiteral("合　計"), this);
    auto* totals = new QGridLayout(totalsBox);
    totalSubmitted_ = AmountLabel(totalsBox);
    totalSubmitted_->setObjectName(QStringLiteral("TOTALWITHOUTTAX"));
    totalCost_ = AmountLabel(totalsBox);
    totalCost_->setObjectName(QStringLiteral("ALLNTOTAL"));
    profit_ = AmountLabel(totalsBox);
    profit_->setObjectName(QStringLiteral("PROFITRATE"));
    tax_ = AmountLabel(totalsBox);
    tax_->setObjectName(QStringLiteral("TAXGTOTAL"));
    totalWithTax_ = AmountLabel(totalsBox);
    totalWithTax_->setObjectName(QStringLiteral("TOTALWITHTAX"));
    const std::pair<const char*, QLabel*> rows[] = {{"見積金額(税抜)", totalSubmitted_},
                                                    {"消 費 税", tax_},
                                                    {"見積金額(税込)", totalWithTax_},
                                                    {"原価(仕切)", totalCost_},
                                                    {"粗 利 率", profit_}};
    int r = 0;
    for (const auto& [caption, label] : rows) {
        totals->addWidget(new QLabel(QString::fromUtf8(caption), totalsBox), r, 0);
        totals->addWidget(label, r++, 1);
    }

    auto* right = new QVBoxLayout;
    right->addWidget(sideBox);
    right->addWidget(totalsBox);
    right->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(coverBox, 3);
    layout->addLayout(right, 2);
    // Runs after every field exists, because it overwrites the captions of fields 2, 3 and 4 given
    // in the captions array.
    loadCaptions();
}

void CoverPage::addText(QGridLayout* grid, int row, int column, TextField& text,
                        const QString& caption) {
    // Fields picked from a list get a button that opens that list; a field with list -1 gets a
    // plain label instead.
    if (text.list >= 0) {
        text.button = new QPushButton(grid->parentWidget());
        text.button->setObjectName(QString::fromLatin1(text.key) + QStringLiteral("Button"));
        text.button->setAutoDefault(false);
        // Every button as wide as the widest caption.
        text.button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const char* key = text.key;
        // The key is captured by pointer and matched by string in pickFor, not by row.
        connect(text.button, &QPushButton::clicked, this, [this, key] { pickFor(key); });
        grid->addWidget(text.button, row, column);
    } else {
        text.caption = new QLabel(grid->parentWidget());
        grid->addWidget(text.caption, row, column);
    }
    setCaption(text, caption);
    text.box = new QComboBox(grid->parentWidget());
    text.box->setObjectName(QString::fromLatin1(text.key));
    text.box->setEditable(true);
    // NoInsert keeps typed text out of the drop-down list, which holds only what the cover history
    // gives.
    text.box->setInsertPolicy(QComboBox::NoInsert);
    text.box->setMinimumWidth(320);
    grid->addWidget(text.box, row, column + 1);
    connect(text.box->lineEdit(), &QLineEdit::editingFinished, this, &CoverPage::commit);
    connect(text.box, &QComboBox::activated, this, &CoverPage::commit);
}

void CoverPage::setCaption(TextField& text, const QString& caption) {
    if (text.button) text.button->setText(caption);
    if (text.caption) text.caption->setText(caption);
}

// Returns the box whose key matches by content; an unknown key gives nullptr.
QComboBox* CoverPage::field(const char* key) const {
    for (const TextField& text : texts_) {
        if (std::string_view(text.key) == key) return text.box;
    }
    return nullptr;
}

// Fields 2 and 3 share the [TITLE1] caption with 1 and 2 appended, and field 4 takes [TITLE2] as
// it is; with [TITLE1] set to 現場名称 the captions read 現場名称1 and 現場名称2.
void CoverPage::loadCaptions() {
    const auto [title1, title2] = CoverTitleCaptions(session_.settings());
    setCaption(texts_[2], Q(title1) + QStringLiteral("1"));
    setCaption(texts_[3], Q(title1) + QStringLiteral("2"));
    setCaption(texts_[4], Q(title2));
}

void CoverPage::load() {
    loading_ = true;
    const EstimateDocument& doc = session_.document();
    const HeaderBlock& h = doc.header;
    // The drop-down lists as their files hold them now.
    CoverHistory& history = session_.workspace().coverHistory();
    // The history is read again on every load, so entries added by other gestures show up in the
    // drop-downs.
    history.Load();
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        TextField& text = texts_[i];
        // Clearing the box before refilling it drops the previous list; the edit text is then set
        // from the header, so the box shows the stored value even when that value is not among the
        // history entries.
        text.box->clear();
        for (const std::string& entry : history.entries(i))
            text.box->addItem(Q(entry));
        text.box->setEditText(Q(h.get(text.field)));
    }
    honorific_->setEditText(Q(h.get(header::Honorific)));
    // The button says whether it issues numbers.
    numberButton_->setText(NumberingSettings::Of(session_.settings()).autoNumbering
                               ? QStringLiteral("自動見積番号")
                               : QStringLiteral("見積番号"));
    number_->setText(Q(h.get(header::EstimateNumber)));
    const EstimateDate shownDate = HeaderDate(h);
    const QDate date(shownDate.year, shownDate.month, shownDate.day);
    // A header date that does not make a valid QDate shows today instead; commit() writes the
    // shown date back on the next real change of another field.
    date_->setDate(date.isValid() ? date : QDate::currentDate());
    const int status = StatusOrDraft(h.get(header::Status));
    // A status outside the combo box's range leaves no item selected, and commit() then leaves the
    // header's status as it is.
    status_->setCurrentIndex(status >= 0 && status < status_->count() ? status : -1);

    // The totals are only shown here; the page never writes them back.
    const TaxedTotal taxed = SubmittedTaxedTotal(h);
    totalSubmitted_->setText(Q("￥" + FormatAmount(taxed.withoutTax)));
    tax_->setText(Q("￥" + FormatAmount(taxed.tax)));
    totalWithTax_->setText(Q("￥" + FormatAmount(taxed.withTax)));
    totalCost_->setText(Q("￥" + FormatAmount(h.get(header::GrandTotalCost))));
    profit_->setText(Q(GrandProfit(h).rate));
    loading_ = false;
}

// Every change of a cover field goes into the header at once and is written with the breakdown,
// so the next save, print or crash backup has it.
void CoverPage::commit() {
    // Ignores the signals fired while load() fills the boxes and those fired after detach().
    if (loading_) return;
    EstimateDocument& doc = session_.document();
    HeaderBlock& h = doc.header;
    bool changed = false;
    // Writes a field only when its text differs from the header, so committing unchanged boxes
    // neither marks the estimate modified nor saves.
    auto setText = [&](StrField field, const QString& text) {
        const std::string value = text.toStdString();
        if (h.get(field) == value) return;
        h.set(field, value);
        changed = true;
    };
    for (const TextField& text : texts_)
        setText(text.field, text.box->currentText());
    setText(header::Honorific, honorific_->currentText());
    const QDate date = date_->date();
    // The header keeps the year as date.year() minus 1988, so a date in 2024 is stored and
    // compared as 36.
    if (date.isValid() &&
        (h.get(header::DateYear) != date.year() - 1988 ||
         h.get(header::DateMonth) != date.month() || h.get(header::DateDay) != date.day())) {
        h.set(header::DateYear, date.year() - 1988);
        h.set(header::DateMonth, date.month());
        h.set(header::DateDay, date.day());
        changed = true;
    }
    // Index -1 (nothing selected) never overwrites the stored status.
    if (status_->currentIndex() >= 0 &&
        StatusOrDraft(h.get(header::Status)) != status_->currentIndex()) {
        h.set(header::Status, status_->currentIndex());
        changed = true;
    }
    if (!changed) return;
    doc.modified = true;
    session_.workspace().SaveItems(Checkpoint::Work);
    emit edited();
}

// Detaching first stops the editingFinished signals fired as the boxes lose focus during teardown
// from committing.
CoverPage::~CoverPage() {
    detach();
}

Databases& CoverPage::databases() {
    return databases_;
}

CoverListDialogLogic& CoverPage::listLogic() {
    // Made on first use with default numbering settings; pickFor passes the current settings
    // before every Open.
    if (!listLogic_) {
        listLogic_ = std::make_unique<CoverListDialogLogic>(databases(), NumberingSettings{});
    }
    return *listLogic_;
}

// Marks the estimate modified, writes the work checkpoint, reloads every box from the header and
// emits edited().
void CoverPage::headerChanged() {
    EstimateDocument& doc = session_.document();
    doc.modified = true;
    session_.workspace().SaveItems(Checkpoint::Work);
    load();
    emit edited();
}

void CoverPage::pickFor(const char* key) {
    auto found = std::find_if(texts_.begin(), texts_.end(),
                              [&](const TextField& t) { return std::string_view(t.key) == key; });
    // Returns for an unknown key or a field without a list.
    if (found == texts_.end() || found->list < 0) return;
    // The box's typed text reaches the header before the header snapshot taken below, so only the
    // list's own changes count as the pick's change.
    commit();
    const TextField& text = *found;
    QString heading = text.button->text();
    // The addressee fields use a fixed heading, lists 1 and 2 use the [TITLE1] or [TITLE2]
    // caption, and every other list uses its button's caption.
    if (text.list == kAddressBook) {
        heading = QStringLiteral("宛先名称");
    } else if (text.list <= 2) {
        const auto [title1, title2] = CoverTitleCaptions(session_.settings());
        heading = Q(text.list == 1 ? title1 : title2);
    }
    try {
        const NumberingSettings settings = NumberingSettings::Of(session_.settings());
        CoverListDialogLogic& logic = listLogic();
        logic.setSettings(settings);
        // The box's current text is passed as the logic's starting point in the list.
        logic.Open(text.list, text.box->currentText().toStdString());
        CoverListWindow window(logic, heading, Q(session_.title()), this);
        const bool chosen = window.exec() == QDialog::Accepted && logic.chosen();
        HeaderBlock& h = session_.document().header;
        HeaderBlock before = h;
        // A client for addressee 1 goes through TakeClientChoice; its callback saves and reloads
        // each time the header has changed and moves the snapshot on, so the final comparison does
        // not repeat that step.
        if (std::string_view(text.key) == "[ATESAKI_1]") {
            if (!chosen) return;
            TakeClientChoice(databases(), settings, h, logic.result(), session_.title(), [&] {
                if (h == before) return;
                headerChanged();
                before = h;
            });
        } else {
            // Any other field takes the logic's result text directly.
            h.set(text.field, logic.result().text);
        }
        if (h != before) headerChanged();
    } catch (const std::exception& e) {
        ShowNotice(session_.user(), session_.title(), "確認", e.what());
    }
}

void CoverPage::numberButton() {
    commit();
    try {
        HeaderBlock& h = session_.document().header;
        // CoverNumberButton returns true when it changed the header, and only then is the estimate
        // saved and reloaded.
        if (CoverNumberButton(databases(), NumberingSettings::Of(session_.settings()), h,
                              session_.title()))
            headerChanged();
    } catch (const std::exception& e) {
        ShowNotice(session_.user(), session_.title(), "確認", e.what());
    }
}

void CoverPage::saveTemplate() {
    // Committing first puts text still being typed into the saved template.
    commit();
    SaveCoverTemplate(session_.folders().work, session_.document().header);
    AskUser(session_.user(), session_.title(), "確認", MessageIcon::Information, Buttons::Ok,
            "設定状態を登録しました。");
}

void CoverPage::loadTemplate() {
    commit();
    HeaderBlock& h = session_.document().header;
    const HeaderBlock before = h;
    // Saves and reloads only when a template was read and actually changed the header.
    if (LoadCoverTemplate(session_.folders().work, h) && h != before) headerChanged();
}

// The cover texts an office starts its estimates with.
void CoverPage::registerCommands(CommandTable& table, CommandDispatcher& dispatcher) {
    // Both commands sit in the file menu and run only while an estimate is open.
    table.add({CommandId::CoverTemplateLoad,
               "表紙テンプレートを読み込む",
               {},
               {{Place::FileMenu, 3, 1}},
               OnEstimate});
    table.add({CommandId::CoverTemplateSave,
               "表紙テンプレートとして保存",
               {},
               {{Place::FileMenu, 3, 2}},
               OnEstimate});
    dispatcher.add(CommandId::CoverTemplateLoad, [this](Session&) { loadTemplate(); });
    dispatcher.add(CommandId::CoverTemplateSave, [this](Session&) { saveTemplate(); });
}

}  // namespace quorvel
