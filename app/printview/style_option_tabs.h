#pragma once

// The ribbon tabs of the style editor: 全体オプション＆一枚目位置設定 (the first page's boxes and
// the option check boxes) and 二枚目位置設定 (the later pages' boxes).

#include <QWidget>
#include <array>

#include "printview/style_editor_widgets.h"

class QCheckBox;
class QLineEdit;

namespace quorvel {

class PageOptionsTab : public QWidget {
    Q_OBJECT

  public:
    // The first page's tab carries the check boxes too.
    PageOptionsTab(print::StyleEditor& editor, print::PagePart part, QWidget* parent = nullptr);

    void refresh();

  private:
    print::StyleEditor& editor_;
    const print::PagePart part_;
    std::array<QLineEdit*, 5> boxes_{};
    std::array<QCheckBox*, 4> options_{};
};

}  // namespace quorvel
