// quorvel-cli style: a style rebuilt as the style editor saves it, and the editor driven by a
// script of the lines below, each naming what a user does on the editor's tabs.
//
//   @shape N | @text N                 clicks row N (from 1) of the list; its tab becomes current
//   @select shapes|texts A [B]         selects rows A to B
//   @set FIELD VALUE                   types VALUE into the box captioned FIELD on the current
//                                      tab (check boxes take 1 or 0)
//   @enter                             Enter in the current tab's box
//   @nudge left|right|up|down [shift|ctrl]   the arrows beside the boxes
//   @move left|right|up|down [shift|ctrl]    the arrows under the current list
//   @add|@insert|@delete|@copy|@paste shapes|texts
//   @position CATEGORY ITEM            an item of 積算データ印刷位置 (captions, or numbers from 1)
//   @page 1|2                          the ribbon tab of the first or the later pages
//   @picture SLOT FILE X Y W H         a picture slot filled and committed
//   @taxcomment TEXT                   the tax-comment button, answered with TEXT
//   @answer yes|no|cancel              the answer to the next question

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "cli_commands.h"
#include "common/files.h"
#include "common/folders.h"
#include "common/text.h"
#include "common/user_interaction.h"
#include "print/print_hand_off.h"
#include "print/print_preview.h"
#include "print/style_editor.h"
#include "scratch_folder.h"
#include "settings_stores/settings_files.h"

