/*
 * Builds the style editor's seven tabs, all working on the one editor passed in, places them in
 * the window's tab widgets and fills them once from the editor's state.
 */
#include "printview/style_editor_tabs.h"

#include <QTabWidget>

#include "printview/style_list_tabs.h"
#include "printview/style_option_tabs.h"
#include "printview/style_picture_tab.h"
#include "printview/style_position_tab.h"

namespace quorvel {

StyleEditorTabs::StyleEditorTabs(print::StyleEditor& editor, QTabWidget* ribbon,
                                 QTabWidget* sideTabs,
                                 std::function<QString(const std::string&)> locate, QObject* parent)
    : QObject(parent), dialogs_(QtEditorDialogs()) {
    // Made without a parent; each is adopted as a child by the tab widget it is inserted into.
    shapes_ = new ShapeTab(editor, dialogs_);
    texts_ = new TextTab(editor, dialogs_);
    positions_ = new PositionTab(editor, dialogs_);
    logos_ = new PictureTab(editor, 1, locate);
    seals_ = new PictureTab(editor, 3, locate);
    // Inserting from position 0 puts these five ahead of the tabs sideTabs already holds, so the
    // print list stays last.
    int at = 0;
    sideTabs->insertTab(at++, shapes_, QStringLiteral("線関係"));
    sideTabs->insertTab(at++, texts_, QStringLiteral("文字"));
    sideTabs->insertTab(at++, positions_, QStringLiteral("積算データ印刷位置"));
    sideTabs->insertTab(at++, logos_, QStringLiteral("画像(ロゴ・会社印)"));
    sideTabs->insertTab(at++, seals_, QStringLiteral("画像(印鑑)"));
    sideTabs->setCurrentIndex(0);

    firstPage_ = new PageOptionsTab(editor, print::PagePart::First);
    laterPages_ = new PageOptionsTab(editor, print::PagePart::Later);
    ribbon->addTab(firstPage_, QStringLiteral("全体オプション＆一枚目位置設定"));
    ribbon->addTab(laterPages_, QStringLiteral("二枚目位置設定"));
    // Runs only after all seven tabs exist, since refresh reaches each of them.
    refresh();
}

void StyleEditorTabs::refresh() {
    shapes_->refresh();
    texts_->refresh();
    positions_->refresh();
    logos_->refresh();
    seals_->refresh();
    firstPage_->refresh();
    laterPages_->refresh();
}

}  // namespace quorvel
