/*
 * Builds the line-entry form over a LineEntryLogic and moves values between its widgets and that
 * logic, which owns the field values, the unit and amount-text lists and which fields are enabled.
 * openAt reads the button captions from the settings, has the logic show a row, copies the logic's
 * fields into the widgets with pullFields and runs the dialog modally. A gesture that acts (Enter
 * in a field, a write button, the arrows, taking the previous data) first copies the widgets into
 * the logic with pushFields, lets the logic step, then pulls the fields back as the outcome needs.
 * Enter is caught by an event filter on each field and turned into the field's tag. The dialog's
 * placement is kept in the work folder under its object name.
 */
#include "estimate/line_entry_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "common/amount_text.h"
#include "common/conf_file.h"
#include "common/cp932.h"
#include "common/files.h"
#include "qt/number_validator.h"

namespace quorvel {

namespace {

// Both the dialog's object name and the key its placement is loaded and saved under.
constexpr const char* kPlacementName = "FDataedit_Dlg";
constexpr const char* kStopHint =
    "チェックボックスにチェックを入れると、連続入力時にカ－ソルがその場所へ移動します";
constexpr const char* kGroupHint = "単価のグル-プわけを使用しない場合はGroup1を使用して下さい";
constexpr const char* kGroupBoxTitle = "データグループを指定して転記";
// The index into this list is what pushFields stores as the line's choice and pullFields selects,
// so the order carries the stored meaning.
constexpr const char* kChoices[] = {
    "数量実数",
    "数量小数",
    "減   額(数量実数)",
    "減   額(数量小数)",
    "金額欄摘要(数量実数)",
    "金額欄摘要(数量小数)",
    "金額欄摘要(数量なし)",
    "数量実数+経費対象外",
    "数量小数+経費対象外",
};
// The same code as the first group button, so 積算転記 and kb1 write under one code.
constexpr int kEstimateGroup = 11999;  // 積算転記
// One code per group button, kb1 to kb6 in this order.
constexpr int kGroupCodes[] = {11999, 14999, 17999, 20999, 23999, 26999};
// Tag 4 + i is numbers_[i]; the submitted quantity, numbers_[3], is tag 7.
constexpr int kFirstNumberTag = 4;  // tags 4 to 10 are numbers

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// What the user typed, as money; a half-typed number ("-", ".") counts as zero, like an empty box.
Money MoneyOf(const QLineEdit* box) {
    return BoxNumber(box);
}

// Zero is an empty box, so a new line shows no figures at all.
QString EditText(Money value) {
    return value.isZero() ? QString() : Q(value.toPlainText());
}

// Amounts for reading: thousands grouped, the decimals kept.
QString PreviewText(Money value) {
    // Zero gives an empty box here too, so a new line shows no amount.
    if (value.isZero()) return {};
    std::string plain = value.toPlainText();
    // With no point, find gives npos, substr(0, npos) takes the whole text, and nothing is
    // appended; otherwise the point and decimals follow the grouped whole part unchanged.
    auto point = plain.find('.');
    std::string whole = GroupThousands(plain.substr(0, point));
    return Q(point == std::string::npos ? whole : whole + plain.substr(point));
}

QLineEdit* NumberBox(const char* objectName, NumberKind kind, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Up to the four decimals money keeps; a sign so that a negative entry reaches the check
    // that explains discounts.
    box->setValidator(new NumberValidator(12, true, box, kind));
    return box;
}

// A text box that takes no more than its record field holds, in bytes of the stored encoding:
// what is cut when the line is written is never typed.
class FieldBytesValidator : public QValidator {
  public:
    FieldBytesValidator(std::size_t capacity, QObject* parent)
        : QValidator(parent), capacity_(capacity) {}
    // The whole text is measured once encoded; Invalid rather than Intermediate makes the box
    // refuse the keystroke or paste. In CP932 a kanji takes two bytes, so a capacity of 4 takes
    // "ab" and one kanji but not "a" and two kanji.
    State validate(QString& input, int&) const override {
        return EncodeCp932(input.toStdString()).size() <= capacity_ ? Acceptable : Invalid;
    }

