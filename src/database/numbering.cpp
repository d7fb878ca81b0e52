#include "database/numbering.h"

#include <algorithm>

#include "common/cp932.h"
#include "common/text.h"
#include "core/records.h"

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

std::optional<std::string> EstimateNumberProblem(const std::string& number) {
    if (number.empty()) return "見積番号がありません。";
    const bool control = std::any_of(number.begin(), number.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    if (control || !CanEncodeCp932(number)) {
        return "見積番号に使えない文字があります。\r\n" + number;
    }
    if (EncodeCp932(number).size() > header::EstimateNumber.capacity) {
        return "見積番号は " + std::to_string(header::EstimateNumber.capacity) + " バイト (全角 " +
               std::to_string(header::EstimateNumber.capacity / 2) + " 文字) までです。\r\n" +
               number;
    }
    return std::nullopt;
}

NumberingSettings NumberingSettings::Of(const CurrentSettings& settings) {
    return {settings.isOn("[EDIT_OPT1]"), settings.isOn("[NUMBER_OPT4]"),
            settings.isOn("[NUMBER_OPT5]")};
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
    // The shared series lives beside the estimates; a client's in the address book.
    std::optional<Connection> estimateFile;
    Connection& estimates =
        client.empty() ? connection : estimateFile.emplace(databases.paths().estimate);
    auto inUse = [&](const std::string& number) {
        return !estimates.query("SELECT 1 FROM estimate WHERE estnumber=? LIMIT 1", {number})
                    .empty();
    };
    bool updateFailed = false;
    std::optional<std::string> refused;
    std::string number = InImmediateTransaction(connection, [&]() -> std::string {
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
        // Every counter gives a number of its own, and they grow longer: the search ends at
        // an unused number or at one that no longer fits.
        std::string issued = SeriesNumber(header, width, counter);
        while (!EstimateNumberProblem(issued) && inUse(issued)) {
            issued = SeriesNumber(header, width, ++counter);
        }
        refused = EstimateNumberProblem(issued);
        if (refused) return {};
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
        return issued;
    });
    if (refused) {
        ShowNotice(databases.user(), "", "確認", *refused);
        return std::nullopt;
    }
    if (updateFailed) databases.ShowError();
    return number;
}

}  // namespace quorvel
