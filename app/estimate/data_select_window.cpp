/*
 * Runs the modal data selection dialog: a list of stored texts to choose from, either section
 * names with a section number or texts with a unit, quantity and amount note. DataSelectLogic
 * keeps the state; the window only mirrors it. Each gesture goes through step(): the boxes are
 * copied into the logic's fields, the logic acts, and the grid and amount notes are read back.
 * run() opens the logic on a group, shows its state and blocks in exec(); saveNotes() then stores
 * the notes and, if the dialog was shown, its position under the name Data_Select in the work
 * folder.
 */
#include "estimate/data_select_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/conf_file.h"

namespace quorvel {

namespace {

// The placement is loaded and saved under this name in the work folder.
constexpr const char* kPlacementName = "Data_Select";

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

void setChoices(QComboBox* box, const std::vector<std::string>& choices, const QString& text) {
    box->clear();
    for (const std::string& choice : choices)
        box->addItem(Q(choice));
    box->setEditText(text);
}

}  // namespace

DataSelectWindow::DataSelectWindow(Session& session, Databases& databases, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TfDATASELECT_Dlg"));
    setWindowTitle(Q(session.title()));
    logic_ = std::make_unique<DataSelectLogic>(session, databases);
    workFolder_ = session.folders().work;
    buildForm();
    // A placement that says not to restore, or one that cannot be read, leaves the window where
    // the system puts it.
    try {
        const WindowPlacement placement = LoadWindowPlacement(workFolder_, kPlacementName);
        if (placement.shouldRestore())
            setGeometry(placement.left, placement.top, placement.width, placement.height);
    } catch (const std::exception&) {
        // An unreadable placement: the window opens where the system puts it.
    }
}

DataSelectWindow::~DataSelectWindow() = default;

void DataSelectWindow::buildForm() {
    auto* top = new QVBoxLayout(this);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("title"));
    QFont bigger = title_->font();
    bigger.setPointSizeF(bigger.pointSizeF() * 1.3);
    bigger.setBold(true);
    title_->setFont(bigger);
    top->addWidget(title_);

    numberRow_ = new QWidget(this);
    auto* numberLayout = new QHBoxLayout(numberRow_);
    numberLayout->setContentsMargins(0, 0, 0, 0);
    // Editable, so a number outside the list can be typed; NoInsert keeps typed numbers out of the
    // list.
    number_ = new QComboBox(numberRow_);
    number_->setObjectName(QStringLiteral("sectionNumber"));
    number_->setEditable(true);
    number_->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& n : DataSelectLogic::SectionNumbers())
        number_->addItem(Q(n));
    number_->setEditText(QString());
    // Wide enough for "10." and "I.." beside the arrow.
    number_->setMinimumWidth(number_->fontMetrics().horizontalAdvance(QStringLiteral("10.  ")) +
                             40);
    numberLayout->addWidget(new QLabel(QStringLiteral("内訳番号"), numberRow_));
    numberLayout->addWidget(number_);
    numberLayout->addStretch(1);
    top->addWidget(numberRow_);

    grid_ = new QTableWidget(0, 2, this);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("No"), QStringLiteral("名       称")});
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setColumnWidth(0, 40);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    grid_->installEventFilter(this);
    top->addWidget(grid_, 1);
    connect(grid_, &QTableWidget::cellDoubleClicked, this,
            [this] { step([&] { logic_->Choose(selectedRow()); }); });
    connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        QAction* choose = menu.addAction(QStringLiteral("選　択"));
        if (menu.exec(grid_->viewport()->mapToGlobal(at)) == choose)
            step([&] { logic_->Choose(selectedRow()); });
    });

    noteRow_ = new QWidget(this);
    auto* note = new QGridLayout(noteRow_);
    note->setContentsMargins(0, 0, 0, 0);
    unit_ = new QComboBox(noteRow_);
    unit_->setObjectName(QStringLiteral("unit"));
    unit_->setEditable(true);
    quantity_ = new QComboBox(noteRow_);
    quantity_->setObjectName(QStringLiteral("quantity"));
    quantity_->addItems({QStringLiteral("数量1"), QStringLiteral("数量なし")});
    amountText_ = new QComboBox(noteRow_);
    amountText_->setObjectName(QStringLiteral("amountText"));
    amountText_->setEditable(true);
    amountText_->setMinimumWidth(140);
    note->addWidget(new QLabel(QStringLiteral("単位"), noteRow_), 0, 0);
    note->addWidget(unit_, 0, 1);
    note->addWidget(new QLabel(QStringLiteral("数量"), noteRow_), 0, 2);
    note->addWidget(quantity_, 0, 3);
    note->addWidget(new QLabel(QStringLiteral("金額欄摘要"), noteRow_), 1, 0);
    note->addWidget(amountText_, 1, 1, 1, 3);
    top->addWidget(noteRow_);

    auto* buttons = new QGridLayout;
    auto addButton = [&](const QString& text, const char* name, int row, int column) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QString::fromLatin1(name));
        // No button is default, so Return in the grid reaches eventFilter rather than pressing a
        // button.
        button->setAutoDefault(false);
        buttons->addWidget(button, row, column);
        return button;
    };
    connect(addButton(QStringLiteral("選択入力"), "choose", 0, 0), &QPushButton::clicked, this,
            [this] { step([&] { logic_->Choose(selectedRow()); }); });
    connect(addButton(QStringLiteral("手入力"), "handEntry", 0, 1), &QPushButton::clicked, this,
            [this] { step([&] { logic_->HandEntry(); }); });
    // Cancel closes the dialog without step(), so the boxes are not copied into the logic.
    connect(addButton(QStringLiteral("キャンセル"), "cancel", 0, 2), &QPushButton::clicked, this,
            &QDialog::reject);
    connect(addButton(QStringLiteral("新規追加"), "add", 1, 0), &QPushButton::clicked, this,
            [this] { step([&] { logic_->AddText(); }); });
    connect(addButton(QStringLiteral("修正登録"), "update", 1, 1), &QPushButton::clicked, this,
            [this] { step([&] { logic_->UpdateText(selectedRow()); }); });
    connect(addButton(QStringLiteral("削除"), "remove", 1, 2), &QPushButton::clicked, this,
            [this] { step([&] { logic_->DeleteText(selectedRow()); }); });
    top->addLayout(buttons);
    resize(420, 530);
}

