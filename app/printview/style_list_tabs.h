#pragma once

// The style editor's tabs 線関係 and 文字: a list of the style's shapes or texts with the marker
// row between the first page's and the later pages' rows, the arrows and buttons under it, and
// the boxes of the row shown. They show the editor's state and hand every action to it.

#include <QWidget>
#include <memory>

#include "printview/style_editor_widgets.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableWidget;
class QVBoxLayout;

namespace quorvel {

class StyleListTab : public QWidget {
    Q_OBJECT

  public:
    // `name` prefixes the widgets' object names: "<name>List", "<name>ListArrows", "<name>Add" …
    StyleListTab(print::StyleEditor& editor, print::EditorList list, const QString& name,
                 QWidget* parent = nullptr);

    // Shows the editor's rows, selection and boxes.
    void refresh();
    QTableWidget* grid() const { return grid_; }

  protected:
    virtual void refreshBoxes() = 0;
    // The boxes' group goes under the list.
    void addBoxes(QWidget* boxes);

    print::StyleEditor& editor_;
    const print::EditorList list_;

  private:
    void refreshGrid();
    void takeSelection();

    QTableWidget* grid_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    int scrolledTo_ = -1;  // the first selected row the list last scrolled to
};

class ShapeTab : public StyleListTab {
    Q_OBJECT

  public:
    ShapeTab(print::StyleEditor& editor, EditorDialogs& dialogs, QWidget* parent = nullptr);

  protected:
    void refreshBoxes() override;

  private:
    void chooseColour();

    EditorDialogs& dialogs_;
    QGroupBox* group_ = nullptr;
    QButtonGroup* kind_ = nullptr;
    QLineEdit* points_[4] = {};
    QSpinBox* width_ = nullptr;
    QComboBox* pen_ = nullptr;
    ColourSwatch* colour_ = nullptr;
    QComboBox* fill_ = nullptr;
    QCheckBox* previewOnly_ = nullptr;
};

class TextTab : public StyleListTab {
    Q_OBJECT

  public:
    TextTab(print::StyleEditor& editor, EditorDialogs& dialogs, QWidget* parent = nullptr);

  protected:
    void refreshBoxes() override;

  private:
    void chooseFont();

    EditorDialogs& dialogs_;
    QGroupBox* group_ = nullptr;
    std::unique_ptr<PlacementBoxes> placement_;
    QLineEdit* text_ = nullptr;
    QCheckBox* notPrinted_ = nullptr;
};

// Shows `value` in a combo box, adding it when the box does not offer it (a name a file holds).
void ShowInCombo(QComboBox* combo, const std::string& value);

}  // namespace quorvel
