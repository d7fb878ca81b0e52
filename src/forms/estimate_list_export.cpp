/*
 * Exports the estimate list as CP932 CSV from rows already in memory, or as an .xlsx workbook
 * built with libxlsxwriter straight from a database query. The workbook rows stream in
 * constant-memory mode through SheetWriter, which formats amounts and dates and tracks the widest
 * display width of each column so that setWidths can size the columns after the last row. Both
 * writers go through a temporary file that replaces the chosen path. The Export functions ask for
 * that path, show file and database errors to the user and post a notice on success.
 * DisplayColumns is the width measure, counting wide characters as two columns.
 */
#include "forms/estimate_list_export.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <optional>

#include "common/amount_text.h"
#include "common/cp932.h"
#include "common/files.h"
#include "common/text.h"
#include "core/session.h"
#include "database/estimate_store.h"
#include "editing/edit_frame.h"
#include "editing/storage_notices.h"

namespace quorvel {

namespace {

// The sheet's columns, from 0: No, number, status, client, nwhere (the construction name),
// CONSTRACT_1 (the site), amount, requester, date.
constexpr int kSheetColumns = 9;
// The total in row 1 goes in this column too, above the amounts.
constexpr int kAmountColumn = 6;
// Row 0 holds the title, row 1 the total and row 2 the headers.
constexpr int kFirstDataRow = 3;
// Room around the widest text of a column, and the widest a column gets.
constexpr int kWidthPadding = 2;
constexpr int kWidestColumn = 60;

struct WorkbookDeleter {
    // Frees a workbook that never reaches workbook_close, e.g. when a cell write throws.
    void operator()(lxw_workbook* book) const { lxw_workbook_free(book); }
};

// The date of a stored time stamp ("2026-12-01 08:00:00", "2026-12-01"); nullopt for text that
// does not start with a real date.
std::optional<lxw_datetime> storedDate(const std::string& stored) {
    // Reads the fixed positions 0–3 for the year, 5–6 for the month and 8–9 for the day; anything
    // after the tenth character, such as a time, is ignored.
    int year = 0, month = 0, day = 0;
    const char* text = stored.c_str();
    auto field = [&](int& value, std::size_t at, std::size_t length) {
        // A field past the end fails; the day field needs ten characters, which also makes
        // stored[4] and stored[7] below valid.
        if (stored.size() < at + length) return false;
        auto [end, error] = std::from_chars(text + at, text + at + length, value);
        return error == std::errc() && end == text + at + length;
    };
    if (!field(year, 0, 4) || !field(month, 5, 2) || !field(day, 8, 2)) return std::nullopt;
    // Both separators must be the same, either '-' or '/'; mixed separators are refused.
    if (stored[4] != stored[7] || (stored[4] != '-' && stored[4] != '/')) return std::nullopt;
    // Gregorian rule: 1900 is not leap (divisible by 100 but not by 400), 2000 is.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Years before 1900 are refused because spreadsheet dates start there; month 2 with day 29 in
    // a non-leap year is refused too.
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > days[month - 1])
        return std::nullopt;
    return lxw_datetime{year, month, day, 0, 0, 0};
}

// Writes cells and keeps the widest text of every column; fails with the file named.
class SheetWriter {
  public:
    SheetWriter(lxw_workbook* book, lxw_worksheet* sheet, std::filesystem::path file)
        : sheet_(sheet), file_(std::move(file)) {
        // Amounts show their thousands separators (and their decimals, when they have any);
        // dates show the day in the form every date of the system takes, without the time.
        whole_ = workbook_add_format(book);
        fraction_ = workbook_add_format(book);
        date_ = workbook_add_format(book);
        // A failed format allocation ends the export before any cell is written.
        if (!whole_ || !fraction_ || !date_)
            throw FileError(file_, "ワークブックを作成できません。");
        format_set_num_format(whole_, "#,##0");
        // At least one decimal and at most four are shown.
        format_set_num_format(fraction_, "#,##0.0###");
        format_set_num_format(date_, "yyyy\"年\"mm\"月\"dd\"日\"");
    }

    void text(lxw_row_t row, lxw_col_t col, const std::string& value) {
        // An empty text writes no cell and does not widen its column.
        if (value.empty()) return;
        check(worksheet_write_string(sheet_, row, col, value.c_str(), nullptr));
        widen(col, DisplayColumns(value));
    }

    // A number cell of an exact amount; text that is no amount stays text, so nothing is lost.
    void amount(lxw_row_t row, lxw_col_t col, const std::string& stored) {
        if (auto value = ParseDecimal(stored)) {
            amount(row, col, *value);
        } else {
            text(row, col, stored);
        }
    }

    void amount(lxw_row_t row, lxw_col_t col, Money value) {
        const bool whole = value.truncated() == value;
        const std::string shown =
            whole ? FormatAmount(value) : GroupThousands(value.truncated().toPlainText()) + ".0000";
        write(row, col, value, whole ? whole_ : fraction_, static_cast<int>(shown.size()));
    }

