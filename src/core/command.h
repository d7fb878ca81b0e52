#pragma once

// The commands of the estimate program as typed values. Outside tools and the message channel
// speak them as ';'-separated strings ("WM_DATAWRITE;name;仕様;…;"); a string is parsed once,
// where it arrives, and written by one formatter for the tools that send one. Inside the
// program the dialogs hand the session these values, never a string.

#include <stdexcept>
#include <string>
#include <string_view>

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

// The one reader of command strings. Every number of a write is read here, so a write either
// arrives whole or not at all. Throws CommandError.
Command ParseCommand(std::string_view text);

// The one writer: the command's word, then its fields, each followed by ';'. A write gives fields
// 2 to 21 and the breakdown key (field 22) when it has one; so a string read and written again
// says the same.
std::string FormatCommand(const Command& command);

// The wire word of a command name ("WM_DATAWRITE", "[code]").
std::string_view CommandWord(CommandName name);

}  // namespace quorvel