// No current row gives nullopt; the logic decides what a gesture does without a row.
std::optional<std::size_t> DataSelectWindow::selectedRow() const {
    const int row = grid_->currentRow();
    if (row < 0) return std::nullopt;
    return static_cast<std::size_t>(row);
}

void DataSelectWindow::pushFields() {
    logic_->sectionNumber = number_->currentText().toStdString();
    logic_->unit = unit_->currentText().toStdString();
    // Index 0 is 数量1, so quantityOne is true for it and false for 数量なし.
    logic_->quantityOne = quantity_->currentIndex() == 0;
    logic_->amountText = amountText_->currentText().toStdString();
}

void DataSelectWindow::pullRows() {
    // Rebuilding the grid keeps the row that was current if it still exists; when the list has
    // shrunk below it, no row is reselected.
    const int current = grid_->currentRow();
    const auto& rows = logic_->rows();
    grid_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        grid_->setItem(r, 0, new QTableWidgetItem(Q(rows[static_cast<std::size_t>(r)].id)));
        grid_->setItem(r, 1, new QTableWidgetItem(Q(rows[static_cast<std::size_t>(r)].text)));
    }
    if (current >= 0 && current < grid_->rowCount()) grid_->selectRow(current);
    // The amount note choices are refilled from the logic after every gesture, with the logic's
    // own amount text in the box.
    setChoices(amountText_, logic_->notes(), Q(logic_->amountText));
}

template <typename Step>
void DataSelectWindow::step(Step s) {
    // The logic's gestures read the fields it holds, so the boxes are copied in first; the grid is
    // read back last so it shows what the gesture left.
    pushFields();
    s();
    pullRows();
}

void DataSelectWindow::showState() {
    // Section names show the number row and hide the note row; other groups show the reverse.
    const bool names = logic_->sectionNames();
    title_->setText(Q(logic_->title()));
    numberRow_->setVisible(names);
    noteRow_->setVisible(!names);
    number_->setEditText(Q(logic_->sectionNumber));
    setChoices(unit_, logic_->units(), Q(logic_->unit));
    quantity_->setCurrentIndex(logic_->quantityOne ? 0 : 1);
    pullRows();
    // The section names need no room for the note's boxes.
    if (names) resize(width(), 530);
    // Selects the first row when rows exist and none is current, so Return chooses at once.
    if (grid_->rowCount() > 0 && grid_->currentRow() < 0) grid_->selectRow(0);
    grid_->setFocus();
}

void DataSelectWindow::run(int group, const std::string& current) {
    logic_->Open(group, current);
    showState();
    // Set before exec() so that saveNotes() stores the placement only after the dialog has been
    // shown.
    shown_ = true;
    exec();
}

void DataSelectWindow::saveNotes() {
    // The notes are saved even when the dialog was never shown; only the placement depends on
    // shown_.
    logic_->SaveNotes();
    if (!shown_) return;
    const QRect g = geometry();
    try {
        SaveWindowPlacement(workFolder_, kPlacementName, g.top(), g.left(), g.width(), g.height());
    } catch (const std::exception&) {
        // The next start opens the window where the system puts it.
    }
}

bool DataSelectWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Consuming Return and Enter keeps QDialog from treating them as its default action.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            step([&] { logic_->Choose(selectedRow()); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace quorvel
