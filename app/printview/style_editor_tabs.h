#pragma once

// The style editor's tabs in the print window: 線関係, 文字, 積算データ印刷位置 and the two
// picture tabs on the right, 全体オプション＆一枚目位置設定 and 二枚目位置設定 on the ribbon. They
// show the editor's state and hand every action to it; the window redraws on its changes.

#include <QObject>
#include <functional>

#include "printview/style_editor_widgets.h"

class QTabWidget;

namespace quorvel {

class PageOptionsTab;
class PictureTab;
class PositionTab;
class ShapeTab;
class TextTab;

class StyleEditorTabs : public QObject {
    Q_OBJECT

  public:
    // Puts the tabs before the right-hand tabs there are (the print list stays last) and after
    // the ribbon's tabs. `locate` finds a picture's file for the picture boxes.
    StyleEditorTabs(print::StyleEditor& editor, QTabWidget* ribbon, QTabWidget* sideTabs,
                    std::function<QString(const std::string&)> locate, QObject* parent = nullptr);

    // Shows the editor's state in every tab.
    void refresh();
    // The 設定 buttons' dialogs; a test puts scripted ones here.
    EditorDialogs& dialogs() { return dialogs_; }

  private:
    EditorDialogs dialogs_;
    ShapeTab* shapes_ = nullptr;
    TextTab* texts_ = nullptr;
    PositionTab* positions_ = nullptr;
    PictureTab* logos_ = nullptr;
    PictureTab* seals_ = nullptr;
    PageOptionsTab* firstPage_ = nullptr;
    PageOptionsTab* laterPages_ = nullptr;
};

}  // namespace quorvel
