#include "database/takeoff_prices.h"

#include <system_error>

namespace quorvel {

std::optional<std::string> PipingTakeoffSettingsText(const Databases& databases) {
    const std::filesystem::path& file = databases.paths().piping;
    // Opening a missing file would create an empty database in its place.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    const auto tables = databases.QueryRows(
        file, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?", {"exconf"});
    if (tables.empty() || tables[0].empty() || tables[0][0] == "0") return std::nullopt;
    const auto rows =
        databases.QueryRows(file, "SELECT notes FROM exconf WHERE conf = ? LIMIT 1", {"kanzai"});
    if (rows.empty() || rows[0].empty()) return std::nullopt;
    return rows[0][0];
}

}  // namespace quorvel
