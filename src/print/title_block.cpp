/*
 * Pulls the cover values out of a print file's title block. Each KEY=value line before "</ITEM>"
 * is checked against two tables whose entries point into one CoverValues. Text keys copy the value
 * unchanged, and amount keys parse it as money. A key repeated later in the block overwrites the
 * earlier value. Once the scan ends, the honorific is joined to the addressees with the caller's
 * separator.
 */
#include "print/title_block.h"

#include <utility>

#include "common/files.h"

namespace quorvel::print {

CoverValues ReadTitleBlock(const std::vector<std::string>& lines, std::string_view fileName,
                           std::string_view honorificSeparator) {
    CoverValues v;
    const std::pair<std::string_view, std::string*> texts[] = {
        {"[ATESAKI_1]", &v.addressee1},
        {"[ATESAKI_2]", &v.addressee2},
        {"[CONSTRACT_1]", &v.site1},
        {"[CONSTRACT_2]", &v.site2},
        {"[WHERE]", &v.constructionName},
        {"[TRADE]", &v.terms},
        {"[ULIMIT]", &v.deliveryDate},
        {"[MLIMIT]", &v.validUntil},
        {"[NUMBER]", &v.number},
        {"[KEISYO]", &v.honorific},
        {"[DY]", &v.year},
        {"[DM]", &v.month},
        {"[DD]", &v.day},
        {"[INTANTO]", &v.estimator},
        {"[OUTTANTO]", &v.requester},
    };
    const std::pair<std::string_view, Money*> amounts[] = {
        {"[ALLGTOTAL]", &v.totalSubmitted},     {"[ALLNTOTAL]", &v.totalCost},
        {"[TAXGTOTAL]", &v.taxSubmitted},       {"[TAXNTOTAL]", &v.taxCost},
        {"[GHOTEITOTAL]", &v.welfareSubmitted}, {"[NHOTEITOTAL]", &v.welfareCost},
    };
    for (std::size_t i = 0; i < lines.size() && lines[i] != "</ITEM>"; ++i) {
        const std::string& line = lines[i];
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        // Only the first '=' splits the line, so "[NUMBER]=A=1" stores "A=1".
        const std::string_view key = std::string_view(line).substr(0, equals);
        const std::string_view value = std::string_view(line).substr(equals + 1);
        for (const auto& [name, target] : texts) {
            if (key == name) *target = value;
        }
        for (const auto& [name, target] : amounts) {
            if (key != name) continue;
            const std::optional<Money> amount = Money::fromPlainText(value);
            if (!amount) {
                // i counts from zero, so i + 1 is the one-based line number. One bad amount ends
                // the read, and no values are returned.
                throw FormatError(std::string(fileName), static_cast<int>(i) + 1, std::string(key),
                                  "'" + std::string(value) + "' は正しい金額ではありません。");
            }
            *target = *amount;
        }
    }
    JoinHonorific(v, honorificSeparator);
    return v;
}

}  // namespace quorvel::print