namespace quorvel::cli {

namespace fs = std::filesystem;
using namespace quorvel::print;

namespace {

// Rebuilds a style file in the style editor and writes the editor's rebuilt lines to OUT; the edit
// command first replays a script of user actions read from standard input. Rebuild parses every
// line with ScriptParser into ScriptSteps before any file is read, so a mistaken script stops
// early, and each step keeps the page part and picture slot current at its line. EditorRun then
// loads the input style into the editor, and RunStep replays each step. After each step, the
// messages shown to the scripted user are copied to err. Exit status is 2 for usage or script
// mistakes, 1 for a missing input or a failure while editing or writing, and 0 otherwise.
constexpr const char* kStyleUsage =
    "使い方: quorvel-cli style rebuild IN OUT\n"
    "        quorvel-cli style edit IN OUT < SCRIPT\n";

constexpr const char* kAppTitle = "Quorvel-見積書印刷";

// Builds the exception thrown by every parse or run mistake, with the offending script line after
// a colon so err shows which line failed.
std::runtime_error Mistake(const std::string& what, const std::string& line) {
    return std::runtime_error(what + ": " + line);
}

// The tab whose boxes @set, @enter and @nudge address.
enum class Tab { Shapes, Texts, Positions, Picture, Page };

// A box of a tab, as the editor takes it.
using BoxTarget = std::variant<ShapeBox, TextBox, PositionBox, PictureBox, PageBox, PageOption>;

// The boxes' captions, as the tabs show them.
const std::map<std::string, BoxTarget, std::less<>>& CaptionsOf(Tab tab) {
    // The maps are built once, on first call, and returned by reference. std::less<> lets parse
    // look them up with a string_view word without building a string. The same caption can name
    // different boxes on different tabs: "X" gives TextBox::X on the text tab but PageBox::OffsetX
    // on the page tab.
    static const std::map<std::string, BoxTarget, std::less<>> shapes{
        {"図形選択", ShapeBox::Kind}, {"X1", ShapeBox::X1},
        {"Y1", ShapeBox::Y1},         {"X2", ShapeBox::X2},
        {"Y2", ShapeBox::Y2},         {"線幅", ShapeBox::Width},
        {"線種", ShapeBox::PenStyle}, {"色", ShapeBox::Colour},
        {"塗り", ShapeBox::Fill},     {"プレビューのみ(印刷しない)", ShapeBox::PreviewOnly},
    };
    static const std::map<std::string, BoxTarget, std::less<>> texts{
        {"X", TextBox::X},
        {"Y", TextBox::Y},
        {"フォント", TextBox::Font},
        {"サイズ", TextBox::Size},
        {"スタイル", TextBox::Style},
        {"文字間", TextBox::Pitch},
        {"色", TextBox::Colour},
        {"文字", TextBox::Text},
        {"印刷しない", TextBox::NotPrinted},
    };
    static const std::map<std::string, BoxTarget, std::less<>> positions{
        {"X", PositionBox::X},
        {"Y", PositionBox::Y},
        {"フォント", PositionBox::Font},
        {"サイズ", PositionBox::Size},
        {"スタイル", PositionBox::Style},
        {"文字間", PositionBox::Pitch},
        {"色", PositionBox::Colour},
    };
    static const std::map<std::string, BoxTarget, std::less<>> picture{
        {"X", PictureBox::X},
        {"Y", PictureBox::Y},
        {"幅", PictureBox::Width},
        {"高さ", PictureBox::Height}};
    static const std::map<std::string, BoxTarget, std::less<>> page{
        {"最初の印字位置", PageBox::FirstRowY},
        {"データの間隔", PageBox::RowPitch},
        {"データの改行数", PageBox::RowsPerPage},
        {"X", PageBox::OffsetX},
        {"Y", PageBox::OffsetY}};
    // Tab::Page, and any value outside the listed cases, falls out of the switch to the page-tab
    // captions.
    switch (tab) {
        case Tab::Shapes:
            return shapes;
        case Tab::Texts:
            return texts;
        case Tab::Positions:
            return positions;
        case Tab::Picture:
            return picture;
        case Tab::Page:
            break;
    }
    return page;
}

// The option check boxes, on whichever tab.
const std::map<std::string, PageOption, std::less<>> kOptionCaptions{
    {"名称と仕様を別に表示する", PageOption::SeparateNameAndSpecification},
    {"消費税を明細行に記さない", PageOption::NoTaxRows},
    {"3桁ごとのカンマ不要", PageOption::NoThousandsSeparators},
    {"日付空白", PageOption::DateBlank},
};

// The parser subtracts 1 from the script's 1-based number. The row is only checked against the
// list's count when run, because the list size is not known while parsing.
struct ClickRow {
    EditorList list;
    int row;  // from 0
};
// Both ends are 0-based. With only A given, the range is that single row, so "@select texts 4"
// gives {3, 3}.
struct SelectRows {
    EditorList list;
    RowRange rows;
};
struct SetBox {
    Tab tab;
    BoxTarget box;
    std::string value;
};
struct Enter {
    Tab tab;
};
// underList chooses the list's move arrows over the current tab's nudge arrows. step is Normal
// unless shift (Fine) or ctrl (Coarse) was given.
struct Arrow {
    Tab tab;
    bool underList;  // @move
    Direction direction;
    Step step;
};
enum class ListAction { Add, Insert, Delete, Copy, Paste };
struct ListCommand {
    ListAction action;
    EditorList list;
};
// item holds the caption text unless the word parsed as an integer; then it holds that number
// minus 1. A numeric word is therefore always taken as an index, never as a caption.
struct ChoosePosition {
    PositionCategory category;
    std::variant<int, std::string> item;  // from 0, or the caption
};
struct ChoosePage {};
// The slot stays 1-based as typed, and the four geometry values stay as text, handed to the
// editor's boxes unchanged.
struct FillPicture {
    int slot;
    std::string file, x, y, width, height;
};
struct TaxComment {
    std::string text;
};
// answer holds the Answer value that yes, no or cancel was mapped to.
struct QueueAnswer {
    int answer;
};

using ScriptCommand =
    std::variant<ClickRow, SelectRows, SetBox, Enter, Arrow, ListCommand, ChoosePosition,
                 ChoosePage, FillPicture, TaxComment, QueueAnswer>;

// Splits on the blank character only and drops the empty pieces left by runs of blanks, so "@set
// X  5" gives three words; tabs are not separators. A find result of npos is clamped to the end by
// min. The views point into text, which must outlive them.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t stop = std::min(text.find(' ', start), text.size());
        if (stop > start) words.push_back(text.substr(start, stop - start));
        start = stop + 1;
    }
    return words;
}

