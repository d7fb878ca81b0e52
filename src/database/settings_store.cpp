/*
 * Reads and writes the one estconf row whose conf is "QUORVEL" in the estimate database. Both
 * loaders return nullopt when that row is missing. StoreSettingsRow updates the row inside an
 * immediate transaction and turns a DatabaseError into a failed Written that carries the user's
 * notice.
 */
#include "database/settings_store.h"

namespace quorvel {

namespace {

constexpr const char* kRow = "QUORVEL";

}  // namespace

std::optional<SettingsRow> LoadSettingsRow(const Databases& databases) {
    // The selected columns follow SettingsRow's field order, so the braced initialiser puts keta
    // into width and number into counter. Only the first matching row is used.
    auto rows =
        databases.QueryRows(databases.paths().estimate,
                            "SELECT header,keta,number,notes FROM estconf where conf=?", {kRow});
    if (rows.empty()) return std::nullopt;
    return SettingsRow{rows[0][0], rows[0][1], rows[0][2], rows[0][3]};
}

std::optional<std::string> LoadNumberingCounter(const Databases& databases) {
    auto rows = databases.QueryRows(databases.paths().estimate,
                                    "SELECT number FROM estconf where conf=?", {kRow});
    if (rows.empty()) return std::nullopt;
    return rows[0][0];
}

Written StoreSettingsRow(const Databases& databases, const SettingsRow& row, bool writeCounter) {
    try {
        const auto connection = databases.Connect(databases.paths().estimate);
        // Both updates share one transaction, so they commit together or roll back together. An
        // UPDATE that matches no row changes nothing and still ends as a success.
        InImmediateTransaction(*connection, [&] {
            connection->execute("UPDATE estconf SET header=?,keta=?,notes=? WHERE conf=?",
                                {row.header, row.width, row.notes, kRow});
            if (writeCounter) {
                connection->execute("UPDATE estconf SET number=? WHERE conf=?",
                                    {row.counter, kRow});
            }
            // InImmediateTransaction stores the function's result in an auto variable, and a void
            // call cannot initialise one, so the lambda returns a dummy value.
            return 0;
        });
        return Written{};
    } catch (const DatabaseError& e) {
        // notice puts the action phrase in front of the reason that DatabaseError::reason builds
        // from the error code.
        return Written::Failed(e.notice("設定をデータベースに保存"));
    }
}

}  // namespace quorvel
