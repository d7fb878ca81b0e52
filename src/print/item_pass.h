#pragma once

// The item pass of a printed page: reads the print data (the estimate text handed to the print
// program), decides which of its rows belong on the page being drawn and draws them into the
// style's data columns. The print data is read and indexed once; a page starts where the PageState
// says, so a page costs its own rows, and the Pagination keeps every page's start for drawing any
// page without the pages before it.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "print/canvas.h"
#include "print/renderer.h"
#include "print/style.h"

namespace quorvel::print {

// Where the document stands between page draws. A caller starts a document with the defaults,
// draws the form pass of kind `next` and then the item pass for page `page`, and knows the
// document is finished when the page number is back at 1 after an item pass.
struct PageState {
    int page = 1;                             // the page being drawn, from 1
    PassKind next = PassKind::FirstPageForm;  // Items while the item pass runs
    int resumeLine = 1;                       // 1 + lines after "</TITLE>" consumed so far
    bool insideList = false;                  // the reading position is in the breakdown list

    friend bool operator==(const PageState&, const PageState&) = default;
};

// The company code whose place prints the section name on later item pages (and +20, +40).
inline constexpr int kSectionNameCode = 16;

class ItemRows {
  public:
    // styleName names the style in the messages about values that are not numbers; the
    // discount mark is written in front of discount amounts.
    ItemRows(const Style& style, std::string styleName, std::filesystem::path printDataFile,
             std::string discountMark);
    // Over print data already read (UTF-8 lines), for a program that must not depend on the file
    // still being there when it prints.
    ItemRows(const Style& style, std::string styleName, std::vector<std::string> printDataLines,
             std::string discountMark);

    PageState& state() { return state_; }
    const PageState& state() const { return state_; }

    // Draws the rows of page state().page and moves the state on. Throws FileError when the
    // print data cannot be read, ConversionError for a row number or amount that is not a
    // number, FormatError for a data position whose position is not a number.
    void draw(Canvas& canvas, Renderer& renderer);

    // For Renderer::setItemPass; the pass keeps to its own page number. The object must
    // outlive the renderer's use of it.
    ItemPass asItemPass();

    // Field 2 of every breakdown row of the print data, as the last draw read them.
    const std::vector<std::string>& sectionNames() const { return sectionNames_; }

    // Rows a page holds: the first header's for page 1, the later pages' header's (the first
    // one's when the style has none) after it; at least 1, so every page consumes a row.
    int rowsPerPage(int page) const;

  private:
    // What every page needs from the lines before its rows, found once.
    void index();

    const Style& style_;
    std::string styleName_;
    std::filesystem::path file_;
    std::string discountMark_;
    PageState state_;
    std::vector<std::string> sectionNames_;
    std::optional<std::vector<std::string>> lines_;  // the print data, read at the first page
    std::optional<std::size_t> bodyStart_;           // the line after "</TITLE>"; none without one
    bool single_ = false;                            // "[ItemMax]=1" in the title block
    std::vector<bool> listAfter_;  // in the breakdown list after n lines past the title
};

// Where a page starts: the item rows' state before its form pass and what the pages before it
// left in the renderer.
struct PageStart {
    PageState rows;
    PageCarry renderer;

    friend bool operator==(const PageStart&, const PageStart&) = default;
};

// The print data paged once with a style: the start of every page, found by drawing the
// document's pages onto a canvas that keeps nothing. Throws what the item pass and the renderer
// throw.
class Pagination {
  public:
    // Pages the rows' print data from page 1; the rows' state is left at the document's end.
    Pagination(const Style& style, ItemRows& rows);
    Pagination(const Style& style, const std::filesystem::path& printDataFile);
    Pagination(const Style& style, std::vector<std::string> printDataLines);

    int pageCount() const { return static_cast<int>(starts_.size()); }
    // Page from 1 to pageCount(); throws std::out_of_range past them.
    const PageStart& start(int page) const;
    // Sets the rows and the renderer where page `page` starts, so the next page draw draws it
    // as drawing every page before it would have.
    void resume(int page, ItemRows& rows, Renderer& renderer) const;

  private:
    std::vector<PageStart> starts_;
};

// The number of pages the print data makes with the style.
int CountPages(const Style& style, const std::filesystem::path& printDataFile);
// The same over print data already read.
int CountPages(const Style& style, std::vector<std::string> printDataLines);

}  // namespace quorvel::print
