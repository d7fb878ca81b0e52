#pragma once

// The style editor behind the print window's editing tabs: the shape and text lists with their
// page marker, the boxes of the shown element, the cover, company and data positions, the
// pictures and the page options. Every edit rebuilds the style text through the style writer
// and hands the rebuilt style to the preview, which draws it; nothing is written until a save.
// The Qt tabs only show this state and forward what the user does.

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/user_interaction.h"
#include "print/style.h"

namespace quorvel {
class CurrentSettings;
}

namespace quorvel::print {

class PrintPreview;

enum class EditorList { Shapes, Texts };

enum class Direction { Left, Right, Up, Down };  // Up decreases Y

// The arrow buttons' step: 1 mm, 0.1 mm with Shift, 10 mm with Ctrl; Shift wins over Ctrl.
enum class Step { Normal, Fine, Coarse };
Step StepFor(bool shift, bool ctrl);
Millimetres StepLength(Step step);

// What the lists show in the marker row, drawn on kMarkerColour with white text.
inline constexpr std::string_view kMarkerKindCell = "sub";
inline constexpr std::string_view kMarkerCaption = "ここから2枚目の設定";
inline constexpr Colour kMarkerColour = 7099731;
inline constexpr int kInitialListRows = 20;

// One row of the shape or text list (not counting the grid's header row).
struct ListRow {
    enum class Kind { Empty, Marker, Element };
    Kind kind = Kind::Empty;
    ElementContent
        content;  // a Shape or FilledRect in the shape list, a FixedText in the text list

    bool isMarker() const { return kind == Kind::Marker; }
    bool isEmpty() const { return kind == Kind::Empty; }
};

// The cells of a row: the full line (the hidden column), then for shapes the kind word and the
// corners "(X1;Y1)-(X2;Y2)", for texts the text. The marker row reads "sub", "sub",
// kMarkerCaption (texts: "sub", kMarkerCaption); an empty row has empty cells.
std::vector<std::string> ListRowCells(EditorList list, const ListRow& row);

// Rows in a list, first to last; a single row has first == last.
struct RowRange {
    int first = 0;
    int last = 0;

