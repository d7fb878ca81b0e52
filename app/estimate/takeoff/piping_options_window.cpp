/*
 * Builds the piping aggregation window over PipingOptionsLogic's settings. One tab holds rate
 * boxes per pipe class and system, another holds fixture values per group and system, and a side
 * column holds the rounding choices. Each widget writes into the settings as the user changes it
 * and adds to shows_ a closure that redraws it from the settings. showLogic runs those closures
 * with showing_ set, so the signals they provoke do not write back. The tab bars choose which
 * class or group the boxes address, read afresh at each edit and redraw. Menu copies and caption
 * renames go through act, and close runs the logic's Close only while it is still open.
 */
#include "estimate/takeoff/piping_options_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/text.h"
#include "core/session.h"
#include "estimate/dialog_gesture.h"
#include "qt/number_validator.h"

namespace quorvel {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// A Money is shown as its toPlainText.
QString Number(Money value) {
    return qs(value.toPlainText());
}

// The captions of the rate columns, as the boxes' popups name them too.
const std::array<const char*, 4> kRateColumns{"数量割増(%)", "継手類(%)", "支持金物(%)",
                                              "工事費(円)"};
// kRateColumns gives the grid headers and kRateNames the menu captions. Both are indexed r % 4, so
// rates r and r+4 share a name: the first four are cost (原価) and the rest submitted (提出).
const std::array<const char*, 4> kRateNames{"数量割増", "継手類", "支持金物", "工事費"};
constexpr const char* kCopyAll = "このグループのデータをすべてのグループ・系統に適用する";

// 単価の有効桁 and (数量×単価)計算後の計算桁.
QStringList Levels() {
    // A choice is stored as its index here: indexes 0 to 6 are powers of ten, and 7 to 9 are
    // significant-digit choices.
    return {QStringLiteral("1"),       QStringLiteral("10"),      QStringLiteral("100"),
            QStringLiteral("1000"),    QStringLiteral("10000"),   QStringLiteral("100000"),
            QStringLiteral("1000000"), QStringLiteral("有効2桁"), QStringLiteral("有効3桁"),
            QStringLiteral("有効4桁")};
}

// One list used by both pages, each under its own control name.
const QStringList kComposite{QStringLiteral("複合単価を使用しない"),
                             QStringLiteral("複合単価を使用する"),
                             QStringLiteral("複合単価の各項目を展開")};

// The tabs over a page's ten boxes; the boxes show the tab's values.
QTabBar* BoxTabs(QWidget* page, const char* name, int count,
                 const std::function<std::string(int)>& title) {
    // Tab n-1 is titled title(n), so callers turn currentIndex() back into a 1-based number with +
    // 1. setExpanding(false) keeps each tab at its natural width.
    auto* tabs = new QTabBar(page);
    tabs->setObjectName(QString::fromUtf8(name));
    tabs->setExpanding(false);
    for (int n = 1; n <= count; ++n)
        tabs->addTab(qs(title(n)));
    return tabs;
}

QGridLayout* BoxGrid() {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    return grid;
}

// A system's box: its title, then its values, all with the box's popup.
void AttachMenu(const std::vector<QWidget*>& row, QMenu* menu) {
    // The custom policy makes a right click emit customContextMenuRequested with a widget-local
    // point, which is mapped to the screen for exec. The menu is the connection's context, so the
    // link ends when the menu is destroyed.
    for (QWidget* w : row) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(w, &QWidget::customContextMenuRequested, menu,
                         [menu, w](const QPoint& at) { menu->exec(w->mapToGlobal(at)); });
    }
}

// The tabs, the boxes and the options under them.
void FillPage(QWidget* page, QTabBar* tabs, QGridLayout* grid, QLayout* options) {
    // The options get stretch 1, so spare height goes to them and the box grid keeps its natural
    // height.
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(tabs);
    layout->addLayout(grid);
    layout->addSpacing(4);
    layout->addLayout(options, 1);
}

}  // namespace

