// The style editor's tabs in the print window: an edit on each tab redraws the page shown and
// makes the close ask; the lists, the arrows' steps, the dialogs' choices and the save flows go
// through the editor.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <functional>

#include "handed_over.h"
#include "printview/preview_window.h"
#include "printview/style_editor_tabs.h"
#include "printview/style_editor_widgets.h"
#include "qt/japanese_fonts.h"

namespace quorvel {
namespace {

// The print window on the handed-over site, shown, with scripted answers and dialogs.
struct EditorWindow {
    // A handed-over site in its own folders; site.work is where these tests write style copies and
    // pictures.
    HandedOver site;
    ScriptedUser user;
    // Built from the two members above, which exist first because members are initialised in
    // declaration order; moving this line above site or user would hand the window unbuilt
    // objects.
    PreviewWindow window{site.argument(), kProgram, &user};

    EditorWindow() {
        // A fixed size gives every tab and list the same layout, and the wait makes the window
        // exposed before any click is sent.
        window.resize(1366, 740);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    template <typename T>
    T* find(const QString& name) {
        T* found = window.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Searches both the side tabs and the ribbon and makes current each tab whose caption matches;
    // an unknown caption changes nothing and does not fail.
    void showTab(const QString& caption) {
        for (QTabWidget* tabs : {window.sideTabs(), window.ribbon()}) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->tabText(i) == caption) tabs->setCurrentIndex(i);
            }
        }
    }
    // Scrolls first because a row out of view has a visual rectangle outside the viewport, where
    // the click would miss; column 1 is used because column 0 can be hidden.
    void clickRow(QTableWidget* grid, int row) {
        grid->scrollToItem(grid->item(row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualItemRect(grid->item(row, 1)).center());
    }
    // Replaces the whole text and commits it with Return; without selectAll the typed text would
    // be added to the old value.
    void type(const QString& name, const QString& text) {
        QLineEdit* box = find<QLineEdit>(name);
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Clicks the button's centre with the given modifiers, so an arrow button sees Ctrl or Shift.
    void click(const QString& name, Qt::KeyboardModifiers modifiers = {}) {
        QAbstractButton* button = find<QAbstractButton>(name);
        QTest::mouseClick(button, Qt::LeftButton, modifiers, button->rect().center());
    }
    QString text(const QString& name) { return find<QLineEdit>(name)->text(); }
};

// Reads a cell's text; the row and column must hold an item.
QString Cell(QTableWidget* grid, int row, int column) {
    return grid->item(row, column)->text();
}

// Returns the first row whose column 0 text starts with the prefix, so "rect;" finds the first
// rectangle line; on no match it records a failure and returns row 0 so the test can go on.
int RowOf(QTableWidget* grid, const QString& firstCellStart) {
    for (int row = 0; row < grid->rowCount(); ++row) {
        if (Cell(grid, row, 0).startsWith(firstCellStart)) return row;
    }
    ADD_FAILURE() << "no row starts with " << firstCellStart.toStdString();
    return 0;
}

// A small picture for the picture slots.
fs::path WritePicture(const fs::path& folder) {
    // A 40 by 20 solid red PNG in the given folder; a failed save fails the test.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    const fs::path file = folder / "logo.png";
    EXPECT_TRUE(image.save(QString::fromStdString(PathText(file))));
    return file;
}

// Each case builds a fresh window and site, so an edit in one case never shows in another.
TEST(StyleEditorTabs, AnEditOnEveryTabRedrawsThePageShownAndMakesTheCloseAsk) {
    struct Case {
        const char* tab;
        std::function<void(EditorWindow&)> edit;
        // What the tab shows after the edit.
        std::function<void(EditorWindow&)> check;
        bool laterPage = false;  // the edit shows on the later pages only
        bool shows = true;       // false: the page does not print what was edited
    };
    const std::vector<Case> cases = {
        {"線関係",
         [](EditorWindow& w) {
             auto* grid = w.find<QTableWidget>("shapeList");
             w.clickRow(grid, RowOf(grid, "rect;"));
             // Typing 60 into X1 moves the first corner, which the corners column then shows as
             // (60;…).
             w.type("shape.X1", "60");
         },
         [](EditorWindow& w) {
             auto* grid = w.find<QTableWidget>("shapeList");
             EXPECT_TRUE(Cell(grid, grid->currentRow(), 2).startsWith("(60;")) << "corners";
         }},
        {"線関係",
         [](EditorWindow& w) {
             auto* grid = w.find<QTableWidget>("shapeList");
             w.clickRow(grid, RowOf(grid, "rect;"));
             w.click("shapeBoxArrows.down", Qt::ControlModifier);
         },
         [](EditorWindow& w) {
             // Ctrl: 10 mm, both points; the factory style's first rectangle is at Y 55 to 67.
             EXPECT_EQ(w.text("shape.Y1"), "65");
             // Both bounds move by the same step, so the rectangle keeps its 12 mm height.
             EXPECT_EQ(w.text("shape.Y2"), "77");
         }},
        {"文字",
         [](EditorWindow& w) {
             auto* grid = w.find<QTableWidget>("textList");
             // Row 0 is the first text entry, and its text box is then replaced one character at a
             // time.
             w.clickRow(grid, 0);
             QLineEdit* box = w.find<QLineEdit>("text.text");
             box->selectAll();
             // Typed as a person types, one character at a time; each commits.
             for (const QChar c : QStringLiteral("御請求書"))
                 QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), {});
         },
         [](EditorWindow& w) {
             // Column 1 shows the whole new text after the four one-character commits.
             EXPECT_EQ(Cell(w.find<QTableWidget>("textList"), 0, 1), "御請求書");
         }},
        {"積算データ印刷位置",
         [](EditorWindow& w) {
             auto* items = w.find<QListWidget>("positionItems");
             // Item 3 of the position list is the one the group title below names as the year.
             QTest::mouseClick(items->viewport(), Qt::LeftButton, {},
                               items->visualItemRect(items->item(3)).center());
             w.click("positionArrows.right", Qt::ShiftModifier);
         },
         [](EditorWindow& w) {
             EXPECT_EQ(w.find<QGroupBox>("positionGroup")->title(), "[年]の位置・フォント設定");
             EXPECT_TRUE(w.text("position.X").endsWith(".1")) << "Shift: 0.1 mm";
         }},
        {"積算データ印刷位置",
         [](EditorWindow& w) {
             // The prompt's answer is queued before the button opens the prompt; the answer
             // becomes the button's caption and brings up the tax comment's position settings.
             w.user.queuePrompt("消費税別途");
             w.click("taxComment");
         },
         [](EditorWindow& w) {
             ASSERT_EQ(w.user.promptsShown().size(), 1u);
             EXPECT_EQ(w.user.promptsShown()[0].caption, "消費税のコメント設定");
             EXPECT_EQ(w.find<QPushButton>("taxComment")->text(), "消費税別途");
             EXPECT_EQ(w.find<QGroupBox>("positionGroup")->title(),
                       "[消費税コメント]の位置・フォント設定");
         },
         false, false},  // the sample's total holds the tax, so the comment does not print
        {"画像(ロゴ・会社印)",
         [](EditorWindow& w) {
             // The picture is written into the site's work folder, and its path is queued as the
             // file dialog's answer.
             w.user.queueFile(PathText(WritePicture(w.site.work)));
             w.click("picture1.edit");
         },
         [](EditorWindow& w) {
             ASSERT_EQ(w.user.filesShown().size(), 1u);
             // Three description|pattern pairs; the JPEG pair accepts both .jpeg and .jpg.
             EXPECT_EQ(w.user.filesShown()[0].filter,
                       "ﾋﾞｯﾄﾏｯﾌﾟ (*.bmp)|*.bmp|PNG (*.png)|*.png|Jpeg(*.jpg)|*.jpeg;*.jpg");
             EXPECT_EQ(w.text("picture1.X"), "10");
             EXPECT_FALSE(w.find<QLabel>("picture1.picture")->pixmap().isNull());
         }},
        {"全体オプション＆一枚目位置設定", [](EditorWindow& w) { w.click("option.noCommas"); },
         [](EditorWindow& w) { EXPECT_TRUE(w.find<QCheckBox>("option.noCommas")->isChecked()); }},
        {"全体オプション＆一枚目位置設定",
         [](EditorWindow& w) { w.click("firstPage.arrows.right", Qt::ControlModifier); },
         [](EditorWindow& w) { EXPECT_EQ(w.text("firstPage.offsetX"), "10"); }},
        {"二枚目位置設定", [](EditorWindow& w) { w.type("laterPages.offsetY", "15"); },
         [](EditorWindow& w) { EXPECT_EQ(w.text("laterPages.offsetY"), "15"); }, true},
    };
    // For each case: show the tab, page forward if needed, keep the page label and preview, then
    // edit and check. Finally it requires the same page redrawn, the editor modified and no error
    // message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        EditorWindow w;
        w.showTab(QString::fromUtf8(c.tab));
        // PageDown shows the second page, where the later-page settings take effect.
        if (c.laterPage) QTest::keyClick(&w.window, Qt::Key_PageDown);
        const QString page = w.window.findChild<QLabel*>("pageStatus")->text();
        // Taken before the edit so that a redraw that changes pixels makes the images differ;
        // cases with shows false skip this comparison.
        const QImage before = w.window.previewImage();
        c.edit(w);
        c.check(w);
        if (c.shows) EXPECT_NE(w.window.previewImage(), before);
        // The same page, drawn again.
        EXPECT_EQ(w.window.findChild<QLabel*>("pageStatus")->text(), page);
        EXPECT_TRUE(w.window.editor()->modified());
        EXPECT_EQ(w.user.lastMessage(), "");  // drawn without an error