    bool contains(int row) const { return row >= first && row <= last; }
    int count() const { return last - first + 1; }
};

// The shape boxes (図形選択, points, width, pen style, colour, fill, プレビューのみ(印刷しない)).
// Boxes hold what is typed; commits never check values.
enum class ShapeBox { Kind, X1, Y1, X2, Y2, Width, PenStyle, Colour, Fill, PreviewOnly };
inline constexpr std::string_view kLineChoice = "直線";
inline constexpr std::string_view kRectChoice = "四角形";
inline constexpr std::string_view kOutlineFill = "枠";  // a rectangle's outline: "rect"
struct ShapeBoxes {
    std::string kind{kLineChoice};  // kLineChoice or kRectChoice
    std::string x1, y1, x2, y2;
    std::string width;
    std::string penStyle;            // kPenStyleNames
    std::string colour;              // decimal BGR
    std::string fill{kOutlineFill};  // kOutlineFill or one of kEditorFillNames
    bool previewOnly = false;
};

// The text boxes; Font, Size, Style and Colour are set through the font dialog (setTextFont).
enum class TextBox { X, Y, Font, Size, Style, Pitch, Colour, Text, NotPrinted };
struct TextBoxes {
    std::string x, y, fontName, fontSize, fontStyle, pitch, colour, text;
    bool notPrinted = false;  // 印刷しない
};

// The position tab's nine categories, in the order the tab lists them.
enum class PositionCategory {
    Cover1,
    Cover2,
    Cover3,
    Company1,
    Company2,
    Company3,
    Data1,
    Data2,
    Data3
};
inline constexpr int kPositionCategoryCount = 9;
std::string_view PositionCategoryCaption(PositionCategory category);  // 表紙印刷位置, …

// The position boxes (X, Y, font, size, style, 文字間, colour).
enum class PositionBox { X, Y, Font, Size, Style, Pitch, Colour };
struct PositionBoxes {
    std::string title;  // "[" caption "]の位置・フォント設定"; empty while no item is chosen
    std::string x, y, fontName, fontSize, fontStyle, pitch, colour;
};

// The picture slots 1-4 and their boxes (X, Y, 幅, 高さ).
inline constexpr int kPictureSlots = 4;
enum class PictureBox { X, Y, Width, Height };
struct PictureSlot {
    std::string path;  // empty: the slot is not written
    std::string x, y, width, height;
    bool previewOnly = false;  // kept as read; the box stays disabled
};
// The picture dialog's filter.
inline constexpr std::string_view kPictureFilter =
    "ﾋﾞｯﾄﾏｯﾌﾟ (*.bmp)|*.bmp|PNG (*.png)|*.png|Jpeg(*.jpg)|*.jpeg;*.jpg";

// The page option boxes of the first page (全体オプション＆一枚目位置設定) and of the later pages
// (二枚目位置設定): 最初の印字位置, データの間隔, データの改行数, page offset X and Y.
enum class PagePart { First, Later };
enum class PageBox { FirstRowY, RowPitch, RowsPerPage, OffsetX, OffsetY };
struct PageBoxes {
    std::string firstRowY, rowPitch, rowsPerPage, offsetX, offsetY;
};
// The option check boxes.
enum class PageOption { SeparateNameAndSpecification, NoTaxRows, NoThousandsSeparators, DateBlank };

// What a change asks of the window. Edited: the style changed (or the shapes' highlight);
// refresh the tabs and redraw the page shown (mode again). Loaded: a style was loaded, saved or
// made new; refresh every tab and what the window shows of the style (paper, status bar), then
// redraw (mode again: after a new load that is the first page). Listed: refresh the tabs without
// a redraw (a paste, choosing a position item).
enum class EditorChange { Edited, Loaded, Listed };

// The texts the editor shows.
inline constexpr std::string_view kMarkerDeleteMessage = "ページをまたいでの複数削除はできません。";
inline constexpr std::string_view kNoCopiedShapesMessage = "線データがコピーされていません。";
inline constexpr std::string_view kNoCopiedTextsMessage = "文字データがコピーされていません。";
inline constexpr std::string_view kSpecificationPositionMessage =
    "仕様の位置を設定する場合は、全体オプションの設定で名称と仕様を分けるタイプに変更してください。"
    "。";
inline constexpr std::string_view kTaxCommentPrompt = "消費税のコメント設定";
inline constexpr std::string_view kDefaultTaxComment = "消費税は含まれておりません";
inline constexpr std::string_view kStyleFilter = "Quorvelスタイルデ－タ|*.sle";
inline constexpr std::string_view kNothingToSaveMessage = "保存するデータがありません";
inline constexpr std::string_view kSavedMessage = "保存しました";
inline constexpr std::string_view kNewStyleSaveQuestion = "編集中のスタイルデ－タを保存しますか";
inline constexpr std::string_view kStyleSaveQuestion = "編集中のスタイルデータを保存しますか?";

class StyleEditor {
  public:
    // The preview holds the style in use and draws it; the user answers the questions; the
    // settings give the cover captions [TITLE1] and [TITLE2]; the program folder holds the
    // new style's sample print data (style/newstyle.est2). All outlive the editor.
    StyleEditor(PrintPreview& preview, UserInteraction& user, const CurrentSettings& settings,
                std::filesystem::path programFolder, std::string applicationTitle);

    // Called after every change (see EditorChange).
    void setChangeHandler(std::function<void(EditorChange)> handler);
    // Opens the style chooser with the current style path in its header; the chosen path, or
    // nullopt when the user cancels.
    void setStyleChooser(std::function<std::optional<std::string>(const std::string&)> chooser);

