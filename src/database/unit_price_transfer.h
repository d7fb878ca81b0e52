#pragma once

// How a unit price of the master reaches the open estimate: the direct line (written at the
// selection, as an outside tool's WM_DATAWRITE would), the preset the line entry dialog fills
// its fields from, the side panel's quantity keys and search, and registering estimate
// lines as new unit prices.

#include <string>

#include "common/money.h"
#include "core/command.h"
#include "database/unit_prices.h"

namespace quorvel {

class Session;

// Who sends a direct record: a picker (or the side panel's lists) sends the origin 0 and the
// amount-column note; the side panel's search sends both empty.
enum class TransferSource { Picker, Search };

// The line a transfer writes.
LineInput DirectLine(const UnitPrice& price, Money quantity, int section, TransferSource source);
// The stored fields the line entry dialog takes, the kind as its box index.
LinePreset PresetOf(const UnitPrice& price);

// The side panel's quantity keys: "10" to "90" set the pending quantity, "0" to "9" add their
// digit and transfer; after a transfer nothing is pending.
class QuantityKeys {
  public:
    void tens(int digit) { pending_ = digit * 10; }
    // The quantity to transfer; the pending quantity goes back to 0.
    int units(int digit) {
        const int quantity = pending_ + digit;
        pending_ = 0;
        return quantity;
    }
    int pending() const { return pending_; }
    void reset() { pending_ = 0; }

  private:
    int pending_ = 0;
};

// Reads the row again by its id (unsaved edits of a dialog do not travel) and hands its direct
// line to the session for the open section. True when the line was written; a row
// that is gone, or a write that was refused or ignored, answers false.
bool TransferUnitPrice(Session& session, const UnitPriceMaster& master, int group,
                       const std::string& id, Money quantity, TransferSource source);

enum class SearchOutcome {
    NothingTyped,  // no search text: nothing happens
    NotFound,      // "見つかりませんでした" was shown
    Transferred,   // the one hit went into the sheet with quantity 1
    Several,       // the caller opens the group's picker with the texts preset
};

// The side panel's search of the group (group 1: filter.text; group 10: nameText and specText).
SearchOutcome SearchAndTransfer(Session& session, const UnitPriceMaster& master, int group,
                                const UnitPriceFilter& filter);

// The category lines registered from the estimate are filed under.
constexpr const char* kRegisteredCategory = "取込データ";

// Registers the selected lines of the open section as unit prices of the group, from the first
// selected line to the last, then says "取り込みました。". On the breakdown sheet it is refused
// with "現在は内訳モードです。". The number of rows added.
int RegisterSelectedLines(Session& session, const UnitPriceMaster& master, int group,
                          const std::string& today);

}  // namespace quorvel
