#include "database/numbering.h"

#include "common/conf_file.h"
#include "common/text.h"

namespace quorvel {

namespace {

long long numberOr0(const std::string& text) {
    try {
        std::size_t used = 0;
        long long value = std::stoll(Trim(text), &used);
        return used == Trim(text).size() ? value : 0;
    } catch (...) {
        return 0;
    }
}

}  // namespace

NumberingSettings NumberingSettings::FromSettingsText(const std::string& notes) {
    ConfFile conf = ConfFile::fromLines(SplitLines(notes));
    return {conf.hasLine("[EDIT_OPT1]=TRUE"), conf.hasLine("[NUMBER_OPT4]=TRUE")};
}

NumberingSettings LoadNumberingSettings(const Databases& databases) {
    auto rows = databases.QueryRows(databases.paths().estimate,
                                    "SELECT notes FROM estconf where conf=?", {"QUORVEL"});
    return rows.empty() ? NumberingSettings{} : NumberingSettings::FromSettingsText(rows[0][0]);
}

std::string SeriesNumber(const std::string& header, long long width, long long counter) {
    std::string digits = std::to_string(counter);
    long long zeros = width - static_cast<long long>(CharacterCount(header)) -
                      static_cast<long long>(digits.size());
    std::string number = header;
    if (width != 0 && zeros > 0) number.append(static_cast<std::size_t>(zeros), '0');
    return number + digits;
}

std::optional<std::string> NextEstimateNumber(const Databases& databases,
                                              const NumberingSettings& settings,
                                              const std::string& clientId) {
    std::string client = settings.perClient ? clientId : std::string();
    if (settings.perClient && client.empty()) {
        ShowNotice(databases.user(), "", "確認", "得意先が選択されていません。");
        return std::nullopt;
    }
    const auto& file = client.empty() ? databases.paths().estimate : databases.paths().address;
    Connection connection(file);
    bool updateFailed = false;
    std::string number = InImmediateTransaction(connection, [&] {
        auto rows =
            client.empty()
                ? connection.query("SELECT number,header,keta FROM estconf where conf=?",
                                   {"QUORVEL"})
                : connection.query("SELECT sex,club,class FROM address where id=?", {client});
        long long counter = 0;
        std::string header;
        long long width = 0;
        if (!rows.empty()) {
            counter = numberOr0(rows[0][0]) + 1;
            header = rows[0][1];
            width = numberOr0(rows[0][2]);
        }
        try {
            if (client.empty()) {
                connection.execute("UPDATE estconf SET number=? WHERE conf=?",
                                   {std::to_string(counter), "QUORVEL"});
            } else {
                connection.execute("UPDATE address SET sex=? WHERE ID=?",
                                   {std::to_string(counter), client});
            }
        } catch (const DatabaseError&) {
            updateFailed = true;
        }
        return SeriesNumber(header, width, counter);
    });
    if (updateFailed) databases.ShowError();
    return number;
}

}  // namespace quorvel
