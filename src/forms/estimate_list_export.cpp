#include "forms/estimate_list_export.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>

#include "common/cp932.h"
#include "common/files.h"
#include "common/text.h"
#include "database/estimate_store.h"

namespace quorvel {

namespace {

// The sheet's columns, from 0: No, number, status, client, nwhere (the construction name),
// CONSTRACT_1 (the site), amount, requester, date.
constexpr int kSheetColumns = 9;
constexpr int kAmountColumn = 6;
constexpr int kFirstDataRow = 3;
// Room around the widest text of a column, and the widest a column gets.
constexpr int kWidthPadding = 2;
constexpr int kWidestColumn = 60;

struct WorkbookDeleter {
    void operator()(lxw_workbook* book) const { lxw_workbook_free(book); }
};

// Writes cells and keeps the widest text of every column; fails with the file named.
class SheetWriter {
  public:
    SheetWriter(lxw_worksheet* sheet, std::filesystem::path file)
        : sheet_(sheet), file_(std::move(file)) {}

    void text(lxw_row_t row, lxw_col_t col, const std::string& value) {
        if (value.empty()) return;
        check(worksheet_write_string(sheet_, row, col, value.c_str(), nullptr));
        widen(col, DisplayColumns(value));
    }

    // A number cell of an exact amount; text that is no amount stays text, so nothing is lost.
    void amount(lxw_row_t row, lxw_col_t col, const std::string& stored) {
        if (auto value = ParseDecimal(stored)) {
            number(row, col, *value);
        } else {
            text(row, col, stored);
        }
    }

    void number(lxw_row_t row, lxw_col_t col, Money value) {
        const std::string plain = value.toPlainText();
        double number = 0;
        std::from_chars(plain.data(), plain.data() + plain.size(), number);
        check(worksheet_write_number(sheet_, row, col, number, nullptr));
        widen(col, static_cast<int>(plain.size()));
    }

    // The widths, in characters of the default font, of the columns that hold anything.
    void setWidths() {
        for (int col = 0; col < kSheetColumns; ++col) {
            if (widest_[col] == 0) continue;
            const int width = std::min(widest_[col] + kWidthPadding, kWidestColumn);
            check(worksheet_set_column(sheet_, static_cast<lxw_col_t>(col),
                                       static_cast<lxw_col_t>(col), width, nullptr));
        }
    }

    void check(lxw_error error) const {
        if (error == LXW_NO_ERROR) return;
        if (error == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE)
            throw FileError(file_, "見積の件数がワークシートの行数を超えるため、書き込めません。");
        throw FileError(file_,
                        std::string("ワークブックを書き込めません (") + lxw_strerror(error) + ")");
    }

  private:
    void widen(lxw_col_t col, int columns) {
        if (col < kSheetColumns) widest_[col] = std::max(widest_[col], columns);
    }

    lxw_worksheet* sheet_;
    std::filesystem::path file_;
    std::array<int, kSheetColumns> widest_{};
};

void writeWorkbook(const Databases& databases, const ListQuery& query, bool showClient,
                   const std::string& title1, const std::string& title2,
                   const std::filesystem::path& temporary, const std::filesystem::path& out) {
    // Rows go to the library's temporary storage as they come, not into memory.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const std::string name = PathText(temporary);
    std::unique_ptr<lxw_workbook, WorkbookDeleter> book(workbook_new_opt(name.c_str(), &options));
    if (!book) throw FileError(out, "ワークブックを作成できません。");
    lxw_worksheet* worksheet = workbook_add_worksheet(book.get(), nullptr);
    if (!worksheet) throw FileError(out, "ワークシートを作成できません。");
    SheetWriter sheet(worksheet, out);

    {
        // The title spans the columns after it; it takes no column's width.
        sheet.check(worksheet_write_string(worksheet, 0, 3, "見積一覧表", nullptr));
        sheet.text(1, 5, "合計金額");
        // The read ends before the file is packed: another installation waits for the rows only.
        ListedEstimates listed(databases, query);
        sheet.number(1, kAmountColumn, listed.total());
        const std::array<std::string, kSheetColumns> headers{
            "No",    "見積番号", "ステータス", showClient ? "宛  先  名  称" : "",
            title2,  title1,     "金    額",   "御依頼者",
            "日  付"};
        for (int col = 0; col < kSheetColumns; ++col)
            sheet.text(2, static_cast<lxw_col_t>(col), headers[col]);

        lxw_row_t row = kFirstDataRow;
        listed.forEach([&](const ListRow& r) {
            sheet.number(row, 0, Money::fromInteger(row - kFirstDataRow + 1));
            sheet.text(row, 1, r.number);
            sheet.text(row, 2, EstimateStatusName(r.status));
            if (showClient) sheet.text(row, 3, r.client);
            sheet.text(row, 4, r.constructionName);  // nwhere
            sheet.text(row, 5, r.site);              // CONSTRACT_1
            sheet.amount(row, kAmountColumn, r.amount);
            sheet.text(row, 7, r.requester);
            sheet.text(row, 8, StripLineBreaks(r.created));
            ++row;
        });
    }
    sheet.setWidths();
    sheet.check(workbook_close(book.release()));
}

}  // namespace

std::string EstimateListCsv(const std::vector<ListRow>& rows, bool showClient) {
    std::string text;
    for (const ListRow& row : rows) {
        if (row.number.empty()) continue;
        std::vector<const std::string*> cells{&row.number};
        const std::string status = EstimateStatusName(row.status);
        cells.push_back(&status);
        if (showClient) cells.push_back(&row.client);
        for (const std::string* cell :
             {&row.constructionName, &row.site, &row.amount, &row.requester, &row.created})
            cells.push_back(cell);
        for (const std::string* cell : cells) {
            text += CsvField(*cell);
            text += ',';
        }
        text += "\r\n";
    }
    return EncodeCp932(text);
}

void WriteEstimateListWorkbook(const Databases& databases, const ListQuery& query, bool showClient,
                               const std::string& title1, const std::string& title2,
                               const std::filesystem::path& out) {
    ReplaceFileWith(
        out,
        [&](const std::filesystem::path& temporary) {
            writeWorkbook(databases, query, showClient, title1, title2, temporary, out);
        },
        Durability::Flush);
}

int DisplayColumns(std::string_view utf8) {
    int columns = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        // Below U+1100 every script is narrow; the half-width forms are narrow too.
        const bool narrow = code < 0x1100 || (code >= 0xFF61 && code <= 0xFFDC) ||
                            (code >= 0xFFE8 && code <= 0xFFEE);
        columns += narrow ? 1 : 2;
    }
    return columns;
}

}  // namespace quorvel