    void number(lxw_row_t row, lxw_col_t col, Money value) {
        // An unformatted number; its width is its plain digits, e.g. row number 12 takes 2
        // columns.
        write(row, col, value, nullptr, static_cast<int>(value.toPlainText().size()));
    }

    // A date cell of a stored time stamp; text that is no date stays text.
    void date(lxw_row_t row, lxw_col_t col, const std::string& stored) {
        if (auto day = storedDate(stored)) {
            check(worksheet_write_datetime(sheet_, row, col, &*day, date_));
            // The width is that of the formatted date the cell shows, not of the stored text.
            widen(col, DisplayColumns("2026年12月01日"));
        } else {
            // Line breaks are removed so the cell stays on one line.
            text(row, col, StripLineBreaks(stored));
        }
    }

    // The widths, in characters of the default font, of the columns that hold anything.
    void setWidths() {
        for (int col = 0; col < kSheetColumns; ++col) {
            // Columns that got no cell keep the sheet's default width.
            if (widest_[col] == 0) continue;
            // A widest text of 10 columns gives width 12; one of 70 is capped at 60.
            const int width = std::min(widest_[col] + kWidthPadding, kWidestColumn);
            check(worksheet_set_column(sheet_, static_cast<lxw_col_t>(col),
                                       static_cast<lxw_col_t>(col), width, nullptr));
        }
    }

    void check(lxw_error error) const {
        if (error == LXW_NO_ERROR) return;
        // Row numbers beyond the sheet's last row surface as this error, which is reported as too
        // many estimates.
        if (error == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE)
            throw FileError(file_, "見積の件数がワークシートの行数を超えるため、書き込めません。");
        throw FileError(file_,
                        std::string("ワークブックを書き込めません (") + lxw_strerror(error) + ")");
    }

  private:
    void write(lxw_row_t row, lxw_col_t col, Money value, lxw_format* format, int shownColumns) {
        const std::string plain = value.toPlainText();
        double number = 0;
        // The exact amount reaches the cell as the double parsed from its plain text.
        std::from_chars(plain.data(), plain.data() + plain.size(), number);
        check(worksheet_write_number(sheet_, row, col, number, format));
        widen(col, shownColumns);
    }

    void widen(lxw_col_t col, int columns) {
        // Guards the fixed-size array against columns outside the sheet's nine.
        if (col < kSheetColumns) widest_[col] = std::max(widest_[col], columns);
    }

    lxw_worksheet* sheet_;
    std::filesystem::path file_;
    lxw_format* whole_ = nullptr;
    lxw_format* fraction_ = nullptr;
    lxw_format* date_ = nullptr;
    std::array<int, kSheetColumns> widest_{};
};

void writeWorkbook(const Databases& databases, const ListQuery& query, bool showClient,
                   const std::string& title1, const std::string& title2,
                   const std::filesystem::path& temporary, const std::filesystem::path& out) {
    // Rows go to the library's temporary storage as they come, not into memory.
    lxw_workbook_options options{};
    // In constant-memory mode rows must be written in row order, which is why title, total,
    // headers and data rows go out top to bottom.
    options.constant_memory = LXW_TRUE;
    const std::string name = PathText(temporary);
    std::unique_ptr<lxw_workbook, WorkbookDeleter> book(workbook_new_opt(name.c_str(), &options));
    if (!book) throw FileError(out, "ワークブックを作成できません。");
    lxw_worksheet* worksheet = workbook_add_worksheet(book.get(), nullptr);
    if (!worksheet) throw FileError(out, "ワークシートを作成できません。");
    // Errors name the chosen output file, not the temporary one the library writes.
    SheetWriter sheet(book.get(), worksheet, out);

    {
        // The title spans the columns after it; it takes no column's width.
        sheet.check(worksheet_write_string(worksheet, 0, 3, "見積一覧表", nullptr));
        sheet.text(1, 5, "合計金額");
        // The read ends before the file is packed: another installation waits for the rows only.
        ListedEstimates listed(databases, query);
        // The total is written into row 1 before any data row starts, as the row order requires.
        sheet.amount(1, kAmountColumn, listed.total());
        const std::array<std::string, kSheetColumns> headers{
            "No",    "見積番号", "ステータス", showClient ? "宛  先  名  称" : "",
            title2,  title1,     "金    額",   "御依頼者",
            "日  付"};
        for (int col = 0; col < kSheetColumns; ++col)
            sheet.text(2, static_cast<lxw_col_t>(col), headers[col]);

        lxw_row_t row = kFirstDataRow;
        listed.forEach([&](const ListRow& r) {
            // The running number starts at 1: data row 3 becomes No 1.
            sheet.number(row, 0, Money::fromInteger(row - kFirstDataRow + 1));
            sheet.text(row, 1, r.number);
            sheet.text(row, 2, EstimateStatusName(r.status));
            if (showClient) sheet.text(row, 3, r.client);
            sheet.text(row, 4, r.constructionName);  // nwhere
            sheet.text(row, 5, r.site);              // CONSTRACT_1
            sheet.amount(row, kAmountColumn, r.amount);
            sheet.text(row, 7, r.requester);
            sheet.date(row, 8, r.created);
            ++row;
        });
    }
    sheet.setWidths();
    // release hands the workbook to workbook_close, which frees it, so the deleter must not free
    // it again.
    sheet.check(workbook_close(book.release()));
}

}  // namespace