        // The first close is cancelled, so the save question appears and the window stays; the
        // second answers No and closes it without saving.
        w.user.queueAnswer(Answer::Cancel);
        w.window.close();
        EXPECT_EQ(w.user.lastMessage(), "編集中のスタイルデータを保存しますか?");
        EXPECT_TRUE(w.window.isVisible());
        w.user.queueAnswer(Answer::No);
        w.window.close();
        EXPECT_FALSE(w.window.isVisible());
    }
}

TEST(StyleEditorTabs, ListsShowTheMarkerAndForwardClicksArrowsAndTheirMenu) {
    EditorWindow w;
    w.showTab("線関係");
    auto* grid = w.find<QTableWidget>("shapeList");
    // Column 0 holds the stored line and is hidden; columns 1 and 2 show its kind and its
    // coordinates or caption.
    EXPECT_TRUE(grid->isColumnHidden(0));
    // The sub row separates the first-page rows from the later-page rows, and its caption cell is
    // coloured.
    const int marker = RowOf(grid, "sub");
    EXPECT_EQ(Cell(grid, marker, 1), "sub");
    EXPECT_EQ(Cell(grid, marker, 2), "ここから2枚目の設定");
    // 7099731 is 0x6C5553: blue 0x6C, green 0x55, red 0x53.
    EXPECT_EQ(grid->item(marker, 2)->background().color(), QColor(0x53, 0x55, 0x6C));
    EXPECT_EQ(grid->item(marker, 2)->foreground().color(), QColor(Qt::white));

    // 追　加: an empty row, which becomes the default line at once.
    w.click("shapeAdd");
    // The editor's selection for the shape list; its first row is the one just added.
    const int empty = w.window.editor()->selection(print::EditorList::Shapes)->first;
    EXPECT_EQ(Cell(grid, empty, 1), "line");
    EXPECT_EQ(Cell(grid, empty, 2), "(10;30)-(110;30)");
    EXPECT_EQ(w.text("shape.X1"), "10");

    // The list's arrows move the selected rows, Shift by 0.1 mm and untruncated.
    w.click("shapeListArrows.right", Qt::ShiftModifier);
    w.click("shapeListArrows.down", Qt::ShiftModifier | Qt::ControlModifier);
    // Ctrl did not make the down step 10 here, so Shift's 0.1 step wins when both are held: 10 +
    // 0.1 = 10.1 and 30 + 0.1 = 30.1.
    EXPECT_EQ(Cell(grid, empty, 2), "(10.1;30.1)-(110.1;30.1)");

    // コピー and ペースト of the context menu; the pasted row goes before the selection.
    const int rows = grid->rowCount();
    // The grid's actions form its context menu, copy then paste; triggering them directly skips
    // the right click.
    const QList<QAction*> menu = grid->actions();
    ASSERT_EQ(menu.size(), 2);
    EXPECT_EQ(menu[0]->text(), "コピー");
    EXPECT_EQ(menu[1]->text(), "ペースト");
    menu[0]->trigger();
    menu[1]->trigger();
    EXPECT_EQ(grid->rowCount(), rows + 1);
    // The pasted row goes in at the selected row and pushes the original one row down, and both
    // hold the same points.
    EXPECT_EQ(Cell(grid, empty, 2), "(10.1;30.1)-(110.1;30.1)");
    EXPECT_EQ(Cell(grid, empty + 1, 2), "(10.1;30.1)-(110.1;30.1)");

    // A deletion across the marker deletes nothing.
    w.clickRow(grid, marker - 1);
    // The Shift-click extends the selection from the row above the marker to the row below it, so
    // it spans both pages.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      grid->visualItemRect(grid->item(marker + 1, 1)).center());
    w.click("shapeDelete");
    // The deletion is refused with a message, the row count is unchanged, and the marker stays in
    // its row.
    EXPECT_EQ(w.user.lastMessage(), "ページをまたいでの複数削除はできません。");
    EXPECT_EQ(grid->rowCount(), rows + 1);
    EXPECT_EQ(Cell(grid, marker, 0), "sub");
}

