/*
 * Stores estimates in the estimate table, one row per estimate number: the cover fields and totals
 * of a header block go in the kColumns columns, and the full estimate text goes in the last one,
 * data. The statement builders and indexOf all follow kColumns, so a row read by
 * selectSourceStatement lines up with the placeholders of insertStatement, which lets Duplicate
 * copy a row and write it straight back. Each change runs in an immediate transaction on a fresh
 * connection. now() comes from the injected clock when there is one, so saved times can be fixed.
 * Duplicate checks its request before connecting, then checks the chosen numbers in a first pass
 * and writes the copies and the copy series in a second.
 */
#include "database/estimate_store.h"

#include <cstdio>

#include "common/cp932.h"
#include "common/files.h"
#include "common/text.h"
#include "core/work_files.h"
#include "settings/setting_keys.h"

namespace quorvel {

namespace fs = std::filesystem;

const std::array<const char*, 7> kEstimateStatusNames{"下書き", "提出済", "成約",  "不成約",
                                                      "請求書", "発行済", "領収済"};

// Returns a name only for text that parses as an integer from 0 to 6. For example, "4" gives the
// fifth name, while "7", "-1" or "abc" come back unchanged.
std::string EstimateStatusName(const std::string& storedCode) {
    int code = -1;
    if (ParseInteger(storedCode, code) && code >= 0 &&
        code < static_cast<int>(kEstimateStatusNames.size()))
        return kEstimateStatusNames[code];
    return storedCode;
}

namespace {

// The columns after estnumber, in table order; data is last.
constexpr const char* kColumns[] = {
    "ATESAKI_1", "ATESAKI_2", "CONSTRACT_1", "CONSTRACT_2", "ALLGTOTAL", "ALLNTOTAL",
    "TAXGTOTAL", "TAXNTOTAL", "NWHERE",      "MLIMIT",      "ULIMIT",    "TRADE",
    "NUMBER",    "KEISYO",    "created",     "modified",    "INTANTO",   "OUTTANTO",
    "DATALEVEL", "KEYCODE",   "tag1str",     "tag2str",     "tag3str",   "tag1int",
    "tag2int",   "tag3int",   "keta",        "cutlevel",    "status",    "data"};
// Must equal the number of entries in kColumns, because the placeholder and SET loops below count
// with it rather than with the array.
constexpr int kColumnCount = 30;

// Hour, minute and second default to zero, so a date alone is stored as midnight, for example
// 2024-03-05 00:00:00.
std::string dateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour,
                  minute, second);
    return text;
}

// Binds estnumber first and then every kColumns entry, 31 placeholders in all, so the values must
// start with the number.
std::string insertStatement() {
    std::string sql = "INSERT INTO estimate(estnumber";
    for (const char* column : kColumns)
        sql += std::string(",") + column;
    sql += ") VALUES(?";
    for (int i = 0; i < kColumnCount; ++i)
        sql += ",?";
    return sql + ")";
}

// Sets every kColumns entry in order and binds the number last, in the WHERE clause; that is why
// Save appends the number for an update.
std::string updateStatement() {
    std::string sql = "UPDATE estimate SET ";
    for (int i = 0; i < kColumnCount; ++i)
        sql += std::string(i ? "," : "") + kColumns[i] + "=?";
    return sql + " WHERE estnumber=?";
}

// A result row holds estnumber at index 0 and kColumns[i] at index i + 1, the same order
// insertStatement binds.
std::string selectSourceStatement() {
    std::string sql = "SELECT estnumber";
    for (const char* column : kColumns)
        sql += std::string(",") + column;
    return sql + " FROM estimate where estnumber=?";
}

// Gives a column's index within a row read by selectSourceStatement, or -1 for a name not in
// kColumns; duplicateIn passes only names taken from kColumns.
int indexOf(const char* column) {
    for (int i = 0; i < kColumnCount; ++i) {
        if (std::string_view(kColumns[i]) == column) return i + 1;  // after estnumber
    }
    return -1;
}

}  // namespace

