/*
 * Holds the model behind the estimate list grid and its per-mode layout file. EstimateListColumns
 * fixes the grid columns, and the model rebuilds them whenever the mode or the captions change.
 * The filters, sort code, page size and requested page are turned into a ListQuery by query(), and
 * refresh() runs that query and keeps the shown rows together with one mark per row. The
 * operations on marked rows read the numbers of the marked rows and then clear the marks. Layout
 * files are read over the defaults and are written with the same keys.
 */
#include "forms/estimate_list_form.h"

#include <algorithm>
#include <charconv>

#include "common/amount_text.h"
#include "common/conf_file.h"
#include "common/files.h"
#include "common/text.h"
#include "core/session.h"

namespace quorvel {

namespace {

// A whole decimal number and nothing else.
std::optional<int> wholeNumber(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes no leading '+' or whitespace, so " 12" and "+12" give nullopt, while "-5"
    // gives -5.
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// For example, column 3 gives the key "[Grid_Colwidths[3]]".
std::string widthKey(std::size_t column) {
    return "[Grid_Colwidths[" + std::to_string(column) + "]]";
}

}  // namespace

std::vector<ListColumn> EstimateListColumns(bool showClient, const std::string& title1,
                                            const std::string& title2) {
    // Every column, 金額 and the date among them, in view in a window 1366 pixels wide.
    std::vector<ListColumn> columns{
        {"No", -1, 15, false},         {"見積番号", 0, 100, false},
        {"ステータス", 20, 70, false}, {"宛  先  名  称", 2, 190, false},
        {title2, 4, 220, false},       {title1, 6, 160, false},
        {"金    額", 8, 110, true},    {"御依頼者", 10, 90, false},
        {"日  付", 12, 140, false},
    };
    // Without the client, the client column at index 3 is removed. Indices 3 and 4 then hold the
    // title2 and title1 columns, which are widened from 220 and 160 to 290 and 240.
    if (!showClient) {
        columns.erase(columns.begin() + 3);
        columns[3].defaultWidth = 290;
        columns[4].defaultWidth = 240;
    }
    return columns;
}

const std::array<const char*, 7> kListPageSizes{"見えている行数", "100",   "200", "300", "500",
                                                "1000",           "すべて"};

std::vector<std::string> ListStatusChoices() {
    // すべて comes first, so choice i stands for status code i - 1, which is the mapping query()
    // applies.
    std::vector<std::string> choices{"すべて"};
    choices.insert(choices.end(), kEstimateStatusNames.begin(), kEstimateStatusNames.end());
    return choices;
}

std::string FormatYen(Money amount) {
    const std::string digits = FormatAmount(amount);
    // The minus sign is moved in front of the yen sign: "-1,234" becomes "-￥1,234".
    if (!digits.empty() && digits[0] == '-') return "-￥" + digits.substr(1);
    return "￥" + digits;
}

// ---------------------------------------------------------------------------------------------
// The layout files

std::filesystem::path ListSettingsPath(const std::filesystem::path& workFolder, bool showClient) {
    return workFolder / "conf" / (showClient ? "filesel_Dlg2.conf" : "filesel_Dlg1.conf");
}

ListSettings DefaultListSettings(bool showClient) {
    ListSettings settings;
    // Only the widths are taken from the columns, so empty captions are enough here. Column 0
    // keeps its default of 15, and callers zero it.
    for (const ListColumn& column : EstimateListColumns(showClient, "", ""))
        settings.widths.push_back(column.defaultWidth);
    return settings;
}

std::optional<ListSettings> ReadListSettings(const std::filesystem::path& file, bool showClient) {
    std::optional<ConfFile> conf = ConfFile::read(file);
    if (!conf) return std::nullopt;
    ListSettings settings = DefaultListSettings(showClient);
    for (std::size_t c = 0; c < settings.widths.size(); ++c) {
        // The number of widths read is fixed by the mode's columns. Width keys beyond that number
        // are ignored, and keys that are absent keep their default.
        if (auto value = conf->last(widthKey(c)))
            settings.widths[c] = wholeNumber(*value).value_or(50);
    }
    settings.widths[0] = 0;
    auto number = [&](const char* key) {
        auto value = conf->last(key);
        return value ? wholeNumber(*value).value_or(0) : 0;
    };
    settings.sort = number("[File_Sort]");
    settings.pageSize = number("[Row_Num]");
    // A stored index outside the seven page-size choices falls back to 見えている行数.
    if (settings.pageSize < 0 || settings.pageSize >= static_cast<int>(kListPageSizes.size()))
        settings.pageSize = 0;
    settings.splitter = number("[Splitter2]");
    // The flag is true only when this exact line is present. A file without the line gives false,
    // even though the struct defaults to true.
    settings.clientListFlag = conf->hasLine("[Atesaki_List]=1");
    return settings;
}

void WriteListSettings(const std::filesystem::path& file, const ListSettings& settings) {
    std::vector<std::pair<std::string, std::string>> lines;
    for (std::size_t c = 0; c < settings.widths.size(); ++c)
        lines.emplace_back(widthKey(c), std::to_string(settings.widths[c]));
    lines.emplace_back("[File_Sort]", std::to_string(settings.sort));
    lines.emplace_back("[Row_Num]", std::to_string(settings.pageSize));
    lines.emplace_back("[Splitter2]", std::to_string(settings.splitter));
    lines.emplace_back("[Atesaki_List]", settings.clientListFlag ? "1" : "0");
    // The conf folder may not exist yet in a new work folder.
    std::filesystem::create_directories(file.parent_path());
    WriteConfFile(file, lines);
}

ListSettings LoadListSettings(const std::filesystem::path& workFolder, bool showClient) {
    const std::filesystem::path file = ListSettingsPath(workFolder, showClient);
    // Only the exceptions thrown by ReadListSettings are caught here. A missing file goes on to
    // the write below.
    try {
        if (auto settings = ReadListSettings(file, showClient)) return *settings;
    } catch (const std::exception&) {
        // Not a settings text: the defaults, and the file is written again at the close.
        ListSettings defaults = DefaultListSettings(showClient);
        defaults.widths[0] = 0;
        return defaults;
    }
    ListSettings defaults = DefaultListSettings(showClient);
    // The file is written with the default width of column 0. Only the returned copy has that
    // width zeroed.
    WriteListSettings(file, defaults);
    defaults.widths[0] = 0;
    return defaults;
}

// ---------------------------------------------------------------------------------------------
// The list

EstimateListModel::EstimateListModel(bool showClient, std::string title1, std::string title2)
    : showClient_(showClient), title1_(std::move(title1)), title2_(std::move(title2)) {
    // The columns depend on both the mode and the captions, so every setter of either rebuilds
    // them.
    columns_ = EstimateListColumns(showClient_, title1_, title2_);
}

void EstimateListModel::setShowClient(bool show) {
    showClient_ = show;
    columns_ = EstimateListColumns(showClient_, title1_, title2_);
}

void EstimateListModel::setCaptions(std::string title1, std::string title2) {
    title1_ = std::move(title1);
    title2_ = std::move(title2);
    columns_ = EstimateListColumns(showClient_, title1_, title2_);
}

std::string EstimateListModel::headerText(int column) const {
    if (column < 0 || column >= static_cast<int>(columns_.size())) return {};
    const ListColumn& c = columns_[static_cast<std::size_t>(column)];
    // The guard matters for the No column: its code is -1, so -1 + 1 equals the default sort code
    // 0, and without the guard it would show ↑.
    if (c.descendingSort >= 0 && sort_ == c.descendingSort) return c.header + "↓";
    if (c.descendingSort >= 0 && sort_ == c.descendingSort + 1) return c.header + "↑";
    return c.header;
}

bool EstimateListModel::clickHeader(int column) {
    if (column <= 0 || column >= static_cast<int>(columns_.size())) return false;
    const int descending = columns_[static_cast<std::size_t>(column)].descendingSort;
    // Clicks alternate between the two codes. For 見積番号 (code 0) with the default sort 0, the first
    // click gives 1 (ascending) and the next click gives 0.
    sort_ = sort_ == descending ? descending + 1 : descending;
    return true;
}

void EstimateListModel::setPageSize(int index) {
    pageSize_ = std::clamp(index, 0, static_cast<int>(kListPageSizes.size()) - 1);
}

ListQuery EstimateListModel::query(int visibleRows) const {
    ListQuery q;
    // Choice 0 becomes -1, meaning no status filter; choice 3 becomes code 2.
    q.status = statusChoice_ > 0 ? statusChoice_ - 1 : -1;
    q.client = client_;
    q.tag = tag_;
    q.search = search_;
    q.sort = sort_;
    // The value -1 passes through unchanged, so the query asks for the last page.
    q.page = requestedPage_ == 0 ? 1 : requestedPage_;
    // A fixed size is read from the label itself, so index 2 gives 200. すべて asks for 0 rows per
    // page.
    if (pageSize_ == kListPageSizeVisible)
        q.perPage = std::max(0, visibleRows);
    else if (pageSize_ == kListPageSizeAll)
        q.perPage = 0;
    else
        q.perPage = std::stoi(kListPageSizes[static_cast<std::size_t>(pageSize_)]);
    return q;
}

void EstimateListModel::refresh(const Databases& databases, bool full, int visibleRows) {
    if (full) {
        clients_ = ListedClients(databases);
        tags_ = ListedTags(databases);
    }
    ListPage result = QueryEstimateList(databases, query(visibleRows));
    count_ = result.count;
    rows_ = std::move(result.rows);
    // Marks are reset to one per row, because the other methods index marks_ by row number.
    marks_.assign(rows_.size(), false);
    page_ = count_ == 0 ? 0 : result.page;
    pages_ = count_ == 0 ? 0 : result.pages;
    // The requested page becomes the page actually shown, so a -1 request turns into a concrete
    // page that next and previous count from. An empty list asks for page 1.
    requestedPage_ = std::max(1, page_);
    // The total covers only the rows of the shown page.
    total_ = ListAmountTotal(rows_);
}

std::array<bool, 4> EstimateListModel::pageButtons() const {
    if (count_ == 0) return {false, false, false, false};
    const bool first = page_ <= 1;
    const bool last = page_ >= pages_;
    // Page 1 of 3 gives {false, true, false, true}; page 3 of 3 gives {true, false, true, false}.
    return {!first, !last, !first, !last};
}

std::string EstimateListModel::pageText() const {
    // For example "25件 2/3", or "0件 0/0" when the list is empty.
    return std::to_string(count_) + "件 " + std::to_string(page_) + "/" + std::to_string(pages_);
}

std::string EstimateListModel::cellText(std::size_t row, int column) const {
    if (row >= rows_.size()) return {};
    const ListRow& r = rows_[row];
    // Grid column 3 then shows the construction name, and the columns after it shift the same way.
    if (!showClient_ && column >= 3) ++column;  // the client column is the one left out
    switch (column) {
        case 0:
            return r.status;
        case 1:
            return r.number;
        case 2:
            return EstimateStatusName(r.status);
        case 3:
            return r.client;
        case 4:
            return r.constructionName;
        case 5:
            return r.site;
        case 6:
            // An amount that does not parse is shown exactly as stored.
            if (auto amount = ParseDecimal(r.amount)) return FormatAmount(*amount);
            return r.amount;
        case 7:
            return r.requester;
        case 8:
            return r.created;
        default:
            return {};
    }
}

int EstimateListModel::toggleMarks(const std::vector<int>& rows) {
    int last = -1;
    for (int row : rows) {
        // Out-of-range rows are skipped. A row listed twice is toggled back to its old state.
        if (row < 0 || row >= static_cast<int>(marks_.size())) continue;
        marks_[static_cast<std::size_t>(row)] = !marks_[static_cast<std::size_t>(row)];
        last = row;
    }
    return last;
}

void EstimateListModel::clearMarks() {
    std::fill(marks_.begin(), marks_.end(), false);
}

std::vector<std::string> EstimateListModel::markedNumbers() const {
    std::vector<std::string> numbers;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // A marked row without a number is not counted.
        if (marks_[i] && !rows_[i].number.empty()) numbers.push_back(rows_[i].number);
    }
    return numbers;
}

std::optional<std::string> EstimateListModel::deleteRefusal() const {
    if (markedNumbers().empty()) return "削除するデータが選択されていません。";
    return std::nullopt;
}

std::string EstimateListModel::deleteQuestion() const {
    constexpr std::size_t kNamed = 5;
    std::string question;
    std::size_t marked = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (!marks_[i] || rows_[i].number.empty()) continue;
        // Rows beyond the fifth are counted but not named. With 7 marked rows the text is
        // "7件、削除していいですか？", then five named lines, then "他 2件".
        if (++marked > kNamed) continue;
        const std::string name = Trim(rows_[i].constructionName);
        // The full-width space and the name are left out when the trimmed name is empty.
        question += "\r\n" + rows_[i].number + (name.empty() ? "" : "　" + name);
    }
    if (marked > kNamed) question += "\r\n他 " + std::to_string(marked - kNamed) + "件";
    return std::to_string(marked) + "件、削除していいですか？" + question;
}

std::optional<std::string> EstimateListModel::duplicateRefusal() const {
    if (markedNumbers().empty()) return "複製するデータが選択されていません。";
    return std::nullopt;
}

std::optional<std::string> EstimateListModel::statusRefusal() const {
    if (markedNumbers().empty()) return "ステータスを変更するデータが選択されていません。";
    return std::nullopt;
}

void EstimateListModel::setMarkedStatus(const EstimateStore& store, int code) {
    // rows_ keeps its old contents until the next refresh; only the marks are cleared.
    store.SetStatus(markedNumbers(), code);
    clearMarks();
}

void EstimateListModel::deleteMarked(const EstimateStore& store) {
    store.Delete(markedNumbers());
    clearMarks();
}

bool OpenListedEstimate(Session& session, const Databases& databases, const std::string& number) {
    // The transfer file always has this fixed path under the work folder, so each open overwrites
    // it.
    const std::filesystem::path transfer = session.folders().work / "temp" / "dbsavefile.est2";
    std::optional<std::string> status = EstimateStore(databases).Open(number, transfer);
    // When no row has the number, the session is not touched.
    if (!status) return false;
    return session.OpenStoredEstimate(transfer, number, status);
}

}  // namespace quorvel
