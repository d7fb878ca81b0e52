#include "estimate/expense_window.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

#include "common/user_interaction.h"
#include "core/session.h"
#include "editing/settings_dialog.h"
#include "qt/number_validator.h"

namespace quorvel {

namespace {

// QString::fromStdString reads the bytes as UTF-8, so the Japanese texts from the logic arrive
// intact.
QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Digits with at most four decimals: what Money holds exactly, and no more whole digits than
// a percentage could ever need.
QLineEdit* newRateBox(QWidget* parent, const QString& objectName) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setAlignment(Qt::AlignRight);
    box->setValidator(new NumberValidator(9, false, box, NumberKind::Rate));
    return box;
}

// Shows the same error box as RunTellingErrors, but takes the user and title directly, so the
// pattern window needs no Session.
void tellError(UserInteraction& user, const std::string& title, const std::exception& e) {
    AskUser(user, title, "確認", MessageIcon::Error, Buttons::Ok, e.what());
}

}  // namespace

// A zero rate is written as an empty box rather than as a digit, so an untouched row shows blanks.
void SetRateBox(QLineEdit& box, Money rate) {
    box.setText(rate.isZero() ? QString() : qs(rate.toPlainText()));
}

// An empty or unparsable box reads as a default-constructed Money instead of failing, so
// registering never stops on a box's text.
Money RateOfBox(const QLineEdit& box) {
    return ParseTypedNumber(box.text().toStdString(), NumberKind::Rate).value_or(Money());
}

// ---------------------------------------------------------------------------------------------