// What follows the first `count` words, blanks inside kept.
std::string Rest(std::string_view line, std::size_t count) {
    // Each pass skips the blanks before a word and then the word itself. If the line ends inside
    // the words being skipped, the result is empty. For example, Rest("@set 文字 a  b", 2) stops at
    // the blank after 文字 and returns "a  b" trimmed.
    std::size_t position = 0;
    for (std::size_t n = 0; n < count; ++n) {
        position = line.find_first_not_of(' ', position);
        position = line.find(' ', position);
        if (position == std::string_view::npos) return {};
    }
    return Trim(line.substr(position));
}

// Reads the lines into commands, keeping which tab is current from line to line, so that every
// mistake is found before the editor changes.
class ScriptParser {
  public:
    // Each verb checks its word count with need and converts numbers with number; numbers are
    // 1-based on the line and stored 0-based for rows and items. A verb may also switch tab_,
    // part_ or slot_, so later @set, @enter and arrow lines address the tab the user would now be
    // on.
    ScriptCommand parse(const std::string& line) {
        const std::vector<std::string_view> words = Words(line);
        if (words.empty()) throw Mistake("空の行です", line);
        const std::string_view verb = words[0];
        auto need = [&](std::size_t low, std::size_t high) {
            if (words.size() < low || words.size() > high)
                throw Mistake("引数の数が違います", line);
        };
        auto number = [&](std::string_view word) {
            int value = 0;
            if (!ParseInteger(word, value)) throw Mistake("数値ではありません", line);
            return value;
        };
        // Clicking a row also makes its list's tab current.
        if (verb == "@shape" || verb == "@text") {
            need(2, 2);
            const EditorList list = verb == "@shape" ? EditorList::Shapes : EditorList::Texts;
            tab_ = list == EditorList::Shapes ? Tab::Shapes : Tab::Texts;
            return ClickRow{list, number(words[1]) - 1};
        }
        if (verb == "@select") {
            need(3, 4);
            const EditorList list = listOf(words[1], line);
            tab_ = list == EditorList::Shapes ? Tab::Shapes : Tab::Texts;
            const int first = number(words[2]) - 1;
            return SelectRows{list, {first, words.size() == 4 ? number(words[3]) - 1 : first}};
        }
        if (verb == "@set") {
            // Only the caption word is required. A missing value gives an empty string from Rest,
            // not an error.
            if (words.size() < 2) throw Mistake("@set FIELD VALUE です", line);
            const std::string value = Rest(line, 2);
            // Option check-box captions are looked up before the tab's own captions, so they are
            // accepted on whatever tab is current.
            if (auto option = kOptionCaptions.find(words[1]); option != kOptionCaptions.end())
                return SetBox{tab_, option->second, value};
            const auto& captions = CaptionsOf(tab_);
            auto box = captions.find(words[1]);
            if (box == captions.end()) throw Mistake("このタブにない項目です", line);
            return SetBox{tab_, box->second, value};
        }
        if (verb == "@enter") {
            need(1, 1);
            return Enter{tab_};
        }
        if (verb == "@nudge" || verb == "@move") {
            need(2, 3);
            const bool underList = verb == "@move";
            // @move is refused on tabs without a list, while @nudge is accepted on every tab.
            if (underList && tab_ != Tab::Shapes && tab_ != Tab::Texts)
                throw Mistake("一覧の矢印は線関係と文字のタブにあります", line);
            return Arrow{tab_, underList, directionOf(words[1], line),
                         words.size() == 3 ? stepOf(words[2], line) : Step::Normal};
        }
        static const std::map<std::string, ListAction, std::less<>> actions{
            {"@add", ListAction::Add},
            {"@insert", ListAction::Insert},
            {"@delete", ListAction::Delete},
            {"@copy", ListAction::Copy},
            {"@paste", ListAction::Paste}};
        if (auto action = actions.find(verb); action != actions.end()) {
            need(2, 2);
            const EditorList list = listOf(words[1], line);
            // Each list action also makes that list's tab current for the lines that follow.
            tab_ = list == EditorList::Shapes ? Tab::Shapes : Tab::Texts;
            return ListCommand{action->second, list};
        }
        if (verb == "@position") {
            need(3, 3);
            tab_ = Tab::Positions;
            ChoosePosition chosen{categoryOf(words[1], line), std::string(words[2])};
            // The item starts as the word and is replaced by its 0-based number when it parses as
            // an integer: "3" becomes 2, and "0" becomes -1, which RunStep refuses.
            if (int item = 0; ParseInteger(words[2], item)) chosen.item = item - 1;
            return chosen;
        }
        if (verb == "@page") {
            need(2, 2);
            tab_ = Tab::Page;
            const int part = number(words[1]);
            if (part != 1 && part != 2) throw Mistake("@page 1 か 2 です", line);
            // part_ stays in force for later page-tab @set and @nudge lines until the next @page.
            part_ = part == 1 ? PagePart::First : PagePart::Later;
            return ChoosePage{};
        }
        if (verb == "@picture") {
            need(7, 7);
            tab_ = Tab::Picture;
            // slot_ is kept 1-based and stays current for later picture-tab @set, @enter and
            // @nudge lines.
            slot_ = number(words[1]);
            if (slot_ < 1 || slot_ > kPictureSlots) throw Mistake("画像は 1 から 4 です", line);
            return FillPicture{slot_,
                               std::string(words[2]),
                               std::string(words[3]),
                               std::string(words[4]),
                               std::string(words[5]),
                               std::string(words[6])};
        }
        // Takes everything after the verb with inner blanks kept; the text may be empty.
        if (verb == "@taxcomment") return TaxComment{Rest(line, 1)};
        if (verb == "@answer") {
            need(2, 2);
            if (words[1] == "yes") return QueueAnswer{Answer::Yes};
            if (words[1] == "no") return QueueAnswer{Answer::No};
            if (words[1] == "cancel") return QueueAnswer{Answer::Cancel};
            throw Mistake("@answer yes|no|cancel です", line);
        }
        throw Mistake("不明な行です", line);
    }

