/*
 * Saves and loads the cover template as KEY=value lines, using one key-to-field table for both
 * directions so the keys written are the keys read back. Save writes the table's ten fields in
 * order and ends with a fixed [TANKALEVEL] line; Load applies only the keys found in the table and
 * leaves every other header field as it was.
 */
#include "core/cover_template.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "common/conf_file.h"
#include "common/files.h"

namespace quorvel {

namespace {

// In the order the file lists them.
const std::array<std::pair<const char*, StrField>, 10> kTemplateFields = {{
    {"[ATESAKI_1]", header::Addressee1},
    {"[ATESAKI_2]", header::Addressee2},
    {"[CONSTRACT_1]", header::Site1},
    {"[CONSTRACT_2]", header::Site2},
    {"[WHERE]", header::ConstructionName},
    {"[MLIMIT]", header::ValidUntil},
    {"[ULIMIT]", header::DeliveryDate},
    {"[TRADE]", header::TermsOfTrade},
    {"[INTANTO]", header::Estimator},
    {"[OUTTANTO]", header::Requester},
}};

}  // namespace

std::filesystem::path CoverTemplatePath(const std::filesystem::path& workFolder) {
    return workFolder / "conf" / "titlest0.dat";
}

void SaveCoverTemplate(const std::filesystem::path& workFolder, const HeaderBlock& header) {
    std::vector<std::pair<std::string, std::string>> lines;
    for (const auto& [key, field] : kTemplateFields)
        lines.emplace_back(key, header.get(field));
    lines.emplace_back("[TANKALEVEL]", "0");
    std::error_code ignored;
    std::filesystem::create_directories(CoverTemplatePath(workFolder).parent_path(), ignored);
    WriteConfFile(CoverTemplatePath(workFolder), lines);
}

bool LoadCoverTemplate(const std::filesystem::path& workFolder, HeaderBlock& header) {
    auto file = ConfFile::read(CoverTemplatePath(workFolder));
    // Returns before the header is touched, so a missing file changes nothing.
    if (!file) return false;
    for (const ConfLine& line : file->lines()) {
        for (const auto& [key, field] : kTemplateFields) {
            // Each file line is matched against every key, so a key repeated in the file leaves
            // the last value it gives.
            if (line.key == key) header.set(field, line.value);
        }
    }
    return true;
}

}  // namespace quorvel
