#pragma once

// The bulk commands of a detail sheet: rounding and multiplying the selected lines' prices and
// quantities, the name and 仕様 conversions, amount texts, units, hiding lines behind one
// summary line and the quantity sums. The menu "各種変換＆計算(&V)" and the grid's context menu
// are built from the table below, and scripts find a command by its label.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/money.h"
#include "editing/actions.h"

namespace quorvel {

// The three variants of a rounding command: the offset added to the magnitude before the
// fraction is dropped.
enum class BulkRounding {
    Round,  // (四捨五入), 0.5
    Up,     // (切上げ), 0.9: a fraction below 0.1 is dropped
    Down,   // (切捨て), 0
};

// The value as a whole number by the variant; the magnitude is rounded and the sign kept, so
// -10.6 rounds to -11 as 10.6 rounds to 11.
Money RoundToWhole(Money value, BulkRounding rounding);
// value × factor as a whole number; throws MoneyOverflow when it does not fit.
Money MultiplyToWhole(Money value, Money factor, BulkRounding rounding);
// The price kept to `digits` significant digits of its whole-yen part (1,234.5 to three gives
// 1,230; -123,456 to four gives -123,500); a price with no more whole digits stays as it is.
Money ToSignificantDigits(Money price, int digits, BulkRounding rounding);

// The kinds the rounding and multiplying commands change.
bool IsBulkPricedKind(int kind);

// The name field split at its first space (a full-width one first, else a half-width one): the
// name up to and including the space, the rest the 仕様. nullopt when there is no space.
std::optional<std::string> SplitAtFirstSpace(std::string_view field);
// The 仕様 without its leading spaces; pairs of half-width spaces inside it become one
// full-width space, and name and 仕様 lose the blanks at their ends.
std::string TrimSpecificationSpaces(std::string_view field);
// The name moved in front of the 仕様 (the name left empty), or the 仕様 appended to the name.
std::string NameIntoSpecification(std::string_view field);
std::string SpecificationIntoName(std::string_view field);

// The quantity sums' message.
std::string QuantitySumsMessage(Money costSum, Money submittedSum);

// Where an entry stands.
enum class BulkMenu {
    Conversion,   // 各種変換＆計算(&V)
    LineContext,  // the grid's context menu on a detail sheet
};

struct BulkCommand {
    const char* id;
    std::string label;    // as the menu shows it, the variant's ending included
    std::string submenu;  // empty: directly in the menu
    BulkMenu menu;
    int group;  // entries of one group stand together, groups separated
    Action action;
};

// Every bulk command in its menu's order.
const std::vector<BulkCommand>& BulkCommands();
// The command of a label; nullptr when there is none.
const BulkCommand* FindBulkCommand(std::string_view label);

}  // namespace quorvel
