#pragma once

// The settings kept in the database: the row "QUORVEL" of estconf, which holds the shared
// numbering series (header, width, counter) and a second settings text.

#include <optional>
#include <string>

#include "database/databases.h"

namespace quorvel {

struct SettingsRow {
    std::string header;   // 記号
    std::string width;    // 桁
    std::string counter;  // the last number issued
    std::string notes;    // KEY=value lines, CR LF between them
};

// The row as stored; nullopt when there is none. Throws DatabaseError.
std::optional<SettingsRow> LoadSettingsRow(const Databases& databases);

// The counter as stored now; nullopt when there is no row. Throws DatabaseError.
std::optional<std::string> LoadNumberingCounter(const Databases& databases);

// Writes header, width and settings text of the row, and the counter only when one is given,
// in one immediate transaction: a counter the user did not touch is never written back, so
// numbers other installations issued meanwhile are not issued again. A missing row is left
// missing. A failure says why (the caller tells the user).
Written StoreSettingsRow(const Databases& databases, const SettingsRow& row, bool writeCounter);

}  // namespace quorvel
