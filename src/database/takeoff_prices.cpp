#include "database/takeoff_prices.h"

#include <system_error>

namespace quorvel {

std::optional<std::string> PipingTakeoffSettingsText(const Databases& databases) {
    const std::filesystem::path& file = databases.paths().piping;
    // Opening a missing file would create an empty database in its place.
    std::error_code error;
    if (!databases.onServer() && !std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    const auto connection = databases.Connect(file);
    if (!connection->hasTable("exconf")) return std::nullopt;
    const auto rows =
        connection->query("SELECT notes FROM exconf WHERE conf = ? LIMIT 1", {"kanzai"});
    if (rows.empty() || rows[0].empty()) return std::nullopt;
    return rows[0][0];
}

}  // namespace quorvel