PipingOptionsWindow::PipingOptionsWindow(PipingOptionsLogic& logic, Session& session,
                                         QWidget* parent)
    : QDialog(parent), logic_(logic), session_(session) {
    setObjectName(QStringLiteral("TFDataSort"));
    setWindowTitle(QStringLiteral("数量調書→積算編集"));

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->addTab(pipePage(), QStringLiteral("配管材・配管工事費"));
    pages->addTab(fixturePage(), QStringLiteral("付属品・器具･機器類"));

    // autoDefault is off and the filter consumes Enter in the boxes, so the aggregation runs only
    // from this button itself.
    auto* run = new QPushButton(QStringLiteral("集計実行"), this);
    run->setObjectName(QStringLiteral("runButton"));
    run->setAutoDefault(false);
    run->setMinimumHeight(36);
    connect(run, &QPushButton::clicked, this, &PipingOptionsWindow::accept);

    auto* right = new QVBoxLayout;
    right->addWidget(roundingColumn());
    right->addStretch();
    right->addWidget(run);

    auto* statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    // Two status panels filled once from the logic; showLogic does not touch them.
    const auto texts = logic_.statusTexts();
    for (int i = 0; i < 2; ++i) {
        auto* panel = new QLabel(qs(texts[i]), statusBar);
        panel->setObjectName(QStringLiteral("status") + QString::number(i));
        panel->setMinimumWidth(160);
        statusBar->addWidget(panel);
    }

    auto* columns = new QHBoxLayout;
    columns->addWidget(pages, 1);
    columns->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addLayout(columns);
    layout->addWidget(statusBar);

    // Enter moves on from every box and choice; only 集計実行 itself runs.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(child) || qobject_cast<QComboBox*>(child) ||
            qobject_cast<QRadioButton*>(child) || qobject_cast<QCheckBox*>(child))
            child->installEventFilter(this);
    }
    // Runs every closure collected while the pages were built, so each widget starts from the
    // settings.
    showLogic();
}

// ---------------------------------------------------------------------------------------------
// Building

QLineEdit* PipingOptionsWindow::box(const QString& objectName, bool number) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    // Only number boxes get right alignment, a Money NumberValidator and a fixed width; text boxes
    // stay plain.
    if (number) {
        edit->setAlignment(Qt::AlignRight);
        edit->setValidator(new NumberValidator(9, false, edit, NumberKind::Money));
        edit->setFixedWidth(78);
    }
    return edit;
}

