/*
 * Shared pieces for the style editor's tabs. They convert between the style's packed colour
 * numbers and QColor, and between the style's font text fields and a FontChoice. They also provide
 * a replaceable set of colour and font dialogs, arrow buttons whose step depends on Shift and
 * Ctrl, and the labelled boxes for X, Y, pitch and font. A tab pushes the editor's values in with
 * show or ShowInBox and gets typed text back through the callbacks it passes. A font edit goes
 * ChooseFont, then dialogs.font, then the FontTaker, so the dialog can be swapped out.
 */
#include "printview/style_editor_widgets.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/text.h"
#include "qt/japanese_fonts.h"

namespace quorvel {

using print::Direction;

// Red is in the low byte, green in the next and blue in bits 16 to 23; bits above that are
// ignored. 255 is pure red and 65280 pure green.
QColor QColorFromStyle(print::Colour colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

// The inverse of QColorFromStyle, dropping alpha: QColor(10, 20, 30) gives 10 + 5120 + 1966080 =
// 1971210.
print::Colour StyleColourOf(const QColor& colour) {
    return static_cast<print::Colour>(colour.red()) |
           static_cast<print::Colour>(colour.green()) << 8 |
           static_cast<print::Colour>(colour.blue()) << 16;
}

QColor QColorFromBox(const std::string& text) {
    return QColorFromStyle(print::ColourFromText(text));
}

FontChoice FontChoiceOf(const std::string& fontName, const std::string& fontSize,
                        const std::string& fontStyle, const std::string& colour) {
    FontChoice choice;
    const QString name = QString::fromStdString(fontName);
    const QString standIn = ResolveJapaneseFamily(name);
    choice.family = standIn.isEmpty() ? name : standIn;
    int size = 0;
    // Text that does not parse, or a size of zero or less, leaves FontChoice's own default size.
    if (ParseInteger(fontSize, size) && size > 0) choice.size = size;
    const print::FontStyle style = print::FontStyleFromText(fontStyle);
    choice.bold = style == print::FontStyle::Bold || style == print::FontStyle::BoldItalic;
    choice.italic = style == print::FontStyle::Italic || style == print::FontStyle::BoldItalic;
    choice.colour = QColorFromBox(colour);
    return choice;
}

// Folds bold and italic back into the style's word, the inverse of the flags set in FontChoiceOf;
// both flags together give BoldItalic.
std::string FontStyleWord(const FontChoice& choice) {
    print::FontStyle style = print::FontStyle::Regular;
    if (choice.bold && choice.italic) {
        style = print::FontStyle::BoldItalic;
    } else if (choice.bold) {
        style = print::FontStyle::Bold;
    } else if (choice.italic) {
        style = print::FontStyle::Italic;
    }
    return std::string(print::FontStyleText(style));
}

namespace {

// Qt's font dialog has no colour; this one adds a colour button under it.
std::optional<FontChoice> ChooseFontAndColour(const FontChoice& current, QWidget* parent) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("フォント"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* fonts = new QFontDialog(&dialog);
    // Its own buttons are hidden and a Qt-drawn dialog is forced, so that it can be embedded; this
    // dialog's OK and Cancel replace its buttons.
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // Makes the font dialog an ordinary child widget in the layout instead of a separate window.
    fonts->setWindowFlags(Qt::Widget);
    QFont font(current.family);
    font.setPointSize(current.size);
    font.setBold(current.bold);
    font.setItalic(current.italic);
    fonts->setCurrentFont(font);
    layout->addWidget(fonts);

    QColor colour = current.colour;
    auto* colourRow = new QHBoxLayout;
    auto* swatch = new ColourSwatch;
    // The swatch reads colour text, so the colour goes in as its packed number written in decimal.
    swatch->showColour(std::to_string(StyleColourOf(colour)));
    auto* colourButton = new QPushButton(QStringLiteral("色の設定..."));
    // Changes the local colour by reference. It runs only while exec is running, so the reference
    // is still live, and the last colour picked is what OK returns.
    QObject::connect(colourButton, &QPushButton::clicked, &dialog, [&] {
        const QColor chosen = QColorDialog::getColor(colour, &dialog);
        if (!chosen.isValid()) return;
        colour = chosen;
        swatch->showColour(std::to_string(StyleColourOf(colour)));
    });
    colourRow->addWidget(new QLabel(QStringLiteral("色")));
    colourRow->addWidget(swatch);
    colourRow->addWidget(colourButton);
    colourRow->addStretch(1);
    layout->addLayout(colourRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;

    const QFont chosen = fonts->currentFont();
    FontChoice choice;
    choice.family = chosen.family();
    // pointSize is -1 for a font set in pixels; the old size is kept then.
    choice.size = chosen.pointSize() > 0 ? chosen.pointSize() : current.size;
    choice.bold = chosen.bold();
    choice.italic = chosen.italic();
    choice.colour = colour;
    return choice;
}

}  // namespace

EditorDialogs QtEditorDialogs() {
    EditorDialogs dialogs;
    dialogs.colour = [](const QColor& current, QWidget* parent) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(current, parent);
        // An invalid colour means the colour dialog was cancelled.
        if (!chosen.isValid()) return std::nullopt;
        return chosen;
    };
    dialogs.font = ChooseFontAndColour;
    return dialogs;
}

void ChooseFont(const EditorDialogs& dialogs, QWidget* parent, const std::string& fontName,
                const std::string& fontSize, const std::string& fontStyle,
                const std::string& colour, const FontTaker& take) {
    // Does nothing when no font dialog is set or when it is cancelled, so take is called only with
    // a choice.
    if (!dialogs.font) return;
    const FontChoice current = FontChoiceOf(fontName, fontSize, fontStyle, colour);
    const std::optional<FontChoice> chosen = dialogs.font(current, parent);
    if (!chosen) return;
    // The family picked goes through WindowsFamilyName together with the style's old name, before
    // being stored with the size, style word and packed colour.
    const QString stored = WindowsFamilyName(chosen->family, QString::fromStdString(fontName));
    take(stored.toStdString(), chosen->size, FontStyleWord(*chosen), StyleColourOf(chosen->colour));
}

StepButton::StepButton(const QString& arrow, Direction direction, QWidget* parent)
    : QToolButton(parent), direction_(direction) {
    setText(arrow);
    setFixedSize(26, 24);
    // The step is chosen from the modifiers recorded at the release that produced the click.
    connect(this, &QToolButton::clicked, this, [this] {
        const bool shift = modifiers_.testFlag(Qt::ShiftModifier);
        const bool ctrl = modifiers_.testFlag(Qt::ControlModifier);
        emit stepped(direction_, print::StepFor(shift, ctrl));
    });
}

// The click is emitted while the release is handled, so the modifiers are taken just before.
void StepButton::mouseReleaseEvent(QMouseEvent* event) {
    modifiers_ = event->modifiers();
    QToolButton::mouseReleaseEvent(event);
}

// A key on a focused button clicks it on release, so the modifiers are recorded here too.
void StepButton::keyReleaseEvent(QKeyEvent* event) {
    modifiers_ = event->modifiers();
    QToolButton::keyReleaseEvent(event);
}

ArrowPad::ArrowPad(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    const struct {
        const char* arrow;
        Direction direction;
        const char* key;
    } arrows[] = {{"←", Direction::Left, "left"},
                  {"→", Direction::Right, "right"},
                  {"↑", Direction::Up, "up"},
                  {"↓", Direction::Down, "down"}};
    for (const auto& arrow : arrows) {
        auto* button = new StepButton(QString::fromUtf8(arrow.arrow), arrow.direction, this);
        button->setObjectName(name + "." + arrow.key);
        connect(button, &StepButton::stepped, this, &ArrowPad::stepped);
        // Each button is stored at its Direction's value, which button() reads back; the pad
        // forwards each button's stepped as its own.
        buttons_[static_cast<int>(arrow.direction)] = button;
        row->addWidget(button);
    }
    auto* label = new QLabel(QStringLiteral("+SHift=0.1mm +Ctrl=10mm移動"), this);
    row->addWidget(label);
    row->addStretch(1);
}

StepButton* ArrowPad::button(Direction direction) const {
    return buttons_[static_cast<int>(direction)];
}

void ShowInBox(QLineEdit* box, const std::string& value) {
    const QString text = QString::fromStdString(value);
    // setText does not emit textEdited, so showing a value never calls a box's typed callback.
    // Skipping equal text leaves the cursor of a box being typed in where it is.
    if (box->text() != text) box->setText(text);
}

QLineEdit* EditorBox(const QString& name, int width,
                     const std::function<void(const std::string&)>& typed,
                     const std::function<void()>& entered) {
    auto* box = new QLineEdit;
    box->setObjectName(name);
    // Zero or less leaves the width to the layout.
    if (width > 0) box->setFixedWidth(width);
    if (typed) {
        // typed fires only on the user's own edits. Return calls entered. Both connections have
        // the box as context, so they end with it.
        QObject::connect(box, &QLineEdit::textEdited, box,
                         [typed](const QString& text) { typed(text.toStdString()); });
    }
    if (entered) QObject::connect(box, &QLineEdit::returnPressed, box, entered);
    return box;
}

ColourSwatch::ColourSwatch(QWidget* parent) : QLabel(parent) {
    setFixedSize(40, 20);
    setFrameShape(QFrame::Box);
    // A QLabel paints the palette's Window colour only when it fills its background.
    setAutoFillBackground(true);
}

void ColourSwatch::showColour(const std::string& text) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColorFromBox(text));
    setPalette(palette);
    setToolTip(QString::fromStdString(text));
}

