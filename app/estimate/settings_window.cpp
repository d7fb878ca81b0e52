/*
 * Builds the 環境設定 dialog and carries its edits into the CurrentSettings it was given. The
 * constructor fills one tab after another with widgets from four helpers: textLabel, checkBox,
 * choices and lineEdit. Each helper names its widget by its setting key, so the key can later be
 * used to find the widget. Check boxes, choices and the discount mark write to the settings as
 * soon as they change. Texts pass through SettingsEdit, which may refuse them. edit_.Opened() runs
 * last, so that filling the window is not counted as a change. registerSettings takes every typed
 * field again, checks the numbering series, calls save_ and then accepts. RunSettingsWindow loads
 * the settings, shows the dialog modally and makes the session read them again.
 */
#include "estimate/settings_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/files.h"
#include "core/session.h"
#include "database/databases.h"
#include "database/numbering.h"
#include "editing/storage_notices.h"
#include "settings_stores/settings_files.h"

namespace quorvel {

namespace {

// Builds the QString from the view's data and size, so the text does not need a terminating null.
QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// Stands in for a password that is not empty; an empty password shows an empty label, so the user
// can tell whether one is set.
constexpr const char* kPasswordShown = "●●●●●●";

// The key must be one the settings table knows, because the lookup's result is dereferenced
// without a check.
const SettingKey& Key(const char* key) {
    return *FindSettingKey(key);
}

// A group of rows: caption on the left, the field on the right.
struct Rows {
    QGroupBox* box;
    QGridLayout* grid;
    // The next free grid row; code that places a row directly on the grid must move it on by hand.
    int next = 0;

    Rows(const QString& title, QWidget* parent)
        : box(new QGroupBox(title, parent)), grid(new QGridLayout(box)) {
        // Column 1 holds the fields, and it takes all the spare width.
        grid->setColumnStretch(1, 1);
    }
    // With a caption, the caption goes in column 0 and the field in column 1. Without one, the
    // field starts at column 0 and spans both columns. For example, add("記号", a) followed by
    // add({}, b) puts a at row 0, column 1 and b at row 1, columns 0–1.
    void add(const QString& caption, QWidget* field) {
        if (!caption.isEmpty()) grid->addWidget(new QLabel(caption, box), next, 0);
        grid->addWidget(field, next, caption.isEmpty() ? 0 : 1, 1, caption.isEmpty() ? 2 : 1);
        ++next;
    }
};

}  // namespace

// Strong focus lets both Tab and a click reach the label, so keyPressEvent receives Enter and
// Space.
SettingLabel::SettingLabel(QWidget* parent) : QLabel(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

// Only the left button takes focus and emits clicked. The event still goes on to QLabel either
// way.
void SettingLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        emit clicked();
    }
    QLabel::mousePressEvent(event);
}

void SettingLabel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // The Enter key on the number pad arrives with KeypadModifier, so it is accepted as a
            // plain Enter. A key pressed with Shift, Ctrl or another modifier falls through to
            // QLabel.
            if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
                emit clicked();
                return;
            }
            break;
        default:
            break;
    }
    QLabel::keyPressEvent(event);
}