    // Read after each parse so that each step records the part and slot in force for its line.
    PagePart part() const { return part_; }
    int slot() const { return slot_; }

  private:
    static EditorList listOf(std::string_view word, const std::string& line) {
        if (word == "shapes") return EditorList::Shapes;
        if (word == "texts") return EditorList::Texts;
        throw Mistake("shapes か texts です", line);
    }
    static Direction directionOf(std::string_view word, const std::string& line) {
        if (word == "left") return Direction::Left;
        if (word == "right") return Direction::Right;
        if (word == "up") return Direction::Up;
        if (word == "down") return Direction::Down;
        throw Mistake("left|right|up|down です", line);
    }
    static Step stepOf(std::string_view word, const std::string& line) {
        if (word == "shift") return Step::Fine;
        if (word == "ctrl") return Step::Coarse;
        throw Mistake("shift か ctrl です", line);
    }
    static PositionCategory categoryOf(std::string_view word, const std::string& line) {
        // A category matches either its caption or its 1-based position, so the second category
        // also answers to "2".
        for (int n = 0; n < kPositionCategoryCount; ++n) {
            const auto category = static_cast<PositionCategory>(n);
            if (word == PositionCategoryCaption(category) || word == std::to_string(n + 1))
                return category;
        }
        throw Mistake("印刷位置の分類ではありません", line);
    }

    // Parsing starts on the shapes tab, the first page part and picture slot 1. @set lines that
    // come before any tab-switching line therefore address the shapes boxes.
    Tab tab_ = Tab::Shapes;
    PagePart part_ = PagePart::First;
    int slot_ = 1;
};

// A parsed line with what the parser knew when it read it.
struct ScriptStep {
    // Kept so that mistakes found while running can name the line.
    std::string line;
    ScriptCommand command;
    // Copied from the parser at parse time because RunStep needs them for page and picture boxes
    // and never sees the parser.
    PagePart part;
    int slot;
};

// The print window's document around the editor, over the style file alone: no print data, and
// a scratch folder for the program's own folders.
struct EditorRun {
    // Members are built in declaration order: the scratch folder first, since the session is given
    // its path, then the preview over the session. The editor is declared last, so it is destroyed
    // before the objects it was given.
    ScratchFolder scratch;
    PrintSession session{"", scratch.path()};
    PrintPreview preview{session};
    ScriptedUser user;
    CurrentSettings settings;
    std::unique_ptr<StyleEditor> editor;

