#pragma once

// The style editor's picture tabs 画像(ロゴ・会社印) and 画像(印鑑): two picture slots each, with
// the picture, 編 集 and 削 除, the boxes X, Y, 幅 and 高さ, and the arrows.

#include <QWidget>
#include <array>
#include <functional>

#include "printview/style_editor_widgets.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;

namespace quorvel {

class PictureTab : public QWidget {
    Q_OBJECT

  public:
    // The file a slot's path names, found as the preview finds it (beside the style, in the
    // style folder); empty when there is none.
    using PictureLocator = std::function<QString(const std::string& path)>;

    // Shows slots `first` and first + 1.
    PictureTab(print::StyleEditor& editor, int first, PictureLocator locate,
               QWidget* parent = nullptr);

    void refresh();

  private:
    struct Slot {
        int number = 0;
        QLabel* picture = nullptr;
        QLabel* path = nullptr;
        QString shownFile;  // the picture's file last drawn into `picture`
        std::array<QLineEdit*, 4> boxes{};
        QCheckBox* previewOnly = nullptr;
    };

    QGroupBox* buildSlot(Slot& slot);
    void showPicture(Slot& slot);

    print::StyleEditor& editor_;
    PictureLocator locate_;
    std::array<Slot, 2> slots_;
};

}  // namespace quorvel