// `settings` and `user` are shared with edit_, which checks and stores texts. `places` chooses the
// starting folders and decides whether the piping tab appears.
SettingsWindow::SettingsWindow(CurrentSettings& settings, UserInteraction& user,
                               SettingsWindowPlaces places, std::function<bool()> save,
                               QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      user_(user),
      edit_(settings, user),
      places_(std::move(places)),
      save_(std::move(save)) {
    setObjectName(QStringLiteral("Tfconfig_Dlg"));
    setWindowTitle(QStringLiteral("Quorvel-環境設定-"));

    // An empty network folder shows the folder the databases are in now.
    if (settings_.value("[Network_Dir]").empty())
        settings_.set("[Network_Dir]", PathText(places_.databaseFolder));

    // The heading is drawn 1.5 times the dialog's font size, in bold.
    auto* heading = new QLabel(QStringLiteral("環境設定"), this);
    QFont headingFont = heading->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.5);
    headingFont.setBold(true);
    heading->setFont(headingFont);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    // Every tab in sight: the window is as wide as its tab names.
    tabs_->setUsesScrollButtons(false);
    // Every page is a grid whose row 20 takes the stretch, so the groups above it pack toward the
    // top.
    auto page = [this](const QString& title) {
        auto* widget = new QWidget(tabs_);
        auto* layout = new QGridLayout(widget);
        layout->setRowStretch(20, 1);
        tabs_->addTab(widget, title);
        return std::make_pair(widget, layout);
    };

    // 全般設定
    {
        // The folder row is a horizontal layout of the read-only edit and 参照. It is placed
        // straight on row 0 of the grid, which is why `next` is set to 1 by hand just after.
        auto [w, layout] = page(QStringLiteral("全般設定"));
        Rows folder(Q(Key("[Network_Dir]").field), w);
        auto* network = new QHBoxLayout;
        network->addWidget(lineEdit("[Network_Dir]", folder.box), 1);
        auto* browse = new QPushButton(QStringLiteral("参照"), folder.box);
        network->addWidget(browse);
        folder.grid->addLayout(network, 0, 0, 1, 2);
        // The server, when the office keeps its data there instead of in the folder's files.
        folder.next = 1;
        // lineEdit always creates a QLineEdit, so this cast matches the widget's real type.
        auto* server = static_cast<QLineEdit*>(lineEdit("[Database_Server]", folder.box));
        server->setPlaceholderText(
            QStringLiteral("空欄: 上のフォルダーのファイル　例: host=db.example dbname=quorvel "
                           "user=estimator"));
        server->setToolTip(
            QStringLiteral("PostgreSQL の接続文字列か URI。パスワードはここに書かず、~/.pgpass か "
                           "pg_service.conf に書いてください。"));
        folder.add(QStringLiteral("データベースサーバー"), server);
        // Trailing slashes and backslashes are stripped, but at least one character is always
        // kept. For example, "/data/est/" becomes "/data/est", and "/" stays "/". The read-only
        // edit is updated only when edit_ accepts the path.
        connect(browse, &QPushButton::clicked, this, [this] {
            FileRequest request;
            request.mode = FileRequest::Mode::Folder;
            request.windowTitle = "フォルダーを指定して下さい";
            request.folder = settings_.value("[Network_Dir]");
            if (auto chosen = user_.chooseFile(request)) {
                std::string path = *chosen;
                while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
                    path.pop_back();
                if (edit_.Take("[Network_Dir]", path))
                    findChild<QLineEdit*>(QStringLiteral("[Network_Dir]"))->setText(Q(path));
            }
        });
        layout->addWidget(folder.box, 0, 0, 1, 2);

        Rows style(Q(Key("[Print_Dir]").field), w);
        auto* styleRow = new QHBoxLayout;
        styleRow->addWidget(lineEdit("[Print_Dir]", style.box), 1);
        auto* choose = new QPushButton(QStringLiteral("指　定"), style.box);
        styleRow->addWidget(choose);
        style.grid->addLayout(styleRow, 0, 0, 1, 2);
        // The style file is picked from the factory folder's "style" subfolder with a *.sle
        // filter. As with the folder, the text is shown only once edit_ has taken it.
        connect(choose, &QPushButton::clicked, this, [this] {
            FileRequest request;
            request.mode = FileRequest::Mode::Open;
            request.folder = PathText(places_.factoryFolder / "style");
            request.filter = "印刷スタイル|*.sle";
            if (auto chosen = user_.chooseFile(request);
                chosen && edit_.Take("[Print_Dir]", *chosen))
                findChild<QLineEdit*>(QStringLiteral("[Print_Dir]"))->setText(Q(*chosen));
        });
        layout->addWidget(style.box, 1, 0, 1, 2);

        // The start-up options and the layout group sit side by side in row 2, in columns 0 and 1.
        Rows start(QStringLiteral("起動時オプション"), w);
        start.add({}, checkBox("[EDIT_OPT4]", start.box));
        start.add(Q(Key("[EDIT_OPT5]").field), textLabel("[EDIT_OPT5]", start.box));
        layout->addWidget(start.box, 2, 0);
        Rows view(QStringLiteral("レイアウト"), w);
        view.add({}, checkBox("[status_bar]", view.box));
        layout->addWidget(view.box, 2, 1);
    }

    // 表紙関係
    {
        auto [w, layout] = page(QStringLiteral("表紙関係"));
        Rows titles(QStringLiteral("表紙名称設定"), w);
        titles.add(Q(Key("[TITLE1]").field), textLabel("[TITLE1]", titles.box));
        titles.add(Q(Key("[TITLE2]").field), textLabel("[TITLE2]", titles.box));
        layout->addWidget(titles.box, 0, 0, 1, 2);
        layout->addWidget(choices("[Print_Space]", w), 1, 0);
        layout->addWidget(choices("[FILE_OPT2]", w), 1, 1);
    }

    // 見積番号
    {
        auto [w, layout] = page(QStringLiteral("見積番号"));
        Rows numbering(QStringLiteral("見積番号設定(一元管理)"), w);
        numbering.add(QStringLiteral("記号"), lineEdit("header", numbering.box));
        numbering.add(QStringLiteral("桁"), lineEdit("keta", numbering.box));
        numbering.add(QStringLiteral("初期番号"), lineEdit("number", numbering.box));
        numbering.add({}, checkBox("[EDIT_OPT1]", numbering.box));
        numbering.add({}, checkBox("[NUMBER_OPT4]", numbering.box));
        numbering.add({}, checkBox("[NUMBER_OPT5]", numbering.box));
        layout->addWidget(numbering.box, 0, 0);
        // This connects `clicked`, which fires only for the user, not `toggled`. The call that
        // follows sets the first enabled state. Both need the three boxes already in checks_.
        connect(checks_["[EDIT_OPT1]"], &QCheckBox::clicked, this,
                &SettingsWindow::numberingChanged);
        numberingChanged();
    }

    // 積算関係
    {
        auto [w, layout] = page(QStringLiteral("積算関係"));
        Rows tax(QStringLiteral("消費税"), w);
        tax.add(Q(Key("[Tax_Value]").field), lineEdit("[Tax_Value]", tax.box));
        layout->addWidget(tax.box, 0, 0);
        Rows amounts(QStringLiteral("金額欄摘要表示文字列設定"), w);
        for (const char* key :
             {"[KINGAKU_NAME1]", "[KINGAKU_NAME2]", "[KINGAKU_NAME3]", "[KINGAKU_NAME4]"})
            amounts.add({}, textLabel(key, amounts.box));
        layout->addWidget(amounts.box, 1, 0);
        Rows sums(QStringLiteral("合計線の文字列"), w);
        for (const char* key : {"[SmallSumName]", "[MidSumName]", "[AllSumName]"})
            sums.add(Q(Key(key).field), textLabel(key, sums.box));
        layout->addWidget(sums.box, 2, 0);
        Rows groups(QStringLiteral("積算分類(グループ)名設定"), w);
        const char* groupKeys[] = {"[GROUP_NAME1]", "[GROUP_NAME2]", "[GROUP_NAME3]",
                                   "[GROUP_NAME4]", "[GROUP_NAME5]", "[GROUP_NAME6]"};
        for (int i = 0; i < 6; ++i)
            groups.add(QString(QChar(u'A' + i)), textLabel(groupKeys[i], groups.box));
        layout->addWidget(groups.box, 0, 1, 2, 1);
        auto* units = new QGroupBox(QStringLiteral("入力ダイアログで使用する単位"), w);
        auto* unitGrid = new QGridLayout(units);
        // Nine unit keys, [CI_1] to [CI_9], go in a 3×3 grid at row i/3 and column i%3; for
        // example, i = 4 puts [CI_5] at row 1, column 1.
        for (int i = 0; i < 9; ++i) {
            const std::string key = "[CI_" + std::to_string(i + 1) + "]";
            // The key text comes from the table entry, not the local string. The local string ends
            // with the loop, while textLabel's lambdas keep the pointer.
            unitGrid->addWidget(textLabel(FindSettingKey(key)->key.data(), units), i / 3, i % 3);
        }
        layout->addWidget(units, 2, 1);
    }

    // 計算設定
    {
        auto [w, layout] = page(QStringLiteral("計算設定"));
        const char* keys[] = {"[CALC_OPT1]",  "[CALC_OPT2]", "[CALC_OPT3]",  "[CALC_OPT4]",
                              "[CALC_OPT6]",  "[CALC_OPT7]", "[ACALC_OPT3]", "[ACALC_OPT4]",
                              "[ACALC_OPT7]", "[Tax_Opt1]"};
        // Ten choice boxes, three to a row, fill rows 0 to 3; the tenth, at i = 9, sits alone in
        // row 3, column 0. So the stretch moves from row 20 to row 4, just below them.
        for (int i = 0; i < 10; ++i)
            layout->addWidget(choices(keys[i], w), i / 3, i % 3);
        layout->setRowStretch(20, 0);
        layout->setRowStretch(4, 1);
    }

    // 表示
    {
        auto [w, layout] = page(QStringLiteral("表示"));
        layout->addWidget(choices("[EDIT_OPT2]", w), 0, 0);
        layout->addWidget(choices("[EDIT_OPT10]", w), 0, 1);
        Rows discount(QStringLiteral("内訳減額"), w);
        auto* sign = new QComboBox(discount.box);
        sign->setObjectName(QStringLiteral("[GENGAKU]"));
        // The mark can be typed or picked from the list. Every change of text is written straight
        // to the settings, without passing through edit_; registerSettings passes it through edit_
        // later.
        sign->setEditable(true);
        sign->addItems({QStringLiteral("-"), QStringLiteral("▲"), QStringLiteral("△"),
                        QStringLiteral("－"), QStringLiteral("減")});
        sign->setCurrentText(Q(settings_.value("[GENGAKU]")));
        connect(sign, &QComboBox::currentTextChanged, this,
                [this](const QString& text) { settings_.set("[GENGAKU]", text.toStdString()); });
        discount.add(Q(Key("[GENGAKU]").field), sign);
        discount.add({}, checkBox("[CALC_OPT5]", discount.box));
        layout->addWidget(discount.box, 1, 0);
        Rows sections(QStringLiteral("内訳名称"), w);
        sections.add({}, checkBox("[Items_Opt_1]", sections.box));
        layout->addWidget(sections.box, 1, 1);
    }

    // 単価ボタン
    {
        auto [w, layout] = page(QStringLiteral("単価ボタン"));
        Rows buttons(QStringLiteral("単価タブのボタン名称設定"), w);
        for (int i = 1; i <= 6; ++i) {
            const SettingKey* k = FindSettingKey("[tankaBtnName" + std::to_string(i) + "]");
            buttons.add(Q(k->field), textLabel(k->key.data(), buttons.box));
        }
        layout->addWidget(buttons.box, 0, 0);
    }

    // 自社情報
    {
        auto [w, layout] = page(QStringLiteral("自社情報"));
        Rows company(QStringLiteral("自社情報"), w);
        // Lists every key stored in the company store, in the table's order.
        for (const SettingKey& k : SettingKeys())
            if (k.store == SettingStore::Company)
                company.add(Q(k.field), textLabel(k.key.data(), company.box));
        layout->addWidget(company.box, 0, 0);
    }

    // The piping tab exists only for the piping edition; otherwise its keys get no widgets.
    if (places_.piping) {
        auto [w, layout] = page(QStringLiteral("配管工事版"));
        Rows groups(QStringLiteral("配管工事・付属品類グループ名"), w);
        for (int i = 1; i <= 6; ++i) {
            const SettingKey* k = FindSettingKey("[EXGROUP" + std::to_string(i) + "]");
            groups.add(QString::number(i), textLabel(k->key.data(), groups.box));
        }
        layout->addWidget(groups.box, 0, 0);
    }

    auto* registerButton = new QPushButton(QStringLiteral("登　録"), this);
    registerButton->setObjectName(QStringLiteral("RegisterButton"));
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    for (QPushButton* button : {registerButton, cancel})
        button->setAutoDefault(false);
    connect(registerButton, &QPushButton::clicked, this, &SettingsWindow::registerSettings);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(registerButton);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(tabs_, 1);
    layout->addLayout(buttons);
    // What the window itself filled in is no change of the user's.
    edit_.Opened();
}