QWidget* PipingOptionsWindow::pipePage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pipePage"));
    classes_ =
        BoxTabs(page, "TabSet1", kPipeClasses, [this](int k) { return logic_.classTitle(k); });
    // Switching the class tab redraws everything, so the rate boxes show the newly chosen class;
    // the class number is currentIndex() + 1.
    connect(classes_, &QTabBar::currentChanged, this, [this] { showLogic(); });

    auto* grid = BoxGrid();
    // Row 0 spans 原価 over columns 1 to 4 and 提出 over columns 5 to 8, and row 1 repeats the four
    // captions. System s sits on grid row s + 1.
    grid->addWidget(new QLabel(QStringLiteral("原価"), page), 0, 1, 1, 4, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("提出"), page), 0, 5, 1, 4, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("系統"), page), 1, 0);
    for (int column = 0; column < kPipeRates; ++column)
        grid->addWidget(new QLabel(QString::fromUtf8(kRateColumns[column % 4]), page), 1,
                        column + 1, Qt::AlignCenter);
    for (int s = 1; s <= kSystems; ++s) {
        auto* title = new QLabel(qs(logic_.systemTitle(s)), page);
        title->setObjectName(QStringLiteral("h_keito_") + QString::number(s));
        title->setMinimumWidth(110);
        grid->addWidget(title, s + 1, 0);
        // One menu per system, shared by the system's title and all of its boxes.
        QMenu* menu = pipeMenu(s);
        std::vector<QWidget*> row{title};
        for (int r = 0; r < kPipeRates; ++r) {
            QLineEdit* edit =
                box(QString::fromUtf8(kPipeRateControls[r]) + QString::number(s), true);
            const auto rate = static_cast<PipeRate>(r);
            // textEdited fires only for user edits, never for setText, so redraws cannot write
            // back here and no showing_ check is needed. The class is read at the time of the
            // edit.
            connect(edit, &QLineEdit::textEdited, this, [this, edit, s, rate] {
                RateOf(logic_.settings().pipe(classes_->currentIndex() + 1, s), rate) =
                    BoxNumber(edit);
            });
            shows_.push_back([this, edit, s, rate] {
                const Money value =
                    RateOf(logic_.settings().pipe(classes_->currentIndex() + 1, s), rate);
                // The box is rewritten only when its parsed value differs from the stored one or
                // it is empty. Text that already parses to the stored value keeps its form and
                // cursor, and an emptied box is refilled at the next redraw.
                if (BoxNumber(edit) != value || edit->text().isEmpty())
                    edit->setText(Number(value));
            });
            grid->addWidget(edit, s + 1, r + 1);
            row.push_back(edit);
        }
        AttachMenu(row, menu);
    }
    // The stretch goes to the column after the last rate, so spare width gathers to the right of
    // the boxes.
    grid->setColumnStretch(kPipeRates + 1, 1);

    auto* options = new QGridLayout;
    options->setSpacing(4);
    auto* column0 = new QVBoxLayout;
    column0->addWidget(choiceGroup(QStringLiteral("複合単価"), "fukugo_check", kComposite));
    column0->addWidget(
        radioGroup(QStringLiteral("並び順"), {{"sort_opt1", QStringLiteral("系統分けなし")},
                                              {"sort_opt2", QStringLiteral("系統分け+管種優先")},
                                              {"sort_opt3", QStringLiteral("系統分け+系統優先")}}));
    // With three columns the three detail choices sit side by side on one row.
    column0->addWidget(radioGroup(QStringLiteral("細目"),
                                  {{"data_opt_1", QStringLiteral("名称に付記しない")},
                                   {"data_opt_2", QStringLiteral("サイズの前")},
                                   {"data_opt_3", QStringLiteral("サイズの後")}},
                                  3));
    column0->addStretch();
    auto* column1 = new QVBoxLayout;
    // With two columns the four buttons form two rows in the order listed. That order is not the
    // order of the control names; each button stores under its own name.
    column1->addWidget(radioGroup(QStringLiteral("配管工費算出方法"),
                                  {{"calc_opt_5", QStringLiteral("すべて分ける")},
                                   {"calc_opt_1", QStringLiteral("系統でまとめる")},
                                   {"calc_opt_3", QStringLiteral("管種でまとめる")},
                                   {"calc_opt_2", QStringLiteral("すべてまとめる")}},
                                  2));
    column1->addWidget(
        radioGroup(QStringLiteral("継手・支持金物算出方法"),
                   {{"calc_opt_6", QStringLiteral("すべて分ける")},
                    {"calc_opt_7", QStringLiteral("系統でまとめる(給水の単価を利用)")},
                    {"calc_opt_8", QStringLiteral("管種でまとめる(系統1の単価を利用)")},
                    {"calc_opt_9", QStringLiteral("すべてまとめる(系統1の給水の単価を使用)")}}));
    auto* names = new QGroupBox(QStringLiteral("系統名・代価表"), page);
    auto* namesLayout = new QVBoxLayout(names);
    namesLayout->setSpacing(0);
    for (const auto& [control, caption] : std::vector<std::pair<const char*, QString>>{
             {"CheckBox1", QStringLiteral("系統名を明細書に1行追加")},
             {"CheckBox2", QStringLiteral("系統名を管材名称に追加")},
             {"CheckBox3", QStringLiteral("配管工事費に系統名を追加")},
             {"CheckBox4", QStringLiteral("配管工事費に管種名称を追加")},
             {"CheckBox5", QStringLiteral("備考に代価表参照ページを追加")}})
        namesLayout->addWidget(checkBox(control, caption));
    column1->addWidget(names);
    column1->addStretch();
    auto* column2 = new QVBoxLayout;
    auto* unwanted = new QGroupBox(QStringLiteral("不要な行"), page);
    auto* unwantedLayout = new QGridLayout(unwanted);
    unwantedLayout->setVerticalSpacing(0);
    const std::vector<std::pair<const char*, QString>> noLines{
        {"calc_opt_4", QStringLiteral("配管工費不要")},
        {"calc_opt_10", QStringLiteral("継手不要")},
        {"calc_opt_11", QStringLiteral("接合材不要")},
        {"calc_opt_12", QStringLiteral("支持金物不要")},
        {"calc_opt_13", QStringLiteral("はつり補修不要")},
        {"calc_opt_14", QStringLiteral("その他不要")}};
    // Six check boxes placed in pairs at row i / 2 and column i % 2; for example calc_opt_12 (i =
    // 3) lands on row 1, column 1.
    for (std::size_t i = 0; i < noLines.size(); ++i)
        unwantedLayout->addWidget(checkBox(noLines[i].first, noLines[i].second),
                                  static_cast<int>(i / 2), static_cast<int>(i % 2));
    column2->addWidget(unwanted);
    auto* subtotal = new QGroupBox(QStringLiteral("配管材計"), page);
    // The group box itself carries the name kanzai_opt1. choiceGroup, given an empty title, makes
    // an unnamed frameless widget, so only one object has that name; its radios become
    // kanzai_opt1_0 to kanzai_opt1_2.
    subtotal->setObjectName(QStringLiteral("kanzai_opt1"));
    auto* subtotalLayout = new QVBoxLayout(subtotal);
    subtotalLayout->setSpacing(0);
    subtotalLayout->addWidget(choiceGroup(
        {}, "kanzai_opt1",
        {QStringLiteral("管種計を使用しない"), QStringLiteral("管種計を使用する(金額非表示)"),
         QStringLiteral("管種計を使用する(金額表示)")}));
    auto* subtotalCaption = new QHBoxLayout;
    subtotalCaption->addWidget(new QLabel(QStringLiteral("名称/単位"), subtotal));
    // Caption 0 is the subtotal line's own name, which expands to take the row, and its unit.
    subtotalCaption->addWidget(captionButton(0, false), 1);
    subtotalCaption->addWidget(captionButton(0, true));
    subtotalLayout->addLayout(subtotalCaption);
    column2->addWidget(subtotal);
    column2->addStretch();
    auto* column3 = new QVBoxLayout;
    column3->addWidget(
        captionGrid(QStringLiteral("行の名称/単位 (クリックで変更)"), {1, 2, 3, 4, 5, 6}));
    column3->addStretch();
    options->addLayout(column0, 0, 0);
    options->addLayout(column1, 0, 1);
    options->addLayout(column2, 0, 2);
    options->addLayout(column3, 0, 3);

    FillPage(page, classes_, grid, options);
    return page;
}