ExpensePatternWindow::ExpensePatternWindow(ExpensePatternEditor& editor, UserInteraction& user,
                                           std::string messageTitle, QWidget* parent)
    : QDialog(parent), editor_(editor), user_(user), messageTitle_(std::move(messageTitle)) {
    setWindowTitle(QStringLiteral("経費類パターン設定"));

    // Row 0 holds the headers, and column 0 holds the row numbers; each pattern row n sits on grid
    // row n.
    auto* grid = new QGridLayout;
    const QStringList headers{QStringLiteral("名称"),     QStringLiteral("略称"),
                              QStringLiteral("単位"),     QStringLiteral("計算対象"),
                              QStringLiteral("原価(％)"), QStringLiteral("提出(％)")};
    // Headers start at column 1 because column 0 is kept for the row-number labels.
    for (int c = 0; c < headers.size(); ++c)
        grid->addWidget(new QLabel(headers[c], this), 0, c + 1);

    // Editor rows are numbered from 1, while rows_ is indexed from 0, hence rows_[n - 1].
    for (int n = 1; n <= kExpensePatternRows; ++n) {
        const ExpensePatternRow& row = editor_.row(n);
        RowWidgets& w = rows_[n - 1];
        // The row number goes both into each widget's object name and into the label of column 0.
        const QString suffix = QString::number(n);

        w.name = new QLineEdit(qs(row.name), this);
        w.name->setObjectName(QStringLiteral("name") + suffix);
        w.shortName = new QLineEdit(qs(row.shortName), this);
        w.shortName->setObjectName(QStringLiteral("shortName") + suffix);

        // Free text besides the two usual units.
        w.unit = new QComboBox(this);
        w.unit->setObjectName(QStringLiteral("unit") + suffix);
        w.unit->setEditable(true);
        w.unit->addItems({QStringLiteral("式"), QStringLiteral("％")});
        // The combo is editable, so setCurrentText puts a unit that is neither 式 nor ％ into the
        // edit field instead of dropping it.
        w.unit->setCurrentText(qs(row.unit));

        w.target = new QComboBox(this);
        w.target->setObjectName(QStringLiteral("target") + suffix);
        for (const char* label : kExpenseTargetLabels)
            w.target->addItem(QString::fromUtf8(label));
        // A row whose kind is no expense kind shows no choice and keeps its kind.
        w.target->setCurrentIndex(row.target.value_or(-1));

        // The widgets are filled once here, from the editor's rows; nothing refreshes them later.
        w.costRate = newRateBox(this, QStringLiteral("costRate") + suffix);
        SetRateBox(*w.costRate, row.costRate);
        w.submittedRate = newRateBox(this, QStringLiteral("submittedRate") + suffix);
        SetRateBox(*w.submittedRate, row.submittedRate);

        grid->addWidget(new QLabel(suffix, this), n, 0);
        grid->addWidget(w.name, n, 1);
        grid->addWidget(w.shortName, n, 2);
        grid->addWidget(w.unit, n, 3);
        grid->addWidget(w.target, n, 4);
        grid->addWidget(w.costRate, n, 5);
        grid->addWidget(w.submittedRate, n, 6);
    }
    // The name and short-name columns share the spare width at 3 to 2; the other columns keep
    // their natural size.
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 2);

    auto* registerButton = new QPushButton(QStringLiteral("登　録"), this);
    auto* cancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    connect(registerButton, &QPushButton::clicked, this, &ExpensePatternWindow::registerRows);
    connect(cancelButton, &QPushButton::clicked, this, &ExpensePatternWindow::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(registerButton);
    buttons->addWidget(cancelButton);

    // The editor's status text is read once, at construction, and is not updated while the window
    // is open.
    auto* statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    statusBar->addWidget(new QLabel(qs(editor_.statusText()), statusBar), 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(statusBar);
}

// Every row is copied back, changed or not, before Register runs; a failed Register leaves these
// copied values in the editor.
void ExpensePatternWindow::registerRows() {
    for (int n = 1; n <= kExpensePatternRows; ++n) {
        const RowWidgets& w = rows_[n - 1];
        ExpensePatternRow& row = editor_.row(n);
        row.name = w.name->text().toStdString();
        row.shortName = w.shortName->text().toStdString();
        row.unit = w.unit->currentText().toStdString();
        // A combo with no choice reports -1, which goes back as nullopt, the value that gave -1 at
        // construction.
        const int target = w.target->currentIndex();
        row.target = target >= 0 ? std::optional<int>(target) : std::nullopt;
        row.costRate = RateOfBox(*w.costRate);
        row.submittedRate = RateOfBox(*w.submittedRate);
    }
    try {
        editor_.Register();
    } catch (const std::exception& e) {
        tellError(user_, messageTitle_, e);  // the window stays for another try or a cancel
        return;
    }
    // The dialog closes only after Register has returned without throwing.
    accept();
}

// Esc and the キャンセル button both arrive here; the editor is told to cancel before the dialog
// closes.
void ExpensePatternWindow::reject() {
    editor_.Cancel();
    QDialog::reject();
}

// ---------------------------------------------------------------------------------------------

ExpenseWindow::ExpenseWindow(ExpenseDialogLogic& logic, Session& session, QWidget* parent)
    : QDialog(parent), logic_(logic), session_(session) {
    // The caption is taken from the logic once and is not changed later.
    setWindowTitle(qs(logic_.caption()));

    // Page 経費類入力 -----------------------------------------------------------------------
    auto* entryPage = new QWidget(this);

    auto* namesBox = new QGroupBox(QStringLiteral("経費名称"), entryPage);
    auto* namesGrid = new QGridLayout(namesBox);
    // The name buttons are laid out four to a row: button 5 goes to row 1, column 0, and button 8
    // to row 1, column 3.
    for (int n = 1; n <= kExpenseNameButtons; ++n) {
        auto* button = new QPushButton(namesBox);
        button->setObjectName(QStringLiteral("nameButton") + QString::number(n));
        // A right-click renames the button instead of choosing it.
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QPushButton::clicked, this, [this, n] {
            act([this, n] { logic_.ClickName(n); });
            // After a name is chosen, focus moves to the cost rate so a rate can be typed next.
            costRate_->setFocus();
        });
        connect(button, &QWidget::customContextMenuRequested, this,
                [this, n] { act([this, n] { logic_.RenameName(n); }); });
        nameButtons_[n - 1] = button;
        namesGrid->addWidget(button, (n - 1) / 4, (n - 1) % 4);
    }
    expenseName_ = new QLabel(entryPage);
    expenseName_->setObjectName(QStringLiteral("expenseName"));

    auto* targetBox = new QGroupBox(QStringLiteral("計算対象"), entryPage);
    auto* targetLayout = new QVBoxLayout(targetBox);
    // Button ids are indexes into kExpenseTargetLabels, the same numbers logic_.target() returns
    // to showLogic.
    targets_ = new QButtonGroup(this);
    for (int i = 0; i < static_cast<int>(kExpenseTargetLabels.size()); ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(kExpenseTargetLabels[i]), targetBox);
        targets_->addButton(radio, i);
        targetLayout->addWidget(radio);
    }
    // idClicked fires only on the user's clicks, not on the setChecked calls in showLogic, so
    // redrawing does not call setTarget again.
    connect(targets_, &QButtonGroup::idClicked, this,
            [this](int id) { act([this, id] { logic_.setTarget(id); }); });

    auto* cutBox = new QGroupBox(QStringLiteral("計算後の有効桁"), entryPage);
    auto* cutLayout = new QVBoxLayout(cutBox);
    cut_ = new QComboBox(cutBox);
    cut_->setObjectName(QStringLiteral("cut"));
    for (const char* label : kDigitLevelLabels)
        cut_->addItem(QString::fromUtf8(label));
    cutLayout->addWidget(cut_);
    // activated fires only when the user picks an item; the setCurrentIndex call in showLogic does
    // not feed back into setCut.
    connect(cut_, &QComboBox::activated, this,
            [this](int index) { act([this, index] { logic_.setCut(index); }); });

    auto* unitBox = new QGroupBox(QStringLiteral("単位"), entryPage);
    auto* unitLayout = new QHBoxLayout(unitBox);
    units_ = new QButtonGroup(this);
    for (ExpenseUnit unit : {ExpenseUnit::Percent, ExpenseUnit::Lump}) {
        auto* radio = new QRadioButton(qs(ExpenseDialogLogic::unitText(unit)), unitBox);
        // The id is the enum value cast to int; the handler and showLogic cast it back.
        units_->addButton(radio, static_cast<int>(unit));
        unitLayout->addWidget(radio);
    }
    connect(units_, &QButtonGroup::idClicked, this,
            [this](int id) { act([this, id] { logic_.setUnit(static_cast<ExpenseUnit>(id)); }); });

    auto* ratesBox = new QGroupBox(QStringLiteral("掛け率(％)"), entryPage);
    auto* ratesLayout = new QGridLayout(ratesBox);
    costRate_ = newRateBox(ratesBox, QStringLiteral("costRate"));
    submittedRate_ = newRateBox(ratesBox, QStringLiteral("submittedRate"));
    ratesLayout->addWidget(new QLabel(QStringLiteral("原   価"), ratesBox), 0, 0);
    ratesLayout->addWidget(costRate_, 0, 1);
    ratesLayout->addWidget(new QLabel(QStringLiteral("提  出"), ratesBox), 1, 0);
    ratesLayout->addWidget(submittedRate_, 1, 1);
    // textEdited fires only for typing, not for SetRateBox. Each keystroke sets the rate directly,
    // without act, so the boxes are not redrawn while the user types.
    connect(costRate_, &QLineEdit::textEdited, this,
            [this] { logic_.setCostRate(RateOfBox(*costRate_)); });
    connect(submittedRate_, &QLineEdit::textEdited, this,
            [this] { logic_.setSubmittedRate(RateOfBox(*submittedRate_)); });

    auto* rateButtonsBox = new QGroupBox(entryPage);
    auto* rateGrid = new QGridLayout(rateButtonsBox);
    // The rate buttons sit five to a row: the eighth button (i = 7) goes to row 1, column 2.
    for (std::size_t i = 0; i < kExpenseRateButtons.size(); ++i) {
        const int percent = kExpenseRateButtons[i];
        auto* button = new QPushButton(QString::number(percent) + u'%', rateButtonsBox);
        connect(button, &QPushButton::clicked, this,
                [this, percent] { act([this, percent] { logic_.ClickRate(percent); }); });
        rateGrid->addWidget(button, static_cast<int>(i / 5), static_cast<int>(i % 5));
    }

    auto* choices = new QVBoxLayout;
    choices->addWidget(targetBox);
    choices->addWidget(cutBox);
    choices->addWidget(unitBox);
    choices->addWidget(ratesBox);
    choices->addStretch();
    auto* leftColumn = new QVBoxLayout;
    leftColumn->addWidget(namesBox);
    leftColumn->addWidget(expenseName_);
    leftColumn->addWidget(rateButtonsBox);
    leftColumn->addStretch();
    auto* entryLayout = new QHBoxLayout(entryPage);
    entryLayout->addLayout(leftColumn, 3);
    entryLayout->addLayout(choices, 2);

    auto* tabs = new QTabWidget(this);
    tabs->addTab(entryPage, QStringLiteral("経費類入力"));

    // Page 経費類連続入力, for the lines of a section only ------------------------------------
    if (logic_.patternPageVisible()) {
        auto* patternPage = new QWidget(this);
        auto* patternLayout = new QGridLayout(patternPage);
        for (int n = 1; n <= kExpensePatterns; ++n) {
            auto* button = new QPushButton(patternPage);
            button->setObjectName(QStringLiteral("patternButton") + QString::number(n));
            connect(button, &QPushButton::clicked, this, [this, n] { clickPattern(n); });
            patternButtons_[n - 1] = button;
            patternLayout->addWidget(new QLabel(QStringLiteral("パターン%1").arg(n), patternPage),
                                     n - 1, 0);
            patternLayout->addWidget(button, n - 1, 1);
        }
        // The hint spans both columns, on the row just after the last pattern.
        patternLayout->addWidget(
            new QLabel(QStringLiteral("Shift キーを押しながらクリックするとパターンを設定します。"),
                       patternPage),
            kExpensePatterns, 0, 1, 2);
        patternLayout->setColumnStretch(1, 1);
        // The stretch row below the hint keeps the pattern rows packed at the top.
        patternLayout->setRowStretch(kExpensePatterns + 1, 1);
        tabs->addTab(patternPage, QStringLiteral("経費類連続入力"));
    }

    auto* calculateButton = new QPushButton(QStringLiteral("計　算"), this);
    auto* closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    // Enter in a rate box must not press a button: 計　算 is pressed on purpose only.
    calculateButton->setAutoDefault(false);
    closeButton->setAutoDefault(false);
    connect(calculateButton, &QPushButton::clicked, this,
            [this] { act([this] { logic_.Calculate(); }); });
    connect(closeButton, &QPushButton::clicked, this, &ExpenseWindow::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(calculateButton);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);

    // The widgets were built empty, so they are filled from the logic once before the dialog is
    // shown.
    showLogic();
}

