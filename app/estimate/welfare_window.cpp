/*
 * Shows a modal dialog over a WelfareDialogLogic that the caller owns: a name, the labour ratio U,
 * five item rates, their sum Z and R, with buttons to take the ratio, write in one of three
 * styles, or cancel. The window keeps no values of its own. takeBoxes copies every box into
 * logic_.values() before a gesture, and showLogic writes the captions, U and the sum back, then
 * accepts once the logic is no longer open. RunWelfareWindow creates the logic, runs the window
 * and cancels a logic that is still open.
 */
#include "estimate/welfare_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <exception>

#include "common/user_interaction.h"
#include "core/session.h"
#include "estimate/dialog_gesture.h"
#include "qt/number_validator.h"

namespace quorvel {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// A box for a percentage: digits with at most four decimals, as exact as Money holds them.
QLineEdit* newPercentBox(QWidget* parent, const QString& objectName) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setAlignment(Qt::AlignRight);
    box->setValidator(new NumberValidator(5, false, box, NumberKind::Rate));
    return box;
}

// An empty or blank box gives nullopt, not zero. takeBoxes keeps nullopt for U but turns the rates
// into zero.
std::optional<Money> percentOf(const QLineEdit& box) {
    if (box.text().trimmed().isEmpty()) return std::nullopt;
    return TypedNumber(box.text(), NumberKind::Rate);
}

// A box is rewritten only when it says something else, so typing "5." keeps its point.
void showPercent(QLineEdit& box, std::optional<Money> value) {
    // Box "5." parses equal to 5 and is left alone; box "4" against a value of 5 becomes "5";
    // nullopt empties the box.
    if (percentOf(box) == value) return;
    box.setText(value ? qs(value->toPlainText()) : QString());
}

}  // namespace

WelfareWindow::WelfareWindow(WelfareDialogLogic& logic, Session& session, QWidget* parent)
    : QDialog(parent), logic_(logic), session_(session) {
    setObjectName(QStringLiteral("Tfhouteifukuri"));
    setWindowTitle(qs(logic_.caption()));

    name_ = new QComboBox(this);
    name_->setObjectName(QStringLiteral("ComboBox1"));
    name_->setEditable(true);
    name_->addItems({QStringLiteral("【法定福利費相当額】"), QStringLiteral("法定福利費")});
    name_->setMinimumWidth(260);

    ratio_ = newPercentBox(this, QStringLiteral("fukuri1"));

    // Makes kWelfareItems + 1 captions and boxes: the items first, then R at the last index.
    for (int n = 1; n <= kWelfareItems + 1; ++n) {
        auto* caption = new QLabel(this);
        caption->setObjectName(QStringLiteral("itemname") + QString::number(n));
        caption->setToolTip(QStringLiteral("ダブルクリックで名称を変更します"));
        caption->installEventFilter(this);
        captions_[n - 1] = caption;
        rates_[n - 1] = newPercentBox(this, QStringLiteral("itemValue") + QString::number(n));
    }
    sumName_ = new QLabel(this);
    sumName_->setObjectName(QStringLiteral("sumname"));
    // The Z caption shares the tooltip and the event filter, so a double-click renames it too.
    sumName_->setToolTip(captions_[0]->toolTip());
    sumName_->installEventFilter(this);
    sum_ = new QLineEdit(this);
    sum_->setObjectName(QStringLiteral("valuesum"));
    sum_->setAlignment(Qt::AlignRight);
    // The sum takes no focus, so moving on with Enter skips it.
    sum_->setReadOnly(true);
    sum_->setFocusPolicy(Qt::NoFocus);
    // Z is the sum of the rates, never typed: it looks like the text it is.
    QPalette readOnly = sum_->palette();
    readOnly.setColor(QPalette::Base, palette().color(QPalette::Window));
    sum_->setPalette(readOnly);

    // One grid, so every box lines up: the name, U, the five items, Z and R.
    auto* grid = new QGridLayout;
    int row = 0;
    // Adds a caption, a box and a ％ label on the current grid row, then moves to the next row.
    const auto percentRow = [&](QWidget* caption, QWidget* box) {
        grid->addWidget(caption, row, 0);
        grid->addWidget(box, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("％"), this), row, 2);
        ++row;
    };
    grid->addWidget(new QLabel(QStringLiteral("名称"), this), row, 0);
    grid->addWidget(name_, row++, 1, 1, 2);
    percentRow(new QLabel(QStringLiteral("労務費率(U)"), this), ratio_);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, row++, 0, 1, 3);
    for (int n = 1; n <= kWelfareItems; ++n)
        percentRow(captions_[n - 1], rates_[n - 1]);
    // Z sits between the items and R on screen, although R's box is rates_[kWelfareItems].
    percentRow(sumName_, sum_);
    percentRow(captions_[kWelfareItems], rates_[kWelfareItems]);
    grid->setColumnStretch(0, 1);

    inSpecification_ = new QCheckBox(QStringLiteral("計算式を仕様に記載"), this);
    inSpecification_->setObjectName(QStringLiteral("CheckBox1"));

    // Each edit of an item rate or of R goes into the logic and is redrawn, so the sum follows
    // every keystroke. An edit of U is only taken into the logic.
    for (QLineEdit* box : rates_) {
        connect(box, &QLineEdit::textEdited, this, [this] {
            takeBoxes();
            showLogic();
        });
        box->installEventFilter(this);
    }
    connect(ratio_, &QLineEdit::textEdited, this, [this] { takeBoxes(); });
    ratio_->installEventFilter(this);
    name_->lineEdit()->installEventFilter(this);

    auto* ratioButton = new QPushButton(QStringLiteral("比率取得"), this);
    ratioButton->setObjectName(QStringLiteral("ratioButton"));
    // The boxes are taken first, so TakeLabourRatio sees what is typed now.
    connect(ratioButton, &QPushButton::clicked, this, [this] {
        takeBoxes();
        act([this] { logic_.TakeLabourRatio(); });
    });
    const std::array<std::pair<WelfareStyle, QString>, 3> styles{
        std::pair{WelfareStyle::Single, QStringLiteral("積算転記")},
        std::pair{WelfareStyle::Expanded, QStringLiteral("福利費を展開して転記")},
        std::pair{WelfareStyle::Formula, QStringLiteral("式形式で転記")}};
    auto* writeButtons = new QVBoxLayout;
    writeButtons->addWidget(ratioButton);
    writeButtons->addSpacing(12);
    for (const auto& [style, caption] : styles) {
        auto* button = new QPushButton(caption, this);
        // The object name is "send" followed by the style's integer value.
        button->setObjectName(QStringLiteral("send") + QString::number(static_cast<int>(style)));
        // Enter in a box must not press a button: a write is pressed on purpose only.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, style = style] { send(style); });
        writeButtons->addWidget(button);
    }
    writeButtons->addStretch();
    auto* cancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    cancelButton->setAutoDefault(false);
    connect(cancelButton, &QPushButton::clicked, this, &WelfareWindow::reject);
    writeButtons->addWidget(cancelButton);
    ratioButton->setAutoDefault(false);

    auto* statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    // Three labels of equal stretch. They are filled once from statusTexts below, and showLogic
    // does not refresh them.
    for (int i = 0; i < 3; ++i) {
        status_[i] = new QLabel(statusBar);
        status_[i]->setObjectName(QStringLiteral("status") + QString::number(i));
        statusBar->addWidget(status_[i], 1);
    }

    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    left->addWidget(inSpecification_);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(writeButtons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(statusBar);

    // What the logic starts with fills every box once.
    const WelfareValues& v = logic_.values();
    name_->setCurrentText(qs(v.name));
    inSpecification_->setChecked(v.formulaInSpecification);
    showPercent(*ratio_, v.ratio);
    for (int n = 1; n <= kWelfareItems; ++n) {
        const Money rate = v.itemRates[n - 1];
        rates_[n - 1]->setText(rate.isZero() ? QString() : qs(rate.toPlainText()));
    }
    rates_[kWelfareItems]->setText(qs(v.covered.toPlainText()));
    const auto texts = logic_.statusTexts();
    for (int i = 0; i < 3; ++i)
        status_[i]->setText(qs(texts[i]));
    showLogic();
    ratio_->setFocus();
}

