#include "qt/qt_user_interaction.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTextDocument>
#include <algorithm>
#include <array>

namespace quorvel {

namespace {

QString FromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// A description that already ends in its patterns, as in "見積ファイル (*.est2)", keeps only the
// words: Qt shows the pattern list it is given after the description.
QString WithoutPatternSuffix(QString description) {
    static const QRegularExpression kPatternSuffix(
        QStringLiteral(R"(\s*[(（][^()（）]*\*[^()（）]*[)）]$)"));
    description.remove(kPatternSuffix);
    return description.trimmed();
}

struct ButtonChoice {
    int bit;
    QMessageBox::StandardButton button;
    const char* text;
};

// Order in which the buttons are added to the box.
constexpr std::array kButtonChoices{
    ButtonChoice{Buttons::Yes, QMessageBox::Yes, "はい(&Y)"},
    ButtonChoice{Buttons::No, QMessageBox::No, "いいえ(&N)"},
    ButtonChoice{Buttons::Cancel, QMessageBox::Cancel, "キャンセル"},
    ButtonChoice{Buttons::Ok, QMessageBox::Ok, "OK"},
    ButtonChoice{Buttons::Retry, QMessageBox::Retry, "再試行(&R)"},
    ButtonChoice{Buttons::Close, QMessageBox::Close, "閉じる(&C)"},
};

// The default button is the first present here, so a Retry/Cancel box defaults to Retry.
constexpr std::array kDefaultOrder{QMessageBox::Ok,    QMessageBox::Yes,    QMessageBox::No,
                                   QMessageBox::Retry, QMessageBox::Cancel, QMessageBox::Close};

// A question whose はい deletes or replaces something: Enter keeps what is there.
constexpr std::array kSafeDefaultOrder{QMessageBox::Cancel, QMessageBox::No,  QMessageBox::Close,
                                       QMessageBox::Ok,     QMessageBox::Yes, QMessageBox::Retry};

constexpr std::array kEscapeOrder{QMessageBox::Cancel, QMessageBox::No, QMessageBox::Close,
                                  QMessageBox::Ok};

}  // namespace

QString QtFileFilter(const std::string& pipeFilter) {
    const QStringList parts = FromUtf8(pipeFilter).split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(u';')) {
            if (!pattern.trimmed().isEmpty()) patterns.append(pattern.trimmed());
        }
        if (patterns.isEmpty()) continue;
        const QString patternList = patterns.join(u' ');
        QString description = WithoutPatternSuffix(parts[i]);
        if (description.isEmpty()) description = patternList;
        filters.append(description + QStringLiteral(" (") + patternList + u')');
    }
    return filters.join(QStringLiteral(";;"));
}

QString WithDefaultExtension(const QString& path, const QString& extension) {
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty() || extension.isEmpty()) return path;
    const qsizetype dot = name.lastIndexOf(u'.');
    // A leading dot names a hidden file rather than starting an extension.
    if (dot <= 0) return path + u'.' + extension;
    if (dot == name.size() - 1) return path + extension;
    return path;
}

QMessageBox::Icon QtMessageIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