    // Fills the editor from the preview's style (none: an empty editor) and takes the
    // unchanged copy. The window calls it whenever the preview loaded a style.
    void loadIntoEditor();
    // The style text in the writing order, from the lists, slots and boxes.
    std::vector<std::string> rebuild() const;
    // The rebuilt text differs from the copy taken at the last load or save.
    bool modified() const;
    bool hasStyle() const { return loaded_; }

    // ---- The lists
    int rowCount(EditorList list) const;
    const ListRow& row(EditorList list, int row) const;
    std::vector<std::string> cells(EditorList list, int row) const;
    std::optional<RowRange> selection(EditorList list) const;
    // Selects rows without showing them (a drag, shift-click).
    void selectRows(EditorList list, RowRange rows);
    // A click on a row: selects it and shows it in the boxes. An empty row gets the default
    // element, committed at once; the marker row shows nothing.
    void clickRow(EditorList list, int row);
    // The row shown in the boxes; nullopt when none.
    std::optional<int> shownRow(EditorList list) const;
    // 追　加: appends an empty row and clicks it.
    void addRow(EditorList list);
    // 挿　入: as many empty rows as are selected before the selection, the first receiving the
    // first selected row's element (not the marker's); the first new row is clicked.
    void insertRows(EditorList list);
    // 削　除: deletes the selected rows; a selection holding the marker row shows
    // kMarkerDeleteMessage and deletes nothing.
    void deleteRows(EditorList list);
    // コピー: the selected rows' elements (the marker left out) become the list's clipboard.
    void copyRows(EditorList list);
    // ペースト: the clipboard's elements before the selected row; an empty clipboard shows
    // kNoCopiedShapesMessage or kNoCopiedTextsMessage.
    void pasteRows(EditorList list);
    // The arrows under a list: every selected element moves by the step, untruncated.
    void moveSelected(EditorList list, Direction direction, Step step);
    // The element indexes (into the style the preview draws) of the selected shapes, for the
    // red highlight.
    std::vector<std::size_t> selectedShapeElements() const;

    // ---- The shape boxes
    const ShapeBoxes& shapeBoxes() const { return shapeBoxes_; }
    // Points wait for enterShape; the other controls commit at once.
    void setShapeBox(ShapeBox box, const std::string& value);
    // 設定 (colour): the colour dialog's choice, committed.
    void setShapeColour(Colour colour);
    // Enter in a point box: commits the shape unless all four points are 0.
    void enterShape();
    // The arrows beside the boxes: moves the shown shape, truncates to one decimal, commits.
    void nudgeShape(Direction direction, Step step);

    // ---- The text boxes
    const TextBoxes& textBoxes() const { return textBoxes_; }
    // X, Y and pitch wait for enterText; the text and 印刷しない commit at once.
    void setTextBox(TextBox box, const std::string& value);
    // 設定 (font): the font dialog's choice (style empty, 太字, 斜体 or 太字斜体), committed.
    void setTextFont(const std::string& fontName, int size, const std::string& style,
                     Colour colour);
    // Enter in X, Y or pitch: commits a text that is not empty.
    void enterText();
    void nudgeText(Direction direction, Step step);

    // ---- The position tab
    // The items of a category: captions as the tab lists them.
    std::vector<std::string> positionItems(PositionCategory category) const;
    // Clicking an item (from 0 in the list): titles the group and loads the entry into the
    // boxes; sets 2 and 3 of cover and company first copy the set-1 line into an empty slot.
    void selectPosition(PositionCategory category, int item);
    std::optional<std::pair<PositionCategory, int>> shownPosition() const;
    const PositionBoxes& positionBoxes() const { return positionBoxes_; }
    void setPositionBox(PositionBox box, const std::string& value);
    // Enter in X, Y or 文字間.
    void enterPosition();
    void nudgePosition(Direction direction, Step step);
    void setPositionFont(const std::string& fontName, int size, const std::string& style,
                         Colour colour);
    // The tax-comment button's caption.
    const std::string& taxComment() const { return taxComment_; }
    // The button: asks for the comment; on OK it becomes the caption and cover slot 16 is
    // shown (created at X 10, Y 50 when empty).
    void editTaxComment();
    // The slot lines as the editor holds them; empty when not placed.
    std::string coverLine(int code) const;
    std::string companyLine(int code) const;
    const DataPosition& dataPosition(int index) const;