std::optional<std::string> CalendarDateProblem(const CalendarDate& d) {
    // Gregorian leap rule: 2024 and 2000 are leap years, 1900 is not.
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month checks come before kDays[d.month - 1] in the && chain, so a month of 0 or 13 ends
    // the test before the table is indexed. 2023-02-29 fails against 28 days, and 2024-02-29
    // passes with 29.
    const bool valid = d.year >= 1989 && d.year <= 9999 && d.month >= 1 && d.month <= 12 &&
                       d.day >= 1 && d.day <= kDays[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
    if (valid) return std::nullopt;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return std::string("日付 ") + text +
           " は正しい日付ではありません (1989-01-01 以降の実在する日付)";
}

// std::tm counts years from 1900 and months from 0, so tm_year 124 and tm_mon 2 give 2024-03.
std::string DatabaseTime(const std::tm& t) {
    return dateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

EstimateStore::EstimateStore(const Databases& databases, std::function<std::tm()> clock)
    : db_(databases), clock_(std::move(clock)) {}

// With no clock injected, reads local time. std::localtime returns shared static storage, which
// the dereference copies out at once.
std::tm EstimateStore::now() const {
    if (clock_) return clock_();
    std::time_t t = std::time(nullptr);
    return *std::localtime(&t);
}

// Writes the open estimate to a transfer file in the work folder and reads it back, decoding from
// CP932, so the stored text is what the estimate file holds. If either read fails, the method
// returns false with nothing stored.
bool EstimateStore::Save(Workspace& workspace, Existing existing) const {
    fs::path transfer = workspace.files().folder() / "dbsavefile.est2";
    workspace.WriteEstimateFile(transfer);
    auto bytes = ReadFileBytes(transfer);
    if (!bytes) return false;
    std::string text = DecodeCp932(*bytes);
    auto head = ReadHeadFile(workspace.files().head());
    if (!head) return false;
    return Save(head->header, text, existing);
}

bool EstimateStore::Save(const HeaderBlock& h, const std::string& text, Existing existing) const {
    std::string number = h.get(header::EstimateNumber);
    // Values other than the text itself never carry line breaks.
    auto plain = [](const std::string& value) -> SqlValue { return StripLineBreaks(value); };
    // Bound in kColumns order without estnumber, which each branch below adds at the back or the
    // front. The totals and the rounding offset use toPlainText instead of line-break stripping,
    // and the text, last, keeps its breaks. created is the estimate date at midnight with the
    // stored year made Gregorian (stored 36 gives 2024); modified is the time of this save.
    std::vector<SqlValue> values{
        plain(h.get(header::Addressee1)),
        plain(h.get(header::Addressee2)),
        plain(h.get(header::Site1)),
        plain(h.get(header::Site2)),
        h.get(header::GrandTotalSubmitted).toPlainText(),
        h.get(header::GrandTotalCost).toPlainText(),
        h.get(header::TaxSubmitted).toPlainText(),
        h.get(header::TaxCost).toPlainText(),
        plain(h.get(header::ConstructionName)),
        plain(h.get(header::ValidUntil)),
        plain(h.get(header::DeliveryDate)),
        plain(h.get(header::TermsOfTrade)),
        plain(number),
        plain(h.get(header::Honorific)),
        dateTime(h.get(header::DateYear) + 1988, h.get(header::DateMonth), h.get(header::DateDay)),
        DatabaseTime(now()),
        plain(h.get(header::Estimator)),
        plain(h.get(header::Requester)),
        std::to_string(h.get(header::DataLevel)),
        std::to_string(h.get(header::KeyCode)),
        plain(h.get(header::Tag)),
        plain(h.get(header::OptionText2)),
        plain(h.get(header::OptionText3)),
        std::to_string(h.get(header::OptionInt1)),
        std::to_string(h.get(header::HasTax)),
        std::to_string(h.get(header::OptionInt3)),
        std::to_string(h.get(header::AdjustmentUnit)),
        h.get(header::RoundingOffset).toPlainText(),
        std::to_string(StatusOrDraft(h.get(header::Status))),
        text,
    };
    // The existence check and the write share one immediate transaction, so no other writer can
    // add or remove the number between them.
    const auto connection = db_.Connect(db_.paths().estimate);
    return InImmediateTransaction(*connection, [&] {
        const bool exists =
            !connection->query("SELECT 1 FROM estimate WHERE estnumber=? LIMIT 1", {number})
                 .empty();
        // With Keep and an existing row, nothing is written and the call returns false.
        if (exists && existing == Existing::Keep) return false;
        // The update binds the number last, for its WHERE clause; the insert binds it first, as
        // estnumber.
        if (exists) {
            values.push_back(number);
            connection->execute(updateStatement(), values);
        } else {
            values.insert(values.begin(), number);
            connection->execute(insertStatement(), values);
        }
        return true;
    });
}

// True only when the count parses as an integer of at least 1; an empty result or an unreadable
// count gives false.
bool EstimateStore::Exists(const std::string& number) const {
    auto rows = db_.QueryRows(db_.paths().estimate,
                              "select count(estnumber) from estimate where estnumber=?", {number});
    int count = 0;
    return !rows.empty() && ParseInteger(rows[0][0], count) && count >= 1;
}

std::optional<std::string> EstimateStore::Open(const std::string& number,
                                               const fs::path& transferFile) const {
    auto rows = db_.QueryRows(db_.paths().estimate,
                              "SELECT data,status FROM estimate where estnumber=?", {number});
    if (rows.empty()) return std::nullopt;
    // The stored text, then the status line as the row's text has always ended.
    std::string text = rows[0][0];
    // A text not already ending in a line break gets CRLF first, so the status line starts its own
    // line. For example, text "A\r\nB" with status 2 becomes "A\r\nB\r\n;2;\r\n". An empty text
    // gets the status line alone.
    if (!text.empty() && !text.ends_with("\n")) text += "\r\n";
    text += ";" + rows[0][1] + ";\r\n";
    // Written in CP932, the encoding Save decodes the transfer file from.
    WriteFileAtomically(transferFile, EncodeCp932(text));
    // Returns the status as stored, not its name; EstimateStatusName turns it into one.
    return rows[0][1];
}

std::optional<std::string> EstimateStore::StoredText(const std::string& number) const {
    auto rows = db_.QueryRows(db_.paths().estimate, "SELECT data FROM estimate where estnumber=?",
                              {number});
    if (rows.empty()) return std::nullopt;
    return rows[0][0];
}

// A number with no row deletes nothing, while the others are still deleted in the same
// transaction.
void EstimateStore::Delete(const std::vector<std::string>& numbers) const {
    const auto connection = db_.Connect(db_.paths().estimate);
    InImmediateTransaction(*connection, [&] {
        for (const std::string& number : numbers)
            connection->execute("DELETE  FROM estimate where  estnumber=?", {number});
        return true;
    });
}

// The code is stored as decimal text; a code outside 0 to 6 is shown by EstimateStatusName as that
// text.
void EstimateStore::SetStatus(const std::vector<std::string>& numbers, int code) const {
    const auto connection = db_.Connect(db_.paths().estimate);
    InImmediateTransaction(*connection, [&] {
        for (const std::string& number : numbers)
            connection->execute("update estimate SET status=? where  estnumber=?",
                                {std::to_string(code), number});
        return true;
    });
}

namespace {

// Stops a duplication whose copies are partly written; the transaction takes them back.
struct DuplicateRefused {
    std::string notice;
};

// The copy series, created on first use, inside the caller's transaction.
DuplicateDefaults copySeriesIn(DatabaseConnection& connection) {
    // Reads the single ESTCOPY row. On first use the row is inserted with header MA, width 7 and
    // number 1 and then read again, all within the caller's transaction.
    const char* select = "SELECT header,keta,number,notes FROM estconf where conf=?";
    auto rows = connection.query(select, {"ESTCOPY"});
    if (rows.empty()) {
        connection.execute("INSERT INTO estconf(conf,header,keta,number,notes) VALUES(?,?,?,?,?)",
                           {"ESTCOPY", "MA", "7", "1", ""});
        rows = connection.query(select, {"ESTCOPY"});
    }
    DuplicateDefaults defaults;
    if (!rows.empty()) {
        defaults.header = rows[0][0];
        int width = 0;
        ParseInteger(rows[0][1], width);
        defaults.width = width;
        // std::atoll gives 0 for text that does not begin with digits.
        defaults.number = std::atoll(rows[0][2].c_str());
    }
    return defaults;
}

}  // namespace

// Needs a write transaction, not a read, because the first call inserts the series row.
DuplicateDefaults EstimateStore::CopySeries() const {
    const auto connection = db_.Connect(db_.paths().estimate);
    return InImmediateTransaction(*connection, [&] { return copySeriesIn(*connection); });
}

Outcome<std::vector<std::string>> EstimateStore::Duplicate(const std::vector<std::string>& numbers,
                                                           const DuplicateRequest& request,
                                                           const NumberingSettings& settings,
                                                           const std::string& openClientId) const {
    // The rewrites go into single lines of the text: a line break would start lines of its own.
    for (const auto* value : {&request.deliveryDate, &request.validity, &request.tag}) {
        // Only ticked rewrites are tested; an unticked one is nullopt and passes.
        if (*value && value->value().find_first_of("\r\n") != std::string::npos)
            return Refusal{"改行を含む値には書き換えられません\r\n" + **value};
    }
    // A wider series could issue no number: refused before anything is padded to it.
    if (request.numbering == DuplicateRequest::Numbering::Series &&
        (request.width < 0 || request.width > kSeriesWidthLimit)) {
        return Refusal{"桁数には0から" + std::to_string(kSeriesWidthLimit) +
                       "までの数字を指定してください。"};
    }
    if (request.date) {
        if (auto problem = CalendarDateProblem(*request.date)) return Refusal{*problem};
    }
    const auto connection = db_.Connect(db_.paths().estimate);
    // DuplicateRefused leaves the transaction as an exception when an Automatic number is refused
    // after copies were written, and here it becomes the same kind of Refusal the checks above
    // return.
    try {
        return InImmediateTransaction(*connection, [&] {
            return duplicateIn(*connection, numbers, request, settings, openClientId);
        });
    } catch (const DuplicateRefused& refusal) {
        return Refusal{refusal.notice};
    }
}

Outcome<std::vector<std::string>> EstimateStore::duplicateIn(
    DatabaseConnection& connection, const std::vector<std::string>& numbers,
    const DuplicateRequest& request, const NumberingSettings& settings,
    const std::string& openClientId) const {
    using Numbering = DuplicateRequest::Numbering;
    // Series numbers come from this counter, and numberFor advances it once per series number. The
    // check pass therefore leaves it moved on, and the write pass restarts it from request.start.
    long long counter = request.start;
    std::optional<std::string> refused;
    // Builds one new number. Prefix and Suffix join the affix to the source's NUMBER column, not
    // its estnumber: affix "C-" and NUMBER "A12" give "C-A12". Automatic issues the next estimate
    // number within this transaction; on a refusal it records the notice and returns an empty
    // string for the caller to check.
    auto numberFor = [&](const Row& source) -> std::string {
        const std::string& number = source[indexOf("NUMBER")];
        switch (request.numbering) {
            case Numbering::Prefix:
                return request.affix + number;
            case Numbering::Suffix:
                return number + request.affix;
            case Numbering::Series:
                return SeriesNumber(request.header, request.width, counter++);
            case Numbering::Automatic:
                break;
        }
        std::string client;
        // With per-client numbering, the client is the first address book entry whose name equals
        // the source's addressee, or the open estimate's client id when none does.
        if (settings.perClient) {
            const auto book = db_.Connect(db_.paths().address);
            auto ids = book->query("SELECT ID FROM address where namae1=?",
                                   {source[indexOf("ATESAKI_1")]});
            client = ids.empty() ? openClientId : ids[0][0];
        }
        auto issued = NextEstimateNumberIn(connection, db_, settings, client);
        if (!issued) {
            refused = issued.notice();
            return {};
        }
        return *issued;
    };
    // Null when the number has no row; both passes then skip that source.
    auto sourceRow = [&](const std::string& number) -> std::optional<Row> {
        auto rows = connection.query(selectSourceStatement(), {number});
        if (rows.empty()) return std::nullopt;
        return rows[0];
    };

    // Numbers the user chose are checked first; a clash, or a number that cannot name an
    // estimate, refuses the whole duplication.
    if (request.numbering != Numbering::Automatic) {
        // Automatic numbering skips this pass, so its numbers are issued only once, in the write
        // pass. Each candidate is compared with stored rows.
        for (const std::string& number : numbers) {
            auto source = sourceRow(number);
            if (!source) continue;
            std::string candidate = numberFor(*source);
            if (auto problem = EstimateNumberProblem(candidate)) return Refusal{*problem};
            if (!connection.query("SELECT 1 FROM estimate WHERE estnumber=? LIMIT 1", {candidate})
                     .empty())
                return Refusal{"番号が重複しています\r\n" + candidate};
        }
    }

    // Reset because the check pass already drew series numbers; the write pass draws the same ones
    // again.
    counter = request.start;
    // Read once, so every copy gets the same modified time, and today's date when no date is
    // chosen.
    std::tm today = now();
    CalendarDate date =
        request.date.value_or(CalendarDate{today.tm_year + 1900, today.tm_mon + 1, today.tm_mday});
    std::vector<std::string> created;
    for (const std::string& number : numbers) {
        auto source = sourceRow(number);
        if (!source) continue;
        Row row = *source;
        // refused is set only by Automatic numbering, inside numberFor, after earlier copies in
        // this loop may already be inserted.
        std::string newNumber = numberFor(row);
        // An issued number that does not fit: the transaction takes back what was written.
        if (refused) throw DuplicateRefused{*refused};
        // Index 0 is estnumber; the NUMBER column takes the same new number.
        row[0] = newNumber;
        row[indexOf("NUMBER")] = newNumber;
        // Only ticked rewrites replace copied columns; unticked ones keep the source's values.
        if (request.deliveryDate) row[indexOf("ULIMIT")] = *request.deliveryDate;
        if (request.validity) row[indexOf("MLIMIT")] = *request.validity;
        if (request.tag) row[indexOf("tag1str")] = *request.tag;
        row[indexOf("created")] = dateTime(date.year, date.month, date.day);
        row[indexOf("modified")] = DatabaseTime(today);

        // The copy's own text carries the same changes, in the cover lines of its title block
        // only: a remark or a name elsewhere may well contain a key. The year is kept as the
        // program stores it (the Gregorian year - 1988), so the copy reads back with the
        // chosen date.
        auto twoDigits = [](int value) {
            char two[16];
            std::snprintf(two, sizeof two, "%02d", value);
            return std::string(two);
        };
        // Each key with a value replaces a whole title line that starts with it, so "[NUMBER]=A12"
        // becomes "[NUMBER]=" plus the new number. The new number is always rewritten, the other
        // three only when ticked.
        std::vector<std::pair<const char*, std::optional<std::string>>> rewrites{
            {"[NUMBER]", newNumber},
            {"[ULIMIT]", request.deliveryDate},
            {"[MLIMIT]", request.validity},
            {"[Opt1Str]", request.tag}};
        if (request.date) {
            // Two digits from the stored count: 2024 gives "36", 1989 gives "01". Without a chosen
            // date these lines stay as they were, while the created column takes today.
            rewrites.push_back({"[DY]", twoDigits(date.year - 1988)});
            rewrites.push_back({"[DM]", twoDigits(date.month)});
            rewrites.push_back({"[DD]", twoDigits(date.day)});
        }
        std::string text;
        bool inTitle = false;
        // Every line, the last included, is written back with CRLF, so the copy's text ends in a
        // line break.
        for (const std::string& line : SplitLines(row[indexOf("data")])) {
            std::string out = line;
            // The marker lines are copied unchanged and switch title mode; lines outside the title
            // block pass unchanged.
            if (line == "<TITLE>" || line == "</TITLE>") {
                inTitle = line == "<TITLE>";
            } else if (inTitle) {
                for (const auto& [key, value] : rewrites) {
                    if (value && line.starts_with(key)) out = key + ("=" + *value);
                }
            }
            text += out + "\r\n";
        }
        row[indexOf("data")] = text;

        // The row maps onto insertStatement's placeholders index for index; every value but the
        // last, data, loses its line breaks.
        std::vector<SqlValue> values;
        for (std::size_t i = 0; i < row.size(); ++i) {
            values.push_back(i + 1 == row.size() ? row[i] : StripLineBreaks(row[i]));
        }
        connection.execute(insertStatement(), values);
        created.push_back(newNumber);
    }
    // Stores the request's header and width and the counter, which is request.start plus the
    // series numbers drawn: start 5 with three Series copies stores 8. In other modes nothing is
    // drawn, and start itself is stored.
    connection.execute(
        "UPDATE estconf SET header=?,keta=?,number=?,notes=? WHERE conf=?",
        {request.header, std::to_string(request.width), std::to_string(counter), "", "ESTCOPY"});
    return created;
}

}  // namespace quorvel