QWidget* PipingOptionsWindow::fixturePage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("fixturePage"));
    groups_ =
        BoxTabs(page, "TabSet2", kFixtureGroups, [this](int g) { return logic_.groupTitle(g); });
    connect(groups_, &QTabBar::currentChanged, this, [this] { showLogic(); });

    auto* grid = BoxGrid();
    const std::array<QString, 5> headers{QStringLiteral("系統"), QStringLiteral("取付費名称"),
                                         QStringLiteral("単位"), QStringLiteral("労務単価(仕切)"),
                                         QStringLiteral("労務単価(提出)")};
    for (int column = 0; column < 5; ++column)
        grid->addWidget(new QLabel(headers[column], page), 0, column,
                        column == 0 ? Qt::AlignLeft : Qt::AlignCenter);
    for (int s = 1; s <= kSystems; ++s) {
        auto* title = new QLabel(qs(logic_.systemTitle(s)), page);
        title->setObjectName(QStringLiteral("k_keito_") + QString::number(s));
        title->setMinimumWidth(110);
        grid->addWidget(title, s, 0);
        QMenu* menu = fixtureMenu(s);
        std::vector<QWidget*> row{title};
        // Four values per system: v0 is the name and v1 the unit, both text; v2 and v3 are the
        // cost and submitted labour prices, both numbers.
        for (int v = 0; v < 4; ++v) {
            const bool number = v >= 2;
            QLineEdit* edit =
                box(QString::fromUtf8(kFixtureValueControls[v]) + QString::number(s), number);
            if (v == 0) edit->setMinimumWidth(220);
            if (v == 1) edit->setFixedWidth(56);
            // Resolves the group shown at each call, so edits and redraws follow whichever group
            // tab is current at that moment.
            const auto fixture = [this, s]() -> FixtureRates& {
                return logic_.settings().fixture(groups_->currentIndex() + 1, s);
            };
            connect(edit, &QLineEdit::textEdited, this, [edit, v, fixture] {
                FixtureRates& to = fixture();
                switch (v) {
                    case 0:
                        // The name and unit pass through FieldSafeText before they are stored.
                        to.name = FieldSafeText(edit->text().toStdString());
                        break;
                    case 1:
                        to.unit = FieldSafeText(edit->text().toStdString());
                        break;
                    case 2:
                        to.costLabourPrice = BoxNumber(edit);
                        break;
                    default:
                        to.submittedLabourPrice = BoxNumber(edit);
                        break;
                }
            });
            shows_.push_back([edit, v, fixture, number] {
                const FixtureRates& from = fixture();
                if (!number) {
                    const QString text = qs(v == 0 ? from.name : from.unit);
                    // Text values are set only when they differ, so a box that already matches
                    // keeps its cursor.
                    if (edit->text() != text) edit->setText(text);
                    return;
                }
                const Money value = v == 2 ? from.costLabourPrice : from.submittedLabourPrice;
                if (BoxNumber(edit) != value || edit->text().isEmpty())
                    edit->setText(Number(value));
            });
            grid->addWidget(edit, s, v + 1);
            row.push_back(edit);
        }
        AttachMenu(row, menu);
    }
    grid->setColumnStretch(5, 1);

    auto* options = new QHBoxLayout;
    auto* column0 = new QVBoxLayout;
    column0->addWidget(choiceGroup(QStringLiteral("複合単価"), "kfukugo_check", kComposite));
    auto* names = new QGroupBox(QStringLiteral("名称"), page);
    auto* namesLayout = new QVBoxLayout(names);
    namesLayout->setSpacing(0);
    namesLayout->addWidget(checkBox("f_sub_opt2", QStringLiteral("系統名を名称に追加する")));
    namesLayout->addWidget(checkBox("f_sub_opt3", QStringLiteral("工事費にグループ名称を追加")));
    namesLayout->addWidget(checkBox("f_sub_opt4", QStringLiteral("工事費に系統名を追加する")));
    column0->addWidget(names);
    column0->addStretch();
    auto* column1 = new QVBoxLayout;
    column1->addWidget(radioGroup(
        QStringLiteral("付属品・器具･機器類取付費"),
        {{"fz_opt1", QStringLiteral("すべて分ける")},
         {"fz_opt2", QStringLiteral("すべてまとめる")},
         {"fz_opt3", QStringLiteral("系統別にまとめる")},
         {"fz_opt4", QStringLiteral("グループ別にまとめる")},
         {"fz_opt5", QStringLiteral("系統別に[グル－プ1、2][グル－プ3、4、5]の2つにまとめる")},
         {"fz_opt6",
          QStringLiteral("グル－プ別に[グル－プ1、2][グル－プ3、4、5]の2つにまとめる")}}));
    column1->addWidget(checkBox("fz_opt7", QStringLiteral("取付費不要")));
    column1->addStretch();
    auto* column2 = new QVBoxLayout;
    auto* unwanted = new QGroupBox(QStringLiteral("不要な行"), page);
    auto* unwantedLayout = new QGridLayout(unwanted);
    unwantedLayout->setVerticalSpacing(0);
    unwantedLayout->addWidget(checkBox("calc_opt_20", QStringLiteral("付帯単価1不要")), 0, 0);
    unwantedLayout->addWidget(checkBox("calc_opt_21", QStringLiteral("付帯単価2不要")), 0, 1);
    unwantedLayout->addWidget(checkBox("calc_opt_22", QStringLiteral("器具取付費不要")), 1, 0);
    unwantedLayout->addWidget(checkBox("calc_opt_23", QStringLiteral("その他不要")), 1, 1);
    column2->addWidget(unwanted);
    column2->addWidget(
        captionGrid(QStringLiteral("行の名称/単位 (クリックで変更)"), {20, 21, 22, 23}));
    column2->addStretch();
    options->addLayout(column0);
    options->addLayout(column1);
    options->addLayout(column2);
    options->addStretch();

    FillPage(page, groups_, grid, options);
    return page;
}

