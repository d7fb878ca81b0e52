#pragma once

// The 見積一覧表 page of the main window without its widgets: the columns of the two modes
// (client shown or hidden), sorting by a header click, the page sizes and page buttons, the
// filters, the rows of the shown page with their marks, the operations on marked rows and the
// layout file of each mode.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/money.h"
#include "database/estimate_list.h"
#include "database/estimate_store.h"

namespace quorvel {

class Session;

struct ListColumn {
    std::string header;
    int descendingSort = -1;  // -1: a click on the header does not sort
    int defaultWidth = 0;
    bool rightAligned = false;
};

// The grid columns of a mode, column 0 (the stored status code, kept at width 0) first. The
// captions of the construction and site columns come from the cover captions.
std::vector<ListColumn> EstimateListColumns(bool showClient, const std::string& title1,
                                            const std::string& title2);

// The choices of the page-size box (1ページの件数).
extern const std::array<const char*, 7> kListPageSizes;
constexpr int kListPageSizeVisible = 0;  // 見えている行数
constexpr int kListPageSizeAll = 6;      // すべて
// The choices of the status selector: すべて, then the status names in code order.
std::vector<std::string> ListStatusChoices();

// "￥1,234,567": the yen sign and thousands separators of the Japanese currency format.
std::string FormatYen(Money amount);

// The layout file of a mode: column widths, sort code, page-size index, the height of the side
// panel's client list and a stored flag.
struct ListSettings {
    std::vector<int> widths;
    int sort = 0;
    int pageSize = 0;
    int splitter = 0;
    bool clientListFlag = true;
};

std::filesystem::path ListSettingsPath(const std::filesystem::path& workFolder, bool showClient);
ListSettings DefaultListSettings(bool showClient);
// The file's values over the defaults; nullopt when the file does not exist. An unreadable
// width reads as 50, an unreadable sort code, page-size index or height as 0; column 0 is
// always 0 wide. Throws FormatError for a file that is not CP932 text.
std::optional<ListSettings> ReadListSettings(const std::filesystem::path& file, bool showClient);
void WriteListSettings(const std::filesystem::path& file, const ListSettings& settings);
// The mode's file, or the defaults, written at once when the file is missing. An unreadable
// file gives the defaults and is left as it is.
ListSettings LoadListSettings(const std::filesystem::path& workFolder, bool showClient);

class EstimateListModel {
  public:
    EstimateListModel(bool showClient, std::string title1, std::string title2);

    bool showClient() const { return showClient_; }
    // Switches the mode: new columns; the caller loads the mode's layout file.
    void setShowClient(bool show);
    // The cover captions the construction and site columns are headed with.
    void setCaptions(std::string title1, std::string title2);
    const std::vector<ListColumn>& columns() const { return columns_; }
    // The header text with ↓ or ↑ behind it on the sorted column.
    std::string headerText(int column) const;
    // A click on a header: its descending code, or ascending when already sorted descending by
    // it. False (nothing changes) for column 0 and columns beyond the last.
    bool clickHeader(int column);
    int sort() const { return sort_; }
    void setSort(int code) { sort_ = code; }

    int pageSize() const { return pageSize_; }
    void setPageSize(int index);
    // ListPage: from 1; -1 asks for the last page, 0 counts as 1.
    int requestedPage() const { return requestedPage_; }
    void setPage(int page) { requestedPage_ = page; }
    // The page buttons: Page -1, Page+1, Top Page, LastPage.
    void previousPage() { setPage(std::max(1, page_ - 1)); }
    void nextPage() { setPage(page_ + 1); }
    void firstPage() { setPage(1); }
    void lastPage() { setPage(-1); }

    // 0 すべて; i > 0 the status code i - 1.
    int statusChoice() const { return statusChoice_; }
    void setStatusChoice(int choice) { statusChoice_ = choice; }
    void setSearch(std::string text) { search_ = std::move(text); }
    const std::string& search() const { return search_; }
    void setClient(std::string client) { client_ = std::move(client); }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    const std::string& client() const { return client_; }
    const std::string& tag() const { return tag_; }

    // The query of the next refresh; visibleRows is what 見えている行数 stands for (0: all).
    ListQuery query(int visibleRows) const;
    // Reads the rows (and, when full, the client and tag lists) again; marks are cleared.
    void refresh(const Databases& databases, bool full, int visibleRows);

    const std::vector<ListRow>& rows() const { return rows_; }
    const std::vector<std::string>& clients() const { return clients_; }
    const std::vector<std::string>& tags() const { return tags_; }
    long long count() const { return count_; }
    int page() const { return page_; }    // 0 for an empty list
    int pages() const { return pages_; }  // 0 for an empty list
    // Enabled states of Page -1, Page+1, Top Page, LastPage.
    std::array<bool, 4> pageButtons() const;
    Money total() const { return total_; }
    std::string totalText() const { return FormatYen(total_); }
    // count + "件 " + page + "/" + pages
    std::string pageText() const;
    // The text of a data row's cell (row from 0, column as in columns()).
    std::string cellText(std::size_t row, int column) const;

    // Toggles the mark of each row; returns the last row toggled, or -1.
    int toggleMarks(const std::vector<int>& rows);
    bool marked(std::size_t row) const { return row < marks_.size() && marks_[row]; }
    void clearMarks();
    std::vector<std::string> markedNumbers() const;

    // The notice for an operation with no marked row, or nullopt when there are marked rows.
    std::optional<std::string> deleteRefusal() const;
    // The count, then number and 物件名称 of the first five marked rows, then "他 n件".
    std::string deleteQuestion() const;
    std::optional<std::string> duplicateRefusal() const;
    std::optional<std::string> statusRefusal() const;

    // The list's view of the status change of the marked rows; marks are cleared.
    void setMarkedStatus(const EstimateStore& store, int code);
    void deleteMarked(const EstimateStore& store);

  private:
    bool showClient_;
    std::string title1_, title2_;
    std::vector<ListColumn> columns_;
    int sort_ = 0;
    int pageSize_ = 0;
    int requestedPage_ = 1;
    int statusChoice_ = 0;
    std::string search_, client_, tag_;
    std::vector<ListRow> rows_;
    std::vector<bool> marks_;
    std::vector<std::string> clients_, tags_;
    long long count_ = 0;
    int page_ = 0;
    int pages_ = 0;
    Money total_;
};

// Double-click on a row: the stored estimate becomes the open one through the transfer file
// temp/dbsavefile.est2, with its stored status, known by its number. False when no row has the
// number or the text could not be read.
bool OpenListedEstimate(Session& session, const Databases& databases, const std::string& number);

}  // namespace quorvel
