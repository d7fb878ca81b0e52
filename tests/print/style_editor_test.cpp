/*
 * Drives a StyleEditor through a scripted user over a real style file written into a temporary
 * work folder. It checks the lines the editor rebuilds, the cells of its shape and text lists, its
 * boxes and its modified flag. EditorSite builds the pieces in the order they depend on each
 * other: files on disk, a PrintSession from an argument string, a PrintPreview over the session,
 * then the editor over the preview. The preview must load the style before loadIntoEditor copies
 * it. Answers to messages, prompts and file dialogs are queued on ScriptedUser before the call
 * that asks, and change notifications collect in EditorSite::changes.
 */
#include "print/style_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/files.h"
#include "print/print_hand_off.h"
#include "print/print_preview.h"
#include "print/style_file.h"
#include "settings/current_settings.h"
#include "support/temp_folder.h"
#include "support/test_environment.h"

namespace quorvel::print {
namespace {

namespace fs = std::filesystem;
using quorvel::testing::TempFolder;
using Lines = std::vector<std::string>;

// Data positions as a style in the editor's order holds them.
Lines DataSection() {
    // Builds a [data] section of kDataPositionCount lines.
    Lines lines{"[data]"};
    for (int index = 0; index < kDataPositionCount; ++index) {
        // The caption index folds the position first modulo 20, then modulo 17: for example 23 %
        // 20 = 3, giving caption 3, and 37 % 20 = 17, 17 % 17 = 0. Only position 0 gets 10 as its
        // first number. Positions 3 and 23 hold an empty value and 7 in the reserved field, which
        // the reserved-field cases of the position test rely on.
        lines.push_back(
            std::string(kDataColumnCaptions[static_cast<std::size_t>(index % 20 % 17)]) + ";" +
            (index == 0 ? "10" : "0") + ";ＭＳ 明朝;10;;0;" +
            (index == 3    ? ""
             : index == 23 ? "7"
                           : "0") +
            ";0;0;");
    }
    return lines;
}

// Every kind of line, each where the editor writes it.
Lines EditorOrderStyle() {
    // The lines are in the order the editor writes them, so rebuild() after an unchanged load must
    // give this list back exactly. [sub] separates the first page's elements from the later pages'
    // ones, and the later header is shorter than the first.
    Lines lines{
        "header;30;10;2;0;0;1;0;9;0;0;",
        "image1;10;12;/styles/logo.png;0;40;0;",
        "line;10;30;110;30;1;実線;16711680;0;",
        "rect;15;55;115;67;4;実線;12607519;0;",
        "fillrect;15;8;195;9;塗り潰し;12607519;1;0;",
        "char;20;20;ＭＳ 明朝;12;;0;0;8388608;御見積書;0;",
        "data1;8;60;5;ＭＳ 明朝;10;;0;0;0;;",
        "data1;16;10;50;ＭＳ 明朝;12;;0;0;0;消費税は別途;",
        "data2;1;100;40;ＭＳ 明朝;9;;0;0;0;;0;",
        "image2;150;30;/styles/seal.png;0;20;20;",
        "[sub];0;0",
        "header;20;10;3;0;0;1;0",
        "line;10;15;200;15;1;点線;0;1;",
        "char;10;5;ＭＳ 明朝;10;;0;0;0;二枚目;0;",
        "data2;13;10;280;ＭＳ 明朝;9;;0;0;0;;0;",
    };
    // The data section goes last, after every page element.
    for (const std::string& line : DataSection())
        lines.push_back(line);
    return lines;
}

// A print window's document over a style file in a scratch work folder, and its editor.
struct EditorSite {
    // Declared first, so it is built before and destroyed after every path and object that lives
    // inside it.
    TempFolder temp;
    // Members initialise in declaration order, which lets work and styleFile be derived from temp
    // here.
    fs::path work = temp / "work";
    fs::path styleFile = work / "style" / "mine.sle";
    testing::ScopedWorkFolder own{work};
    // session, preview and editor are held by pointer because they are built in the constructor
    // body, after their files exist. editor is declared last, so it is destroyed first, before the
    // preview and session it refers to.
    std::unique_ptr<PrintSession> session;
    std::unique_ptr<PrintPreview> preview;
    ScriptedUser user;
    CurrentSettings settings;
    std::unique_ptr<StyleEditor> editor;
    // Every EditorChange reported, in order; tests read back() for the latest one.
    std::vector<EditorChange> changes;

    // Defaults to the editor-order style, so most tests start from lines that rebuild unchanged.
    explicit EditorSite(const Lines& style = EditorOrderStyle()) {
        fs::create_directories(work / "conf");
        fs::create_directories(work / "printdata");
        fs::create_directories(styleFile.parent_path());
        WriteTextLines(styleFile, style);
        // The session argument is a semicolon-separated list of quoted fields: the work folder
        // twice, the style file, then a version string.
        const std::string argument = "△;\"" + PathText(work) + "\";\"" + PathText(work) + "\";\"" +
                                     PathText(styleFile) + "\";\"Release Version 7\";";
        session = std::make_unique<PrintSession>(argument, temp / "program");
        preview = std::make_unique<PrintPreview>(*session);
        (void)settings.set("[TITLE1]", "現場");
        (void)settings.set("[TITLE2]", "工事名");
        // The titles set just above reappear among the cover position items.
        editor = std::make_unique<StyleEditor>(*preview, user, settings, temp / "program",
                                               "Quorvel-見積書印刷");
        // Registered before loading, so any change reported during the load is recorded too.
        editor->setChangeHandler([this](EditorChange change) { changes.push_back(change); });
        // The preview loads the style first; loadIntoEditor then fills the editor's lists and
        // boxes from it.
        EXPECT_TRUE(preview->loadStyle());
        editor->loadIntoEditor();
    }