QWidget* PipingOptionsWindow::roundingColumn() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Picks four consecutive control names starting at first: decimals(0) gives Many_Effective_1
    // to 4 and decimals(4) gives Many_Effective_5 to 8, captioned from integer to the third
    // decimal.
    const auto decimals = [](int first) {
        const std::array<const char*, 8> controls{
            "Many_Effective_1", "Many_Effective_2", "Many_Effective_3", "Many_Effective_4",
            "Many_Effective_5", "Many_Effective_6", "Many_Effective_7", "Many_Effective_8"};
        return std::vector<std::pair<const char*, QString>>{
            {controls[first], QStringLiteral("整数")},
            {controls[first + 1], QStringLiteral("小数第1位")},
            {controls[first + 2], QStringLiteral("小数第2位")},
            {controls[first + 3], QStringLiteral("小数第3位")}};
    };
    // Three control names captioned in a fixed order: round half up, round up, round down.
    const auto cuts = [](const char* a, const char* b, const char* c) {
        return std::vector<std::pair<const char*, QString>>{{a, QStringLiteral("四捨五入")},
                                                            {b, QStringLiteral("切り上げ")},
                                                            {c, QStringLiteral("切り捨て")}};
    };
    layout->addWidget(radioGroup(QStringLiteral("集計途中の数量有効桁"), decimals(0), 2));
    layout->addWidget(radioGroup(QStringLiteral("集計途中の処理方法"),
                                 cuts("Many_Process_1", "Many_Process_2", "Many_Process_3"), 3));
    layout->addWidget(radioGroup(QStringLiteral("歩掛計算途中の有効桁"), decimals(4), 2));
    layout->addWidget(radioGroup(QStringLiteral("歩掛計算途中の処理方法"),
                                 cuts("Many_Process_4", "Many_Process_5", "Many_Process_6"), 3));
    layout->addWidget(radioGroup(QStringLiteral("単価計算の小数以下処理"),
                                 cuts("Fitem_Process_1", "Fitem_Process_2", "Fitem_Process_3"), 3));
    // One row holding a caption and a combo of Levels(), stored as the chosen index.
    const auto level = [&](const QString& caption, const char* control) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(6, 0, 0, 2);
        row->addWidget(new QLabel(caption, column), 1);
        row->addWidget(choiceList(control, Levels()));
        layout->addLayout(row);
    };
    level(QStringLiteral("単価の有効桁"), "FITEM_Effective_1");
    layout->addWidget(radioGroup(QStringLiteral("(数量×単価)計算後の処理"),
                                 cuts("FTANKA_Process_1", "FTANKA_Process_2", "FTANKA_Process_3"),
                                 3));
    level(QStringLiteral("(数量×単価)計算後の計算桁"), "FTANKA_Effective_1");

    // The section's own digits, shown and never changed here.
    auto* mirror = new QGroupBox(QStringLiteral("内訳の桁設定"), column);
    auto* mirrorLayout = new QGridLayout(mirror);
    mirrorLayout->setVerticalSpacing(0);
    const std::array<QString, 3> rows{QStringLiteral("数量小数有効桁"),
                                      QStringLiteral("金額計算小数以下処理"),
                                      QStringLiteral("(数量×歩掛)集計小数以下処理")};
    const std::array<QString, 9> captions{
        QStringLiteral("第１位まで"), QStringLiteral("第２位まで"), QStringLiteral("第３位まで"),
        QStringLiteral("四捨五入"),   QStringLiteral("切り上げ"),   QStringLiteral("切り捨て"),
        QStringLiteral("四捨五入"),   QStringLiteral("切り上げ"),   QStringLiteral("切り捨て")};
    // DigitMirror turns the settings' digits into nine flags read once here. These buttons are not
    // added to shows_, so they are not redrawn later.
    const std::array<bool, 9> on = DigitMirror(logic_.settings().digits);
    for (int r = 0; r < 3; ++r) {
        // Row r's caption spans three columns on grid row r*2, and its buttons sit on row r*2 + 1.
        // n = r*3 + b, so for example r = 1, b = 2 gives BorRadio6.
        mirrorLayout->addWidget(new QLabel(rows[r], mirror), r * 2, 0, 1, 3);
        for (int b = 0; b < 3; ++b) {
            const int n = r * 3 + b;
            auto* radio = new QRadioButton(captions[n], mirror);
            radio->setObjectName(QStringLiteral("BorRadio") + QString::number(n + 1));
            // All nine buttons share one parent, and auto-exclusivity would leave only one of them
            // checked. Turning it off lets each row show whatever DigitMirror flagged.
            radio->setAutoExclusive(false);
            radio->setChecked(on[n]);
            radio->setEnabled(false);
            mirrorLayout->addWidget(radio, r * 2 + 1, b);
        }
    }
    layout->addWidget(mirror);
    column->setFixedWidth(300);
    return column;
}