    // Settings are loaded in the initializer list, and the editor is made in the body once they
    // exist. The style is then chosen on the preview and loaded into the editor, so steps start
    // from the file's contents.
    explicit EditorRun(const fs::path& style) : settings(LoadProgramSettings(ResolveWorkFolder())) {
        editor = std::make_unique<StyleEditor>(preview, user, settings, scratch.path(), kAppTitle);
        preview.chooseStyle(PathText(style));
        editor->loadIntoEditor();
    }
};

// Dispatches one step to the editor by its command's alternative. Checks that depend on the
// editor's current state, such as row counts and position items, are made here rather than in the
// parser.
void RunStep(StyleEditor& editor, ScriptedUser& user, const ScriptStep& step) {
    auto visit = [&](const auto& command) {
        using T = std::decay_t<decltype(command)>;
        if constexpr (std::is_same_v<T, ClickRow>) {
            // The row is checked against the list as it stands after the earlier steps have run.
            if (command.row < 0 || command.row >= editor.rowCount(command.list))
                throw Mistake("その行はありません", step.line);
            editor.clickRow(command.list, command.row);
        } else if constexpr (std::is_same_v<T, SelectRows>) {
            editor.selectRows(command.list, command.rows);
        } else if constexpr (std::is_same_v<T, SetBox>) {
            // The inner visit picks the setter by box type. Picture and page boxes take the slot
            // and part recorded with the step.
            std::visit(
                [&](auto box) {
                    using B = decltype(box);
                    if constexpr (std::is_same_v<B, ShapeBox>)
                        editor.setShapeBox(box, command.value);
                    if constexpr (std::is_same_v<B, TextBox>) editor.setTextBox(box, command.value);
                    if constexpr (std::is_same_v<B, PositionBox>)
                        editor.setPositionBox(box, command.value);
                    if constexpr (std::is_same_v<B, PictureBox>)
                        editor.setPictureBox(step.slot, box, command.value);
                    if constexpr (std::is_same_v<B, PageBox>)
                        editor.setPageBox(step.part, box, command.value);
                    if constexpr (std::is_same_v<B, PageOption>)
                        editor.setOption(box, command.value == "1");
                },
                command.box);
        } else if constexpr (std::is_same_v<T, Enter>) {
            switch (command.tab) {
                case Tab::Shapes:
                    editor.enterShape();
                    break;
                case Tab::Texts:
                    editor.enterText();
                    break;
                case Tab::Positions:
                    editor.enterPosition();
                    break;
                case Tab::Picture:
                    editor.enterPicture(step.slot);
                    break;
                case Tab::Page:
                    break;  // its boxes take effect as they are typed
            }
        } else if constexpr (std::is_same_v<T, Arrow>) {
            // The parser lets @move through only on the shapes and texts tabs, so any tab other
            // than Shapes means Texts here.
            if (command.underList) {
                editor.moveSelected(
                    command.tab == Tab::Shapes ? EditorList::Shapes : EditorList::Texts,
                    command.direction, command.step);
                return;
            }
            switch (command.tab) {
                case Tab::Shapes:
                    editor.nudgeShape(command.direction, command.step);
                    break;
                case Tab::Texts:
                    editor.nudgeText(command.direction, command.step);
                    break;
                case Tab::Positions:
                    editor.nudgePosition(command.direction, command.step);
                    break;
                case Tab::Picture:
                    editor.nudgePicture(step.slot, command.direction, command.step);
                    break;
                case Tab::Page:
                    editor.nudgePageOffset(step.part, command.direction, command.step);
                    break;
            }
        } else if constexpr (std::is_same_v<T, ListCommand>) {
            switch (command.action) {
                case ListAction::Add:
                    editor.addRow(command.list);
                    break;
                case ListAction::Insert:
                    editor.insertRows(command.list);
                    break;
                case ListAction::Delete:
                    editor.deleteRows(command.list);
                    break;
                case ListAction::Copy:
                    editor.copyRows(command.list);
                    break;
                case ListAction::Paste:
                    editor.pasteRows(command.list);
                    break;
            }
        } else if constexpr (std::is_same_v<T, ChoosePosition>) {
            // A caption is looked up in the category's current item list and turned into its
            // index. Both that index and a number given on the line are range-checked against the
            // list before selectPosition.
            int item = 0;
            if (const int* index = std::get_if<int>(&command.item)) {
                item = *index;
            } else {
                const std::vector<std::string> items = editor.positionItems(command.category);
                const auto found =
                    std::find(items.begin(), items.end(), std::get<std::string>(command.item));
                if (found == items.end()) throw Mistake("その項目はありません", step.line);
                item = static_cast<int>(found - items.begin());
            }
            if (item < 0 || item >= static_cast<int>(editor.positionItems(command.category).size()))
                throw Mistake("その項目はありません", step.line);
            editor.selectPosition(command.category, item);
        } else if constexpr (std::is_same_v<T, FillPicture>) {
            // The four geometry boxes are filled before the file path is set.
            editor.setPictureBox(command.slot, PictureBox::X, command.x);
            editor.setPictureBox(command.slot, PictureBox::Y, command.y);
            editor.setPictureBox(command.slot, PictureBox::Width, command.width);
            editor.setPictureBox(command.slot, PictureBox::Height, command.height);
            editor.setPicturePath(command.slot, command.file);
        } else if constexpr (std::is_same_v<T, TaxComment>) {
            // The text is queued before editTaxComment so the scripted user has it ready when the
            // editor asks for the comment.
            user.queuePrompt(command.text);
            editor.editTaxComment();
        } else if constexpr (std::is_same_v<T, QueueAnswer>) {
            // The answer waits in the scripted user until the editor next asks a question.
            user.queueAnswer(command.answer);
        }
    };
    std::visit(visit, step.command);
}