TEST(StyleEditorTabs, ColoursAndFontsFromTheDialogsAreStoredAsTheStylesKeepThem) {
    EditorWindow w;
    std::optional<FontChoice> offered;
    // The colour and font dialogs are replaced by functions with fixed results; an empty optional
    // means Cancel.
    w.window.editorTabs()->dialogs().colour = [](const QColor&, QWidget*) {
        return std::optional<QColor>(QColor(0x12, 0x34, 0x56));
    };
    // Keeps the choice offered so its size can be matched against the stored line.
    w.window.editorTabs()->dialogs().font = [&](const FontChoice& current, QWidget*) {
        offered = current;
        FontChoice chosen{"IPAGothic", 14, true, false, QColor(Qt::red)};
        return std::optional<FontChoice>(chosen);
    };

    w.showTab("線関係");
    auto* shapes = w.find<QTableWidget>("shapeList");
    w.clickRow(shapes, RowOf(shapes, "line;"));
    // Red 0x12, green 0x34 and blue 0x56 are stored as one decimal with blue highest: 0x56×65536 +
    // 0x34×256 + 0x12 = 5649426.
    w.click("shape.colour");
    // Decimal BGR: 0x563412.
    EXPECT_TRUE(Cell(shapes, shapes->currentRow(), 0).contains(";5649426;"))
        << Cell(shapes, shapes->currentRow(), 0).toStdString();

    w.showTab("文字");
    auto* texts = w.find<QTableWidget>("textList");
    w.clickRow(texts, 0);
    // The line as it was before the dialog, used to check that the offered size is the stored one.
    const QString line = Cell(texts, 0, 0);
    w.click("text.fontButton");
    ASSERT_TRUE(offered.has_value());
    EXPECT_TRUE(line.contains(QStringLiteral(";%1;").arg(offered->size))) << line.toStdString();
    const QString stored = Cell(texts, 0, 0);
    // The family name check runs only where IPAGothic is installed; the colour and label checks
    // hold either way.
    if (IsFontFamilyInstalled("IPAGothic")) {
        // Stored by the Windows name it stands in for, so the style reads the same on Windows.
        EXPECT_TRUE(stored.contains(QStringLiteral(";ＭＳ ゴシック;14;太字;")))
            << stored.toStdString();
    }
    // Red in the same blue-high form is 0×65536 + 0×256 + 255 = 255.
    EXPECT_TRUE(stored.contains(";255;")) << stored.toStdString();  // red
    // Only the end of the label, the size and the bold word, is checked, not the family.
    EXPECT_TRUE(w.find<QLabel>("text.font")->text().endsWith(" 14 太字"));

    // Cancel in a dialog leaves every value as it was.
    w.window.editorTabs()->dialogs().font = [](const FontChoice&, QWidget*) {
        return std::optional<FontChoice>();
    };
    w.click("text.fontButton");
    // The cell still equals the stored line, so the cancelled font dialog wrote nothing.
    EXPECT_EQ(Cell(texts, 0, 0), stored);
}