// Button i goes to row i / columns, column i % columns; with two columns, the fourth button (i =
// 3) lands on row 1, column 1.
QWidget* PipingOptionsWindow::radioGroup(
    const QString& title, const std::vector<std::pair<const char*, QString>>& buttons,
    int columns) {
    auto* group = new QGroupBox(title, this);
    auto* layout = new QGridLayout(group);
    layout->setVerticalSpacing(0);
    layout->setContentsMargins(6, 2, 6, 2);
    int i = 0;
    for (const auto& [control, caption] : buttons) {
        auto* radio = new QRadioButton(caption, group);
        radio->setObjectName(QString::fromUtf8(control));
        const std::string name = control;
        connect(radio, &QRadioButton::toggled, this, [this, name](bool checked) {
            // Only the button being turned on writes, and it writes true; the one that
            // auto-exclusivity turns off writes nothing. Redraws are skipped through showing_.
            if (!showing_ && checked) SetSwitch(logic_.settings(), name, true);
        });
        shows_.push_back(
            [this, radio, name] { radio->setChecked(SwitchOn(logic_.settings(), name)); });
        layout->addWidget(radio, i / columns, i % columns);
        ++i;
    }
    return group;
}

QWidget* PipingOptionsWindow::choiceGroup(const QString& title, const char* control,
                                          const QStringList& captions, int columns) {
    // Without a title the group is a plain, unnamed widget with no left margin, for use inside a
    // frame that already has its own caption.
    QWidget* group = title.isEmpty() ? new QWidget(this) : new QGroupBox(title, this);
    if (!title.isEmpty()) group->setObjectName(QString::fromUtf8(control));
    auto* layout = new QGridLayout(group);
    layout->setVerticalSpacing(0);
    layout->setContentsMargins(title.isEmpty() ? 0 : 6, 2, 6, 2);
    const std::string name = control;
    for (int i = 0; i < captions.size(); ++i) {
        auto* radio = new QRadioButton(captions[i], group);
        radio->setObjectName(QString::fromUtf8(control) + QStringLiteral("_") + QString::number(i));
        connect(radio, &QRadioButton::toggled, this, [this, name, i](bool checked) {
            // The settings store the index i of the chosen caption under the group's control name.
            if (!showing_ && checked) SetChoice(logic_.settings(), name, i);
        });
        shows_.push_back(
            [this, radio, name, i] { radio->setChecked(ChoiceOf(logic_.settings(), name) == i); });
        layout->addWidget(radio, i / columns, i % columns);
    }
    return group;
}