void SettingsWindow::reject() {
    bool typing = false;
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        const std::string key = edit->objectName().toStdString();
        if (!edit->isReadOnly() && FindSettingKey(key) &&
            edit->text().toStdString() != settings_.value(key))
            typing = true;
    }
    if (edit_.MayClose(typing)) QDialog::reject();
}

QWidget* SettingsWindow::textLabel(const char* key, QWidget* parent) {
    // A password shows only the mask, or nothing when empty; any other form shows the stored text.
    const bool password = Key(key).form == SettingForm::Password;
    auto* label = new SettingLabel(parent);
    label->setObjectName(Q(key));
    // Boxed like an input field, so it reads as something to click.
    label->setStyleSheet(QStringLiteral(
        "QLabel { background: palette(base); border: 1px solid palette(mid); padding: 3px 4px; }"
        "QLabel:focus { border: 2px solid palette(highlight); padding: 2px 3px; }"));
    label->setMinimumWidth(120);
    label->setCursor(Qt::PointingHandCursor);
    label->setToolTip(QStringLiteral("クリック、または Enter かスペースで変更します"));
    // `show` reads the value again each time it runs. After AskField, the label shows whatever was
    // stored, which is still the old value if the prompt was cancelled or refused.
    auto show = [this, label, key, password] {
        const std::string& value = settings_.value(key);
        label->setText(password ? (value.empty() ? QString() : QString::fromUtf8(kPasswordShown))
                                : Q(value));
    };
    show();
    connect(label, &SettingLabel::clicked, this, [this, key, show] {
        edit_.AskField(key);
        show();
    });
    return label;
}