// The window is redrawn even after an error, so it shows whatever state the logic kept.
void ExpenseWindow::act(const std::function<void()>& gesture) {
    try {
        gesture();
    } catch (const std::exception& e) {
        tellError(session_.user(), session_.title(), e);
    }
    showLogic();
}

void ExpenseWindow::showLogic() {
    // Captions are read again on every redraw, because a rename or a pattern edit changes them.
    for (int n = 1; n <= kExpenseNameButtons; ++n)
        nameButtons_[n - 1]->setText(qs(logic_.nameButton(n).caption));
    for (int n = 1; n <= kExpensePatterns; ++n) {
        if (patternButtons_[n - 1]) patternButtons_[n - 1]->setText(qs(logic_.patternCaption(n)));
    }
    expenseName_->setText(QStringLiteral("経費名称: ") + qs(logic_.expenseName()));
    targets_->button(logic_.target())->setChecked(true);
    units_->button(static_cast<int>(logic_.unit()))->setChecked(true);
    cut_->setCurrentIndex(logic_.cut());
    cut_->setEnabled(logic_.cutEnabled());
    // A box is rewritten only when it says something else, so typing "5." keeps its point.
    if (RateOfBox(*costRate_) != logic_.costRate()) SetRateBox(*costRate_, logic_.costRate());
    if (RateOfBox(*submittedRate_) != logic_.submittedRate()) {
        SetRateBox(*submittedRate_, logic_.submittedRate());
    }
    // When the logic reports it is no longer open, the dialog closes itself. isVisible skips this
    // during the constructor's call, which comes before exec shows the window.
    if (!logic_.open() && isVisible()) QDialog::accept();
}

void ExpenseWindow::clickPattern(int n) {
    // The Shift key is read at the moment of the click: with Shift held, the click edits the
    // pattern; without it, the click enters the pattern.
    if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) {
        act([this, n] {
            logic_.EditPattern(n, [this](ExpensePatternEditor& editor) {
                // The pattern window lives only for this callback, so it never holds the editor
                // beyond the logic's EditPattern call.
                ExpensePatternWindow window(editor, session_.user(), session_.title(), this);
                window.exec();
            });
        });
    } else {
        act([this, n] { logic_.EnterPattern(n); });
    }
}

// Esc and 閉じる both arrive here; the logic is closed before the dialog goes.
void ExpenseWindow::reject() {
    logic_.Close();
    QDialog::reject();
}

// When OpenExpenseDialog gives no logic, nothing is shown. Otherwise the logic outlives the modal
// window that refers to it.
void RunExpenseWindow(Session& session, QWidget* parent) {
    std::optional<ExpenseDialogLogic> logic = OpenExpenseDialog(session);
    if (!logic) return;
    ExpenseWindow window(*logic, session, parent);
    window.exec();
}

}  // namespace quorvel
