/*
 * Shows the duct aggregation's settings as one row of boxes per category plus one combo per entry
 * of DuctOptionBoxes(), and leaves every decision to DuctOptionsLogic. The boxes are not bound to
 * the settings as they change: takeBoxes copies all of them into the logic's settings before each
 * gesture and before closing, and showLogic copies the settings back afterwards. Rename,
 * LoadDefaults and SaveDefaults run through act, which errors are reported around. 積算転記 and キャンセル
 * both end in close, which runs the logic's Close while it is still open. An event filter turns
 * Enter in a box into a move to the next box.
 */
#include "estimate/takeoff/duct_options_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/session.h"
#include "estimate/dialog_gesture.h"

namespace quorvel {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

std::string text(const QLineEdit& box) {
    return box.text().toStdString();
}

// A percentage as typed: a sign, digits and a point.
QLineEdit* newPercentBox(QWidget* parent, const QString& objectName) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setAlignment(Qt::AlignRight);
    box->setMaximumWidth(70);
    // The pattern takes an optional minus, up to six integer digits and up to four decimals, and
    // any prefix of that while typing, so "-12.5", "-" and "" all pass. The validator is parented
    // to the box, so it is destroyed with it.
    box->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9]{0,6}(\\.[0-9]{0,4})?")), box));
    return box;
}

QLabel* columnTitle(const QString& caption, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("font-weight: bold"));
    return label;
}

}  // namespace