// A null script means the rebuild command: the style is loaded and rebuilt with no steps. A script
// mistake returns 2 before the input is checked or anything is written.
int Rebuild(const fs::path& in, const fs::path& out, std::istream* script, std::ostream& err) {
    std::vector<ScriptStep> steps;
    if (script != nullptr) {
        ScriptParser parser;
        std::string line;
        try {
            while (std::getline(*script, line)) {
                // A trailing carriage return is dropped so scripts with CRLF line ends parse the
                // same way.
                if (!line.empty() && line.back() == '\r') line.pop_back();
                // Blank lines and lines whose first character is # are skipped. A # after leading
                // blanks is not a comment and fails as an unknown line.
                if (Trim(line).empty() || line[0] == '#') continue;
                ScriptCommand command = parser.parse(line);
                steps.push_back({line, std::move(command), parser.part(), parser.slot()});
            }
        } catch (const std::exception& e) {
            err << "quorvel-cli style: " << e.what() << '\n';
            return 2;
        }
    }
    // The error_code form keeps is_regular_file from throwing; any failure to query the file
    // counts as a missing file.
    std::error_code ignored;
    if (!fs::is_regular_file(in, ignored)) {
        err << "quorvel-cli style: スタイルファイルがありません: " << PathText(in) << '\n';
        return 1;
    }
    try {
        EditorRun run(in);
        // reported counts the messages already copied to err, so each step prints only the ones it
        // added.
        std::size_t reported = 0;
        for (const ScriptStep& step : steps) {
            RunStep(*run.editor, run.user, step);
            // What the editor showed, as the user would have read it.
            for (; reported < run.user.shown().size(); ++reported)
                err << run.user.shown()[reported].request.message << '\n';
        }
        // OUT is written only after every step has run; a throwing step returns 1 before this
        // point.
        WriteTextLines(out, run.editor->rebuild());
    } catch (const std::exception& e) {
        err << "quorvel-cli style: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

// Expects exactly a subcommand and two paths. out is not used, because the result goes to the OUT
// file and messages go to err.
int Styles(const std::vector<std::string>& args, std::istream& script, std::ostream& out,
           std::ostream& err) {
    (void)out;
    if (args.size() != 3 || (args[0] != "rebuild" && args[0] != "edit")) {
        err << kStyleUsage;
        return 2;
    }
    // Only edit hands over the script stream; rebuild passes null so no steps run.
    return Rebuild(PathFromText(args[1]), PathFromText(args[2]),
                   args[0] == "edit" ? &script : nullptr, err);
}

}  // namespace quorvel::cli
