/*
 * Turns the open section's line records into CSV text, writes that text to a file and wraps both
 * in the export command. ExportSectionCsv asks for a save path, then calls WriteSectionCsv, which
 * writes SectionCsv's bytes atomically with a flush. A FileError becomes an error message, and
 * cancelling writes nothing.
 */
#include "editing/section_csv.h"

#include "common/cp932.h"
#include "common/files.h"
#include "common/text.h"
#include "core/session.h"
#include "editing/edit_frame.h"

namespace quorvel {

std::string SectionCsv(const std::vector<LineRecord>& lines) {
    std::string text;
    // Starting at 1 skips the placeholder, so a list holding only the placeholder gives empty
    // text.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const LineRecord& line = lines[i];
        const int kind = line.get(line::Kind);
        // Empty lines and sum lines give no row at all; they are not kept as blank rows.
        if (kind == LineKind::Empty || kind == LineKind::SumLine) continue;
        // The name and its 仕様.
        const auto [name, shiyou] = SplitLineName(line.get(line::Name));
        text += CsvField(name) + ',' + CsvField(shiyou) + ',' + CsvField(line.get(line::Unit));
        // The three submitted money fields follow, so every row has exactly six fields.
        for (MoneyField f :
             {line::SubmittedQuantity, line::SubmittedUnitPrice, line::SubmittedAmount})
            text += ',' + CsvNumberField(line.get(f).toPlainText());
        text += "\r\n";
    }
    // The whole text is converted to CP932 once, after every row is built.
    return EncodeCp932(text);
}

void WriteSectionCsv(const std::filesystem::path& path, const std::vector<LineRecord>& lines) {
    WriteFileAtomically(path, SectionCsv(lines), Durability::Flush);
}

bool ExportSectionCsv(Session& session, const std::filesystem::path& startFolder) {
    FileRequest request{FileRequest::Mode::Save, session.title(),
                        PathText(startFolder),   "",
                        "csvファイル|*.csv",     "csv"};
    auto chosen = session.user().chooseFile(request);
    if (!chosen) return false;
    try {
        WriteSectionCsv(PathFromText(*chosen), session.document().lines);
    } catch (const FileError& e) {
        AskUser(session.user(), session.title(), "確認", MessageIcon::Error, Buttons::Ok, e.what());
        return false;
    }
    Notice(session, "CSVファイルへ出力しました。");
    return true;
}

}  // namespace quorvel
