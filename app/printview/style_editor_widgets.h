#pragma once

// Pieces the style editor's tabs share: the arrow buttons whose step follows Shift and Ctrl, the
// boxes that commit on Enter, the colour swatch, and the font and colour dialogs, which a test
// replaces with scripted choices.

#include <QColor>
#include <QLabel>
#include <QString>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "print/style_editor.h"

class QGridLayout;
class QLineEdit;
class QPushButton;

namespace quorvel {

// Colours as the style files keep them: the decimal number of 0x00BBGGRR.
QColor QColorFromStyle(print::Colour colour);
print::Colour StyleColourOf(const QColor& colour);
// The colour a box holds ("16711680", "clBlue", 青色, …), black for anything else.
QColor QColorFromBox(const std::string& text);

// What the font dialog shows and returns: the family as this machine knows it.
struct FontChoice {
    QString family;
    int size = 12;
    bool bold = false;
    bool italic = false;
    QColor colour = Qt::black;
};

// The boxes' font as the dialog starts with it: a Windows family shows as its stand-in here.
FontChoice FontChoiceOf(const std::string& fontName, const std::string& fontSize,
                        const std::string& fontStyle, const std::string& colour);
// The style words of a choice: empty, 太字, 斜体 or 太字斜体.
std::string FontStyleWord(const FontChoice& choice);

// The dialogs behind the 設定 buttons; nullopt when the user cancels.
struct EditorDialogs {
    std::function<std::optional<QColor>(const QColor& current, QWidget* parent)> colour;
    std::function<std::optional<FontChoice>(const FontChoice& current, QWidget* parent)> font;
};
// QColorDialog, and QFontDialog with a colour button beside it (the styles keep a text's colour
// with its font).
EditorDialogs QtEditorDialogs();

// Runs the font dialog over the boxes' font and hands the choice to `take`, its family by the
// Windows name it stands in for (see WindowsFamilyName). Nothing happens on Cancel.
using FontTaker = std::function<void(const std::string& fontName, int size,
                                     const std::string& style, print::Colour colour)>;
void ChooseFont(const EditorDialogs& dialogs, QWidget* parent, const std::string& fontName,
                const std::string& fontSize, const std::string& fontStyle,
                const std::string& colour, const FontTaker& take);

// An arrow button that remembers the modifiers held when it was pressed, by mouse or key.
class StepButton : public QToolButton {
    Q_OBJECT

  public:
    StepButton(const QString& arrow, print::Direction direction, QWidget* parent = nullptr);

  signals:
    void stepped(print::Direction direction, print::Step step);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    print::Direction direction_;
    Qt::KeyboardModifiers modifiers_;
};

// ← → ↑ ↓ in a row with the label that tells the steps. objectName prefixes the buttons'
// names ("<name>.left" …) so tests find them.
class ArrowPad : public QWidget {
    Q_OBJECT

  public:
    explicit ArrowPad(const QString& name, QWidget* parent = nullptr);
    StepButton* button(print::Direction direction) const;

  signals:
    void stepped(print::Direction direction, print::Step step);

  private:
    StepButton* buttons_[4] = {};
};

// Puts a model value into a box unless it holds it already, so the cursor of a box being typed
// in stays where it is.
void ShowInBox(QLineEdit* box, const std::string& value);

// A line edit named `name`, sized for a number; typing calls `typed` and Enter calls `entered`.
QLineEdit* EditorBox(const QString& name, int width,
                     const std::function<void(const std::string&)>& typed,
                     const std::function<void()>& entered);

// A label showing a colour, for the boxes whose colour is chosen through a dialog.
class ColourSwatch : public QLabel {
  public:
    explicit ColourSwatch(QWidget* parent = nullptr);
    void showColour(const std::string& text);
};

// The boxes X, Y and 文字間 and the font line (font, size and style, the colour, 設定) of a text
// or a position, in rows 0-2 of a grid. Object names: "<name>.X", ".Y", ".pitch", ".font",
// ".fontButton".
class PlacementBoxes {
  public:
    enum Box { X, Y, Pitch };
    // `typed` gets each box as it is typed; Enter in any of them calls `entered`.
    PlacementBoxes(QGridLayout* grid, const QString& name,
                   const std::function<void(Box, const std::string&)>& typed,
                   const std::function<void()>& entered);
    void show(const std::string& x, const std::string& y, const std::string& pitch,
              const std::string& fontName, const std::string& fontSize,
              const std::string& fontStyle, const std::string& colour);
    QPushButton* fontButton() const { return fontButton_; }

  private:
    QLineEdit* boxes_[3] = {};
    QLabel* font_ = nullptr;
    ColourSwatch* colour_ = nullptr;
    QPushButton* fontButton_ = nullptr;
};

// "ＭＳ 明朝 12 太字": the font boxes in one line.
QString FontSummary(const std::string& name, const std::string& size, const std::string& style);

// Adds "caption box" to row `row` of a grid, from column `column`.
void AddBox(QGridLayout* grid, int row, int column, const QString& caption, QWidget* box);

}  // namespace quorvel
