#pragma once

// The commands of the estimate program as typed values. Outside tools and the message channel
// speak them as ';'-separated strings ("WM_DATAWRITE;name;仕様;…;"); a string is parsed once,
// where it arrives, and written by one formatter for the tools that send one. Inside the
// program the dialogs hand the session these values, never a string.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/money.h"

namespace quorvel {

// The line fields 2 to 22 of a write command, in their order.
struct LineInput {
    std::string name;           // 2
    std::string specification;  // 3
    std::string unit;           // 4
    Money costUnitPrice;        // 5
    Money submittedUnitPrice;   // 6
    Money costExtraPrice;       // 7
    Money submittedExtraPrice;  // 8
    Money costQuantity;         // 9
    Money submittedQuantity;    // 10
    Money costAmount;           // 11
    Money submittedAmount;      // 12
    int kind = 0;               // 13
    Money dataGroup;            // 14
    std::string remark;         // 15
    int origin = 0;             // 16
    Money labourFactor;         // 17
    int sectionNumber = 0;      // 18
    int rangeMarker = 0;        // 19
    Money priceCategory;        // 20
    std::string amountText;     // 21
    std::string breakdownKey;   // 22

    bool operator==(const LineInput&) const = default;
};

// A take-off row: a WM_DATAWRITE that arrives while the take-off page is shown. Fields 2 to 42
// fill a take-off record; fields 50 to 91 are the row's breakdown table, carried as texts.
struct TakeoffRowInput {
    static constexpr int kBreakdownFirst = 50;
    static constexpr int kBreakdownFields = 42;  // 50 to 91

    std::string name;           // 2
    std::string specification;  // 3
    std::string unit;           // 4
    Money costUnitPrice;        // 5
    Money submittedUnitPrice;   // 6
    Money costExtraPrice;       // 7 (a take-off record has no place for 7 and 8)
    Money submittedExtraPrice;  // 8
    Money costQuantity;         // 9
    Money submittedQuantity;    // 10
    Money costComposite;        // 11
    Money submittedComposite;   // 12
    int kind = 0;               // 13
    Money sortKey;              // 14
    std::string remark;         // 15
    int category = 0;           // 16
    Money labourFactor;         // 17
    Money carriedValue;         // 18
    int system = 0;             // 19
    int rowMode = 0;            // 20
    std::string amountText;     // 21
    Money costBaseCost;         // 22, whole yen
    Money submittedBaseCost;    // 23
    Money wholeNumber1;         // 24
    Money wholeNumber2;         // 25
    int size1 = 0, size2 = 0, size3 = 0;  // 26 to 28
    int extraMode1 = 0;                   // 29
    int extraMode2 = 0;                   // 30
    int pipeMode = 0;                     // 31
    int detail = 0;                       // 32
    Money spare1, spare2, spare3, spare4;  // 33 to 36
    Money sharePipe;                       // 37
    Money shareFittings;                   // 38
    Money shareJoining;                    // 39
    Money shareSupports;                   // 40
    Money shareChipping;                   // 41
    Money shareOther;                      // 42
    // Fields 50 to 91 as received; fewer when the string ended earlier.
    std::vector<std::string> breakdown;

    bool operator==(const TakeoffRowInput&) const = default;
};

// A unit price handed to the line entry dialog ("[code]"): the fields it fills, the kind as the
// index of its 単価種別 choice.
struct LinePreset {
    std::string name, specification, unit;
    Money costPrice, price;
    Money costQuantity, quantity;
    Money costExtra, extra;
    Money labourFactor;
    int choice = 0;
    std::string amountText;

    bool operator==(const LinePreset&) const = default;
};

enum class CommandName {
    DataWrite,      // WM_DATAWRITE: a line at the selection, with its checkpoints
    DataWriteDisp,  // WM_DATAWRITE_DISP: a line of a series
    MultiWrite,     // WM_MULTIWRITE: a line of a series
    CalcData,       // WM_CALCDATA: a calculated line inserted at the selection
    DataDisp,       // WM_DATADISP: recalculate the open sheet
    FileSelect,     // WM_FILESELECT;file: open a file
    Keito,          // WM_KEITO;name: name the selected section (or the open one)
    UndoWrite,      // WM_UNDOWRITE
    UndoRecord,     // WM_UNDORECORD
    SaveRecord,     // WM_SAVERECORD: the closing checkpoint of a series
    ItemUndoSave,   // WM_ITEM_UNDO_SAVE
    AutoUp,         // WM_AUTOUP
    AutoDown,       // WM_AUTODOWN
    Close,          // WM_CLOSE
    SaveComp,       // WM_SAVECOMP;file
    Initialize,     // WM_INITIALIZE
    FileAdd,        // WM_FILEADD;file;section
    ItemNote,       // WM_ITEMNOTE: a note row on the breakdown sheet
    ItemDataDisp,   // WM_ITEM_DATADISP: recalculate the breakdown sheet
    Code,           // [code]: a unit price for the line entry dialog
    Unknown,        // anything else: ignored
};

struct Command {
    CommandName name = CommandName::Unknown;
    // The first field as received, kept for an unknown command.
    std::string word;
    // Write commands; WM_ITEMNOTE uses the name, the kind (its option) and the amount text
    // (its note).
    LineInput line;
    // The file of WM_FILESELECT, WM_FILEADD and WM_SAVECOMP; the name of WM_KEITO.
    std::string text;
    // The section of the file of WM_FILEADD; 0 when not given.
    int section = 0;
    LinePreset preset;
    // WM_DATAWRITE read on the take-off page.
    TakeoffRowInput takeoffRow;

    bool operator==(const Command&) const = default;

    static Command Write(CommandName name, LineInput line) {
        Command c;
        c.name = name;
        c.line = std::move(line);
        return c;
    }
    static Command WithText(CommandName name, std::string text) {
        Command c;
        c.name = name;
        c.text = std::move(text);
        return c;
    }
    static Command Plain(CommandName name) {
        Command c;
        c.name = name;
        return c;
    }
    // The commands that carry line fields.
    bool writesLine() const {
        return name == CommandName::DataWrite || name == CommandName::DataWriteDisp ||
               name == CommandName::MultiWrite || name == CommandName::CalcData;
    }
    // The commands that replace, reopen or close the open estimate.
    bool replacesEstimate() const {
        return name == CommandName::FileSelect || name == CommandName::Initialize ||
               name == CommandName::FileAdd || name == CommandName::Close;
    }
};

// A command string that cannot be taken as it stands: a number that is not one, a file name
// cut at a ';'. The message is for the user.
class CommandError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Where a command string arrives: a WM_DATAWRITE on the take-off page is a take-off row, and
// every other command is ignored there, so only its word is read.
enum class CommandContext { Estimate, Takeoff };

// The one reader of command strings. Every number of a write is read here, so a write either
// arrives whole or not at all. Throws CommandError.
Command ParseCommand(std::string_view text, CommandContext context = CommandContext::Estimate);

// The one writer: the command's word, then its fields, each followed by ';'. A write gives fields
// 2 to 21 and the breakdown key (field 22) when it has one; so a string read and written again
// says the same.
std::string FormatCommand(const Command& command);

// A take-off row as the take-off tools send it: fields 2 to 42, the unused fields 43 to 49
// empty, then the breakdown fields.
std::string FormatTakeoffRow(const TakeoffRowInput& row);

// The wire word of a command name ("WM_DATAWRITE", "[code]").
std::string_view CommandWord(CommandName name);

}  // namespace quorvel