QWidget* PipingOptionsWindow::checkBox(const char* control, const QString& caption) {
    auto* check = new QCheckBox(caption, this);
    check->setObjectName(QString::fromUtf8(control));
    const std::string name = control;
    connect(check, &QCheckBox::toggled, this, [this, name](bool checked) {
        // Unlike the radios, a check box writes both states.
        if (!showing_) SetSwitch(logic_.settings(), name, checked);
    });
    shows_.push_back([this, check, name] { check->setChecked(SwitchOn(logic_.settings(), name)); });
    return check;
}

QWidget* PipingOptionsWindow::choiceList(const char* control, const QStringList& captions) {
    auto* list = new QComboBox(this);
    list->setObjectName(QString::fromUtf8(control));
    list->addItems(captions);
    const std::string name = control;
    // Index -1, emitted when the combo has no current item, is never stored.
    connect(list, &QComboBox::currentIndexChanged, this, [this, name](int index) {
        if (!showing_ && index >= 0) SetChoice(logic_.settings(), name, index);
    });
    shows_.push_back(
        [this, list, name] { list->setCurrentIndex(ChoiceOf(logic_.settings(), name)); });
    return list;
}

// number selects the line caption, and unit chooses between its unit and its name. The text shown
// comes from GeneratedCaption at each redraw.
QWidget* PipingOptionsWindow::captionButton(int number, bool unit) {
    // A caption that looks like text and is reached with Tab like any button.
    auto* button = new QPushButton(this);
    button->setObjectName(qs(CaptionControl(number, unit)));
    button->setFlat(true);
    button->setAutoDefault(false);
    button->setStyleSheet(QStringLiteral("text-align: left; padding: 1px 4px;"));
    button->setSizePolicy(unit ? QSizePolicy::Preferred : QSizePolicy::Expanding,
                          QSizePolicy::Fixed);
    button->setToolTip(unit ? QStringLiteral("クリックで単位を変更します")
                            : QStringLiteral("クリックで名称を変更します"));
    // The rename runs through act, so its errors are reported and every caption is redrawn
    // afterwards.
    connect(button, &QPushButton::clicked, this, [this, number, unit] {
        act([this, number, unit] { logic_.RenameCaption(number, unit); });
    });
    shows_.push_back([this, button, number, unit] {
        const LineCaption& caption = GeneratedCaption(logic_.settings(), number);
        button->setText(qs(unit ? caption.unit : caption.name));
    });
    return button;
}