TEST(StyleEditorTabs, SaveAsAndNewStyleGoThroughTheEditorAndShowTheStyleInUse) {
    EditorWindow w;
    w.showTab("全体オプション＆一枚目位置設定");
    // An edit makes the style modified, so the save-as below clears a real change.
    w.click("option.noTaxRows");
    ASSERT_TRUE(w.window.editor()->modified());

    const fs::path copy = w.site.work / "style" / "copy.sle";
    w.user.queueFile(PathText(copy));
    // Ctrl+R opens the save-as file dialog, which takes the queued path.
    QTest::keySequence(&w.window, QKeySequence(Qt::CTRL | Qt::Key_R));
    ASSERT_EQ(w.user.filesShown().size(), 1u);
    EXPECT_EQ(w.user.filesShown()[0].filter, "Quorvelスタイルデ－タ|*.sle");
    EXPECT_EQ(w.user.lastMessage(), "保存しました\r\n" + PathText(copy));
    EXPECT_FALSE(w.window.editor()->modified());
    EXPECT_EQ(w.window.statusBar()->findChildren<QLabel*>().at(0)->text(), "copy.sle");
    // The handed-over style is still byte-equal to the factory style, so save-as wrote only the
    // copy.
    EXPECT_EQ(*ReadFileBytes(w.site.style), *ReadFileBytes(kFactoryStyle));

    // 新規スタイル作成 after another edit asks first; No drops the edit.
    fs::copy_file(kProgram / "style" / "newstyle.nsl", w.site.work / "style" / "newstyle.nsl");
    w.click("option.noTaxRows");
    w.user.queueAnswer(Answer::No);
    // Triggers each action captioned 新規スタイル作成; the queued No answers its save question.
    for (QAction* action : w.window.findChildren<QAction*>()) {
        if (action->text() == "新規スタイル作成") action->trigger();
    }
    EXPECT_EQ(w.user.lastMessage(), "編集中のスタイルデ－タを保存しますか");
    // After No the template is loaded: the status shows its name, nothing is modified, and the
    // edited option is off again.
    EXPECT_EQ(w.window.statusBar()->findChildren<QLabel*>().at(0)->text(), "newstyle.nsl");
    EXPECT_FALSE(w.window.editor()->modified());
    EXPECT_FALSE(w.find<QCheckBox>("option.noTaxRows")->isChecked());
    EXPECT_TRUE(w.user.allAnswersUsed());
}

}  // namespace
}  // namespace quorvel
