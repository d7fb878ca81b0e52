#include "estimate/cover_entry_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace quorvel {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

CoverEntryDialog::CoverEntryDialog(const CoverListEntry& entry, bool numbering,
                                   const QString& heading, const QString& title, QWidget* parent)
    : QDialog(parent), entry_(entry), numbering_(numbering) {
    setObjectName(QStringLiteral("TFMTBOX"));
    setWindowTitle(title);
    auto* headingLabel = new QLabel(heading, this);
    headingLabel->setObjectName(QStringLiteral("Heading"));
    QFont bold = headingLabel->font();
    bold.setBold(true);
    headingLabel->setFont(bold);

    auto* form = new QFormLayout;
    name_ = new QLineEdit(Q(entry.text), this);
    name_->setObjectName(QStringLiteral("Name"));
    name_->setMinimumWidth(360);
    honorific_ = new QComboBox(this);
    honorific_->setObjectName(QStringLiteral("Honorific"));
    honorific_->setEditable(true);
    // The honorific is editable, so any typed text is returned through currentText, not only the
    // four listed ones.
    honorific_->addItems(
        {QStringLiteral("御中"), QStringLiteral("様"), QStringLiteral("係"), QStringLiteral("行")});
    honorific_->setEditText(Q(entry.honorific));
    tab_ = new QLineEdit(Q(entry.tab), this);
    tab_->setObjectName(QStringLiteral("Tab"));
    form->addRow(QStringLiteral("名　称"), name_);
    form->addRow(QStringLiteral("敬　称"), honorific_);
    form->addRow(QStringLiteral("分　類"), tab_);
    // The numbering widgets are created only here; otherwise their pointers stay null, and entry()
    // checks numbering_ before touching them.
    if (numbering_) {
        header_ = new QLineEdit(Q(entry.header), this);
        header_->setObjectName(QStringLiteral("Header"));
        width_ = new QSpinBox(this);
        width_->setObjectName(QStringLiteral("Width"));
        width_->setRange(0, 10);
        // toInt gives 0 for text that is not a number, and the spin box clamps to 0 to 10, so
        // stored text "12" shows as 10.
        width_->setValue(QString::fromStdString(entry.width).toInt());
        counter_ = new QSpinBox(this);
        counter_->setObjectName(QStringLiteral("Counter"));
        counter_->setRange(0, 999999);
        // Same conversion as the width, clamped to 0 to 999999.
        counter_->setValue(QString::fromStdString(entry.counter).toInt());
        form->addRow(QStringLiteral("ヘッダー"), header_);
        form->addRow(QStringLiteral("見積番号桁"), width_);
        form->addRow(QStringLiteral("初期番号"), counter_);
    }

    auto* save = new QPushButton(QStringLiteral("登　録"), this);
    save->setObjectName(QStringLiteral("RegisterButton"));
    save->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(headingLabel);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // Without the numbering rows the dialog is shorter.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

CoverListEntry CoverEntryDialog::entry() const {
    CoverListEntry typed = entry_;
    typed.text = name_->text().toStdString();
    typed.honorific = honorific_->currentText().toStdString();
    typed.tab = tab_->text().toStdString();
    if (numbering_) {
        typed.header = header_->text().toStdString();
        // Written back as plain decimal text: a stored "05" reads in as 5 and returns as "5".
        typed.width = std::to_string(width_->value());
        typed.counter = std::to_string(counter_->value());
    }
    return typed;
}

}  // namespace quorvel