QWidget* PipingOptionsWindow::captionGrid(const QString& title, const std::vector<int>& numbers) {
    auto* group = new QGroupBox(title, this);
    auto* layout = new QGridLayout(group);
    layout->setVerticalSpacing(0);
    layout->setContentsMargins(6, 2, 6, 2);
    int row = 0;
    for (int number : numbers) {
        layout->addWidget(captionButton(number, false), row, 0);
        layout->addWidget(captionButton(number, true), row, 1);
        ++row;
    }
    // Column 0 holds the names and takes the spare width; the units keep their natural width.
    layout->setColumnStretch(0, 1);
    return group;
}

QMenu* PipingOptionsWindow::pipeMenu(int system) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pipeMenu") + QString::number(system));
    // The class is read when the action fires, so the copy starts from the class tab shown at that
    // moment.
    const auto shownClass = [this] { return classes_->currentIndex() + 1; };
    menu->addAction(QString::fromUtf8(kCopyAll), this, [this, system, shownClass] {
        act([this, system, shownClass] { logic_.CopyPipeBox(shownClass(), system); });
    });
    menu->addSeparator();
    for (int r = 0; r < kPipeRates; ++r) {
        // For example r = 5 gives 継手類(提出)をすべてに適用. The separator after r = 3 divides the cost rates
        // from the submitted ones.
        const QString caption = QString::fromUtf8(kRateNames[r % 4]) +
                                (r < 4 ? QStringLiteral("(原価)") : QStringLiteral("(提出)")) +
                                QStringLiteral("をすべてに適用");
        const auto rate = static_cast<PipeRate>(r);
        menu->addAction(caption, this, [this, system, shownClass, rate] {
            act([this, system, shownClass, rate] {
                logic_.CopyPipeRate(shownClass(), system, rate);
            });
        });
        if (r == 3) menu->addSeparator();
    }
    return menu;
}

QMenu* PipingOptionsWindow::fixtureMenu(int system) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("fixtureMenu") + QString::number(system));
    const auto shownGroup = [this] { return groups_->currentIndex() + 1; };
    menu->addAction(QString::fromUtf8(kCopyAll), this, [this, system, shownGroup] {
        act([this, system, shownGroup] { logic_.CopyFixtureBox(shownGroup(), system); });
    });
    menu->addSeparator();
    const std::pair<FixtureValue, QString> values[] = {
        {FixtureValue::Name, QStringLiteral("取付費名称をすべてに適用")},
        {FixtureValue::Unit, QStringLiteral("単位をすべてに適用")}};
    for (const auto& [value, caption] : values) {
        // value is re-bound by an init-capture because C++17 lambdas cannot capture structured
        // bindings.
        menu->addAction(caption, this, [this, system, shownGroup, value = value] {
            act([this, system, shownGroup, value] {
                logic_.CopyFixtureValue(shownGroup(), system, value);
            });
        });
    }
    return menu;
}

// ---------------------------------------------------------------------------------------------
// Gestures

void PipingOptionsWindow::act(const std::function<void()>& gesture) {
    RunTellingErrors(session_, gesture);
    showLogic();
}

// showing_ stays set while every closure runs, so the toggled and index signals raised by the
// redraw are ignored by the writers.
void PipingOptionsWindow::showLogic() {
    showing_ = true;
    for (const auto& show : shows_)
        show();
    showing_ = false;
}

bool PipingOptionsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The filter sits only on boxes and choices, so, unlike the duct window, no push-button
        // check is needed.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PipingOptionsWindow::close(bool viaAccept) {
    // Close runs at most once, and only while the logic is still open; the dialog then ends with
    // the result the caller chose.
    if (logic_.open()) RunTellingErrors(session_, [this] { logic_.Close(); });
    if (viaAccept)
        QDialog::accept();
    else
        QDialog::reject();
}

void PipingOptionsWindow::accept() {
    close(true);
}

void PipingOptionsWindow::reject() {
    close(false);
}

void RunPipingOptionsWindow(Session& session, QWidget* parent) {
    std::optional<PipingOptionsLogic> logic = OpenPipingOptions(session);
    // Without logic there is nothing to show, and no window is made.
    if (!logic) return;
    PipingOptionsWindow window(*logic, session, parent);
    // The window holds the logic by reference; the optional here outlives the window.
    window.exec();
    // Closed from outside without a gesture: the section is aggregated all the same.
    if (logic->open()) RunTellingErrors(session, [&] { logic->Close(); });
}

}  // namespace quorvel