DuctOptionsWindow::DuctOptionsWindow(DuctOptionsLogic& logic, Session& session, QWidget* parent)
    : QDialog(parent), logic_(logic), session_(session) {
    setObjectName(QStringLiteral("TFDx_DataSort"));
    setWindowTitle(qs(logic_.caption()));

    // The fourteen categories, one row each, in the order Tab and Enter walk them.
    auto* categories = new QGroupBox(QStringLiteral("カテゴリー別の消耗品費・取付費"), this);
    auto* grid = new QGridLayout(categories);
    grid->setVerticalSpacing(2);
    const QStringList headers{QStringLiteral("カテゴリー"),  QStringLiteral("消耗品費 名称"),
                              QStringLiteral("単位"),        QStringLiteral("取付費 名称"),
                              QStringLiteral("単位"),        QStringLiteral("数量割増(%)"),
                              QStringLiteral("単価割増(%)"), QStringLiteral("消耗品費 不要"),
                              QStringLiteral("取付費 不要")};
    for (int c = 0; c < headers.size(); ++c)
        grid->addWidget(columnTitle(headers[c], categories), 0, c);
    const QString renameTip = QStringLiteral("クリックで名称を変更します");
    // Categories are numbered from 1 and sit on the grid row of the same number, below the header
    // row 0, while rows_ is 0-based, hence rows_[i - 1].
    for (int i = 1; i <= kDuctCategories; ++i) {
        CategoryRow& row = rows_[i - 1];
        const QString n = QString::number(i);
        grid->addWidget(new QLabel(QString::fromUtf8(kDuctCategoryNames[i - 1]), categories), i, 0);
        row.consumablesName = new QPushButton(categories);
        row.consumablesName->setObjectName(QStringLiteral("TN") + n);
        row.consumablesName->setToolTip(renameTip);
        row.consumablesUnit = new QLineEdit(categories);
        row.consumablesUnit->setObjectName(QStringLiteral("tc") + n);
        row.consumablesUnit->setMaximumWidth(60);
        row.installationName = new QPushButton(categories);
        row.installationName->setObjectName(QStringLiteral("NN") + n);
        row.installationName->setToolTip(renameTip);
        // Editable so that a unit missing from kDuctInstallationUnits can be typed; takeBoxes
        // reads currentText, never the index.
        row.installationUnit = new QComboBox(categories);
        row.installationUnit->setObjectName(QStringLiteral("NI") + n);
        row.installationUnit->setEditable(true);
        for (const char* unit : kDuctInstallationUnits)
            row.installationUnit->addItem(QString::fromUtf8(unit));
        row.quantitySurcharge = newPercentBox(categories, QStringLiteral("adnum") + n);
        row.priceSurcharge = newPercentBox(categories, QStringLiteral("adtanka") + n);
        row.noConsumables = new QCheckBox(categories);
        row.noConsumables->setObjectName(QStringLiteral("cutcb") + n);
        row.noInstallation = new QCheckBox(categories);
        row.noInstallation->setObjectName(QStringLiteral("cuttn") + n);
        for (QPushButton* name : {row.consumablesName, row.installationName}) {
            name->setAutoDefault(false);
            name->setMinimumWidth(150);
        }
        // i is captured by value, so each name button renames its own category. act copies the
        // boxes into the settings first, so the rename starts from what is on screen.
        connect(row.consumablesName, &QPushButton::clicked, this,
                [this, i] { act([this, i] { logic_.Rename(i, DuctLineName::Consumables); }); });
        connect(row.installationName, &QPushButton::clicked, this,
                [this, i] { act([this, i] { logic_.Rename(i, DuctLineName::Installation); }); });
        // The boxes fill columns 1 to 8 in the order of the headers, with column 0 holding the
        // category label.
        int column = 1;
        for (QWidget* box : std::initializer_list<QWidget*>{
                 row.consumablesName, row.consumablesUnit, row.installationName,
                 row.installationUnit, row.quantitySurcharge, row.priceSurcharge, row.noConsumables,
                 row.noInstallation}) {
            // Only the check boxes are centred in their cells; the other widgets get the default
            // alignment.
            grid->addWidget(box, i, column++,
                            qobject_cast<QCheckBox*>(box) ? Qt::AlignCenter : Qt::Alignment());
            box->installEventFilter(this);
        }
        // An editable combo's key presses go to its inner line edit, so the filter must also sit
        // there for Enter to move on after a unit is typed.
        row.installationUnit->lineEdit()->installEventFilter(this);
    }

    // The options: how the category lines gather, then the rounding.
    auto* optionBox = new QGroupBox(QStringLiteral("集計方法・端数処理"), this);
    auto* optionGrid = new QGridLayout(optionBox);
    for (std::size_t k = 0; k < DuctOptionBoxes().size(); ++k) {
        const DuctOptionBox& box = DuctOptionBoxes()[k];
        auto* combo = new QComboBox(optionBox);
        combo->setObjectName(QString::fromUtf8(box.control));
        for (const char* choice : box.choices)
            combo->addItem(QString::fromUtf8(choice));
        combo->installEventFilter(this);
        options_[k] = combo;
        // dact_opt_01 alone, then each digit choice beside its rounding.
        const int row = k == 0 ? 0 : static_cast<int>((k + 1) / 2);
        // Worked layout: k=1 goes to row 1, column 0; k=2 to row 1, column 2; k=6 to row 3, column
        // 2. Each caption takes its column and the combo takes the column after it.
        const int column = k == 0 || k % 2 == 1 ? 0 : 2;
        optionGrid->addWidget(new QLabel(QString::fromUtf8(box.caption), optionBox), row, column);
        optionGrid->addWidget(combo, row, column + 1);
    }
    // The stretch in column 4, past the last combo in column 3, keeps the caption and combo pairs
    // packed to the left.
    optionGrid->setColumnStretch(4, 1);

    auto* loadButton = new QPushButton(QStringLiteral("初期設定読込"), this);
    loadButton->setObjectName(QStringLiteral("loadDefaults"));
    auto* saveButton = new QPushButton(QStringLiteral("初期設定保存"), this);
    saveButton->setObjectName(QStringLiteral("saveDefaults"));
    auto* sendButton = new QPushButton(QStringLiteral("積算転記"), this);
    sendButton->setObjectName(QStringLiteral("send"));
    auto* cancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    for (QPushButton* button : {loadButton, saveButton, sendButton, cancelButton})
        button->setAutoDefault(false);  // Enter in a box moves on; a button is pressed on purpose
    connect(loadButton, &QPushButton::clicked, this,
            [this] { act([this] { logic_.LoadDefaults(); }); });
    connect(saveButton, &QPushButton::clicked, this,
            [this] { act([this] { logic_.SaveDefaults(); }); });
    // Both buttons reach the overridden accept and reject, so a sent window and a cancelled one
    // both pass through close.
    connect(sendButton, &QPushButton::clicked, this, &DuctOptionsWindow::accept);
    connect(cancelButton, &QPushButton::clicked, this, &DuctOptionsWindow::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(loadButton);
    buttons->addWidget(saveButton);
    buttons->addStretch();
    buttons->addWidget(sendButton);
    buttons->addWidget(cancelButton);

    auto* statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    // The status labels take the logic's texts once, here; showLogic does not refresh them. The
    // third panel gets stretch 3 against 1 for the first two.
    for (int i = 0; i < 3; ++i) {
        status_[i] = new QLabel(qs(logic_.statusTexts()[i]), statusBar);
        status_[i]->setObjectName(QStringLiteral("status") + QString::number(i));
        statusBar->addWidget(status_[i], i == 2 ? 3 : 1);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(categories);
    layout->addWidget(optionBox);
    layout->addLayout(buttons);
    layout->addWidget(statusBar);

    // The boxes are filled from the settings before any gesture can read them back through
    // takeBoxes.
    showLogic();
    rows_[0].consumablesUnit->setFocus();
}

// Copies every editable box into the logic's settings. The name buttons are not read, because
// names change only through Rename. Units and surcharges are stored as the text typed, not parsed.
void DuctOptionsWindow::takeBoxes() {
    DuctSettings& s = logic_.settings();
    for (int i = 1; i <= kDuctCategories; ++i) {
        const CategoryRow& row = rows_[i - 1];
        DuctCategory& c = s.category(i);
        c.consumablesUnit = text(*row.consumablesUnit);
        c.installationUnit = row.installationUnit->currentText().toStdString();
        c.quantitySurcharge = text(*row.quantitySurcharge);
        c.priceSurcharge = text(*row.priceSurcharge);
        c.noConsumables = row.noConsumables->isChecked();
        c.noInstallation = row.noInstallation->isChecked();
    }
    // options_ and DuctOptionBoxes() are walked with the same index k; entry k's value is a
    // pointer to a DuctSettings member, and that member receives combo k's current index.
    for (std::size_t k = 0; k < options_.size(); ++k)
        s.*(DuctOptionBoxes()[k].value) = options_[k]->currentIndex();
}

// The reverse of takeBoxes, which also sets the name buttons' captions, so a rename or a load of
// defaults shows once the gesture ends.
void DuctOptionsWindow::showLogic() {
    const DuctSettings& s = logic_.settings();
    for (int i = 1; i <= kDuctCategories; ++i) {
        const CategoryRow& row = rows_[i - 1];
        const DuctCategory& c = s.category(i);
        row.consumablesName->setText(qs(c.consumablesName));
        row.consumablesUnit->setText(qs(c.consumablesUnit));
        row.installationName->setText(qs(c.installationName));
        row.installationUnit->setCurrentText(qs(c.installationUnit));
        row.quantitySurcharge->setText(qs(c.quantitySurcharge));
        row.priceSurcharge->setText(qs(c.priceSurcharge));
        row.noConsumables->setChecked(c.noConsumables);
        row.noInstallation->setChecked(c.noInstallation);
    }
    // An index no box offers shows as its first choice, as the aggregation reads it.
    for (std::size_t k = 0; k < options_.size(); ++k) {
        const int index = s.*(DuctOptionBoxes()[k].value);
        options_[k]->setCurrentIndex(index >= 0 && index < options_[k]->count() ? index : 0);
    }
}

// The order matters. The boxes go into the settings first, so the gesture sees what was typed. The
// gesture then runs with its errors reported through the session. Finally everything is redrawn,
// so values the gesture changed, such as loaded defaults, replace what was typed.
void DuctOptionsWindow::act(const std::function<void()>& gesture) {
    takeBoxes();
    RunTellingErrors(session_, gesture);
    showLogic();
}

// The boxes are taken before Close, so the aggregation uses what is on screen. Once the logic is
// no longer open, nothing more runs and the dialog only ends, with the result the button chose.
void DuctOptionsWindow::close(bool sent) {
    if (logic_.open()) {
        takeBoxes();
        RunTellingErrors(session_, [this] { logic_.Close(); });
    }
    if (sent)
        QDialog::accept();
    else
        QDialog::reject();
}

void DuctOptionsWindow::accept() {
    close(true);
}

void DuctOptionsWindow::reject() {
    close(false);
}

bool DuctOptionsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // A focused push button is left out, so Enter there keeps Qt's normal handling. For every
        // other filtered widget the key moves focus along the tab order and is consumed.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            !qobject_cast<QPushButton*>(watched)) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void RunDuctOptionsWindow(Session& session, QWidget* parent) {
    std::optional<DuctOptionsLogic> logic = OpenDuctOptions(session);
    // Without logic there is nothing to show, and no window is made.
    if (!logic) return;
    // The window holds the logic by reference; the optional in this function outlives the window.
    DuctOptionsWindow window(*logic, session, parent);
    window.exec();
    // Closed from outside without a button: the aggregation still runs.
    if (logic->open()) RunTellingErrors(session, [&logic] { logic->Close(); });
}

}  // namespace quorvel