std::string EstimateListCsv(const std::vector<ListRow>& rows, bool showClient) {
    std::string text;
    for (const ListRow& row : rows) {
        // Rows without an estimate number are left out.
        if (row.number.empty()) continue;
        std::vector<const std::string*> cells{&row.number};
        const std::string status = EstimateStatusName(row.status);
        cells.push_back(&status);
        if (showClient) cells.push_back(&row.client);
        for (const std::string* cell :
             {&row.constructionName, &row.site, &row.amount, &row.requester, &row.created})
            cells.push_back(cell);
        for (const std::string* cell : cells) {
            // The amount is recognised by address so it alone is written as a number field; every
            // field, the last one too, is followed by a comma.
            text += cell == &row.amount ? CsvNumberField(*cell) : CsvField(*cell);
            text += ',';
        }
        text += "\r\n";
    }
    // Lines end in CRLF and the whole text is converted to CP932 at once.
    return EncodeCp932(text);
}

void WriteEstimateListWorkbook(const Databases& databases, const ListQuery& query, bool showClient,
                               const std::string& title1, const std::string& title2,
                               const std::filesystem::path& out) {
    ReplaceFileWith(
        out,
        [&](const std::filesystem::path& temporary) {
            // The library writes to the temporary path while errors name out; ReplaceFileWith
            // decides when the temporary replaces out.
            writeWorkbook(databases, query, showClient, title1, title2, temporary, out);
        },
        Durability::Flush);
}

namespace {

std::optional<std::filesystem::path> chooseOutput(Session& session, const std::string& filter,
                                                  const std::string& extension,
                                                  const std::string& proposedName,
                                                  const std::filesystem::path& startFolder) {
    FileRequest request;
    request.mode = FileRequest::Mode::Save;
    request.windowTitle = session.title();
    request.folder = PathText(startFolder);
    request.proposedName = proposedName;
    request.filter = filter;
    request.defaultExtension = extension;
    const auto chosen = session.user().chooseFile(request);
    // A cancelled file dialog gives nullopt.
    if (!chosen) return std::nullopt;
    return PathFromText(*chosen);
}

}  // namespace

bool ExportEstimateListCsv(Session& session, const std::vector<ListRow>& rows, bool showClient,
                           const std::filesystem::path& startFolder) {
    const auto file = chooseOutput(session, "CSVファイル|*.csv", "csv", "", startFolder);
    if (!file) return false;
    try {
        WriteFileAtomically(*file, EstimateListCsv(rows, showClient), Durability::Flush);
    } catch (const FileError& e) {
        AskUser(session.user(), session.title(), "確認", MessageIcon::Error, Buttons::Ok, e.what());
        return false;
    }
    Notice(session, "出力しました。");
    return true;
}

bool ExportEstimateListWorkbook(Session& session, const Databases& databases,
                                const ListQuery& query, bool showClient, const std::string& title1,
                                const std::string& title2, const std::filesystem::path& startFolder,
                                const std::function<bool(const std::filesystem::path&)>& open) {
    const auto file =
        chooseOutput(session, "Excelブック|*.xlsx", "xlsx", "見積一覧表.xlsx", startFolder);
    if (!file) return false;
    try {
        WriteEstimateListWorkbook(databases, query, showClient, title1, title2, *file);
    } catch (const DatabaseError& e) {
        ShowStatementFailure(session.user(), session.title(), e.notice("見積一覧を読み込むことが"));
        return false;
    } catch (const FileError& e) {
        AskUser(session.user(), session.title(), "確認", MessageIcon::Error, Buttons::Ok, e.what());
        return false;
    }
    std::string notice = "ファイル一覧をエクセルファイルに出力しました。\r\n" + PathText(*file);
    // With no opener, or one that returns false, the notice says the file could not be opened.
    if (!open || !open(*file))
        notice += "\r\nこのファイルを開くプログラムが見つからないため、開けませんでした。";
    Notice(session, notice);
    return true;
}

int DisplayColumns(std::string_view utf8) {
    int columns = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the sequence length: below 0x80 one byte, from 0xF0 four, from 0xE0
        // three, else two.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        // Below U+1100 every script is narrow; the half-width forms are narrow too.
        const bool narrow = code < 0x1100 || (code >= 0xFF61 && code <= 0xFFDC) ||
                            (code >= 0xFFE8 && code <= 0xFFEE);
        // "No" counts 2 columns, while "見積" (two three-byte characters at or above U+1100) counts
        // 4.
        columns += narrow ? 1 : 2;
    }
    return columns;
}

}  // namespace quorvel