// A check box writes its state as soon as it toggles. It is recorded in checks_ by key so that
// numberingChanged can find it.
QWidget* SettingsWindow::checkBox(const char* key, QWidget* parent) {
    auto* box = new QCheckBox(Q(Key(key).field), parent);
    box->setObjectName(Q(key));
    box->setChecked(settings_.isOn(key));
    connect(box, &QCheckBox::toggled, this, [this, key](bool on) { settings_.setOn(key, on); });
    checks_[key] = box;
    return box;
}

QWidget* SettingsWindow::choices(const char* key, QWidget* parent) {
    const SettingKey& k = Key(key);
    auto* box = new QGroupBox(Q(k.field), parent);
    box->setObjectName(Q(key));
    auto* layout = new QVBoxLayout(box);
    const int current = settings_.index(key);
    // More than three choices go in a combo box; three or fewer become radio buttons whose ids are
    // their indexes.
    if (k.choices.size() > 3) {
        auto* combo = new QComboBox(box);
        for (std::string_view choice : k.choices)
            combo->addItem(Q(choice));
        combo->setCurrentIndex(current);
        // Connected after setCurrentIndex, so showing the stored choice writes nothing.
        connect(combo, &QComboBox::currentIndexChanged, this,
                [this, key](int index) { settings_.setIndex(key, index); });
        layout->addWidget(combo);
        layout->addStretch();
        return box;
    }
    auto* group = new QButtonGroup(box);
    for (std::size_t i = 0; i < k.choices.size(); ++i) {
        // The tax rounding's choices are its stored texts; they read as the others do.
        static const char* const kRounding[] = {"四捨五入", "切り上げ", "切り捨て"};
        // In the Choice form, labels come from kRounding by position. This branch sees at most
        // three choices, so i stays within kRounding's three entries.
        const QString text = k.form == SettingForm::Choice ? Q(kRounding[i]) : Q(k.choices[i]);
        auto* radio = new QRadioButton(text, box);
        radio->setChecked(static_cast<int>(i) == current);
        group->addButton(radio, static_cast<int>(i));
        layout->addWidget(radio);
    }
    layout->addStretch();  // a box beside a taller one keeps its choices at the top
    // idClicked fires only for the user's clicks, and the button's id is the index that gets
    // stored.
    connect(group, &QButtonGroup::idClicked, this,
            [this, key](int index) { settings_.setIndex(key, index); });
    return box;
}

