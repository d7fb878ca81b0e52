#pragma once

// Small text helpers used everywhere: the ';' field splitter of command strings and record
// lines, and a few plain string operations.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/money.h"

namespace quorvel {

// All ';'-separated fields of a text. Empty fields count, and a text without ';' is one field;
// "a;b;" has three fields, the last one empty.
std::vector<std::string_view> SplitFields(std::string_view text);

// Field n (from 1) of a ';'-separated text; empty when the text has fewer fields.
std::string GetField(std::string_view text, int n);

// As GetField, but a request beyond the last field gives the last field.
std::string GetFieldOrLast(std::string_view text, int n);

// Takes fields one at a time from the front of a text.
class FieldReader {
  public:
    explicit FieldReader(std::string_view text) : rest_(text) {}
    // The text before the next ';' (all that is left when there is none); the rest is kept.
    std::string next();
    bool atEnd() const { return done_; }
    std::string_view rest() const { return rest_; }

  private:
    std::string_view rest_;
    bool done_ = false;
};

// What a typed or pasted text becomes in a field of a ';'-separated record (a name, 仕様, unit,
// remark, amount text, section name or note): each ';' turns into the full-width '；', so the
// fields after it keep their place. Every entry path takes its texts through this.
std::string FieldSafeText(std::string_view typed);

// Removes every CR and LF.
std::string StripLineBreaks(std::string_view text);

// Replaces every occurrence of find, left to right, never rescanning inserted text. An empty
// find leaves the text as it is.
std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement);

// A CSV text cell: the text as it is, or quoted with its quotes doubled when it holds ',', '"',
// CR or LF. A text a spreadsheet program would take for a formula (one beginning with '=', '+',
// '-', '@', tab or CR) gets a leading '\'' first, so it opens as the text it is.
std::string CsvField(std::string_view text);
// A CSV number cell: a plain number ("-123", "0.25") as it is, so it opens as a number; anything
// else is written as a text cell.
std::string CsvNumberField(std::string_view text);

// Keeps only the characters '0' to '9'.
std::string DigitsOnly(std::string_view text);

// Splits text into lines at CR LF or LF. A last line without a line end counts; a line end at
// the very end does not start another line.
std::vector<std::string> SplitLines(std::string_view text);

// Removes blanks (spaces, tabs, ideographic spaces) at both ends.
std::string Trim(std::string_view text);

// Parses a decimal integer ("-12", "+3"); false for anything else or a value out of range.
bool ParseInteger(std::string_view text, int& value);

// What a box that takes a number holds.
enum class NumberKind {
    Integer,  // a whole number: no point
    Decimal,  // a quantity or a factor
    Money,    // a price or an amount: a trailing 円 is taken
    Rate,     // a percentage: a trailing ％ (or %) is taken
};

// A number as typed into a box, a Japanese input method's forms included: full-width digits,
// "．", "，", "－" (and "ー", "−", "＋"), blanks around it, a sign in front, thousands separators
// between groups of three digits, and the trailing 円 or ％ of its kind. An empty box is zero.
// nullopt for anything else or a value Money cannot hold. Every entry path that takes a typed
// number reads it through this.
std::optional<Money> ParseTypedNumber(std::string_view typed, NumberKind kind);

}  // namespace quorvel