    // The first cell of a row holds the row's full style line.
    std::string line(EditorList list, int row) const { return editor->cells(list, row)[0]; }
    // The rebuilt lines that are not in the loaded file, and the loaded ones that are gone.
    Lines added() const {
        Lines result;
        // Compares against the file on disk, not against the editor. A line that is only moved, or
        // that matches any loaded line, is not reported.
        const Lines before = *ReadTextLines(styleFile);
        for (const std::string& line : editor->rebuild()) {
            if (std::find(before.begin(), before.end(), line) == before.end())
                result.push_back(line);
        }
        return result;
    }
};

TEST(StyleEditor, LoadThenRebuildGivesTheFileUnchanged) {
    // The new-style template and every .sle in the factory folder must survive a load and a
    // rebuild line for line.
    std::vector<fs::path> styles{QUORVEL_FACTORY_STYLES "/newstyle.nsl"};
    for (const auto& entry : fs::directory_iterator(QUORVEL_FACTORY_STYLES)) {
        if (entry.path().extension() == ".sle") styles.push_back(entry.path());
    }
    // Keeps an empty or wrong factory folder from letting the loop pass with nothing checked.
    ASSERT_GE(styles.size(), 3U);
    for (const fs::path& style : styles) {
        SCOPED_TRACE(PathText(style.filename()));
        EditorSite site(*ReadTextLines(style));
        EXPECT_EQ(site.editor->rebuild(), *ReadTextLines(style));
        // Neither the editor nor the preview counts a load as a modification.
        EXPECT_FALSE(site.editor->modified());
        EXPECT_FALSE(site.preview->styleModified());
    }
    EditorSite site;
    EXPECT_EQ(site.editor->rebuild(), EditorOrderStyle());
    // Saved without a change, the file is the same, byte for byte.
    const std::optional<std::string> before = ReadFileBytes(site.styleFile);
    // The save ends with a message, and the default OK answers it without a queued reply.
    site.user.setDefaultAnswer(Answer::Ok);
    ASSERT_TRUE(site.editor->save());
    // Comparing raw bytes also covers line endings and encoding, which a comparison of text lines
    // would not.
    EXPECT_EQ(ReadFileBytes(site.styleFile), before);
    EXPECT_EQ(site.user.lastMessage(), "保存しました\r\n" + PathText(site.styleFile));
}

TEST(StyleEditor, LoadFillsListsSlotsAndBoxes) {
    // An older layout: title lines, an unnumbered image, an empty pen field, and no header after
    // [sub].
    EditorSite site({
        "header;30;10;2;1.5;2;0;1;9;1;1;",
        "title;3;10;5;ＭＳ 明朝;10;;0;0;0;旧見出し;0;",
        "title;17;10;9;ＭＳ 明朝;10;;0;0;0;消える;0;",
        "image;5;6;/styles/a.bmp;1;0;0;",
        "line;1;2;3;4;1;;0;0;",
        "data1;16;10;50;ＭＳ 明朝;12;;0;0;0;税抜です;",
        "[sub];0;0",
        "rect;5;6;7;8;2;破線;255;0;",
        "[data]",
    });
    StyleEditor& editor = *site.editor;
    // Shape cells are the full line, its kind, and its two points.
    EXPECT_EQ(editor.cells(EditorList::Shapes, 0),
              (Lines{"line;1;2;3;4;1;;0;0;", "line", "(1;2)-(3;4)"}));
    // The [sub] line appears in both lists as a marker row.
    EXPECT_EQ(editor.cells(EditorList::Shapes, 1), (Lines{"sub", "sub", "ここから2枚目の設定"}));
    EXPECT_EQ(editor.cells(EditorList::Shapes, 2)[2], "(5;6)-(7;8)");
    // The title with code 3 becomes a char line at 10;5, and the one with code 17 is not in the
    // list.
    EXPECT_EQ(editor.cells(EditorList::Texts, 0),
              (Lines{"char;10;5;ＭＳ 明朝;10;;0;0;0;旧見出し;0;", "旧見出し"}));
    EXPECT_EQ(editor.cells(EditorList::Texts, 1), (Lines{"sub", "ここから2枚目の設定"}));
    // Row 2 is empty because the lists are padded up to kInitialListRows.
    EXPECT_TRUE(editor.row(EditorList::Texts, 2).isEmpty());
    EXPECT_EQ(editor.rowCount(EditorList::Shapes), kInitialListRows);
    // The unnumbered image becomes picture 1, and its first flag shows as previewOnly.
    EXPECT_EQ(editor.picture(1).path, "/styles/a.bmp");
    EXPECT_EQ(editor.picture(1).x, "5");
    EXPECT_TRUE(editor.picture(1).previewOnly);
    // The tax comment comes from the data1 line with code 16.
    EXPECT_EQ(editor.taxComment(), "税抜です");
    EXPECT_TRUE(editor.option(PageOption::NoTaxRows));
    EXPECT_TRUE(editor.option(PageOption::NoThousandsSeparators));
    EXPECT_FALSE(editor.option(PageOption::SeparateNameAndSpecification));
    // Without their own header the later pages take the first page's values.
    const PageBoxes expected{"30", "10", "2", "1.5", "2"};
    for (PagePart part : {PagePart::First, PagePart::Later}) {
        const PageBoxes& boxes = editor.pageBoxes(part);
        EXPECT_EQ((Lines{boxes.firstRowY, boxes.rowPitch, boxes.rowsPerPage, boxes.offsetX,
                         boxes.offsetY}),
                  (Lines{expected.firstRowY, expected.rowPitch, expected.rowsPerPage,
                         expected.offsetX, expected.offsetY}));
    }
    // The rebuild writes the header back unchanged, numbers the image as image1, and adds a short
    // later-page header copied from the first page.
    const Lines rebuilt = editor.rebuild();
    EXPECT_EQ(rebuilt[0], "header;30;10;2;1.5;2;0;1;9;1;1;");
    EXPECT_EQ(rebuilt[1], "image1;5;6;/styles/a.bmp;1;0;0;");
    EXPECT_NE(std::find(rebuilt.begin(), rebuilt.end(), "header;30;10;2;1.5;2;0;1"), rebuilt.end());
    // The conversions made while loading do not count as edits.
    EXPECT_FALSE(editor.modified());

    // A rectangle shows its stored pen and colour; a stored empty pen shows 実線.
    editor.clickRow(EditorList::Shapes, 2);
    // Clicking a row fills the shape boxes from its line: rect shows as 四角形 with fill 枠.
    EXPECT_EQ(editor.shapeBoxes().kind, "四角形");
    EXPECT_EQ(editor.shapeBoxes().penStyle, "破線");
    EXPECT_EQ(editor.shapeBoxes().colour, "255");
    EXPECT_EQ(editor.shapeBoxes().fill, "枠");
    // Clicking only shows a row; it commits nothing.
    editor.clickRow(EditorList::Shapes, 0);
    EXPECT_EQ(editor.shapeBoxes().penStyle, "実線");
    EXPECT_FALSE(editor.modified());
}

TEST(StyleEditor, EmptyRowsBecomeTheDefaultElementsAtOnce) {
    struct Case {
        EditorList list;
        std::string line;
    };
    const std::vector<Case> cases{
        {EditorList::Shapes, "line;10;30;110;30;1;実線;16711680;0;"},
        {EditorList::Texts, "char;20;20;ＭＳ 明朝;12;;0;0;8388608;新規文字列;0;"},
    };
    for (const Case& c : cases) {
        EditorSite site;
        // rowCount before any growth; rows 10 and 11 are unused in the default style.
        const int end = site.editor->rowCount(c.list);
        // Clicking an empty row fills it at once with the list's default element and marks the
        // editor modified.
        site.editor->clickRow(c.list, 10);
        EXPECT_EQ(site.line(c.list, 10), c.line);
        EXPECT_TRUE(site.editor->modified());
        EXPECT_EQ(site.changes.back(), EditorChange::Edited);
        // 追　加 takes the row after the last one in use, and grows the list when it is full.
        site.editor->addRow(c.list);
        EXPECT_EQ(site.line(c.list, 11), c.line);
        EXPECT_EQ(site.editor->rowCount(c.list), end);
        // With the last row selected, the next add falls outside the list, so the list grows by
        // one and shows the new row.
        site.editor->clickRow(c.list, end - 1);
        site.editor->addRow(c.list);
        EXPECT_EQ(site.editor->rowCount(c.list), end + 1);
        EXPECT_EQ(site.editor->shownRow(c.list), end);
    }
}

TEST(StyleEditor, ShapeCommitsWriteTheKindTheBoxesSay) {
    struct Case {
        std::string kind, fill, x1, width;
        bool previewOnly;
        std::string line;  // empty: nothing committed, the row keeps its line
    };
    // Row 12 is empty, so clicking it first writes this default line.
    const std::string before = "line;10;30;110;30;1;実線;16711680;0;";
    // The kind and fill decide the tag. 直線 gives line whatever the fill, 四角形 with 枠 gives rect,
    // and 四角形 with another fill gives fillrect, which holds the fill name in place of the pen
    // fields. Box values are written as typed, even abc.
    const std::vector<Case> cases{
        {"直線", "枠", "12.5", "2", false, "line;12.5;30;110;30;2;実線;16711680;0;"},
        {"四角形", "枠", "12", "2", true, "rect;12;30;110;30;2;実線;16711680;1;"},
        {"四角形", "ハッチ", "12", "3", false, "fillrect;12;30;110;30;ハッチ;16711680;3;0;"},
        {"直線", "塗り潰し", "abc", "1", false, "line;abc;30;110;30;1;実線;16711680;0;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EditorSite site;
        StyleEditor& editor = *site.editor;
        editor.clickRow(EditorList::Shapes, 12);
        editor.setShapeBox(ShapeBox::X1, c.x1);
        // Point boxes wait for enterShape, but the later box changes commit, and they carry the
        // pending X1 with them.
        EXPECT_EQ(site.line(EditorList::Shapes, 12), before) << "points wait for Enter";
        editor.setShapeBox(ShapeBox::Width, c.width);
        editor.setShapeBox(ShapeBox::Fill, c.fill);
        editor.setShapeBox(ShapeBox::Kind, c.kind);
        editor.setShapeBox(ShapeBox::PreviewOnly, c.previewOnly ? "1" : "0");
        EXPECT_EQ(site.line(EditorList::Shapes, 12), c.line);
    }

    EditorSite site;
    StyleEditor& editor = *site.editor;
    editor.clickRow(EditorList::Shapes, 12);
    for (ShapeBox box : {ShapeBox::X1, ShapeBox::Y1, ShapeBox::X2, ShapeBox::Y2})
        editor.setShapeBox(box, "0");
    editor.enterShape();
    EXPECT_EQ(site.line(EditorList::Shapes, 12), before) << "all points 0";
    editor.setShapeColour(255);
    EXPECT_EQ(site.line(EditorList::Shapes, 12), before);
    // The marker row shows nothing and takes no commit.
    editor.clickRow(EditorList::Shapes, 3);
    // The marker row shows nothing, and a colour change there leaves it a marker.
    EXPECT_FALSE(editor.shownRow(EditorList::Shapes));
    editor.setShapeColour(255);
    EXPECT_TRUE(editor.row(EditorList::Shapes, 3).isMarker());
    // A filled rectangle shows its fill name.
    editor.clickRow(EditorList::Shapes, 2);
    EXPECT_EQ(editor.shapeBoxes().fill, "塗り潰し");
    // The colour replaces only the colour field of the fillrect line.
    editor.setShapeColour(255);
    EXPECT_EQ(site.line(EditorList::Shapes, 2), "fillrect;15;8;195;9;塗り潰し;255;1;0;");
}

TEST(StyleEditor, TextCommitsNeedAText) {
    EditorSite site;
    StyleEditor& editor = *site.editor;
    editor.clickRow(EditorList::Texts, 0);
    editor.setTextBox(TextBox::X, "25");
    // X and Pitch wait for enterText, like the shape points.
    editor.setTextBox(TextBox::Pitch, "2");
    EXPECT_EQ(site.line(EditorList::Texts, 0), "char;20;20;ＭＳ 明朝;12;;0;0;8388608;御見積書;0;");
    editor.enterText();
    EXPECT_EQ(site.line(EditorList::Texts, 0), "char;25;20;ＭＳ 明朝;12;;0;2;8388608;御見積書;0;");
    // A separator typed into the text cannot shift the fields after it.
    editor.setTextBox(TextBox::Text, "A,B;C");
    // The text commits at once, with the comma and semicolon replaced by their full-width forms,
    // so the line keeps its field count.
    EXPECT_EQ(site.line(EditorList::Texts, 0), "char;25;20;ＭＳ 明朝;12;;0;2;8388608;A，B；C;0;");
    // Font name, size, style and colour go to their fields in one call.
    editor.setTextFont("ＭＳ ゴシック", 14, "太字斜体", 255);
    editor.setTextBox(TextBox::NotPrinted, "1");
    EXPECT_EQ(site.line(EditorList::Texts, 0),
              "char;25;20;ＭＳ ゴシック;14;太字斜体;0;2;255;A，B；C;1;");
    // An empty text is not committed, and enterText then refuses the whole line, so X 99 never
    // reaches it.
    editor.setTextBox(TextBox::Text, "");
    editor.setTextBox(TextBox::X, "99");
    editor.enterText();
    EXPECT_EQ(site.line(EditorList::Texts, 0),
              "char;25;20;ＭＳ ゴシック;14;太字斜体;0;2;255;A，B；C;1;");
}

TEST(StyleEditor, ListOperationsKeepTheMarkerWhereItIs) {
    EditorSite site;
    StyleEditor& editor = *site.editor;
    const std::string rect = "rect;15;55;115;67;4;実線;12607519;0;";
    const std::string marker = "sub";

    // Two rows inserted before two selected; the first new one copies the first selected line.
    editor.selectRows(EditorList::Shapes, {1, 2});
    // Before the insert, rows 0 to 4 are line, rect, fillrect, marker and dotted line. Inserting
    // before rows 1 and 2 gives: row 1 a copy of the rect, row 2 empty, row 3 the rect, row 4 the
    // fillrect, row 5 the marker. Row 1 is then shown.
    editor.insertRows(EditorList::Shapes);
    EXPECT_EQ(site.line(EditorList::Shapes, 1), rect);
    EXPECT_TRUE(editor.row(EditorList::Shapes, 2).isEmpty());
    EXPECT_EQ(site.line(EditorList::Shapes, 3), rect);
    EXPECT_EQ(editor.shownRow(EditorList::Shapes), 1);
    EXPECT_EQ(site.line(EditorList::Shapes, 5), marker);

    // A deletion that spans the marker deletes nothing.
    editor.selectRows(EditorList::Shapes, {4, 5});
    // Rows 4 and 5 are the fillrect and the marker, so the deletion is refused with a message.
    editor.deleteRows(EditorList::Shapes);
    EXPECT_EQ(site.user.lastMessage(), "ページをまたいでの複数削除はできません。");
    EXPECT_EQ(site.line(EditorList::Shapes, 5), marker);
    editor.selectRows(EditorList::Shapes, {1, 2});
    // Deleting the two inserted rows restores the earlier order, and the list returns to its
    // initial size.
    editor.deleteRows(EditorList::Shapes);
    EXPECT_EQ(site.line(EditorList::Shapes, 1), rect);
    EXPECT_EQ(site.line(EditorList::Shapes, 3), marker);
    EXPECT_EQ(editor.rowCount(EditorList::Shapes), kInitialListRows);

    // Paste needs a copy first; the marker is never copied.
    const std::vector<std::pair<EditorList, std::string>> empty{
        {EditorList::Shapes, "線データがコピーされていません。"},
        {EditorList::Texts, "文字データがコピーされていません。"}};
    for (const auto& [list, message] : empty) {
        // Nothing has been copied yet, so each list reports its own message.
        editor.pasteRows(list);
        EXPECT_EQ(site.user.lastMessage(), message);
    }
    editor.selectRows(EditorList::Shapes, {2, 3});
    // Rows 2 and 3 are the fillrect and the marker; only the fillrect goes into the copy.
    editor.copyRows(EditorList::Shapes);
    editor.selectRows(EditorList::Shapes, {4, 4});
    // The paste goes in before row 4, pushing the dotted line down to row 5.
    editor.pasteRows(EditorList::Shapes);
    EXPECT_EQ(site.changes.back(), EditorChange::Listed);
    EXPECT_EQ(site.line(EditorList::Shapes, 3), marker);
    EXPECT_EQ(site.line(EditorList::Shapes, 4), "fillrect;15;8;195;9;塗り潰し;12607519;1;0;");
    EXPECT_EQ(site.line(EditorList::Shapes, 5), "line;10;15;200;15;1;点線;0;1;");
    const Lines rebuilt = editor.rebuild();
    EXPECT_EQ(
        std::count(rebuilt.begin(), rebuilt.end(), "fillrect;15;8;195;9;塗り潰し;12607519;1;0;"),
        2);

    // The arrows under a list move every selected element and pass over the marker.
    editor.selectRows(EditorList::Shapes, {2, 4});
    // The selection covers rows 2 to 4 and skips the marker. The fine step is 0.1, so 8 and 9
    // become 7.9 and 8.9 in both fillrects.
    editor.moveSelected(EditorList::Shapes, Direction::Up, Step::Fine);
    EXPECT_EQ(site.line(EditorList::Shapes, 2), "fillrect;15;7.9;195;8.9;塗り潰し;12607519;1;0;");
    EXPECT_EQ(site.line(EditorList::Shapes, 3), marker);
    EXPECT_EQ(site.line(EditorList::Shapes, 4), "fillrect;15;7.9;195;8.9;塗り潰し;12607519;1;0;");
}

TEST(StyleEditor, ArrowsStepAndTruncateAsTheirGroupDoes) {
    // StepFor takes two flags; when both are set, the first wins and the step is fine.
    EXPECT_EQ(StepFor(false, false), Step::Normal);
    EXPECT_EQ(StepFor(true, false), Step::Fine);
    EXPECT_EQ(StepFor(false, true), Step::Coarse);
    EXPECT_EQ(StepFor(true, true), Step::Fine);

    struct Case {
        bool boxArrows;
        Direction direction;
        Step step;
        std::string line;
    };
    // Starting from 10.55;20.25, box arrows move by 1 normally, 10 coarse and 0.1 fine, and
    // truncate the moved coordinate to one decimal (10.55 + 1 = 11.55 gives 11.5; 20.25 + 10 =
    // 30.25 gives 30.2). List arrows keep two decimals (11.55, 10.25).
    const std::vector<Case> cases{
        {true, Direction::Right, Step::Normal, "char;11.5;20.25;Ｆ;12;;0;0;0;T;0;"},
        {true, Direction::Down, Step::Coarse, "char;10.55;30.2;Ｆ;12;;0;0;0;T;0;"},
        {true, Direction::Up, Step::Fine, "char;10.55;20.1;Ｆ;12;;0;0;0;T;0;"},
        {true, Direction::Left, Step::Normal, "char;9.5;20.25;Ｆ;12;;0;0;0;T;0;"},
        {false, Direction::Right, Step::Normal, "char;11.55;20.25;Ｆ;12;;0;0;0;T;0;"},
        {false, Direction::Up, Step::Coarse, "char;10.55;10.25;Ｆ;12;;0;0;0;T;0;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case starts from a fresh site, so moves do not add up.
        EditorSite site(
            {"header;30;10;2;0;0;1;0;9;0;0;", "char;10.55;20.25;Ｆ;12;;0;0;0;T;0;", "[data]"});
        site.editor->clickRow(EditorList::Texts, 0);
        if (c.boxArrows) {
            site.editor->nudgeText(c.direction, c.step);
        } else {
            site.editor->moveSelected(EditorList::Texts, c.direction, c.step);
        }
        EXPECT_EQ(site.line(EditorList::Texts, 0), c.line);
    }

    // A shape moves both points; page offsets truncate, pictures do not.
    EditorSite site({"header;30;10;2;0.55;0;1;0;9;0;0;", "image2;1.55;2;/p.png;0;0;0;",
                     "line;10.55;1;20.55;2;1;実線;0;0;", "[data]"});
    site.editor->clickRow(EditorList::Shapes, 0);
    // Both points move by 1 and are truncated: 10.55 becomes 11.5 and 20.55 becomes 21.5.
    site.editor->nudgeShape(Direction::Right, Step::Normal);
    EXPECT_EQ(site.line(EditorList::Shapes, 0), "line;11.5;1;21.5;2;1;実線;0;0;");
    // The first page's X offset of 0.55 becomes 1.5 by the same truncation.
    site.editor->nudgePageOffset(PagePart::First, Direction::Right, Step::Normal);
    EXPECT_EQ(site.editor->pageBoxes(PagePart::First).offsetX, "1.5");
    // Picture 2 keeps two decimals: 1.55 becomes 2.55.
    site.editor->nudgePicture(2, Direction::Right, Step::Normal);
    EXPECT_EQ(site.editor->picture(2).x, "2.55");
}

TEST(StyleEditor, PositionItemsPlaceTheirCodes) {
    EditorSite site;
    StyleEditor& editor = *site.editor;
    // Cover items 8, 9, 18 and 19 show names built from the two titles set in EditorSite.
    const std::vector<std::string> cover = editor.positionItems(PositionCategory::Cover1);
    EXPECT_EQ(cover.size(), 21U);
    EXPECT_EQ((Lines{cover[8], cover[9], cover[18], cover[19], cover[1]}),
              (Lines{"工事名", "現場", "現場1", "現場2", "消費税額"}));
    EXPECT_EQ(editor.positionItems(PositionCategory::Cover2)[1], "消費税");
    EXPECT_EQ(editor.positionItems(PositionCategory::Company3)[15], "内訳名称");
    EXPECT_EQ(editor.positionItems(PositionCategory::Data2)[16], "金額減額(原)");

    struct Case {
        PositionCategory category;
        int item;
        std::string line;
    };
    // Cover codes are item + 1, plus 30 for Cover2 and 60 for Cover3 (item 2 gives 3, 33, 63).
    // Company codes are item + 1, plus 20 for Company2 and 40 for Company3 (item 4 gives 5, 25,
    // 45). Data lines carry the caption instead, with (2) or (3) added for the later sets, and
    // hold y last.
    const std::vector<Case> cases{
        {PositionCategory::Cover1, 2, "data1;3;5;7;Ｆ;9;;0;0.5;255;;"},
        {PositionCategory::Cover2, 2, "data1;33;5;7;Ｆ;9;;0;0.5;255;;"},
        {PositionCategory::Cover3, 2, "data1;63;5;7;Ｆ;9;;0;0.5;255;;"},
        {PositionCategory::Company1, 4, "data2;5;5;7;Ｆ;9;;0;0.5;255;"},
        {PositionCategory::Company2, 4, "data2;25;5;7;Ｆ;9;;0;0.5;255;"},
        {PositionCategory::Company3, 4, "data2;45;5;7;Ｆ;9;;0;0.5;255;"},
        {PositionCategory::Data1, 0, "名称;5;Ｆ;9;;0.5;0;255;7;"},
        // The reserved field keeps what was read; one read empty gets 0.
        {PositionCategory::Data1, 3, "数量実数;5;Ｆ;9;;0.5;0;255;7;"},
        {PositionCategory::Data2, 3, "数量実数(2);5;Ｆ;9;;0.5;7;255;7;"},
        {PositionCategory::Data3, 2, "単位(3);5;Ｆ;9;;0.5;0;255;7;"},
    };
    // The cases share one editor, so earlier lines stay added; each case's line must be the last
    // new line in rebuild order.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        editor.selectPosition(c.category, c.item);
        // The title names the selected item in brackets.
        EXPECT_EQ(editor.positionBoxes().title,
                  "[" + editor.positionItems(c.category)[static_cast<std::size_t>(c.item)] +
                      "]の位置・フォント設定");
        editor.setPositionBox(PositionBox::X, "5");
        editor.setPositionBox(PositionBox::Y, "7");
        editor.setPositionBox(PositionBox::Pitch, "0.5");
        editor.setPositionFont("Ｆ", 9, "", 255);
        EXPECT_EQ(site.added().back(), c.line);
    }
    // The arrows commit what the boxes show, moved.
    editor.selectPosition(PositionCategory::Data2, 3);
    // A normal step down moves y from 7 to 8 and commits the line to data position 23, the one
    // Data2 item 3 selects.
    editor.nudgePosition(Direction::Down, Step::Normal);
    EXPECT_EQ(DataPositionLine(editor.dataPosition(23)), "数量実数(2);5;Ｆ;9;;0.5;7;255;8;");
}

TEST(StyleEditor, SecondSetsStartFromTheFirstSetsLine) {
    EditorSite site;
    StyleEditor& editor = *site.editor;
    editor.selectPosition(PositionCategory::Cover2, 7);  // code 38 from code 8
    // With no code 38 line of its own, selecting it copies the code 8 line with its position reset
    // to 0;0, and the boxes show the copy.
    EXPECT_EQ(editor.coverLine(38), "data1;38;0;0;ＭＳ 明朝;10;;0;0;0;;");
    EXPECT_EQ(editor.positionBoxes().x, "0");
    EXPECT_EQ(editor.positionBoxes().fontSize, "10");
    editor.selectPosition(PositionCategory::Company3, 0);  // code 41 from code 1
    // The company set follows the same rule: code 41 copies the code 1 line.
    EXPECT_EQ(editor.companyLine(41), "data2;41;0;0;ＭＳ 明朝;9;;0;0;0;;0;");
    // Without a first-set line there is nothing to copy.
    editor.selectPosition(PositionCategory::Cover3, 0);
    // No cover line with code 1 was loaded, so the line and the boxes stay empty.
    EXPECT_EQ(editor.coverLine(61), "");
    EXPECT_EQ(editor.positionBoxes().fontName, "");

    // 仕様 has a place only while name and specification print apart.
    site.user.setDefaultAnswer(Answer::Ok);
    // With the option off, selecting Data1 item 1 is refused and the shown position falls back to
    // item 0.
    editor.setOption(PageOption::SeparateNameAndSpecification, false);
    editor.selectPosition(PositionCategory::Data1, 1);
    EXPECT_EQ(site.user.lastMessage(), std::string(kSpecificationPositionMessage));
    EXPECT_EQ(editor.shownPosition()->second, 0);
    editor.setOption(PageOption::SeparateNameAndSpecification, true);
    // With the option on, the same selection is kept.
    editor.selectPosition(PositionCategory::Data1, 1);
    EXPECT_EQ(editor.shownPosition()->second, 1);
}

TEST(StyleEditor, TaxCommentIsAskedAndPlaced) {
    const Lines withoutComment{"header;30;10;2;0;0;1;0;9;0;0;", "[data]"};
    struct Case {
        Lines style;
        std::optional<std::string> answer;
        std::string line;  // cover code 16 afterwards
    };
    // An answer replaces the comment, or creates the code 16 line at 10;50 with the 12 point font
    // when none was loaded. No answer leaves the line as loaded, or absent.
    const std::vector<Case> cases{
        {EditorOrderStyle(), "税別です", "data1;16;10;50;ＭＳ 明朝;12;;0;0;0;税別です;"},
        {EditorOrderStyle(), std::nullopt, "data1;16;10;50;ＭＳ 明朝;12;;0;0;0;消費税は別途;"},
        {withoutComment, "税別", "data1;16;10;50;ＭＳ 明朝;12;;0;0;0;税別;"},
        {withoutComment, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EditorSite site(c.style);
        const std::string before = site.editor->taxComment();
        // The queued answer goes to the next prompt; nullopt stands for no answer.
        site.user.queuePrompt(c.answer);
        site.editor->editTaxComment();
        ASSERT_EQ(site.user.promptsShown().size(), 1U);
        EXPECT_EQ(site.user.promptsShown()[0].caption, "消費税のコメント設定");
        // The prompt starts with the comment the editor already holds.
        EXPECT_EQ(site.user.promptsShown()[0].initialText, before);
        EXPECT_EQ(site.editor->coverLine(16), c.line);
        // Only an answered prompt marks the style modified.
        EXPECT_EQ(site.editor->modified(), c.answer.has_value());
    }
}

TEST(StyleEditor, PicturesAreWrittenOnlyWithAFile) {
    EditorSite site;
    StyleEditor& editor = *site.editor;
    // The file is queued before choosePicture opens its dialog.
    site.user.queueFile("/styles/seal3.png");
    editor.choosePicture(3);
    // The dialog starts in the style file's folder with the picture filter.
    EXPECT_EQ(site.user.filesShown().back().filter, std::string(kPictureFilter));
    EXPECT_EQ(site.user.filesShown().back().folder, PathText(site.styleFile.parent_path()));
    editor.setPictureBox(3, PictureBox::Y, "200");
    editor.setPictureBox(3, PictureBox::Width, "40.5");
    editor.enterPicture(3);
    // Picture 3 had no line; with a file chosen, the new image3 line with Y 200 is the only line
    // added.
    EXPECT_EQ(site.added(), (Lines{"image3;10;200;/styles/seal3.png;0;0;0;"}));
    // X is kept when it is set already.
    editor.setPicturePath(1, "/styles/other.png");
    // Changing only the path keeps picture 1's position and size.
    EXPECT_EQ(editor.rebuild()[1], "image1;10;12;/styles/other.png;0;40;0;");
    editor.clearPicture(1);
    editor.clearPicture(3);
    // Cleared pictures drop their lines, so the first shape line moves up to index 1.
    EXPECT_EQ(editor.rebuild()[1], "line;10;30;110;30;1;実線;16711680;0;");
    EXPECT_TRUE(site.added().empty());
}

TEST(StyleEditor, ModifiedFollowsTheRebuiltText) {
    EditorSite site;
    StyleEditor& editor = *site.editor;
    editor.clickRow(EditorList::Texts, 0);
    // The text box commits at once, so the style differs and both the editor and the preview
    // report it.
    editor.setTextBox(TextBox::Text, "変更");
    EXPECT_TRUE(editor.modified());
    EXPECT_TRUE(site.preview->styleModified());
    // Restoring the loaded text clears modified, so modified is a comparison with the loaded text,
    // not a flag set by any edit.
    editor.setTextBox(TextBox::Text, "御見積書");
    EXPECT_FALSE(editor.modified()) << "back to the text as loaded";
    // Each option changes the rebuilt lines, and each is turned back off before the next.
    for (PageOption option : {PageOption::NoTaxRows, PageOption::NoThousandsSeparators}) {
        editor.setOption(option, true);
        EXPECT_TRUE(editor.modified());
        editor.setOption(option, false);
    }
    // DateBlank reaches the preview's options but no line, so modified stays false.
    editor.setOption(PageOption::DateBlank, true);
    EXPECT_TRUE(site.preview->options().dateBlank);
    EXPECT_FALSE(editor.modified()) << "the date blank is not stored";
    // The later pages' rows per page lives only in the later header, which is the one line added.
    editor.setPageBox(PagePart::Later, PageBox::RowsPerPage, "4");
    EXPECT_EQ(site.added(), (Lines{"header;20;10;4;0;0;1;0"}));
    // The selected shapes are what the preview draws red.
    editor.selectRows(EditorList::Shapes, {1, 3});
    // Rows 1 to 3 hold the rect, the fillrect and the marker. The marker is left out, so two
    // indexes into the preview's elements remain.
    const Style* drawn = site.preview->style();
    ASSERT_EQ(site.preview->options().selectedShapes.size(), 2U);
    EXPECT_TRUE(drawn->elements[site.preview->options().selectedShapes[0]].as<Shape>());
    EXPECT_TRUE(drawn->elements[site.preview->options().selectedShapes[1]].as<FilledRect>());
}

TEST(StyleEditor, SaveFlows) {
    {  // A save to a place that cannot be written leaves the style modified.
        EditorSite site;
        // An option change makes the style modified, so the save has something to write.
        site.editor->setOption(PageOption::NoTaxRows, true);
        site.user.queueFile(PathText(site.styleFile / "x.sle"));  // under a file
        // The failed write shows an error message and returns false.
        EXPECT_FALSE(site.editor->saveAs());
        EXPECT_EQ(site.user.shown().back().request.icon, MessageIcon::Error);
        EXPECT_TRUE(site.editor->modified());
        // Save as: the dialog starts at the style last read.
        site.user.queueFile(PathText(site.work / "style" / "copy.sle"));
        // A successful save as makes the copy the session's current style, clears modified and
        // reports Loaded.
        EXPECT_TRUE(site.editor->saveAs());
        const FileRequest& dialog = site.user.filesShown().back();
        EXPECT_EQ(dialog.folder, PathText(site.styleFile.parent_path()));
        EXPECT_EQ(dialog.proposedName, "mine.sle");
        EXPECT_EQ(dialog.filter, "Quorvelスタイルデ－タ|*.sle");
        EXPECT_EQ(dialog.defaultExtension, "sle");
        EXPECT_EQ(site.session->currentStyle(), PathText(site.work / "style" / "copy.sle"));
        EXPECT_FALSE(site.editor->modified());
        EXPECT_EQ(site.changes.back(), EditorChange::Loaded);
        // The saved header has 1 as its seventh number where the loaded file had 0, which is the
        // option set above.
        EXPECT_EQ(ReadTextLines(site.work / "style" / "copy.sle")->at(0),
                  "header;30;10;2;0;0;1;1;9;0;0;");
    }
    {  // The new style's template is never overwritten: its save asks for a name.
        EditorSite site;
        // The template is written into the work style folder and chosen as the current style.
        WriteTextLines(site.work / "style" / "newstyle.nsl", EditorOrderStyle());
        ASSERT_TRUE(site.preview->chooseStyle(PathText(site.work / "style" / "newstyle.nsl")));
        site.editor->loadIntoEditor();
        site.user.queueFile(std::nullopt);
        // Cancelling the name dialog leaves the template unsaved: save returns false after one
        // dialog.
        EXPECT_FALSE(site.editor->save());
        EXPECT_EQ(site.user.filesShown().size(), 1U);
    }
}

TEST(StyleEditor, NewAndReadStyleAskToSaveFirst) {
    struct Case {
        std::string name;
        int answer;                       // to the save question
        std::optional<std::string> file;  // the save dialog (new style); queued when set
        bool proceeds;
    };
    const std::vector<Case> newCases{
        {"no drops the edits", Answer::No, std::nullopt, true},
        {"yes with a cancelled dialog stops", Answer::Yes, std::nullopt, false},
        {"yes saves where the dialog says", Answer::Yes, "saved.sle", true},
    };
    for (const Case& c : newCases) {
        SCOPED_TRACE(c.name);
        EditorSite site;
        // The template's first row Y is 40, so firstRowY shows whether the new style was loaded.
        WriteTextLines(site.work / "style" / "newstyle.nsl",
                       {"header;40;7;27;0;0;1;0;9;0;0;", "[sub];0;0", "[data]"});
        // The edit makes newStyle ask whether to save.
        site.editor->setOption(PageOption::NoTaxRows, true);
        site.user.queueAnswer(c.answer);
        // Only a yes answer reaches the save dialog, so only then is a file, or a cancel, queued.
        if (c.answer == Answer::Yes) {
            site.user.queueFile(c.file ? std::optional(PathText(site.work / *c.file))
                                       : std::nullopt);
        }
        EXPECT_EQ(site.editor->newStyle(), c.proceeds);
        EXPECT_EQ(site.user.shown()[0].request.message, "編集中のスタイルデ－タを保存しますか");
        EXPECT_EQ(site.user.shown()[0].request.buttons, Buttons::YesNo);
        // When newStyle proceeds, the template is loaded unmodified; when it stops, the edit
        // stays.
        EXPECT_EQ(site.editor->modified(), !c.proceeds);
        EXPECT_EQ(site.editor->pageBoxes(PagePart::First).firstRowY, c.proceeds ? "40" : "30");
        if (c.file)
            EXPECT_EQ(ReadTextLines(site.work / *c.file)->at(0), "header;30;10;2;0;0;1;1;9;0;0;");
        // No queued answer may be left unused.
        EXPECT_TRUE(site.user.allAnswersUsed());
    }

    // Cancel stops before the chooser opens, no reads without saving, and yes first saves to the
    // current style file.
    const std::vector<Case> readCases{
        {"cancel stops", Answer::Cancel, std::nullopt, false},
        {"no reads the other style", Answer::No, std::nullopt, true},
        {"yes saves to the style in use first", Answer::Yes, std::nullopt, true},
    };
    for (const Case& c : readCases) {
        SCOPED_TRACE(c.name);
        EditorSite site;
        const fs::path other = site.work / "style" / "other.sle";
        WriteTextLines(other, {"header;50;7;27;0;0;1;0;9;0;0;", "[sub];0;0", "[data]"});
        std::vector<std::string> chooserHeaders;
        // The chooser is replaced by a callback that records the header text it is given and
        // always picks other.sle.
        site.editor->setStyleChooser([&](const std::string& current) {
            chooserHeaders.push_back(current);
            return std::optional(PathText(other));
        });
        site.editor->setOption(PageOption::NoTaxRows, true);
        site.user.queueAnswer(c.answer);
        // OK answers any message that follows the save.
        site.user.setDefaultAnswer(Answer::Ok);
        EXPECT_EQ(site.editor->readAnotherStyle(), c.proceeds);
        EXPECT_EQ(site.user.shown()[0].request.message, "編集中のスタイルデータを保存しますか?");
        EXPECT_EQ(chooserHeaders.size(), c.proceeds ? 1U : 0U);
        EXPECT_EQ(site.editor->pageBoxes(PagePart::First).firstRowY, c.proceeds ? "50" : "30");
        EXPECT_EQ(site.editor->modified(), !c.proceeds);
        // The style file on disk changes only for a yes.
        EXPECT_EQ(ReadTextLines(site.styleFile)->at(0), c.answer == Answer::Yes
                                                            ? "header;30;10;2;0;0;1;1;9;0;0;"
                                                            : "header;30;10;2;0;0;1;0;9;0;0;");
    }

    // The close asks only about edits.
    EditorSite site;
    // Without edits, close needs no question.
    EXPECT_TRUE(site.editor->confirmClose());
    site.editor->setOption(PageOption::NoTaxRows, true);
    // With an edit, cancel keeps the editor open, and no closes it without saving, so modified
    // stays set.
    for (auto [answer, closes] : {std::pair{Answer::Cancel, false}, std::pair{Answer::No, true}}) {
        site.user.queueAnswer(answer);
        EXPECT_EQ(site.editor->confirmClose(), closes);
    }
    EXPECT_TRUE(site.editor->modified());
}

}  // namespace
}  // namespace quorvel::print
