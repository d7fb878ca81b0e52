/*
 * Shows two picture slots, numbered first and first + 1, each in its own group: a preview, the
 * edit and delete buttons, the X, Y, width and height boxes, a read-only preview-only check, the
 * stored path and an arrow pad. Every action goes to the editor by slot number. refresh copies
 * each slot's values back and reloads the preview only when the file that locate_ finds for the
 * stored path changes.
 */
#include "printview/style_picture_tab.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

using print::PictureBox;

namespace {

// The preview label's side in pixels. The image is scaled to 4 pixels less, so it fits inside the
// box frame.
constexpr int kPictureBoxSize = 110;

// What each slot holds, as the renderer places it.
QString SlotTitle(int slot) {
    // Slots 1 and 2 have fixed titles; any other number is titled 印鑑 with its number.
    switch (slot) {
        case 1:
            return QStringLiteral("画像1 (ロゴ・背景)");
        case 2:
            return QStringLiteral("画像2 (会社印)");
        default:
            return QStringLiteral("画像%1 (印鑑)").arg(slot);
    }
}

}  // namespace

PictureTab::PictureTab(print::StyleEditor& editor, int first, PictureLocator locate,
                       QWidget* parent)
    : QWidget(parent), editor_(editor), locate_(std::move(locate)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    for (int i = 0; i < 2; ++i) {
        // Numbers are set before buildSlot runs, because its handlers capture the number.
        slots_[i].number = first + i;
        layout->addWidget(buildSlot(slots_[i]));
    }
    layout->addStretch(1);
}

QGroupBox* PictureTab::buildSlot(Slot& slot) {
    const int number = slot.number;
    const QString name = QStringLiteral("picture%1").arg(number);
    auto* group = new QGroupBox(SlotTitle(number), this);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(3);

    slot.picture = new QLabel(group);
    slot.picture->setObjectName(name + ".picture");
    slot.picture->setFixedSize(kPictureBoxSize, kPictureBoxSize);
    slot.picture->setFrameShape(QFrame::Box);
    slot.picture->setAlignment(Qt::AlignCenter);
    // The preview takes column 0 across rows 0 to 3, beside the buttons and boxes.
    grid->addWidget(slot.picture, 0, 0, 4, 1);

    auto* buttons = new QHBoxLayout;
    auto* edit = new QPushButton(QStringLiteral("編　集"), group);
    edit->setObjectName(name + ".edit");
    connect(edit, &QPushButton::clicked, this, [this, number] { editor_.choosePicture(number); });
    auto* remove = new QPushButton(QStringLiteral("削　除"), group);
    remove->setObjectName(name + ".delete");
    connect(remove, &QPushButton::clicked, this, [this, number] { editor_.clearPicture(number); });
    buttons->addWidget(edit);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    grid->addLayout(buttons, 0, 1, 1, 4);

    const struct {
        const char* caption;
        const char* key;
        PictureBox box;
        int row, column;
    } boxes[] = {{"X", "X", PictureBox::X, 1, 1},
                 {"Y", "Y", PictureBox::Y, 1, 3},
                 {"幅", "width", PictureBox::Width, 2, 1},
                 {"高さ", "height", PictureBox::Height, 2, 3}};
    // The boxes table order (X, Y, width, height) must match the values order in refresh, because
    // both index slot.boxes.
    for (std::size_t i = 0; i < slot.boxes.size(); ++i) {
        const PictureBox box = boxes[i].box;
        slot.boxes[i] = EditorBox(
            name + "." + boxes[i].key, 60,
            [this, number, box](const std::string& text) {
                editor_.setPictureBox(number, box, text);
            },
            [this, number] { editor_.enterPicture(number); });
        AddBox(grid, boxes[i].row, boxes[i].column, QString::fromUtf8(boxes[i].caption),
               slot.boxes[i]);
    }
    // The renderer draws pictures alike either way, so the box only shows what the file says.
    slot.previewOnly = new QCheckBox(QStringLiteral("プレビューのみ"), group);
    // Disabled, so the user cannot toggle it; only refresh sets it.
    slot.previewOnly->setEnabled(false);
    grid->addWidget(slot.previewOnly, 3, 1, 1, 4);

    slot.path = new QLabel(group);
    slot.path->setObjectName(name + ".path");
    // The path can be selected with the mouse and copied.
    slot.path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    slot.path->setWordWrap(true);
    grid->addWidget(slot.path, 4, 0, 1, 5);

    auto* arrows = new ArrowPad(name + ".arrows", group);
    connect(arrows, &ArrowPad::stepped, this,
            [this, number](print::Direction direction, print::Step step) {
                editor_.nudgePicture(number, direction, step);
            });
    grid->addWidget(arrows, 5, 0, 1, 5);
    grid->setColumnStretch(5, 1);
    return group;
}

void PictureTab::refresh() {
    for (Slot& slot : slots_) {
        const print::PictureSlot& picture = editor_.picture(slot.number);
        const std::string* values[] = {&picture.x, &picture.y, &picture.width, &picture.height};
        for (std::size_t i = 0; i < slot.boxes.size(); ++i)
            ShowInBox(slot.boxes[i], *values[i]);
        slot.previewOnly->setChecked(picture.previewOnly);
        slot.path->setText(QString::fromStdString(picture.path));
        showPicture(slot);
    }
}

// Scaled to fit the box, keeping its proportions; read again only when the file changes.
void PictureTab::showPicture(Slot& slot) {
    const std::string& path = editor_.picture(slot.number).path;
    // An empty path or a missing locator gives no file, so the preview is cleared.
    const QString file = path.empty() || !locate_ ? QString() : locate_(path);
    // Returns early only when the file is unchanged and is either empty or already shown. A file
    // whose earlier read failed is read again on each refresh.
    if (file == slot.shownFile && (file.isEmpty() || !slot.picture->pixmap().isNull())) return;
    slot.shownFile = file;
    QImageReader reader(file);
    // Applies the orientation stored in the image file, so a rotated photo shows upright.
    reader.setAutoTransform(true);
    const QImage image = file.isEmpty() ? QImage() : reader.read();
    if (image.isNull()) {
        slot.picture->setPixmap(QPixmap());
        // A path that gives no image shows (画像なし); no path shows nothing.
        slot.picture->setText(path.empty() ? QString() : QStringLiteral("(画像なし)"));
        return;
    }
    // Scaled to fit 106 by 106 with its proportions kept; for example, a 400 × 200 picture becomes
    // 106 × 53.
    slot.picture->setPixmap(QPixmap::fromImage(image.scaled(
        kPictureBoxSize - 4, kPictureBoxSize - 4, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

}  // namespace quorvel
