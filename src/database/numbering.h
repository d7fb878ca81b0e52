#pragma once

// Estimate numbers: one shared series, or one series per client of the address book.

#include <optional>
#include <string>

#include "database/databases.h"
#include "database/outcome.h"
#include "settings/current_settings.h"

namespace quorvel {

struct NumberingSettings {
    bool autoNumbering = true;  // numbers are issued, not typed
    bool perClient = false;     // each client has a series of its own
    // Picking a client for an estimate without a number offers a new number ([NUMBER_OPT5]).
    bool askOnClientPick = false;

    // The three switches of the settings row ([EDIT_OPT1], [NUMBER_OPT4], [NUMBER_OPT5]).
    static NumberingSettings Of(const CurrentSettings& settings);
};

// Header, then zeros up to the width (when the width leaves room), then the counter.
std::string SeriesNumber(const std::string& header, long long width, long long counter);

// Why a number cannot name an estimate, or nullopt when it can. The cover keeps the number in
// 12 bytes of CP932 and the number keys the estimate's row: a longer number would be cut, and a
// character CP932 lacks would turn into '?', so two numbers could name one row.
std::optional<std::string> EstimateNumberProblem(const std::string& number);

// Why the shared series of these settings (記号, 桁, 初期番号) could issue no valid number any
// more, naming the field at fault; nullopt when its next number is valid. Numbers only grow
// longer, so when the next one is invalid every later one is too.
std::optional<std::string> SeriesSettingsProblem(const CurrentSettings& settings);

// Issues the next number of the client's series (or the shared one) and stores the new counter
// in the same transaction, so two installations never get the same number. Numbers already
// stored, typed by hand or issued before the counter was set back, are passed over. Refused,
// with its notice, when numbers are per client and no client was picked, or when the number
// would not fit (the counter then stays). Throws DatabaseError when the counter cannot be read
// or stored; no number is issued then.
Outcome<std::string> NextEstimateNumber(const Databases& databases,
                                        const NumberingSettings& settings,
                                        const std::string& clientId);
// The same inside the immediate transaction the caller holds on the estimate file, so the
// numbers it has just written count as in use. A client's series lives in the address book and
// takes its own transaction there.
Outcome<std::string> NextEstimateNumberIn(DatabaseConnection& estimates, const Databases& databases,
                                          const NumberingSettings& settings,
                                          const std::string& clientId);

}  // namespace quorvel