QWidget* SettingsWindow::lineEdit(const char* key, QWidget* parent) {
    auto* edit = new QLineEdit(Q(settings_.value(key)), parent);
    edit->setObjectName(Q(key));
    const SettingForm form = Key(key).form;
    // The two folder keys are read-only because a button chooses them. reject and registerSettings
    // skip them as well.
    if (form == SettingForm::Text &&
        (std::string_view(key) == "[Network_Dir]" || std::string_view(key) == "[Print_Dir]")) {
        edit->setReadOnly(true);  // chosen with the button beside it
    }
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, key] {
        // Unchanged text is ignored, so moving focus through a field does not call Take.
        if (edit->isReadOnly() || edit->text().toStdString() == settings_.value(key)) return;
        edit_.Take(key, edit->text().toStdString());
        // What was stored, in its plain form; a refused text gives way to the value kept.
        edit->setText(Q(settings_.value(key)));
    });
    return edit;
}

void SettingsWindow::numberingChanged() {
    // The two dependent boxes are enabled only while automatic numbering is checked.
    const bool automatic = checks_["[EDIT_OPT1]"]->isChecked();
    // The dependent boxes keep their state, which is written all the same.
    checks_["[NUMBER_OPT4]"]->setEnabled(automatic);
    checks_["[NUMBER_OPT5]"]->setEnabled(automatic);
}