  private:
    std::size_t capacity_;
};

QComboBox* EditableList(const char* objectName, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setEditable(true);
    // The lists are the logic's: what was used goes in when a line is written, not on Enter.
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

void SetList(QComboBox* box, const std::vector<std::string>& items, const std::string& text) {
    // Refilling and setting the text fire none of the box's signals.
    QSignalBlocker quiet(box);
    box->clear();
    for (const std::string& item : items)
        box->addItem(Q(item));
    // Set after the items, so the box shows the logic's text even when it is not among them.
    box->setEditText(Q(text));
}

QPushButton* Button(const char* objectName, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    // Enter belongs to the fields; a button never takes it as a default.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QLabel* Caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLabel* Heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return label;
}

}  // namespace

LineEntryDialog::LineEntryDialog(Session& session, QWidget* parent)
    : QDialog(parent), session_(session), logic_(session) {
    setObjectName(QString::fromLatin1(kPlacementName));
    setWindowTitle(Q(session_.title()));  // the edition's title once start-up has set it
    buildForm();
    // Pairs with Destroy in saveLists.
    logic_.Create();
    // The panels exist only once buildForm has run.
    panels_[2]->setText(Q(PathText(session_.folders().work)));
    restorePlacement();
}

void LineEntryDialog::buildForm() {
    auto* top = new QVBoxLayout(this);

    // Title strip: what kind of line the form shows when it is not an ordinary one.
    auto* strip = new QFrame(this);
    strip->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(8, 4, 8, 4);
    auto* heading = new QLabel(QStringLiteral("明細データ入力"), strip);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    label_ = new QLabel(strip);
    label_->setObjectName(QStringLiteral("a1"));
    label_->setFont(bold);
    label_->setStyleSheet(QStringLiteral("color: #6c5553;"));
    stripLayout->addWidget(heading);
    stripLayout->addStretch();
    stripLayout->addWidget(label_);
    top->addWidget(strip);

    // The boxes are indexed by field tag like the logic's stopBoxes, and each toggle is written
    // straight into the logic; NoFocus keeps them out of Tab and off the keyboard.
    for (int tag = 1; tag <= LineEntryLogic::kFieldCount; ++tag) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("SB%1").arg(tag));
        box->setFocusPolicy(Qt::NoFocus);
        box->setToolTip(QString::fromUtf8(kStopHint));
        connect(box, &QCheckBox::toggled, this,
                [this, tag](bool checked) { logic_.stopBoxes[tag] = checked; });
        stopBoxes_[tag] = box;
    }
    // A stop box sits just before its field.
    auto withStop = [this](int tag, QWidget* field) {
        auto* cell = new QWidget(this);
        auto* layout = new QHBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        layout->addWidget(stopBoxes_[tag]);
        layout->addWidget(field, 1);
        return cell;
    };

