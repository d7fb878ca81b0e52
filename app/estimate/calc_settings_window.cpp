/*
 * Shows the calculation settings of a CalcSettingsDialog as groups of radio buttons and writes
 * each click straight into that dialog object. Headings, labels, choice counts and the current
 * choice of each group come from CalcSettingsDialog, and a click calls choose with the button's
 * id, which is the choice index. 設定実行 calls Execute and then accepts; 閉じる, Esc and the title bar
 * call Close through reject. RunCalcSettingsWindow gives RunCalcSettingsDialog a callback that
 * runs this window modally on the dialog it is handed.
 */
#include "estimate/calc_settings_window.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <initializer_list>

namespace quorvel {

namespace {

using Group = CalcSettingsDialog::Group;

// Radio buttons in columns of at most five, so the ten digit levels stay compact.
constexpr int kRowsPerColumn = 5;

}  // namespace

CalcSettingsWindow::CalcSettingsWindow(CalcSettingsDialog& dialog, QWidget* parent)
    : QDialog(parent), dialog_(dialog) {
    setWindowTitle(QStringLiteral("計算処理設定"));

    // One radio group per setting, under the three parts of the estimate they apply to.
    auto groupBox = [this](Group group, QWidget* parent) {
        auto* box =
            new QGroupBox(QString::fromStdString(CalcSettingsDialog::heading(group)), parent);
        auto* grid = new QGridLayout(box);
        auto* buttons = new QButtonGroup(box);
        // Button ids equal choice indexes, and buttons fill columns of kRowsPerColumn: choice 7
        // lands at row 7 % 5 = 2, column 7 / 5 = 1.
        for (int choice = 0; choice < CalcSettingsDialog::choiceCount(group); ++choice) {
            auto* radio = new QRadioButton(
                QString::fromStdString(CalcSettingsDialog::label(group, choice)), box);
            radio->setChecked(choice == dialog_.choice(group));
            buttons->addButton(radio, choice);
            grid->addWidget(radio, choice % kRowsPerColumn, choice / kRowsPerColumn);
        }
        // idClicked passes the button id, so the choice reaches the dialog without any lookup.
        connect(buttons, &QButtonGroup::idClicked, this,
                [this, group](int choice) { dialog_.choose(group, choice); });
        return box;
    };
    // The groups of a part fill `columns` columns, top to bottom: six groups stacked in one
    // column would not fit a laptop's 768-pixel screen.
    auto part = [&](const QString& title, std::initializer_list<Group> groups, int columns) {
        auto* box = new QGroupBox(title, this);
        auto* layout = new QGridLayout(box);
        // Rows needed for the groups, rounded up: six groups in two columns give (6 + 2 - 1) / 2 =
        // 3 rows, filled down the first column and then the second.
        const int rows = (static_cast<int>(groups.size()) + columns - 1) / columns;
        int index = 0;
        for (Group group : groups) {
            layout->addWidget(groupBox(group, box), index % rows, index / rows, Qt::AlignTop);
            ++index;
        }
        // The stretch row below the last group keeps the boxes packed at the top.
        layout->setRowStretch(rows, 1);
        return box;
    };

    auto* parts = new QHBoxLayout;
    parts->addWidget(part(QStringLiteral("見積書作成時の設定"),
                          {CalcSettingsDialog::QuantityDecimals, CalcSettingsDialog::AmountRounding,
                           CalcSettingsDialog::AggregationRounding, CalcSettingsDialog::TotalLevel,
                           CalcSettingsDialog::TotalRounding, CalcSettingsDialog::ExpenseRounding},
                          2));
    auto* rightColumn = new QVBoxLayout;
    rightColumn->addWidget(
        part(QStringLiteral("内訳一覧表時の設定"),
             {CalcSettingsDialog::GrandTotalLevel, CalcSettingsDialog::GrandTotalRounding,
              CalcSettingsDialog::GrandTotalExpenseRounding},
             1));
    rightColumn->addWidget(part(QStringLiteral("共通設定"), {CalcSettingsDialog::TaxRounding}, 1));
    rightColumn->addStretch();
    parts->addLayout(rightColumn);

    auto* executeButton = new QPushButton(QStringLiteral("設定実行"), this);
    auto* closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    // accept does not go through reject, so Close is not called after Execute.
    connect(executeButton, &QPushButton::clicked, this, [this] {
        dialog_.Execute();
        accept();
    });
    connect(closeButton, &QPushButton::clicked, this, &CalcSettingsWindow::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(executeButton);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(parts);
    layout->addLayout(buttons);
}

void CalcSettingsWindow::reject() {
    dialog_.Close();
    QDialog::reject();
}

// The window lives only within the callback and is destroyed when exec returns.
void RunCalcSettingsWindow(Session& session, QWidget* parent) {
    RunCalcSettingsDialog(session, [parent](CalcSettingsDialog& dialog) {
        CalcSettingsWindow window(dialog, parent);
        window.exec();
    });
}

}  // namespace quorvel
