#pragma once

// The style editor's tab 積算データ印刷位置: the nine categories of cover, company and data
// positions, the items of the one chosen, the boxes of the item shown and the tax-comment button.

#include <QWidget>
#include <memory>
#include <optional>
#include <utility>

#include "printview/style_editor_widgets.h"

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quorvel {

class PositionTab : public QWidget {
    Q_OBJECT

  public:
    PositionTab(print::StyleEditor& editor, EditorDialogs& dialogs, QWidget* parent = nullptr);

    void refresh();

  private:
    void showCategory(int category);
    void chooseFont();

    print::StyleEditor& editor_;
    EditorDialogs& dialogs_;
    QListWidget* categories_ = nullptr;
    QListWidget* items_ = nullptr;
    QGroupBox* group_ = nullptr;
    std::unique_ptr<PlacementBoxes> placement_;
    QPushButton* taxComment_ = nullptr;
    // The item shown at the last refresh: a new one brings its category into view.
    std::optional<std::pair<print::PositionCategory, int>> lastShown_;
};

}  // namespace quorvel