    // Name, specification and unit.
    auto* texts = new QGridLayout;
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("X_Appellation"));
    specification_ = new QLineEdit(this);
    specification_->setObjectName(QStringLiteral("X_Specificaion"));
    unit_ = EditableList("X_Ci", this);
    unit_->setMinimumContentsLength(6);
    // The unit is limited by bytes of the stored field, not by characters.
    unit_->setValidator(new FieldBytesValidator(line::Unit.capacity, unit_));
    texts->addWidget(Caption(QStringLiteral("名称＆品名"), this), 0, 0);
    texts->addWidget(withStop(1, name_), 0, 1, 1, 2);
    texts->addWidget(Caption(QStringLiteral("仕様＆型番"), this), 1, 0);
    texts->addWidget(withStop(2, specification_), 1, 1, 1, 2);
    texts->addWidget(Caption(QStringLiteral("単位"), this), 2, 0);
    texts->addWidget(withStop(3, unit_), 2, 1);
    auto* unitRow = new QHBoxLayout;
    unitRow->setSpacing(2);
    // A unit button writes its caption into the unit box; NoFocus leaves the focus in the field
    // being typed. Captions come from readCaptions, so an empty setting writes an empty unit.
    for (int i = 0; i < 9; ++i) {
        auto* button = Button(QStringLiteral("ci%1").arg(i + 1).toLatin1().constData(), {}, this);
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumWidth(36);
        connect(button, &QPushButton::clicked, this,
                [this, button] { unit_->setEditText(button->text()); });
        unitButtons_[i] = button;
        unitRow->addWidget(button);
    }
    texts->addLayout(unitRow, 2, 2);
    texts->setColumnStretch(2, 1);
    top->addLayout(texts);

    // Cost and submitted figures: quantity, unit price, additional unit price and the amount.
    auto* figures = new QGridLayout;
    quantityHeading_ = Heading({}, this);
    quantityHeading_->setObjectName(QStringLiteral("quantityHeading"));
    priceHeading_ = Heading({}, this);
    priceHeading_->setObjectName(QStringLiteral("priceHeading"));
    figures->addWidget(quantityHeading_, 0, 1);
    figures->addWidget(priceHeading_, 0, 2);
    figures->addWidget(Heading(QStringLiteral("付帯単価"), this), 0, 3);
    figures->addWidget(Heading(QStringLiteral("金　　 額"), this), 0, 4);
    // The order must match money[] in pushFields and pullFields: cost quantity, price, additional,
    // submitted quantity, price, additional, labour factor.
    const char* numberNames[] = {"X_Net_Quantity",     "X_Net_Price",     "X_Net_Additional",
                                 "X_Present_Quantity", "X_Present_Price", "X_Present_Additional",
                                 "X_Construction"};
    // Quantities and the labour factor are plain decimals; prices take a trailing 円.
    const NumberKind numberKinds[] = {NumberKind::Decimal, NumberKind::Money, NumberKind::Money,
                                      NumberKind::Decimal, NumberKind::Money, NumberKind::Money,
                                      NumberKind::Decimal};
    for (int i = 0; i < 7; ++i)
        numbers_[i] = NumberBox(numberNames[i], numberKinds[i], this);
    costPreview_ = new QLineEdit(this);
    costPreview_->setObjectName(QStringLiteral("netPrice"));
    submittedPreview_ = new QLineEdit(this);
    submittedPreview_->setObjectName(QStringLiteral("grossPrice"));
    for (QLineEdit* preview : {costPreview_, submittedPreview_}) {
        preview->setReadOnly(true);
        preview->setFocusPolicy(Qt::NoFocus);
        preview->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    figures->addWidget(Caption(QStringLiteral("原　価"), this), 1, 0);
    figures->addWidget(Caption(QStringLiteral("提　出"), this), 2, 0);
    // i / 3 picks the row and i % 3 the column: i = 4, the submitted unit price, lands in row 2,
    // column 2 with tag 8.
    for (int i = 0; i < 6; ++i)
        figures->addWidget(withStop(kFirstNumberTag + i, numbers_[i]), 1 + i / 3, 1 + i % 3);
    figures->addWidget(costPreview_, 1, 4);
    figures->addWidget(submittedPreview_, 2, 4);
    for (int column = 1; column <= 4; ++column)
        figures->setColumnStretch(column, 1);
    top->addLayout(figures);

    // Labour factor, remark and how the line is counted.
    auto* rest = new QGridLayout;
    remark_ = new QLineEdit(this);
    remark_->setObjectName(QStringLiteral("X_Note"));
    amountText_ = EditableList("x_opt3", this);
    category_ = new QComboBox(this);
    category_->setObjectName(QStringLiteral("x_opt2"));
    category_->addItems({QStringLiteral("通常"), QStringLiteral("労務費")});
    choice_ = new QComboBox(this);
    choice_->setObjectName(QStringLiteral("edata"));
    for (const char* text : kChoices)
        choice_->addItem(QString::fromUtf8(text));
    rest->addWidget(Caption(QStringLiteral("歩掛"), this), 0, 0);
    // The labour factor, numbers_[6], is tag 10 and stands in this lower grid instead of the
    // figures grid.
    rest->addWidget(withStop(10, numbers_[6]), 0, 1);
    rest->addWidget(Caption(QStringLiteral("単価種別"), this), 0, 2);
    rest->addWidget(category_, 0, 3);
    rest->addWidget(Caption(QStringLiteral("備考"), this), 1, 0);
    rest->addWidget(withStop(11, remark_), 1, 1, 1, 3);
    rest->addWidget(Caption(QStringLiteral("金額欄摘要"), this), 2, 0);
    rest->addWidget(amountText_, 2, 1);
    rest->addWidget(Caption(QStringLiteral("FLAG"), this), 2, 2);
    rest->addWidget(choice_, 2, 3);
    rest->setColumnStretch(1, 1);
    rest->setColumnStretch(3, 1);
    top->addLayout(rest);

    // Writing under a data group of the unit-price master.
    groupBox_ = new QGroupBox(QString::fromUtf8(kGroupBoxTitle), this);
    groupBox_->setObjectName(QStringLiteral("dataGroups"));
    groupBox_->setToolTip(QString::fromUtf8(kGroupHint));
    auto* groups = new QHBoxLayout(groupBox_);
    // Each button writes with its own code, captured by value.
    for (int i = 0; i < 6; ++i) {
        auto* button = Button(QStringLiteral("kb%1").arg(i + 1).toLatin1().constData(), {}, this);
        const int code = kGroupCodes[i];
        connect(button, &QPushButton::clicked, this, [this, code] { write(code); });
        groupButtons_[i] = button;
        groups->addWidget(button);
    }
    top->addWidget(groupBox_);

    auto* buttons = new QHBoxLayout;
    continuous_ = new QCheckBox(QStringLiteral("連続入力"), this);
    continuous_->setObjectName(QStringLiteral("Renzoku"));
    continuous_->setChecked(logic_.continuous);
    connect(continuous_, &QCheckBox::toggled, this,
            [this](bool checked) { logic_.continuous = checked; });
    auto* previous = Button("Button1", QStringLiteral("←"), this);
    auto* next = Button("Button2", QStringLiteral("→"), this);
    auto* takePrevious = Button("Button5", QStringLiteral("前のDATAを取得"), this);
    auto* writeButton = Button("GradBtn1", QStringLiteral("積算転記"), this);
    // A button shortcut, so F5 writes from any field of the dialog.
    writeButton->setShortcut(QKeySequence(Qt::Key_F5));
    writeButton->setToolTip(QStringLiteral("F5"));
    auto* cancel = Button("Button4", QStringLiteral("キャンセル"), this);
    connect(previous, &QPushButton::clicked, this, [this] {
        navigate(&LineEntryLogic::Previous);
        session_.NotifyChanged();  // the main grid's selection moved up
    });
    connect(next, &QPushButton::clicked, this, [this] {
        navigate(&LineEntryLogic::Next);
        session_.NotifyChanged();  // and down
    });
    connect(takePrevious, &QPushButton::clicked, this,
            [this] { navigate(&LineEntryLogic::TakePrevious); });
    connect(writeButton, &QPushButton::clicked, this, [this] { write(kEstimateGroup); });
    // Through reject, so the logic is cancelled as with Escape.
    connect(cancel, &QPushButton::clicked, this, &LineEntryDialog::reject);
    buttons->addWidget(continuous_);
    buttons->addSpacing(12);
    buttons->addWidget(previous);
    buttons->addWidget(next);
    buttons->addWidget(takePrevious);
    buttons->addStretch();
    buttons->addWidget(writeButton);
    buttons->addWidget(cancel);
    top->addLayout(buttons);

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    // Panel 0 shows the open section, 1 the row, 2 the work folder, which alone stretches.
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(bar);
        panels_[i]->setObjectName(QStringLiteral("panel%1").arg(i));
        panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panels_[i]->setMinimumWidth(48);
        bar->addWidget(panels_[i], i == 2 ? 1 : 0);
    }
    top->addWidget(bar);

    // Indexed by tag, with slot 0 empty so tag and index agree: 1 name, 2 specification, 3 unit, 4
    // to 10 the numbers, 11 the remark.
    fieldWidgets_ = {nullptr,     name_,       specification_, unit_,
                     numbers_[0], numbers_[1], numbers_[2],    numbers_[3],
                     numbers_[4], numbers_[5], numbers_[6],    remark_};
    // Each field reports its key presses to eventFilter, which turns Enter into the field's tag.
    for (int tag = 1; tag <= LineEntryLogic::kFieldCount; ++tag)
        fieldWidgets_[tag]->installEventFilter(this);
    // An editable list takes its keys in its line edit; Enter is caught wherever it lands.
    for (QComboBox* list : {unit_, amountText_}) {
        list->installEventFilter(this);
        list->lineEdit()->installEventFilter(this);
    }
    // Only quantities and unit prices enter the previews; the additional unit prices and the
    // labour factor change nothing there.
    for (int i : {0, 1})
        connect(numbers_[i], &QLineEdit::textChanged, this, &LineEntryDialog::updatePreviews);
    for (int i : {3, 4})
        connect(numbers_[i], &QLineEdit::textChanged, this, &LineEntryDialog::updatePreviews);

    // Tab walks the fields in Enter order, then the remaining boxes.
    QWidget* chain[] = {name_,       specification_, unit_,       numbers_[0], numbers_[1],
                        numbers_[2], numbers_[3],    numbers_[4], numbers_[5], numbers_[6],
                        remark_,     amountText_,    category_,   choice_};
    // Each pair sets the widget that Tab leaves for the next one, across all fourteen widgets.
    for (std::size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void LineEntryDialog::restorePlacement() {
    try {
        WindowPlacement placement = LoadWindowPlacement(session_.folders().work, kPlacementName);
        // placed_ is set only when a placement is restored; a load that throws leaves it false.
        if (placement.shouldRestore()) {
            setGeometry(placement.left, placement.top, placement.width, placement.height);
            placed_ = true;
        }
    } catch (const std::exception&) {
        // An unreadable placement: the dialog opens where the system puts it.
    }
}

void LineEntryDialog::saveLists() {
    // The logic is destroyed before the placement is written, and a failing save still leaves it
    // destroyed.
    logic_.Destroy();
    // placed_ is true after a restore or after any show, so the placement is written only once the
    // dialog has stood somewhere.
    if (placed_) {
        const QRect g = geometry();
        try {
            SaveWindowPlacement(session_.folders().work, kPlacementName, g.top(), g.left(),
                                g.width(), g.height());
        } catch (const std::exception&) {
            // The next start opens the dialog where the system puts it.
        }
    }
}

void LineEntryDialog::readCaptions() {
    const CurrentSettings& settings = session_.settings();
    // Captions come from the settings keys [CI_1] to [CI_9] and [GROUP_NAME1] to [GROUP_NAME6];
    // read on each open so changed settings show.
    for (int i = 0; i < 9; ++i)
        unitButtons_[i]->setText(Q(settings.value("[CI_" + std::to_string(i + 1) + "]")));
    for (int i = 0; i < 6; ++i)
        groupButtons_[i]->setText(Q(settings.value("[GROUP_NAME" + std::to_string(i + 1) + "]")));
}

void LineEntryDialog::openAt(int row, const std::optional<LinePreset>& preset) {
    readCaptions();
    std::array<std::string, 6> groupNames;
    for (int i = 0; i < 6; ++i)
        groupNames[i] = groupButtons_[i]->text().toStdString();
    // The logic gets the group names from the buttons just captioned, with the row and preset to
    // show.
    logic_.Show(row, preset, groupNames);
    pullFields();
    focusField(logic_.focus());
    // Modal: returns once accept, reject or done closes the dialog.
    exec();
}

void LineEntryDialog::pushFields() {
    LineEntryFields& f = logic_.fields();
    f.name = name_->text().toStdString();
    f.specification = specification_->text().toStdString();
    // The typed text of the editable box, whether or not it is one of the list's items.
    f.unit = unit_->currentText().toStdString();
    Money* money[] = {&f.costQuantity, &f.costPrice, &f.costExtra,   &f.quantity,
                      &f.price,        &f.extra,     &f.labourFactor};
    for (int i = 0; i < 7; ++i)
        *money[i] = MoneyOf(numbers_[i]);
    f.remark = remark_->text().toStdString();
    f.amountText = amountText_->currentText().toStdString();
    // Anything other than index 1 is stored as 0; an empty choice list gives -1, which is clamped
    // to 0.
    f.category = category_->currentIndex() == 1 ? 1 : 0;
    f.choice = std::max(choice_->currentIndex(), 0);
}

void LineEntryDialog::pullFields() {
    const LineEntryFields& f = logic_.fields();
    name_->setText(Q(f.name));
    specification_->setText(Q(f.specification));
    SetList(unit_, logic_.units(), f.unit);
    const Money money[] = {f.costQuantity, f.costPrice, f.costExtra,   f.quantity,
                           f.price,        f.extra,     f.labourFactor};
    for (int i = 0; i < 7; ++i)
        numbers_[i]->setText(EditText(money[i]));
    remark_->setText(Q(f.remark));
    SetList(amountText_, logic_.amountTexts(), f.amountText);
    category_->setCurrentIndex(f.category == 1 ? 1 : 0);
    // A stored choice outside the list falls back to the first one.
    choice_->setCurrentIndex(f.choice >= 0 && f.choice < choice_->count() ? f.choice : 0);

    for (int tag = 1; tag <= LineEntryLogic::kFieldCount; ++tag)
        fieldWidgets_[tag]->setEnabled(logic_.enabled(tag));
    // The logic keeps only the fields' states; the others go with them. FLAG and the amount text
    // are off exactly when the labour factor is (range and rate lines, the tax line); the price
    // heading and the data groups only when the unit prices are (the tax line).
    choice_->setEnabled(logic_.enabled(10));
    amountText_->setEnabled(logic_.enabled(10));
    priceHeading_->setEnabled(logic_.enabled(5));
    groupBox_->setEnabled(logic_.enabled(5));
    quantityHeading_->setText(Q(logic_.quantityHeading()));
    priceHeading_->setText(Q(logic_.priceHeading()));
    groupBox_->setTitle(Q(logic_.groupTitle()));
    label_->setText(Q(logic_.label()));
    panels_[0]->setText(QString::number(session_.document().openSection));
    panels_[1]->setText(QString::number(logic_.row()));
    // Recomputed once more after the figures are replaced.
    updatePreviews();
}

void LineEntryDialog::updatePreviews() {
    auto product = [](QLineEdit* a, QLineEdit* b) {
        try {
            // Multiplying two large figures may throw; the preview is then left blank.
            return PreviewText(MoneyOf(a) * MoneyOf(b));
        } catch (const std::exception&) {
            return QString();  // too large to show; the write checks it for real
        }
    };
    costPreview_->setText(product(numbers_[0], numbers_[1]));
    submittedPreview_->setText(product(numbers_[3], numbers_[4]));
}

void LineEntryDialog::focusField(int tag) {
    // A tag outside the fields leaves the focus where it is.
    if (tag < 1 || tag > LineEntryLogic::kFieldCount) return;
    QWidget* field = fieldWidgets_[tag];
    field->setFocus(Qt::OtherFocusReason);
    // The text is selected so that typing replaces it; lists are focused without selecting.
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
}

// Three outcomes: the logic closed and the dialog accepts; the row moved and the widgets show the
// new row; the row stayed, as for a refused write, and the widgets keep what the user typed.
template <typename Step>
void LineEntryDialog::afterWrite(Step step) {
    const int row = logic_.row();
    step();
    if (!logic_.open()) {
        accept();  // written without continuous entry
    } else if (logic_.row() != row) {
        pullFields();  // written: the next row, ready for its entry
        focusField(logic_.focus());
    }
}

void LineEntryDialog::enter(int tag) {
    pushFields();
    const int row = logic_.row();
    afterWrite([&] { logic_.Enter(tag); });
    // When the dialog closed or the row moved, afterWrite has already set the widgets and focus.
    if (!isVisible() || logic_.row() != row) return;
    // The logic moves the focus only forward; when it stays put (Enter in the remark, a refused
    // write) the focus stays where the user is.
    if (logic_.focus() > tag) focusField(logic_.focus());
}

void LineEntryDialog::write(int dataGroup) {
    pushFields();
    // The same flow as Enter, without the forward move of the focus on the same row.
    afterWrite([&] { logic_.Write(dataGroup); });
}

void LineEntryDialog::navigate(void (LineEntryLogic::*step)()) {
    pushFields();
    (logic_.*step)();
    pullFields();
    focusField(logic_.focus());
}

bool LineEntryDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            int tag = -1;
            // Fields are distinct widgets, so at most one tag matches.
            for (int t = 1; t <= LineEntryLogic::kFieldCount; ++t)
                if (watched == fieldWidgets_[t]) tag = t;
            // The unit box is field 3, but its keys land in its line edit, which is not in
            // fieldWidgets_.
            if (watched == unit_->lineEdit()) tag = 3;
            if (watched == amountText_ || watched == amountText_->lineEdit())
                tag = LineEntryLogic::kAmountTextField;
            if (tag > 0) {
                enter(tag);
                return true;  // Enter never reaches the form
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LineEntryDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // After any show the placement counts as set, so a dialog never restored still has its place
    // saved.
    placed_ = true;
    // openAt focuses before the window is visible; this focuses again once it is shown.
    focusField(logic_.focus());
}

void LineEntryDialog::reject() {
    // The logic is cancelled before the dialog closes.
    logic_.Cancel();
    QDialog::reject();
}

void LineEntryDialog::done(int result) {
    // Every close clears the label; pullFields sets it again on the next open.
    label_->clear();
    QDialog::done(result);
}

}  // namespace quorvel