    // ---- Pictures (slots 1-4)
    const PictureSlot& picture(int slot) const;
    // 編 集: the picture dialog; the chosen file is taken as setPicturePath takes it.
    void choosePicture(int slot);
    // Stores the path, and X 10 when X is 0.
    void setPicturePath(int slot, const std::string& path);
    // 削 除.
    void clearPicture(int slot);
    // Boxes wait for enterPicture.
    void setPictureBox(int slot, PictureBox box, const std::string& value);
    void enterPicture(int slot);
    // Untruncated.
    void nudgePicture(int slot, Direction direction, Step step);

    // ---- Page options
    const PageBoxes& pageBoxes(PagePart part) const;
    // A box edit rebuilds at once.
    void setPageBox(PagePart part, PageBox box, const std::string& value);
    // ← → move the page offset X, ↑ ↓ Y; truncated to one decimal.
    void nudgePageOffset(PagePart part, Direction direction, Step step);
    bool option(PageOption option) const;
    void setOption(PageOption option, bool on);
    // The printer setup's paper, kept in the first header.
    void setPaper(int paperNumber, bool landscape);

    // ---- Saving and styles
    // 現在の書式を保存: Save(current style). false when nothing was written.
    bool save();
    // 現在の書式に名前をつけて保存: Save(empty path).
    bool saveAs();
    // 新規スタイル作成.
    bool newStyle();
    // スタイルを読み込む.
    bool readAnotherStyle();
    // The close question; false keeps the window open.
    bool confirmClose();

  private:
    bool saveTo(std::string path);
    bool writeStyle(const std::filesystem::path& path, const std::vector<std::string>& lines);
    void changed(EditorChange change);
    // Rebuilds, hands the style to the preview and tells the window.
    void commitRebuilt(EditorChange change);
    void updateHighlight();
    void clearEditor();
    std::vector<ListRow>& list(EditorList list);
    const std::vector<ListRow>& list(EditorList list) const;
    void padList(EditorList which);
    int appendPosition(EditorList which) const;
    void appendRow(EditorList which, ListRow row);
    void showRow(EditorList which, int row);
    void commitShape();
    void commitText();
    void commitPosition();
    void loadPositionBoxes();
    Style builtStyle() const;
    PageHeader headerFromBoxes(PagePart part) const;

    PrintPreview& preview_;
    UserInteraction& user_;
    std::string title1_, title2_;
    std::filesystem::path programFolder_;
    std::string applicationTitle_;
    std::function<void(EditorChange)> onChange_;
    std::function<std::optional<std::string>(const std::string&)> chooser_;

    bool loaded_ = false;
    std::array<std::vector<ListRow>, 2> lists_;
    std::array<std::optional<RowRange>, 2> selections_;
    std::array<std::optional<int>, 2> shown_;
    std::array<std::vector<ElementContent>, 2> clipboards_;
    ShapeBoxes shapeBoxes_;
    TextBoxes textBoxes_;

    std::array<std::optional<CoverField>, kLastCoverSlot + 1> covers_;
    std::array<std::optional<CompanyField>, kLastCompanySlot + 1> companies_;
    std::vector<DataPosition> dataPositions_;
    std::optional<std::pair<PositionCategory, int>> shownPosition_;
    PositionBoxes positionBoxes_;
    std::string taxComment_{kDefaultTaxComment};

    std::array<PictureSlot, kPictureSlots> pictures_;
    std::array<PageBoxes, 2> pageBoxes_;
    PageHeader firstHeader_;  // paper and orientation, kept as read
    bool separate_ = false, noTaxRows_ = false, noCommas_ = false;
    std::vector<std::string> unchanged_;
};

}  // namespace quorvel::print
