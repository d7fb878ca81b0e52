/*
 * Holds the state behind a style editing dialog and rebuilds a Style from it. The preview's style
 * is loaded into two row lists (shapes and texts, split by a marker row), cover and company slots
 * indexed by code, picture slots, data positions and the boxes of the first and later page
 * headers. Each edit sets box strings. A commit joins them into a style line, parses it back and
 * stores the parsed element. commitRebuilt then gives the preview the whole rebuilt style and
 * calls the change handler. Until loadIntoEditor has found a style, builtStyle is empty and
 * modified is false. Saving writes the rebuilt lines, reads the file back and reloads the editor,
 * which makes the saved state the new baseline.
 */
#include "print/style_editor.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "common/amount_text.h"
#include "common/files.h"
#include "print/print_preview.h"
#include "print/style_file.h"
#include "settings/current_settings.h"

namespace quorvel::print {

namespace fs = std::filesystem;

namespace {

// Items per cover set. The cover code of an item is item + 1 plus 30 per set: set 0 uses codes
// 1..21, set 1 uses 31..51 and set 2 uses 61..81.
constexpr int kCoverItems = 21;
// Items per company set. Company codes step by 20 per set: set 0 is 1..16, set 1 is 21..36 and set
// 2 is 41..56.
constexpr int kCompanyItems = 16;
// Code gap between cover sets. It must stay at least kCoverItems so that sets do not share codes.
constexpr int kCoverSetDistance = 30;
// Code gap between company sets. It must stay at least kCompanyItems for the same reason.
constexpr int kCompanySetDistance = 20;

// Cover captions, indexed by item (code minus one in set 0). positionItems replaces some of them
// per set and from the settings titles.
constexpr std::array<std::string_view, kCoverItems> kCoverCaptions{
    "税込合計",     "消費税額", "見積金額税抜", "年",
    "月",           "日",       "宛先名称",     "見積番号",
    "物件名称",     "受渡場所", "取引条件",     "納入期日",
    "見積有効期限", "御担当",   "担当",         "消費税コメント",
    "宛先1",        "宛先2",    "受渡場所1",    "受渡場所2",
    "法定福利費"};

// Company captions, indexed by item, and the same for all three sets.
constexpr std::array<std::string_view, kCompanyItems> kCompanyCaptions{
    "郵便番号",      "住所1",       "住所2",    "会社名1",    "会社名2",       "業務内容",
    "TEL",           "FAX",         "WEB-URL",  "電子メール", "ページ会社名1", "ページ番号1",
    "ページ会社名2", "ページ番号2", "物件名称", "内訳名称"};

// Indexed by the PositionCategory value. Three cover sets come first, then three company sets,
// then three data sets. GroupOf and SetOf depend on this order.
constexpr std::array<std::string_view, kPositionCategoryCount> kCategoryCaptions{
    "表紙印刷位置",       "表紙印刷位置(2)",       "表紙印刷位置(3)",
    "自社情報印刷位置",   "自社情報印刷位置(2)",   "自社情報印刷位置(3)",
    "積算データ印刷位置", "積算データ印刷位置(2)", "積算データ印刷位置(3)"};

// What a new text and a clicked empty row get.
constexpr std::string_view kDefaultFont = "ＭＳ 明朝";
// Text of a row that becomes a new fixed text; commitText needs a non-empty text for the row to be
// written.
constexpr std::string_view kDefaultText = "新規文字列";
// Colours are written as decimal text through Text(Colour).
constexpr Colour kBlue = 16711680;
constexpr Colour kNavy = 8388608;

// The three kinds of position that the position tab edits, each with three sets.
enum class Group { Cover, Company, Data };

// Category values 0–2 are cover, 3–5 company and 6–8 data. For example, value 4 is the company
// group, set 1.
Group GroupOf(PositionCategory category) {
    int n = static_cast<int>(category);
    return n < 3 ? Group::Cover : n < 6 ? Group::Company : Group::Data;
}

// 0, 1 or 2.
int SetOf(PositionCategory category) {
    // For example, value 7 (the second data set) gives 1.
    return static_cast<int>(category) % 3;
}

// Number of entries positionItems lists for a group; selectPosition uses it to bound the item.
int ItemCount(Group group) {
    switch (group) {
        case Group::Cover:
            return kCoverItems;
        case Group::Company:
            return kCompanyItems;
        case Group::Data:
            return kDataColumnCount;
    }
    return 0;
}

// The cover or company code, or the data position index, of an item.
int CodeOf(PositionCategory category, int item) {
    // Cover and company codes start at 1, while data indexes start at 0. For example, cover set 2
    // item 5 gives 5 + 1 + 60 = 66, company set 1 item 0 gives 21, and data set 1 item 3 gives 3 +
    // kDataPositionsPerSet.
    switch (GroupOf(category)) {
        case Group::Cover:
            return item + 1 + kCoverSetDistance * SetOf(category);
        case Group::Company:
            return item + 1 + kCompanySetDistance * SetOf(category);
        case Group::Data:
            return item + kDataPositionsPerSet * SetOf(category);
    }
    return 0;
}

// A field that parsed as a number is shown formatted; otherwise the text as read is kept, so a
// non-number entry survives a rebuild.
std::string Text(const NumberField<Millimetres>& field) {
    return field.isNumber() ? field.value().toPlainText() : field.text();
}

std::string Text(const NumberField<int>& field) {
    return field.isNumber() ? std::to_string(field.value()) : field.text();
}

// Decimal text of the colour value; commits pass it back into a line unchanged.
std::string Text(Colour colour) {
    return std::to_string(colour);
}

// Flags are written as "1" or "0"; the box setters read only "1" as on.
std::string Flag(bool on) {
    return on ? "1" : "0";
}

// A box's number; nullopt for text that is not one.
std::optional<Millimetres> Number(const std::string& text) {
    // Only ConversionError is caught, so any other exception from ParseAmount reaches the caller.
    try {
        return ParseAmount(text);
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

// One decimal, toward zero.
Millimetres TruncatedToTenth(Millimetres value) {
    // The C++ remainder takes the sign of the dividend, so subtracting it cuts toward zero on both
    // sides. With a scale of 100, raw 1237 becomes 1230 and raw −127 becomes −120.
    const std::int64_t tenth = Millimetres::kScale / 10;
    return Millimetres::fromRaw(value.raw() - value.raw() % tenth);
}

// Moves a box's number by the step; a box that does not hold a number stays as it is.
void MoveBox(std::string& box, Millimetres by, bool truncate) {
    // Text that is not a number is left untouched, and nothing is reported.
    std::optional<Millimetres> value = Number(box);
    if (!value) return;
    Millimetres moved = *value + by;
    // The caller chooses truncation. Shape, text, position and page offset nudges truncate;
    // picture nudges do not.
    if (truncate && !moved.isZero()) moved = TruncatedToTenth(moved);
    box = moved.toPlainText();
}

// A field that holds unparsed text is not moved.
void MoveField(NumberField<Millimetres>& field, Millimetres by) {
    if (field.isNumber()) field = field.value() + by;
}

// Left and Right change x; Up and Down change y.
bool Horizontal(Direction direction) {
    return direction == Direction::Left || direction == Direction::Right;
}

// Left and Up give a negative step, so x grows to the right and y grows downward.
Millimetres Signed(Direction direction, Step step) {
    Millimetres length = StepLength(step);
    return direction == Direction::Left || direction == Direction::Up ? -length : length;
}

// A line as a commit writes it: the fields as typed, each kept from shifting the ones after it.
std::string JoinLine(std::initializer_list<std::string_view> fields) {
    std::string line;
    for (std::string_view field : fields) {
        line += CleanTextField(field);
        line += ';';
    }
    return line;
}

// Line number 0 marks an element built in memory rather than read from a file. Parsing the joined
// line gives the element the same normalisation a file line would get.
ElementContent ParsedContent(const std::string& line) {
    return ParseStyleElement(line, 0).content;
}

// Second column of the shapes list. Any content that is neither a Shape nor a FilledRect shows as
// the char kind.
std::string KindWord(const ElementContent& content) {
    if (const auto* shape = std::get_if<Shape>(&content)) {
        return std::string(shape->kind == ShapeKind::Line ? kLineKind : kRectKind);
    }
    if (std::holds_alternative<FilledRect>(content)) return std::string(kFillRectKind);
    return std::string(kCharKind);
}

template <typename T>
std::string Corners(const T& shape) {
    return "(" + Text(shape.x1) + ";" + Text(shape.y1) + ")-(" + Text(shape.x2) + ";" +
           Text(shape.y2) + ")";
}

// Moves an element of a list by the step; both points of a shape.
void MoveContent(ElementContent& content, Direction direction, Millimetres by) {
    // Both points of a shape or filled rect move, but only the one point of a fixed text. Other
    // contents stay as they are. Unlike MoveBox, no truncation is applied.
    const bool horizontal = Horizontal(direction);
    auto movePoints = [&](auto& shape) {
        MoveField(horizontal ? shape.x1 : shape.y1, by);
        MoveField(horizontal ? shape.x2 : shape.y2, by);
    };
    if (auto* shape = std::get_if<Shape>(&content)) {
        movePoints(*shape);
    } else if (auto* rect = std::get_if<FilledRect>(&content)) {
        movePoints(*rect);
    } else if (auto* text = std::get_if<FixedText>(&content)) {
        MoveField(horizontal ? text->x : text->y, by);
    }
}

// Shapes maps to slot 0 and every other list maps to slot 1. lists_, selections_, shown_ and
// clipboards_ are all indexed this way.
std::size_t Index(EditorList list) {
    return list == EditorList::Shapes ? 0 : 1;
}

// Returns a reference so that setPageBox can assign straight into the chosen box.
std::string& PageBoxField(PageBoxes& boxes, PageBox box) {
    switch (box) {
        case PageBox::FirstRowY:
            return boxes.firstRowY;
        case PageBox::RowPitch:
            return boxes.rowPitch;
        case PageBox::RowsPerPage:
            return boxes.rowsPerPage;
        case PageBox::OffsetX:
            return boxes.offsetX;
        case PageBox::OffsetY:
            return boxes.offsetY;
    }
    // Reached only for a value outside the enum.
    return boxes.firstRowY;
}

PageBoxes BoxesOf(const PageHeader& header) {
    // The order must match the member order of PageBoxes: first row y, row pitch, rows per page,
    // offset x, offset y.
    return {Text(header.firstRowY), Text(header.rowPitch), Text(header.rowsPerPage),
            Text(header.offsetX), Text(header.offsetY)};
}

// Cover and company fields share this layout, so one helper fills the position boxes for both.
void ShowPlacedField(PositionBoxes& boxes, const PlacedField& field) {
    boxes.x = Text(field.x);
    boxes.y = Text(field.y);
    boxes.fontName = field.fontName;
    boxes.fontSize = Text(field.fontSize);
    boxes.fontStyle = field.fontStyle;
    boxes.pitch = Text(field.pitch);
    boxes.colour = Text(field.colour);
}

}  // namespace

// Shift wins over Ctrl when both are held.
Step StepFor(bool shift, bool ctrl) {
    if (shift) return Step::Fine;
    if (ctrl) return Step::Coarse;
    return Step::Normal;
}

// Fine is a tenth of a millimetre, Normal is 1 and Coarse is 10.
Millimetres StepLength(Step step) {
    switch (step) {
        case Step::Fine:
            return Millimetres::fromRaw(Millimetres::kScale / 10);
        case Step::Coarse:
            return Millimetres::fromInteger(10);
        case Step::Normal:
            break;
    }
    return Millimetres::fromInteger(1);
}

std::vector<std::string> ListRowCells(EditorList list, const ListRow& row) {
    // The shapes list has three columns (line, kind, corners) and the texts list has two (line,
    // text). Every branch returns the column count of its list.
    const bool shapes = list == EditorList::Shapes;
    if (row.isMarker()) {
        // A marker row shows "sub" in each leading column and the marker caption in the last.
        if (shapes) return {"sub", "sub", std::string(kMarkerCaption)};
        return {"sub", std::string(kMarkerCaption)};
    }
    // An empty row gives blank cells, as many as the list has columns.
    if (row.isEmpty()) return shapes ? std::vector<std::string>(3) : std::vector<std::string>(2);
    std::string line = ElementLine(row.content);
    if (shapes) {
        std::string corners;
        if (const auto* shape = std::get_if<Shape>(&row.content)) corners = Corners(*shape);
        if (const auto* rect = std::get_if<FilledRect>(&row.content)) corners = Corners(*rect);
        return {line, KindWord(row.content), corners};
    }
    // A texts row that does not hold a FixedText shows an empty text column.
    const auto* text = std::get_if<FixedText>(&row.content);
    return {line, text ? text->text : std::string()};
}

std::string_view PositionCategoryCaption(PositionCategory category) {
    return kCategoryCaptions[static_cast<std::size_t>(category)];
}

// title1_ and title2_ come from the settings and become cover captions in positionItems.
// clearEditor gives both lists their initial empty rows.
StyleEditor::StyleEditor(PrintPreview& preview, UserInteraction& user,
                         const CurrentSettings& settings, fs::path programFolder,
                         std::string applicationTitle)
    : preview_(preview),
      user_(user),
      title1_(settings.value("[TITLE1]")),
      title2_(settings.value("[TITLE2]")),
      programFolder_(std::move(programFolder)),
      applicationTitle_(std::move(applicationTitle)) {
    clearEditor();
}

// An empty handler is allowed; changed checks for one before calling it.
void StyleEditor::setChangeHandler(std::function<void(EditorChange)> handler) {
    onChange_ = std::move(handler);
}

// The chooser receives the current style path and returns the chosen one, or nullopt when
// cancelled. readAnotherStyle returns false while no chooser is set.
void StyleEditor::setStyleChooser(
    std::function<std::optional<std::string>(const std::string&)> chooser) {
    chooser_ = std::move(chooser);
}

void StyleEditor::changed(EditorChange change) {
    // Every notification goes through here, so a missing handler is never called.
    if (onChange_) onChange_(change);
}

std::vector<ListRow>& StyleEditor::list(EditorList which) {
    return lists_[Index(which)];
}

const std::vector<ListRow>& StyleEditor::list(EditorList which) const {
    return lists_[Index(which)];
}

// Keeps at least kInitialListRows rows after a deletion, so the grid never shrinks below its
// starting size.
void StyleEditor::padList(EditorList which) {
    std::vector<ListRow>& rows = list(which);
    if (rows.size() < static_cast<std::size_t>(kInitialListRows)) rows.resize(kInitialListRows);
}

// After the last row in use; the list grows by one when that is past its end.
int StyleEditor::appendPosition(EditorList which) const {
    // Trailing empty rows are skipped back over. For rows [E, E, empty, E, empty, empty] the
    // position is 4, and for an all-empty list it is 0. Empty rows between used rows are not
    // reused.
    const std::vector<ListRow>& rows = list(which);
    int position = static_cast<int>(rows.size());
    while (position > 0 && rows[static_cast<std::size_t>(position) - 1].isEmpty())
        --position;
    return position;
}

void StyleEditor::appendRow(EditorList which, ListRow row) {
    std::vector<ListRow>& rows = list(which);
    const auto position = static_cast<std::size_t>(appendPosition(which));
    // The position is either a trailing empty row, which is overwritten, or the end of the list,
    // where the row is pushed.
    if (position < rows.size()) {
        rows[position] = std::move(row);
    } else {
        rows.push_back(std::move(row));
    }
}

// Resets every list, box and slot to its empty state. loaded_, unchanged_ and the clipboards are
// left as they are.
void StyleEditor::clearEditor() {
    for (EditorList which : {EditorList::Shapes, EditorList::Texts}) {
        list(which).assign(kInitialListRows, ListRow{});
        selections_[Index(which)].reset();
        shown_[Index(which)].reset();
    }
    shapeBoxes_ = ShapeBoxes{};
    textBoxes_ = TextBoxes{};
    // Cover and company slots are indexed by code, and an empty slot writes nothing.
    covers_.fill(std::nullopt);
    companies_.fill(std::nullopt);
    dataPositions_.clear();
    shownPosition_.reset();
    positionBoxes_ = PositionBoxes{};
    // An empty cover slot still gets the default tax comment, which editTaxComment shows.
    taxComment_ = std::string(kDefaultTaxComment);
    pictures_.fill(PictureSlot{});
    pageBoxes_.fill(PageBoxes{});
    firstHeader_ = PageHeader{};
    separate_ = noTaxRows_ = noCommas_ = false;
}

void StyleEditor::loadIntoEditor() {
    // The editor starts from nothing on each load, so nothing from the previous style survives.
    clearEditor();
    const Style* style = preview_.style();
    // With no style in the preview, unchanged_ is cleared and the lists stay empty; rebuild and
    // modified then see nothing.
    loaded_ = style != nullptr;
    if (!loaded_) {
        unchanged_.clear();
        changed(EditorChange::Loaded);
        return;
    }
    // split marks that the first PageSplit has been passed. The two header flags keep only the
    // first header before the split and the first header after it; other headers are dropped.
    bool split = false;
    bool firstHeader = false;
    bool laterHeader = false;
    for (const StyleElement& element : style->elements) {
        // Only the first split adds a marker row, to each list. Later splits add nothing, so their
        // elements join the later page.
        if (element.as<PageSplit>()) {
            if (!split) {
                appendRow(EditorList::Shapes, ListRow{ListRow::Kind::Marker, {}});
                appendRow(EditorList::Texts, ListRow{ListRow::Kind::Marker, {}});
            }
            split = true;
        } else if (const auto* header = element.as<PageHeader>()) {
            // The first header also supplies the paper size, the orientation and the three flags.
            // The later header gives only its boxes.
            if (!split && !firstHeader) {
                firstHeader = true;
                firstHeader_ = *header;
                pageBoxes_[0] = BoxesOf(*header);
                separate_ = header->separateNameAndSpecification;
                noTaxRows_ = header->noTaxRows;
                noCommas_ = header->noThousandsSeparators;
            } else if (split && !laterHeader) {
                laterHeader = true;
                pageBoxes_[1] = BoxesOf(*header);
            }
        } else if (element.as<Shape>() || element.as<FilledRect>()) {
            // Shapes and filled rects keep the order they had in the file, appended after the last
            // row in use.
            appendRow(EditorList::Shapes, ListRow{ListRow::Kind::Element, element.content});
        } else if (element.as<FixedText>()) {
            appendRow(EditorList::Texts, ListRow{ListRow::Kind::Element, element.content});
        } else if (const auto* title = element.as<TitleText>()) {
            // Title texts dropped on writing are not listed. The others join the texts list as
            // their text content.
            if (!title->isDroppedOnWriting()) {
                appendRow(EditorList::Texts, ListRow{ListRow::Kind::Element, title->text});
            }
        } else if (const auto* picture = element.as<Picture>()) {
            // Pictures with a slot outside 1..kPictureSlots are ignored. A slot named twice keeps
            // the last one read.
            if (picture->slot >= 1 && picture->slot <= kPictureSlots) {
                pictures_[static_cast<std::size_t>(picture->slot) - 1] =
                    PictureSlot{picture->path,
                                Text(picture->x),
                                Text(picture->y),
                                std::to_string(picture->width),
                                std::to_string(picture->height),
                                picture->previewOnly};
            }
        } else if (const auto* cover = element.as<CoverField>()) {
            const int code = cover->code.value();
            // Cover fields need a numeric code within the slot array. A duplicate code overwrites
            // the earlier field, and the tax comment code also sets taxComment_.
            if (cover->code.isNumber() && code >= 0 && code <= kLastCoverSlot) {
                covers_[static_cast<std::size_t>(code)] = *cover;
                if (code == kTaxCommentCode) taxComment_ = cover->text;
            }
        } else if (const auto* company = element.as<CompanyField>()) {
            const int code = company->code.value();
            // Company fields follow the same rule with their own slot range.
            if (company->code.isNumber() && code >= 0 && code <= kLastCompanySlot) {
                companies_[static_cast<std::size_t>(code)] = *company;
            }
        }
    }
    // Later pages without their own header print as the first page does.
    if (!laterHeader) pageBoxes_[1] = pageBoxes_[0];
    dataPositions_ = style->dataPositions;
    // The baseline is the rebuilt lines, not the file's lines. A style that the editor merely
    // normalises therefore counts as unmodified.
    unchanged_ = rebuild();
    // The preview shows the rebuilt style parsed back, not the one read from the file, so later
    // edits compare against what the editor writes.
    preview_.setEditedStyle(ParseStyleLines(unchanged_));
    preview_.keepStyleAsUnchanged();
    updateHighlight();
    changed(EditorChange::Loaded);
}

// Both headers take the paper size and orientation of the first header and share the three flags;
// only the five boxes differ per part. std::get throws if the parsed line is not a PageHeader.
PageHeader StyleEditor::headerFromBoxes(PagePart part) const {
    const PageBoxes& boxes = pageBoxes(part);
    const std::string line = JoinLine(
        {kHeaderKind, boxes.firstRowY, boxes.rowPitch, boxes.rowsPerPage, boxes.offsetX,
         boxes.offsetY, Flag(separate_), Flag(noTaxRows_), std::to_string(firstHeader_.paperSize),
         std::to_string(firstHeader_.orientation), Flag(noCommas_)});
    return std::get<PageHeader>(ParsedContent(line));
}

// Fixed writing order: first header, picture 1, first-page shapes, then texts, covers by code,
// companies by code, pictures 2..kPictureSlots, a split, the later header, then later shapes and
// texts. A split and a later header are always written.
Style StyleEditor::builtStyle() const {
    Style style;
    if (!loaded_) return style;
    auto add = [&](ElementContent content) {
        // Element line numbers are 0; ParseStyleLines assigns real ones when the preview is given
        // the lines.
        style.elements.push_back(StyleElement{std::move(content), 0});
    };
    auto addPicture = [&](int slot) {
        const PictureSlot& picture = pictures_[static_cast<std::size_t>(slot) - 1];
        // A slot without a path writes no picture. Its boxes stay in the editor only.
        if (picture.path.empty()) return;
        add(ParsedContent(
            JoinLine({kPictureKinds[static_cast<std::size_t>(slot) - 1], picture.x, picture.y,
                      picture.path, Flag(picture.previewOnly), picture.width, picture.height})));
    };
    // The rows of a list before the marker (first) or after it (later).
    auto addRows = [&](EditorList which, bool later) {
        bool afterMarker = false;
        for (const ListRow& row : list(which)) {
            if (row.isMarker()) {
                afterMarker = true;
            } else if (!row.isEmpty() && afterMarker == later) {
                add(row.content);
            }
        }
    };

    add(headerFromBoxes(PagePart::First));
    addPicture(1);
    addRows(EditorList::Shapes, false);
    addRows(EditorList::Texts, false);
    // Covers come out in code order, so sets 1 and 2 follow set 0 whatever order they were edited
    // in.
    for (const auto& cover : covers_) {
        if (cover) add(*cover);
    }
    for (const auto& company : companies_) {
        if (company) add(*company);
    }
    for (int slot = 2; slot <= kPictureSlots; ++slot)
        addPicture(slot);
    add(PageSplit{});
    add(headerFromBoxes(PagePart::Later));
    addRows(EditorList::Shapes, true);
    addRows(EditorList::Texts, true);
    style.dataPositions = dataPositions_;
    return style;
}

// Empty when no style is loaded; saveTo treats an empty result as nothing to save.
std::vector<std::string> StyleEditor::rebuild() const {
    if (!loaded_) return {};
    return StyleLines(builtStyle());
}

bool StyleEditor::modified() const {
    // The full rebuild is done on each call and compared line by line with the baseline from
    // loadIntoEditor or the last save.
    return loaded_ && rebuild() != unchanged_;
}

void StyleEditor::commitRebuilt(EditorChange change) {
    // The preview always receives the lines parsed afresh, so it shows what a save would write.
    if (loaded_) preview_.setEditedStyle(ParseStyleLines(rebuild()));
    updateHighlight();
    changed(change);
}

void StyleEditor::updateHighlight() {
    // The preview highlights the elements behind the selected shape rows.
    preview_.options().selectedShapes = selectedShapeElements();
}

// ---- The lists

int StyleEditor::rowCount(EditorList which) const {
    return static_cast<int>(list(which).size());
}

const ListRow& StyleEditor::row(EditorList which, int row) const {
    // at() throws std::out_of_range for a row outside the list.
    return list(which).at(static_cast<std::size_t>(row));
}

std::vector<std::string> StyleEditor::cells(EditorList which, int row) const {
    return ListRowCells(which, this->row(which, row));
}

std::optional<RowRange> StyleEditor::selection(EditorList which) const {
    return selections_[Index(which)];
}

void StyleEditor::selectRows(EditorList which, RowRange rows) {
    // The range is ordered and clamped to the list. For example, (5, 2) on four rows becomes 2..3.
    // A range wholly outside the list leaves the old selection.
    if (rows.first > rows.last) std::swap(rows.first, rows.last);
    rows.first = std::max(rows.first, 0);
    rows.last = std::min(rows.last, rowCount(which) - 1);
    if (rows.first > rows.last) return;
    selections_[Index(which)] = rows;
    // Only the shapes list affects the preview highlight, so only its selection notifies.
    if (which == EditorList::Shapes) {
        updateHighlight();
        changed(EditorChange::Edited);
    }
}

std::optional<int> StyleEditor::shownRow(EditorList which) const {
    return shown_[Index(which)];
}

void StyleEditor::showRow(EditorList which, int rowIndex) {
    // Fills the boxes of the list from the row's element. Marker rows, empty rows and texts rows
    // that are not FixedText leave the boxes as they were.
    const ListRow& shown = row(which, rowIndex);
    if (which == EditorList::Shapes) {
        ShapeBoxes& boxes = shapeBoxes_;
        // Older files hold 1, 2 or nothing for a solid pen.
        auto pen = [](const std::string& stored) {
            return stored.empty() || stored == "1" || stored == "2" ? std::string("実線") : stored;
        };
        if (const auto* shape = std::get_if<Shape>(&shown.content)) {
            // The fill box of an outline shape always shows the outline choice, which commitShape
            // reads to write a shape rather than a filled rect.
            boxes =
                ShapeBoxes{std::string(shape->kind == ShapeKind::Line ? kLineChoice : kRectChoice),
                           Text(shape->x1),
                           Text(shape->y1),
                           Text(shape->x2),
                           Text(shape->y2),
                           Text(shape->width),
                           pen(shape->penStyle),
                           Text(shape->colour),
                           std::string(kOutlineFill),
                           shape->previewOnly};
        } else if (const auto* rect = std::get_if<FilledRect>(&shown.content)) {
            // Empty, "1" and "2" fills are normalised the same way as pens. A filled rect always
            // shows the solid pen, which its line does not store.
            const std::string& fill = rect->fillStyle;
            boxes = ShapeBoxes{
                std::string(kRectChoice),
                Text(rect->x1),
                Text(rect->y1),
                Text(rect->x2),
                Text(rect->y2),
                Text(rect->width),
                "実線",
                Text(rect->colour),
                fill.empty() || fill == "1" || fill == "2" ? std::string("塗り潰し") : fill,
                rect->previewOnly.value()};
        }
    } else if (const auto* text = std::get_if<FixedText>(&shown.content)) {
        textBoxes_ = TextBoxes{Text(text->x),        Text(text->y),   text->fontName,
                               Text(text->fontSize), text->fontStyle, Text(text->pitch),
                               Text(text->colour),   text->text,      text->previewOnly.value()};
    }
}

void StyleEditor::clickRow(EditorList which, int rowIndex) {
    // An index outside the list does nothing; any other click makes that row the whole selection.
    if (rowIndex < 0 || rowIndex >= rowCount(which)) return;
    selections_[Index(which)] = RowRange{rowIndex, rowIndex};
    const ListRow& clicked = row(which, rowIndex);
    // Clicking the marker clears the shown row, so box edits are not committed until another row
    // is clicked.
    if (clicked.isMarker()) {
        shown_[Index(which)].reset();
        updateHighlight();
        changed(EditorChange::Edited);
        return;
    }
    shown_[Index(which)] = rowIndex;
    if (!clicked.isEmpty()) {
        showRow(which, rowIndex);
        updateHighlight();
        changed(EditorChange::Edited);
        return;
    }
    // An empty row becomes the default element at once.
    if (which == EditorList::Shapes) {
        // Default line coordinates and width as text, so commitShape parses them like typed boxes.
        // The points are not all zero, so the commit writes the row.
        shapeBoxes_ =
            ShapeBoxes{std::string(kLineChoice),  "10", "30", "110", "30", "1", "実線", Text(kBlue),
                       std::string(kOutlineFill), false};
        commitShape();
    } else {
        // Default text boxes. The text is non-empty, so commitText writes the row.
        textBoxes_ = TextBoxes{"20", "20",        std::string(kDefaultFont), "12", "",
                               "0",  Text(kNavy), std::string(kDefaultText), false};
        commitText();
    }
}

void StyleEditor::addRow(EditorList which) {
    // When every row is in use, an empty row is added at the end first; the click then fills it
    // with the default element.
    const int position = appendPosition(which);
    if (position >= rowCount(which)) list(which).emplace_back();
    clickRow(which, position);
}

void StyleEditor::insertRows(EditorList which) {
    const std::optional<RowRange> selected = selection(which);
    if (!selected) return;
    std::vector<ListRow>& rows = list(which);
    // The first selected row is copied before the insert, because the insert moves it down.
    ListRow first = rows[static_cast<std::size_t>(selected->first)];
    // For example, a selection of 3..5 inserts three empty rows at 3. Row 3 becomes the copy, rows
    // 4 and 5 stay empty and the original moves to 6.
    rows.insert(rows.begin() + selected->first, static_cast<std::size_t>(selected->count()),
                ListRow{});
    shown_[Index(which)].reset();
    // The marker is never copied; an empty first row becomes the default element.
    if (first.isMarker() || first.isEmpty()) {
        clickRow(which, selected->first);
        return;
    }
    rows[static_cast<std::size_t>(selected->first)] = std::move(first);
    selections_[Index(which)] = RowRange{selected->first, selected->first};
    shown_[Index(which)] = selected->first;
    showRow(which, selected->first);
    commitRebuilt(EditorChange::Edited);
}

void StyleEditor::deleteRows(EditorList which) {
    const std::optional<RowRange> selected = selection(which);
    if (!selected) return;
    std::vector<ListRow>& rows = list(which);
    // Any marker in the range stops the whole delete with a notice, so the list never loses its
    // page split.
    for (int i = selected->first; i <= selected->last; ++i) {
        if (rows[static_cast<std::size_t>(i)].isMarker()) {
            ShowNotice(user_, applicationTitle_, "", std::string(kMarkerDeleteMessage));
            return;
        }
    }
    rows.erase(rows.begin() + selected->first, rows.begin() + selected->last + 1);
    padList(which);
    // The selection moves to the row that now stands where the range began, clamped to the padded
    // list.
    const int next = std::min(selected->first, rowCount(which) - 1);
    selections_[Index(which)] = RowRange{next, next};
    shown_[Index(which)].reset();
    commitRebuilt(EditorChange::Edited);
}

void StyleEditor::copyRows(EditorList which) {
    const std::optional<RowRange> selected = selection(which);
    if (!selected) return;
    // Each list has its own clipboard, which is replaced on every copy. Empty and marker rows are
    // skipped, so copying only those leaves it empty.
    std::vector<ElementContent>& clipboard = clipboards_[Index(which)];
    clipboard.clear();
    for (int i = selected->first; i <= selected->last; ++i) {
        const ListRow& copied = row(which, i);
        if (!copied.isEmpty() && !copied.isMarker()) clipboard.push_back(copied.content);
    }
}

void StyleEditor::pasteRows(EditorList which) {
    const std::vector<ElementContent>& clipboard = clipboards_[Index(which)];
    // An empty clipboard gives a notice for the list instead of a paste.
    if (clipboard.empty()) {
        const std::string_view message =
            which == EditorList::Shapes ? kNoCopiedShapesMessage : kNoCopiedTextsMessage;
        ShowNotice(user_, applicationTitle_, "", std::string(message));
        return;
    }
    const std::optional<RowRange> selected = selection(which);
    // The rows go in before the first selected row, or after the last row in use when nothing is
    // selected. std::min keeps the position within the list.
    const int position = selected ? selected->first : appendPosition(which);
    std::vector<ListRow>& rows = list(which);
    std::vector<ListRow> pasted;
    for (const ElementContent& content : clipboard)
        pasted.push_back(ListRow{ListRow::Kind::Element, content});
    rows.insert(rows.begin() + std::min(position, rowCount(which)), pasted.begin(), pasted.end());
    // The selection keeps its indexes, so after a paste it points at pasted rows.
    shown_[Index(which)].reset();
    commitRebuilt(EditorChange::Listed);
}

void StyleEditor::moveSelected(EditorList which, Direction direction, Step step) {
    const std::optional<RowRange> selected = selection(which);
    if (!selected) return;
    // Markers and empty rows are skipped. Element rows move by the full step without truncation,
    // unlike the box nudges.
    for (int i = selected->first; i <= selected->last; ++i) {
        ListRow& moved = list(which)[static_cast<std::size_t>(i)];
        if (moved.kind == ListRow::Kind::Element) {
            MoveContent(moved.content, direction, Signed(direction, step));
        }
    }
    // The boxes are shown again only when the shown row was among those moved, so they match the
    // moved element.
    if (const std::optional<int> shown = shownRow(which); shown && selected->contains(*shown)) {
        showRow(which, *shown);
    }
    commitRebuilt(EditorChange::Edited);
}

std::vector<std::size_t> StyleEditor::selectedShapeElements() const {
    std::vector<std::size_t> result;
    const std::optional<RowRange> selected = selection(EditorList::Shapes);
    const Style* style = preview_.style();
    if (!selected || style == nullptr || !loaded_) return result;
    // The n-th shape row in use is the n-th shape the writer writes.
    std::vector<std::size_t> shapeElements;
    for (std::size_t i = 0; i < style->elements.size(); ++i) {
        if (style->elements[i].as<Shape>() || style->elements[i].as<FilledRect>()) {
            shapeElements.push_back(i);
        }
    }
    std::size_t n = 0;
    const std::vector<ListRow>& rows = list(EditorList::Shapes);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        // Empty and marker rows are not elements, so they do not advance n.
        if (rows[static_cast<std::size_t>(i)].kind != ListRow::Kind::Element) continue;
        if (selected->contains(i) && n < shapeElements.size()) result.push_back(shapeElements[n]);
        ++n;
    }
    return result;
}

// ---- The shape boxes

void StyleEditor::setShapeBox(ShapeBox box, const std::string& value) {
    // Coordinate boxes only store their value; Enter, a nudge or another box commits them. The
    // other boxes commit at once.
    ShapeBoxes& boxes = shapeBoxes_;
    switch (box) {
        case ShapeBox::X1:
            boxes.x1 = value;
            return;
        case ShapeBox::Y1:
            boxes.y1 = value;
            return;
        case ShapeBox::X2:
            boxes.x2 = value;
            return;
        case ShapeBox::Y2:
            boxes.y2 = value;
            return;
        case ShapeBox::Kind:
            boxes.kind = value;
            break;
        case ShapeBox::Width:
            boxes.width = value;
            break;
        case ShapeBox::PenStyle:
            boxes.penStyle = value;
            break;
        case ShapeBox::Colour:
            boxes.colour = value;
            break;
        case ShapeBox::Fill:
            boxes.fill = value;
            break;
        case ShapeBox::PreviewOnly:
            // Only "1" turns the flag on; any other text turns it off.
            boxes.previewOnly = value == "1";
            break;
    }
    commitShape();
}

void StyleEditor::setShapeColour(Colour colour) {
    shapeBoxes_.colour = Text(colour);
    commitShape();
}

void StyleEditor::enterShape() {
    commitShape();
}

void StyleEditor::commitShape() {
    // No shown row, or a shown marker, means there is nothing to write into.
    const std::optional<int> shown = shownRow(EditorList::Shapes);
    if (!shown || row(EditorList::Shapes, *shown).isMarker()) return;
    const ShapeBoxes& b = shapeBoxes_;
    // A text that is not a number counts as a point that is set.
    auto isSet = [](const std::string& box) {
        std::optional<Millimetres> value = Number(box);
        return !value || !value->isZero();
    };
    // All four points at zero write nothing, so clearing every coordinate leaves the row's last
    // element in place. A non-number box counts as set and is written as typed.
    if (!isSet(b.x1) && !isSet(b.y1) && !isSet(b.x2) && !isSet(b.y2)) return;
    std::string line;
    // A rect with any fill other than outline is written as a filled rect, whose fields come in a
    // different order from a shape's.
    if (b.kind == kRectChoice && b.fill != kOutlineFill) {
        line = JoinLine({kFillRectKind, b.x1, b.y1, b.x2, b.y2, b.fill, b.colour, b.width,
                         Flag(b.previewOnly)});
    } else {
        line = JoinLine({b.kind == kRectChoice ? kRectKind : kLineKind, b.x1, b.y1, b.x2, b.y2,
                         b.width, b.penStyle, b.colour, Flag(b.previewOnly)});
    }
    // The row holds the parsed line rather than the boxes, so its cells show what will be written.
    list(EditorList::Shapes)[static_cast<std::size_t>(*shown)] =
        ListRow{ListRow::Kind::Element, ParsedContent(line)};
    commitRebuilt(EditorChange::Edited);
}

void StyleEditor::nudgeShape(Direction direction, Step step) {
    const std::optional<int> shown = shownRow(EditorList::Shapes);
    if (!shown) return;
    // Both points move by the step and are truncated to a tenth. For example, x1 "10.25" with a
    // fine step right becomes 10.35, then 10.3.
    const Millimetres by = Signed(direction, step);
    ShapeBoxes& b = shapeBoxes_;
    MoveBox(Horizontal(direction) ? b.x1 : b.y1, by, true);
    MoveBox(Horizontal(direction) ? b.x2 : b.y2, by, true);
    commitShape();
}

// ---- The text boxes

void StyleEditor::setTextBox(TextBox box, const std::string& value) {
    // The position, pitch and font boxes only store their value; only the text and the not-printed
    // flag commit at once.
    TextBoxes& b = textBoxes_;
    switch (box) {
        case TextBox::X:
            b.x = value;
            return;
        case TextBox::Y:
            b.y = value;
            return;
        case TextBox::Pitch:
            b.pitch = value;
            return;
        case TextBox::Font:
            b.fontName = value;
            return;
        case TextBox::Size:
            b.fontSize = value;
            return;
        case TextBox::Style:
            b.fontStyle = value;
            return;
        case TextBox::Colour:
            b.colour = value;
            return;
        case TextBox::Text:
            b.text = value;
            break;
        case TextBox::NotPrinted:
            b.notPrinted = value == "1";
            break;
    }
    commitText();
}

// Used by the font dialog; it sets all four font boxes and commits once.
void StyleEditor::setTextFont(const std::string& fontName, int size, const std::string& style,
                              Colour colour) {
    textBoxes_.fontName = fontName;
    textBoxes_.fontSize = std::to_string(size);
    textBoxes_.fontStyle = style;
    textBoxes_.colour = Text(colour);
    commitText();
}

void StyleEditor::enterText() {
    commitText();
}

void StyleEditor::commitText() {
    const std::optional<int> shown = shownRow(EditorList::Texts);
    if (!shown || row(EditorList::Texts, *shown).isMarker()) return;
    const TextBoxes& b = textBoxes_;
    // An empty text writes nothing, and the row keeps its previous element.
    if (b.text.empty()) return;
    // The "0" between font style and pitch is a fixed field that every written text line gets.
    const std::string line = JoinLine({kCharKind, b.x, b.y, b.fontName, b.fontSize, b.fontStyle,
                                       "0", b.pitch, b.colour, b.text, Flag(b.notPrinted)});
    list(EditorList::Texts)[static_cast<std::size_t>(*shown)] =
        ListRow{ListRow::Kind::Element, ParsedContent(line)};
    commitRebuilt(EditorChange::Edited);
}

void StyleEditor::nudgeText(Direction direction, Step step) {
    // Without a shown text row the nudge does nothing, not even moving the box.
    if (!shownRow(EditorList::Texts)) return;
    MoveBox(Horizontal(direction) ? textBoxes_.x : textBoxes_.y, Signed(direction, step), true);
    commitText();
}

// ---- The position tab

std::vector<std::string> StyleEditor::positionItems(PositionCategory category) const {
    std::vector<std::string> items;
    // Sets are counted from 0; captions differ only for cover items, by set and by the settings
    // titles.
    const int set = SetOf(category);
    switch (GroupOf(category)) {
        case Group::Cover:
            for (int i = 0; i < kCoverItems; ++i) {
                const int c = i + 1;
                std::string caption(kCoverCaptions[static_cast<std::size_t>(i)]);
                // Set 1 renames codes 2 and 11 in its list only.
                if (set == 1 && c == 2) caption = "消費税";
                if (set == 1 && c == 11) caption = "取引場所";
                // The estimate program names these cover values itself.
                if (c == 9) caption = title2_;
                if (c == 10) caption = title1_;
                if (c == 19) caption = title1_ + "1";
                if (c == 20) caption = title1_ + "2";
                items.push_back(std::move(caption));
            }
            break;
        case Group::Company:
            for (std::string_view caption : kCompanyCaptions)
                items.emplace_back(caption);
            break;
        case Group::Data:
            for (std::string_view caption : kDataColumnCaptions)
                items.emplace_back(caption);
            break;
    }
    return items;
}

void StyleEditor::selectPosition(PositionCategory category, int item) {
    const Group group = GroupOf(category);
    // An item outside the group, or a call with no style loaded, selects nothing.
    if (item < 0 || item >= ItemCount(group) || !loaded_) return;
    // The second data item can be placed only when name and specification print separately;
    // otherwise a notice is shown and nothing is selected.
    if (group == Group::Data && item == 1 && !separate_) {
        ShowNotice(user_, applicationTitle_, "", std::string(kSpecificationPositionMessage));
        return;
    }
    shownPosition_ = std::pair{category, item};
    // The title is kept by loadPositionBoxes and shown above the boxes.
    positionBoxes_.title =
        "[" + positionItems(category)[static_cast<std::size_t>(item)] + "]の位置・フォント設定";
    const int code = CodeOf(category, item);
    bool copied = false;
    // Sets 2 and 3 start from the first set's font, hidden until placed.
    if (SetOf(category) > 0 && group == Group::Cover) {
        // For an empty slot in set 1 or 2 the same item of set 0 (slot item + 1) is copied. The
        // code is renumbered, the position set to zero and the text cleared except for the tax
        // comment.
        auto& slot = covers_[static_cast<std::size_t>(code)];
        const auto& first = covers_[static_cast<std::size_t>(item) + 1];
        if (!slot && first) {
            slot = *first;
            slot->code = code;
            slot->x = Millimetres{};
            slot->y = Millimetres{};
            if (code != kTaxCommentCode) slot->text.clear();
            copied = true;
        }
    } else if (SetOf(category) > 0 && group == Group::Company) {
        auto& slot = companies_[static_cast<std::size_t>(code)];
        const auto& first = companies_[static_cast<std::size_t>(item) + 1];
        if (!slot && first) {
            slot = *first;
            slot->code = code;
            slot->x = Millimetres{};
            slot->y = Millimetres{};
            copied = true;
        }
    }
    loadPositionBoxes();
    // A copy changes the style, so it counts as Edited; merely showing a position counts as
    // Listed.
    commitRebuilt(copied ? EditorChange::Edited : EditorChange::Listed);
}

void StyleEditor::loadPositionBoxes() {
    // Every box except the title is reset, so an empty slot, or a data index beyond the list,
    // shows blank boxes.
    if (!shownPosition_) return;
    const auto [category, item] = *shownPosition_;
    const int code = CodeOf(category, item);
    PositionBoxes& boxes = positionBoxes_;
    const std::string title = boxes.title;
    boxes = PositionBoxes{};
    boxes.title = title;
    switch (GroupOf(category)) {
        case Group::Cover:
            if (const auto& cover = covers_[static_cast<std::size_t>(code)]) {
                ShowPlacedField(boxes, *cover);
            }
            break;
        case Group::Company:
            if (const auto& company = companies_[static_cast<std::size_t>(code)]) {
                ShowPlacedField(boxes, *company);
            }
            break;
        case Group::Data:
            // Data positions come from the file, so the list may be shorter than a set's indexes.
            if (static_cast<std::size_t>(code) < dataPositions_.size()) {
                const DataPosition& position = dataPositions_[static_cast<std::size_t>(code)];
                boxes.x = Text(position.x);
                boxes.y = Text(position.y);
                boxes.fontName = position.fontName;
                boxes.fontSize = position.fontSize;
                boxes.fontStyle = position.fontStyle;
                boxes.pitch = Text(position.pitch);
                boxes.colour = Text(position.colour);
            }
            break;
    }
}

std::optional<std::pair<PositionCategory, int>> StyleEditor::shownPosition() const {
    return shownPosition_;
}

// Only stores the value. Nothing is written until enterPosition, a nudge or a font choice commits.
void StyleEditor::setPositionBox(PositionBox box, const std::string& value) {
    PositionBoxes& b = positionBoxes_;
    switch (box) {
        case PositionBox::X:
            b.x = value;
            break;
        case PositionBox::Y:
            b.y = value;
            break;
        case PositionBox::Font:
            b.fontName = value;
            break;
        case PositionBox::Size:
            b.fontSize = value;
            break;
        case PositionBox::Style:
            b.fontStyle = value;
            break;
        case PositionBox::Pitch:
            b.pitch = value;
            break;
        case PositionBox::Colour:
            b.colour = value;
            break;
    }
}

void StyleEditor::enterPosition() {
    commitPosition();
}

void StyleEditor::commitPosition() {
    if (!shownPosition_) return;
    const auto [category, item] = *shownPosition_;
    const int code = CodeOf(category, item);
    const std::string codeText = std::to_string(code);
    const PositionBoxes& b = positionBoxes_;
    switch (GroupOf(category)) {
        case Group::Cover: {
            // Only the tax comment code carries text on its cover line; any other cover is written
            // with an empty text.
            const std::string text = code == kTaxCommentCode ? taxComment_ : std::string();
            // A commit always fills the slot, even from blank boxes, so an empty slot that was
            // committed is written from then on.
            const std::string line =
                JoinLine({kCoverKind, codeText, b.x, b.y, b.fontName, b.fontSize, b.fontStyle, "0",
                          b.pitch, b.colour, text});
            covers_[static_cast<std::size_t>(code)] = std::get<CoverField>(ParsedContent(line));
            break;
        }
        case Group::Company: {
            const std::string line = JoinLine({kCompanyKind, codeText, b.x, b.y, b.fontName,
                                               b.fontSize, b.fontStyle, "0", b.pitch, b.colour});
            companies_[static_cast<std::size_t>(code)] =
                std::get<CompanyField>(ParsedContent(line));
            break;
        }
        case Group::Data: {
            // A data index beyond the list commits nothing and sends no notification.
            if (static_cast<std::size_t>(code) >= dataPositions_.size()) return;
            DataPosition& position = dataPositions_[static_cast<std::size_t>(code)];
            std::string caption(kDataColumnCaptions[static_cast<std::size_t>(item)]);
            // Sets 1 and 2 get a "(2)" or "(3)" suffix on their caption.
            if (SetOf(category) > 0) caption += "(" + std::to_string(SetOf(category) + 1) + ")";
            // The reserved field keeps what was read; an entry the reader added gets 0.
            const std::string reserved = position.reserved.empty() ? "0" : position.reserved;
            // Data lines take y last, after the colour, unlike cover and company lines.
            const std::string line = JoinLine({caption, b.x, b.fontName, b.fontSize, b.fontStyle,
                                               b.pitch, reserved, b.colour, b.y});
            // The parsed position keeps its original line number.
            position = ParseDataPosition(line, position.lineNumber);
            break;
        }
    }
    commitRebuilt(EditorChange::Edited);
}

void StyleEditor::nudgePosition(Direction direction, Step step) {
    if (!shownPosition_) return;
    // The box is truncated to a tenth after the move, then the position is committed.
    MoveBox(Horizontal(direction) ? positionBoxes_.x : positionBoxes_.y, Signed(direction, step),
            true);
    commitPosition();
}

void StyleEditor::setPositionFont(const std::string& fontName, int size, const std::string& style,
                                  Colour colour) {
    positionBoxes_.fontName = fontName;
    positionBoxes_.fontSize = std::to_string(size);
    positionBoxes_.fontStyle = style;
    positionBoxes_.colour = Text(colour);
    commitPosition();
}

void StyleEditor::editTaxComment() {
    if (!loaded_) return;
    // A cancelled prompt changes nothing.
    std::optional<std::string> answer =
        user_.prompt(PromptRequest{applicationTitle_, std::string(kTaxCommentPrompt), taxComment_});
    if (!answer) return;
    taxComment_ = *answer;
    // The tax comment is shown as its item of cover set 0, so later box edits go to that slot.
    shownPosition_ = std::pair{PositionCategory::Cover1, kTaxCommentCode - 1};
    positionBoxes_.title =
        "[" + std::string(kCoverCaptions[kTaxCommentCode - 1]) + "]の位置・フォント設定";
    // An existing slot keeps its position and font. A new one gets default boxes, so the commit
    // below writes it with the comment.
    if (covers_[kTaxCommentCode]) {
        loadPositionBoxes();
    } else {
        PositionBoxes& b = positionBoxes_;
        b.x = "10";
        b.y = "50";
        b.fontName = std::string(kDefaultFont);
        b.fontSize = "12";
        b.fontStyle.clear();
        b.pitch = "0";
        b.colour = "0";
    }
    // The comment is written with the element, so it is committed either way.
    commitPosition();
}

std::string StyleEditor::coverLine(int code) const {
    // A code outside the slots, or an empty slot, gives an empty string.
    if (code < 0 || code > kLastCoverSlot) return {};
    const auto& cover = covers_[static_cast<std::size_t>(code)];
    return cover ? ElementLine(*cover) : std::string();
}

std::string StyleEditor::companyLine(int code) const {
    if (code < 0 || code > kLastCompanySlot) return {};
    const auto& company = companies_[static_cast<std::size_t>(code)];
    return company ? ElementLine(*company) : std::string();
}

const DataPosition& StyleEditor::dataPosition(int index) const {
    // at() throws std::out_of_range for an index outside the data positions.
    return dataPositions_.at(static_cast<std::size_t>(index));
}

// ---- Pictures

const PictureSlot& StyleEditor::picture(int slot) const {
    // Slots are numbered from 1; an invalid slot throws, while the other picture calls just
    // return.
    if (slot < 1 || slot > kPictureSlots) throw std::out_of_range("picture slot");
    return pictures_[static_cast<std::size_t>(slot) - 1];
}

void StyleEditor::choosePicture(int slot) {
    if (slot < 1 || slot > kPictureSlots) return;
    FileRequest request;
    request.mode = FileRequest::Mode::Open;
    request.windowTitle = applicationTitle_;
    request.filter = std::string(kPictureFilter);
    // The slot's picture, else the folder of the style, where its pictures usually stand.
    const std::string& current = picture(slot).path;
    // The file dialog opens on the current picture, or on the style's folder when the slot is
    // empty.
    if (!current.empty()) {
        const fs::path path = PathFromText(current);
        request.folder = PathText(path.parent_path());
        request.proposedName = PathText(path.filename());
    } else {
        request.folder = PathText(PathFromText(preview_.session().currentStyle()).parent_path());
    }
    std::optional<std::string> chosen = user_.chooseFile(request);
    // A cancelled dialog leaves the slot as it is.
    if (chosen) setPicturePath(slot, *chosen);
}

void StyleEditor::setPicturePath(int slot, const std::string& path) {
    if (slot < 1 || slot > kPictureSlots) return;
    PictureSlot& picture = pictures_[static_cast<std::size_t>(slot) - 1];
    picture.path = path;
    // A picture placed at x zero is moved to 10; a non-number x is kept.
    if (std::optional<Millimetres> x = Number(picture.x); x && x->isZero()) picture.x = "10";
    commitRebuilt(EditorChange::Edited);
}

void StyleEditor::clearPicture(int slot) {
    if (slot < 1 || slot > kPictureSlots) return;
    pictures_[static_cast<std::size_t>(slot) - 1] = PictureSlot{};
    commitRebuilt(EditorChange::Edited);
}

// Only stores the value; enterPicture commits.
void StyleEditor::setPictureBox(int slot, PictureBox box, const std::string& value) {
    if (slot < 1 || slot > kPictureSlots) return;
    PictureSlot& picture = pictures_[static_cast<std::size_t>(slot) - 1];
    switch (box) {
        case PictureBox::X:
            picture.x = value;
            break;
        case PictureBox::Y:
            picture.y = value;
            break;
        case PictureBox::Width:
            picture.width = value;
            break;
        case PictureBox::Height:
            picture.height = value;
            break;
    }
}

void StyleEditor::enterPicture(int slot) {
    if (slot < 1 || slot > kPictureSlots) return;
    commitRebuilt(EditorChange::Edited);
}

void StyleEditor::nudgePicture(int slot, Direction direction, Step step) {
    if (slot < 1 || slot > kPictureSlots) return;
    PictureSlot& picture = pictures_[static_cast<std::size_t>(slot) - 1];
    // Picture nudges move by the full step without truncating to a tenth.
    MoveBox(Horizontal(direction) ? picture.x : picture.y, Signed(direction, step), false);
    commitRebuilt(EditorChange::Edited);
}

// ---- Page options

const PageBoxes& StyleEditor::pageBoxes(PagePart part) const {
    return pageBoxes_[part == PagePart::First ? 0 : 1];
}

void StyleEditor::setPageBox(PagePart part, PageBox box, const std::string& value) {
    // Page boxes commit on every change, unlike the shape and position coordinates.
    PageBoxField(pageBoxes_[part == PagePart::First ? 0 : 1], box) = value;
    commitRebuilt(EditorChange::Edited);
}

void StyleEditor::nudgePageOffset(PagePart part, Direction direction, Step step) {
    PageBoxes& boxes = pageBoxes_[part == PagePart::First ? 0 : 1];
    // Only the page offset can be nudged; the row boxes take typed values.
    MoveBox(Horizontal(direction) ? boxes.offsetX : boxes.offsetY, Signed(direction, step), true);
    commitRebuilt(EditorChange::Edited);
}

bool StyleEditor::option(PageOption which) const {
    switch (which) {
        case PageOption::SeparateNameAndSpecification:
            return separate_;
        case PageOption::NoTaxRows:
            return noTaxRows_;
        case PageOption::NoThousandsSeparators:
            return noCommas_;
        case PageOption::DateBlank:
            // The blank date is an option of the preview, not of the style, so it never reaches a
            // written line.
            return preview_.options().dateBlank;
    }
    return false;
}

// The three style flags go into both headers when the style is rebuilt.
void StyleEditor::setOption(PageOption which, bool on) {
    switch (which) {
        case PageOption::SeparateNameAndSpecification:
            separate_ = on;
            break;
        case PageOption::NoTaxRows:
            noTaxRows_ = on;
            break;
        case PageOption::NoThousandsSeparators:
            noCommas_ = on;
            break;
        case PageOption::DateBlank:
            preview_.options().dateBlank = on;
            break;
    }
    commitRebuilt(EditorChange::Edited);
}

void StyleEditor::setPaper(int paperNumber, bool landscape) {
    // The paper of both headers comes from firstHeader_ (see headerFromBoxes).
    firstHeader_.paperSize = paperNumber;
    firstHeader_.orientation = landscape ? 1 : 0;
    commitRebuilt(EditorChange::Edited);
}

// ---- Saving and styles

bool StyleEditor::save() {
    // Saves over the current style; saveTo asks for a name when that path is empty or is the
    // new-style template.
    return saveTo(preview_.session().currentStyle());
}

bool StyleEditor::saveAs() {
    // An empty path always opens the save dialog.
    return saveTo("");
}

bool StyleEditor::writeStyle(const fs::path& path, const std::vector<std::string>& lines) {
    // Returns false after showing the error; the editor state is not touched.
    try {
        WriteTextLines(path, lines);
        return true;
    } catch (const std::exception& e) {
        // The edits stay, and so does the modified state.
        AskUser(user_, applicationTitle_, "", MessageIcon::Error, Buttons::Ok, e.what());
        return false;
    }
}

bool StyleEditor::saveTo(std::string path) {
    const std::vector<std::string> lines = rebuild();
    // Nothing is written when no style is loaded.
    if (lines.empty()) {
        ShowNotice(user_, applicationTitle_, "",
                   std::string(kNothingToSaveMessage) + "\r\n" + path);
        return false;
    }
    // The template of new styles is never overwritten by a save.
    const fs::path newStyle = preview_.session().folders().newStyleTemplate();
    // Saving onto the template is turned into a save dialog, which proposes the current style's
    // folder and name.
    if (!path.empty() && PathFromText(path) == newStyle) path.clear();
    if (path.empty()) {
        const fs::path last = PathFromText(preview_.session().currentStyle());
        FileRequest request;
        request.mode = FileRequest::Mode::Save;
        request.windowTitle = applicationTitle_;
        request.folder = PathText(last.parent_path());
        request.proposedName = PathText(last.filename());
        request.filter = std::string(kStyleFilter);
        request.defaultExtension = "sle";
        std::optional<std::string> chosen = user_.chooseFile(request);
        // A cancelled dialog saves nothing and keeps the edits.
        if (!chosen) return false;
        path = *chosen;
    }
    if (!writeStyle(PathFromText(path), lines)) return false;
    // What was written is read back and becomes the style in use, on the page shown.
    try {
        Style written = ReadPrintableStyle(PathFromText(path));
        // The style in use changes only after the file has been read back, so a file that fails to
        // read leaves the old path in use.
        preview_.session().setCurrentStyle(path);
        preview_.setEditedStyle(std::move(written));
    } catch (const std::exception& e) {
        AskUser(user_, applicationTitle_, "", MessageIcon::Error, Buttons::Ok, e.what());
        return false;
    }
    // Reloading makes the saved lines the new baseline, so modified turns false.
    loadIntoEditor();
    ShowNotice(user_, applicationTitle_, "", std::string(kSavedMessage) + "\r\n" + path);
    return true;
}

bool StyleEditor::newStyle() {
    // Yes asks for a file name and writes the edits there, without making that file the current
    // style. No drops the edits, and any other answer keeps them.
    if (modified()) {
        const int answer = AskUser(user_, applicationTitle_, "", MessageIcon::Question,
                                   Buttons::YesNo, std::string(kNewStyleSaveQuestion));
        if (answer == Answer::Yes) {
            FileRequest request;
            request.mode = FileRequest::Mode::Save;
            request.windowTitle = applicationTitle_;
            request.filter = std::string(kStyleFilter);
            request.defaultExtension = "sle";
            const fs::path current = PathFromText(preview_.session().currentStyle());
            request.folder = PathText(current.parent_path());
            request.proposedName = PathText(current.filename());
            std::optional<std::string> chosen = user_.chooseFile(request);
            // A cancelled dialog keeps the edits rather than dropping them.
            if (!chosen) return false;
            if (!writeStyle(PathFromText(*chosen), rebuild())) return false;
        } else if (answer != Answer::No) {
            return false;
        }
    }
    const PrintFolders& folders = preview_.session().folders();
    // A sample print data file beside the program is copied into the print data folder and used
    // for the preview, if present.
    const fs::path sample = programFolder_ / "style" / "newstyle.est2";
    const fs::path sampleCopy = folders.printDataFolder() / "newstyle.est2";
    try {
        if (FileExists(sample)) {
            // A directory that cannot be created only makes the copy fail. A failed copy just
            // leaves the print data as it was.
            std::error_code ignored;
            fs::create_directories(folders.printDataFolder(), ignored);
            if (CopyFileBytes(sample, sampleCopy)) preview_.usePrintDataFile(sampleCopy);
        }
    } catch (const std::exception& e) {
        AskUser(user_, applicationTitle_, "", MessageIcon::Error, Buttons::Ok, e.what());
    }
    // The new style always starts from the template. A load error is reported, and the editor is
    // still reloaded from whatever the preview holds.
    preview_.session().setCurrentStyle(PathText(folders.newStyleTemplate()));
    try {
        preview_.loadStyle();
    } catch (const std::exception& e) {
        AskUser(user_, applicationTitle_, "", MessageIcon::Error, Buttons::Ok, e.what());
    }
    loadIntoEditor();
    return true;
}

bool StyleEditor::readAnotherStyle() {
    if (modified()) {
        // Yes saves over the current style, and a failed or cancelled save stops the switch. No
        // drops the edits, and Cancel keeps them.
        const int answer = AskUser(user_, applicationTitle_, "", MessageIcon::Question,
                                   Buttons::YesNoCancel, std::string(kStyleSaveQuestion));
        if (answer == Answer::Yes) {
            if (!save()) return false;
        } else if (answer != Answer::No) {
            return false;
        }
    }
    if (!chooser_) return false;
    std::optional<std::string> chosen = chooser_(preview_.session().currentStyle());
    if (!chosen) return false;
    try {
        // If the chosen style fails to load, the error is shown and the editor keeps the old
        // state.
        preview_.chooseStyle(*chosen);
    } catch (const std::exception& e) {
        AskUser(user_, applicationTitle_, "", MessageIcon::Error, Buttons::Ok, e.what());
        return false;
    }
    loadIntoEditor();
    return true;
}

bool StyleEditor::confirmClose() {
    // An unmodified editor closes without a question.
    if (!modified()) return true;
    const int answer = AskUser(user_, applicationTitle_, "", MessageIcon::Question,
                               Buttons::YesNoCancel, std::string(kStyleSaveQuestion));
    // Yes closes only if the save succeeds, No closes without saving, and any other answer keeps
    // the dialog open.
    if (answer == Answer::Yes) return save();
    return answer == Answer::No;
}

}  // namespace quorvel::print