// The summary joins the parts with spaces, adding the style only when there is one: "Serif", "12",
// "" gives "Serif 12", and with "Bold" it gives "Serif 12 Bold".
QString FontSummary(const std::string& name, const std::string& size, const std::string& style) {
    QStringList parts{QString::fromStdString(name), QString::fromStdString(size)};
    if (!style.empty()) parts << QString::fromStdString(style);
    return parts.join(' ');
}

PlacementBoxes::PlacementBoxes(QGridLayout* grid, const QString& name,
                               const std::function<void(Box, const std::string&)>& typed,
                               const std::function<void()>& entered) {
    const struct {
        Box box;
        const char* key;
        const char* caption;
        int row, column;
    } boxes[] = {{X, "X", "X", 0, 0}, {Y, "Y", "Y", 0, 2}, {Pitch, "pitch", "文字間", 1, 0}};
    for (const auto& box : boxes) {
        const Box which = box.box;
        // which is copied into each callback, so every box reports itself as X, Y or Pitch.
        boxes_[which] = EditorBox(
            name + "." + box.key, 70,
            [typed, which](const std::string& text) { typed(which, text); }, entered);
        AddBox(grid, box.row, box.column, QString::fromUtf8(box.caption), boxes_[which]);
    }
    auto* fontRow = new QHBoxLayout;
    font_ = new QLabel;
    font_->setObjectName(name + ".font");
    colour_ = new ColourSwatch;
    fontButton_ = new QPushButton(QStringLiteral("設定"));
    fontButton_->setObjectName(name + ".fontButton");
    fontRow->addWidget(font_, 1);
    fontRow->addWidget(colour_);
    fontRow->addWidget(fontButton_);
    grid->addWidget(new QLabel(QStringLiteral("フォント")), 2, 0, Qt::AlignRight);
    // The font row sits in row 2 and spans columns 1 to 3 under the boxes.
    grid->addLayout(fontRow, 2, 1, 1, 3);
}

void PlacementBoxes::show(const std::string& x, const std::string& y, const std::string& pitch,
                          const std::string& fontName, const std::string& fontSize,
                          const std::string& fontStyle, const std::string& colour) {
    ShowInBox(boxes_[X], x);
    ShowInBox(boxes_[Y], y);
    ShowInBox(boxes_[Pitch], pitch);
    font_->setText(FontSummary(fontName, fontSize, fontStyle));
    colour_->showColour(colour);
}

// The caption is right-aligned in the given column and the box goes one column to its right.
void AddBox(QGridLayout* grid, int row, int column, const QString& caption, QWidget* box) {
    grid->addWidget(new QLabel(caption), row, column, Qt::AlignRight);
    grid->addWidget(box, row, column + 1);
}

}  // namespace quorvel