// The steps run in order, and any refusal returns with the window still open. First the typed
// fields, then the discount mark, then the series check, then save_.
void SettingsWindow::registerSettings() {
    // A field still being typed in counts as finished.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        const std::string key = edit->objectName().toStdString();
        if (edit->isReadOnly() || !FindSettingKey(key)) continue;
        // Each field is taken even when unchanged, and the first one refused stops registration.
        // Accepted texts are shown again in their stored form.
        if (!edit_.Take(key, edit->text().toStdString())) return;
        edit->setText(Q(settings_.value(key)));
    }
    // The discount mark is typed or picked; what stands in its box is what is registered.
    if (auto* sign = findChild<QComboBox*>(QStringLiteral("[GENGAKU]"));
        sign && !edit_.Take("[GENGAKU]", sign->currentText().toStdString())) {
        return;
    }
    if (auto problem = SeriesSettingsProblem(settings_)) {
        AskUser(user_, "QUORVEL", "確認", MessageIcon::Error, Buttons::Ok, *problem);
        return;
    }
    // When save_ throws, its message is shown and the window stays open.
    try {
        save_();
    } catch (const std::exception& e) {
        AskUser(user_, "QUORVEL", "確認", MessageIcon::Error, Buttons::Ok, e.what());
        return;
    }
    ShowNotice(user_, "QUORVEL", "確認",
               "環境設定を登録しました。\r設定を反映するにはソフトウェアを再起動してください。");
    accept();
}

// The settings are loaded fresh from the work folder and the databases, so what was not registered
// last time is not shown.
bool RunSettingsWindow(Session& session, Databases& databases, QWidget* parent) {
    const Folders& folders = session.folders();
    // Reports a failed database statement under the session's title.
    const auto statementFailed = [&](const std::string& notice) {
        ShowStatementFailure(session.user(), session.title(), notice);
    };
    CurrentSettings settings = LoadSettings(folders.work, databases, statementFailed);
    SettingsWindow window(
        settings, session.user(), {folders.factoryFolder(), folders.database, session.editions().piping},
        [&] {
            // The files are written all the same; the user learns the row was not.
            const Written stored = SaveSettings(settings, folders.work, databases);
            if (!stored) statementFailed(stored.notice());
            return static_cast<bool>(stored);
        },
        parent);
    // Cancel, Esc or the close box return false, and the session is left as it was.
    if (window.exec() != QDialog::Accepted) return false;
    // What was registered is what the program reads from now on.
    session.ReloadSettings();
    return true;
}

// A window without a screen passes width 0; StatusBarShown decides from the settings and the
// width.
void ApplyStatusBarRule(QMainWindow& window, const CurrentSettings& settings) {
    const QScreen* screen = window.screen();
    const int width = screen ? screen->geometry().width() : 0;
    window.statusBar()->setVisible(StatusBarShown(settings, width));
}

}  // namespace quorvel