void WelfareWindow::takeBoxes() {
    WelfareValues& v = logic_.values();
    v.name = name_->currentText().toStdString();
    v.ratio = percentOf(*ratio_);
    for (int n = 1; n <= kWelfareItems; ++n)
        v.itemRates[n - 1] = percentOf(*rates_[n - 1]).value_or(Money());
    v.covered = percentOf(*rates_[kWelfareItems]).value_or(Money());
    v.formulaInSpecification = inSpecification_->isChecked();
}

void WelfareWindow::showLogic() {
    const WelfareValues& v = logic_.values();
    for (int n = 1; n <= kWelfareItems; ++n)
        captions_[n - 1]->setText(qs(v.itemNames[n - 1]));
    captions_[kWelfareItems]->setText(qs(v.coveredName));
    sumName_->setText(qs(v.sumName));
    showPercent(*ratio_, v.ratio);
    sum_->setText(qs(v.employerShare().toPlainText()));
    // The visibility check keeps the call made from the constructor, before exec shows the window,
    // from accepting it.
    if (!logic_.open() && isVisible()) QDialog::accept();
}

void WelfareWindow::act(const std::function<void()>& gesture) {
    RunTellingErrors(session_, gesture);
    showLogic();
}

// The boxes are taken first, so the write uses the values on screen.
void WelfareWindow::send(WelfareStyle style) {
    takeBoxes();
    act([this, style] { logic_.Send(style); });
}

bool WelfareWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        // With five items, R's caption passes 6 and the Z caption passes kWelfareItems + 2, which
        // is 7.
        for (int n = 1; n <= kWelfareItems + 1; ++n) {
            if (watched != captions_[n - 1]) continue;
            // Item n, then the name of R (6), as the logic numbers them.
            takeBoxes();
            act([this, n] { logic_.RenameCaption(n); });
            return true;
        }
        if (watched == sumName_) {
            takeBoxes();
            act([this] { logic_.RenameCaption(kWelfareItems + 2); });
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Applies to every filtered box: the rates, U and the name's line edit.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;  // Enter never reaches the dialog's buttons
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The boxes are taken before Cancel, so the logic holds the last typing when it cancels.
void WelfareWindow::reject() {
    takeBoxes();
    logic_.Cancel();
    QDialog::reject();
}

void RunWelfareWindow(Session& session, QWidget* parent,
                      const std::optional<StoredWelfare>& stored) {
    // When no logic comes back, no window is shown.
    std::optional<WelfareDialogLogic> logic = OpenWelfareDialog(session, stored);
    if (!logic) return;
    // The logic lives in this function for the whole of exec, and the window holds only a
    // reference to it.
    WelfareWindow window(*logic, session, parent);
    window.exec();
    // The window may have been closed from outside without キャンセル: the settings still go.
    if (logic->open()) logic->Cancel();
}

}  // namespace quorvel
