#include "estimate/save_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <tuple>

#include "common/conf_file.h"
#include "common/files.h"
#include "core/session.h"
#include "database/databases.h"
#include "database/estimate_store.h"
#include "database/numbering.h"
#include "estimate/cover_page.h"
#include "estimate/dialog_gesture.h"
#include "forms/save_dialog.h"

namespace quorvel {

namespace {

constexpr const char* kPlacementName = "Save_Dlg";

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

SaveWindow::SaveWindow(SaveDialogLogic& logic, Session& session, QWidget* parent)
    : QDialog(parent), logic_(logic), session_(session) {
    setWindowTitle(qs(session_.title()));
    std::tie(title1Caption_, title2Caption_) = CoverTitleCaptions(session_.settings());

    auto* grid = new QGridLayout;
    const auto shown = logic_.ShownFields(title1Caption_, title2Caption_);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("field") + QString::number(i));
        field->setReadOnly(true);
        grid->addWidget(new QLabel(qs(shown[i].first), this), static_cast<int>(i), 0);
        grid->addWidget(field, static_cast<int>(i), 1);
        fields_.push_back(field);
    }
    folder_ = new QComboBox(this);
    folder_->setObjectName(QStringLiteral("SaveFolder"));
    folder_->setEditable(true);
    try {
        folders_ = FolderHistory::Load(session_.folders().work);
    } catch (const std::exception&) {
        // An unreadable list starts again empty.
    }
    for (const std::string& folder : folders_.folders())
        folder_->addItem(qs(folder));
    folder_->setCurrentText(
        qs(InitialSaveFolder(session_.lastFileName(), PathText(session_.estimateDataFolder()),
                             session_.folders().work)));
    // Wide enough for a cover field filled to its length (25 full-width characters) and for the
    // longest text shown, within most of the screen.
    int fieldWidth = fontMetrics().horizontalAdvance(QString(25, QChar(0x3042)));
    for (const auto& [caption, text] : shown)
        fieldWidth = std::max(fieldWidth, fontMetrics().horizontalAdvance(qs(text)));
    fieldWidth += 2 * fontMetrics().averageCharWidth() + 8;  // the box's frame and margins
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        fieldWidth = std::min(fieldWidth, screen->availableGeometry().width() * 3 / 5);
    for (QLineEdit* field : fields_)
        field->setMinimumWidth(fieldWidth);
    const int folderRow = static_cast<int>(shown.size());
    grid->addWidget(new QLabel(QStringLiteral("保存フォルダー"), this), folderRow, 0);
    grid->addWidget(folder_, folderRow, 1);
    grid->setColumnStretch(1, 1);

    newNumber_ = new QPushButton(QStringLiteral("新規見積番号取得"), this);
    auto* typeNumber = new QPushButton(QStringLiteral("任意の見積番号を設定"), this);
    auto* save = new QPushButton(QStringLiteral("保　存"), this);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    for (QPushButton* button : {newNumber_, typeNumber, save, cancel})
        button->setAutoDefault(false);
    connect(newNumber_, &QPushButton::clicked, this,
            [this] { act([this] { logic_.NewNumber(); }); });
    connect(typeNumber, &QPushButton::clicked, this,
            [this] { act([this] { logic_.TypeNumber(); }); });
    connect(save, &QPushButton::clicked, this, [this] {
        bool closes = false;
        act([&] { closes = logic_.Save(); });
        if (closes) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &SaveWindow::reject);

    auto* numberButtons = new QHBoxLayout;
    numberButtons->addWidget(newNumber_);
    numberButtons->addWidget(typeNumber);
    numberButtons->addStretch();
    auto* closeButtons = new QHBoxLayout;
    closeButtons->addStretch();
    closeButtons->addWidget(save);
    closeButtons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(numberButtons);
    layout->addLayout(closeButtons);

    showLogic();

    // The place of the last time, with the height the rows need.
    try {
        WindowPlacement placement = LoadWindowPlacement(session_.folders().work, kPlacementName);
        if (placement.shouldRestore()) {
            adjustSize();
            setGeometry(placement.left, placement.top, placement.width, height());
        }
    } catch (const std::exception&) {
        // An unreadable placement file: the dialog opens where the system puts it.
    }
}

void SaveWindow::act(const std::function<void()>& gesture) {
    RunTellingErrors(session_, gesture);
    showLogic();
}

void SaveWindow::showLogic() {
    // The cover as the work files hold it now: a number just issued or typed is among it. Work
    // files that cannot be read leave the rows as they were shown.
    try {
        const auto shown = logic_.ShownFields(title1Caption_, title2Caption_);
        for (std::size_t i = 0; i < shown.size() && i < fields_.size(); ++i) {
            fields_[i]->setText(qs(shown[i].second));
            fields_[i]->setCursorPosition(0);
        }
    } catch (const std::exception&) {
    }
    if (!fields_.empty()) fields_.front()->setText(qs(logic_.number()));
    newNumber_->setEnabled(logic_.newNumberEnabled());
}

void SaveWindow::done(int result) {
    folders_.add(folder_->currentText().toStdString());
    try {
        folders_.save(session_.folders().work);
    } catch (const std::exception&) {
        // The list is kept the next time the file can be written.
    }
    const QRect g = geometry();
    try {
        SaveWindowPlacement(session_.folders().work, kPlacementName, g.top(), g.left(), g.width(),
                            g.height());
    } catch (const std::exception&) {
        // The next time the dialog opens where the system puts it.
    }
    QDialog::done(result);
}

bool RunSaveWindow(Databases& databases, Session& session, QWidget* parent) {
    try {
        EstimateStore store(databases);
        SaveDialogLogic logic(databases, store, session.workspace(), session.document(),
                              NumberingSettings::Of(session.settings()), session.title());
        logic.Open();
        SaveWindow window(logic, session, parent);
        window.exec();
        return logic.saved();
    } catch (const std::exception& e) {
        // A database or work files that cannot be read: nothing was saved.
        AskUser(session.user(), session.title(), "確認", MessageIcon::Error, Buttons::Ok, e.what());
        return false;
    }
}

}  // namespace quorvel