std::unique_ptr<QMessageBox> BuildMessageBox(const MessageRequest& request, QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(FromUtf8(request.windowTitle));
    box->setIcon(QtMessageIcon(request.icon));

    const QString heading = FromUtf8(request.heading);
    const QString message = FromUtf8(request.message);
    if (heading.isEmpty()) {
        box->setTextFormat(Qt::PlainText);
        box->setText(message);
    } else {
        // The heading stands out above the message; both are plain text, so escape them.
        QString html = heading.toHtmlEscaped();
        html.replace(u'\n', QStringLiteral("<br>"));
        box->setTextFormat(Qt::RichText);
        box->setText(QStringLiteral("<b><big>") + html + QStringLiteral("</big></b>"));
        if (!message.isEmpty()) box->setInformativeText(Qt::convertFromPlainText(message));
    }

    for (const ButtonChoice& choice : kButtonChoices) {
        if (request.buttons & choice.bit) {
            box->addButton(choice.button)->setText(QString::fromUtf8(choice.text));
        }
    }
    // A box must be closable.
    if (box->buttons().isEmpty()) box->addButton(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    const bool safe = (request.buttons & Buttons::SafeDefault) != 0;
    for (QMessageBox::StandardButton button : safe ? kSafeDefaultOrder : kDefaultOrder) {
        if (box->button(button)) {
            box->setDefaultButton(button);
            break;
        }
    }
    for (QMessageBox::StandardButton button : kEscapeOrder) {
        if (QAbstractButton* present = box->button(button)) {
            box->setEscapeButton(present);
            break;
        }
    }
    // Japanese has no spaces to wrap at: a box as narrow as its buttons breaks a short sentence
    // anywhere and cuts the title. The box is as wide as the title and the longest line (within
    // reason); longer texts still wrap.
    const QFontMetrics metrics(box->font());
    int wanted = metrics.horizontalAdvance(box->windowTitle()) + 160;
    for (const QString& line : message.split(u'\n'))
        wanted = std::max(wanted, metrics.horizontalAdvance(line.trimmed()) + 120);
    wanted = std::clamp(wanted, 320, 640);
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    return box;
}

int AnswerForButton(QMessageBox::StandardButton button) {
    switch (button) {
        case QMessageBox::Cancel:
            return Answer::Cancel;
        case QMessageBox::Close:
            return Answer::Close;
        case QMessageBox::Retry:
            return Answer::Retry;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            return Answer::Ok;
    }
}

int PromptWidth(const QWidget& prompt) {
    // The title bar's icon and buttons take about as much room as the message box allows.
    const int title = QFontMetrics(prompt.font()).horizontalAdvance(prompt.windowTitle()) + 160;
    const QScreen* screen = prompt.screen();
    const int wanted = std::max(title, prompt.sizeHint().width());
    return screen ? std::min(wanted, screen->availableGeometry().width()) : wanted;
}

QtUserInteraction::QtUserInteraction(QWidget* parent) : parent_(parent) {}

QWidget* QtUserInteraction::dialogParent() const {
    return parent_ ? parent_.data() : QApplication::activeWindow();
}

int QtUserInteraction::ask(const MessageRequest& request) {
    const std::unique_ptr<QMessageBox> box = BuildMessageBox(request, dialogParent());
    box->exec();
    return AnswerForButton(box->standardButton(box->clickedButton()));
}

std::optional<std::string> QtUserInteraction::prompt(const PromptRequest& request) {
    QInputDialog dialog(dialogParent());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(FromUtf8(request.windowTitle));
    dialog.setLabelText(FromUtf8(request.caption));
    dialog.setTextEchoMode(request.masked ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setTextValue(FromUtf8(request.initialText));
    // The dialog's layout keeps its own minimum; a size set before the show is kept.
    dialog.resize(PromptWidth(dialog), dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue().toStdString();
}

std::optional<std::vector<std::string>> QtUserInteraction::promptValues(
    const ValuesRequest& request) {
    QDialog dialog(dialogParent());
    dialog.setWindowTitle(FromUtf8(request.windowTitle));
    auto* form = new QFormLayout(&dialog);
    std::vector<QLineEdit*> edits;
    for (const ValuesRequest::Field& field : request.fields) {
        auto* edit = new QLineEdit(FromUtf8(field.initialText), &dialog);
        edit->selectAll();
        form->addRow(FromUtf8(field.caption), edit);
        edits.push_back(edit);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.resize(PromptWidth(dialog), dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    std::vector<std::string> values;
    for (const QLineEdit* edit : edits)
        values.push_back(edit->text().toStdString());
    return values;
}

std::optional<std::string> QtUserInteraction::chooseFile(const FileRequest& request) {
    const QString title = FromUtf8(request.windowTitle);
    const QString folder = FromUtf8(request.folder);
    if (request.mode == FileRequest::Mode::Folder) {
        const QString chosen = QFileDialog::getExistingDirectory(dialogParent(), title, folder);
        if (chosen.isEmpty()) return std::nullopt;
        return QDir::toNativeSeparators(chosen).toStdString();
    }

    const bool saving = request.mode == FileRequest::Mode::Save;
    const QString extension = FromUtf8(request.defaultExtension);
    // A folder that does not exist (a desktop folder never made, say) would be proposed as a
    // file of that name in its parent: the chooser opens in the nearest folder that exists.
    QString existing = folder;
    while (!existing.isEmpty() && !QFileInfo(existing).isDir()) {
        const QString parent = QFileInfo(existing).path();
        existing = parent == existing ? QString() : parent;
    }
    QFileDialog dialog(dialogParent(), title, existing, QtFileFilter(request.filter));
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (saving) dialog.setDefaultSuffix(extension);
    if (!request.proposedName.empty()) dialog.selectFile(FromUtf8(request.proposedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;

    QString chosen = dialog.selectedFiles().constFirst();
    // Some native choosers ignore the default suffix.
    if (saving) chosen = WithDefaultExtension(chosen, extension);
    return QDir::toNativeSeparators(chosen).toStdString();
}

std::string QtUserInteraction::clipboardText() {
    return QGuiApplication::clipboard()->text().toStdString();
}

void QtUserInteraction::setClipboardText(const std::string& text) {
    QGuiApplication::clipboard()->setText(FromUtf8(text));
}

void QtUserInteraction::beep() {
    QApplication::beep();
}

}  // namespace quorvel
