/*
 * Holds the chosen style, the chosen print data's lines and cover values, and the company values,
 * and rebuilds the renderer and item rows from them after every change of style or print data. The
 * pagination is built lazily on first need and kept until the next rebuild. saved_ keeps the page
 * state at the start of the drawn page, so a redraw starts again from it, and idle_ stands in
 * while there are no rows. print walks every listed print data through the same renderer into one
 * job.
 */
#include "print/print_preview.h"

#include <exception>
#include <system_error>

#include "common/files.h"
#include "print/print_data.h"
#include "print/style_chooser.h"
#include "print/style_file.h"
#include "print/title_block.h"

namespace quorvel::print {

namespace fs = std::filesystem;

namespace {

bool IsFile(const std::string& path) {
    std::error_code ignored;
    return !path.empty() && fs::is_regular_file(PathFromText(path), ignored);
}

}  // namespace

PrintPreview::PrintPreview(PrintSession& session) : session_(session) {}

PrintPreview::~PrintPreview() = default;

// The list comes first so the first print data is known, and the company values and separator are
// set before it is taken, because takePrintData and rebuild use them.
void PrintPreview::start(const CurrentSettings& estimateSettings) {
    session_.listPrintData();
    company_ = CompanyValuesOf(estimateSettings);
    honorificSeparator_ = HonorificSeparatorOf(estimateSettings);
    choosePrintData(session_.firstPrintData().value_or(""));
}

bool PrintPreview::loadStyle() {
    const std::string& path = session_.currentStyle();
    if (!IsFile(path)) {
        style_.reset();
        keptStyleLines_.clear();
        rebuild();
        return false;
    }
    // Read into a local first, so a style that fails to read leaves the one in use.
    auto loaded = std::make_unique<Style>(ReadPrintableStyle(PathFromText(path)));
    style_ = std::move(loaded);
    keptStyleLines_ = StyleLines(*style_);
    rebuild();
    return true;
}

// A style file that does not exist throws nothing, so its path stays current and false is
// returned.
bool PrintPreview::chooseStyle(std::string path) {
    std::string previous = session_.currentStyle();
    session_.setCurrentStyle(std::move(path));
    try {
        return loadStyle();
    } catch (...) {
        // A refused style leaves the one in use.
        session_.setCurrentStyle(std::move(previous));
        throw;
    }
}

bool PrintPreview::styleModified() const {
    return style_ != nullptr && StyleLines(*style_) != keptStyleLines_;
}

void PrintPreview::saveStyle() {
    if (style_ == nullptr) return;
    WriteStyle(PathFromText(session_.currentStyle()), *style_);
    keptStyleLines_ = StyleLines(*style_);
}

void PrintPreview::setEditedStyle(Style style) {
    // The page state is copied before rebuild, which destroys the rows it refers to and resets
    // saved_ and idle_, and then restored, so the edited style redraws at the same page.
    const PageState shown = pageState();
    const PageState saved = saved_;
    style_ = std::make_unique<Style>(std::move(style));
    rebuild();
    saved_ = saved;
    if (rows_) rows_->state() = shown;
    idle_ = shown;
}

void PrintPreview::keepStyleAsUnchanged() {
    keptStyleLines_ = style_ ? StyleLines(*style_) : std::vector<std::string>{};
}

void PrintPreview::usePrintDataFile(const fs::path& file) {
    const std::optional<std::string> bytes = ReadFileBytes(file);
    // The preview is cleared to no print data before an unreadable file is reported.
    takePrintData(PathText(file.filename()), bytes ? &*bytes : nullptr);
    if (!bytes) throw FileError(file, "ファイルが読めません");
}

int PrintPreview::paperNumber() const {
    const PageHeader* header = style_ ? FirstPageHeader(*style_) : nullptr;
    return header != nullptr ? header->paperSize : kA4Paper;
}

bool PrintPreview::landscape() const {
    const PageHeader* header = style_ ? FirstPageHeader(*style_) : nullptr;
    return header != nullptr && header->isLandscape();
}

void PrintPreview::setPaper(int paperNumber, bool landscape) {
    // The style is this preview's own, so its header may be changed.
    auto* header = style_ ? const_cast<PageHeader*>(FirstPageHeader(*style_)) : nullptr;
    if (header == nullptr) return;
    header->paperSize = paperNumber;
    header->orientation = landscape ? 1 : 0;
}

void PrintPreview::choosePrintData(const std::string& name) {
    takePrintData(name, session_.printList().contentsOf(name));
}

// Reset first, so a failure leaves no lines and default cover values; the preview is rebuilt
// before the rethrow, while currentPrintData_ still names the failed file.
void PrintPreview::takePrintData(const std::string& name, const std::string* bytes) {
    currentPrintData_ = name;
    printDataLines_.clear();
    cover_ = CoverValues{};
    try {
        if (bytes != nullptr) {
            printDataLines_ = ReadPrintData(*bytes, name);
            cover_ = ReadTitleBlock(printDataLines_, name, honorificSeparator_);
        }
    } catch (...) {
        printDataLines_.clear();
        rebuild();
        throw;
    }
    rebuild();
}

void PrintPreview::rebuild() {
    paged_ = false;
    pagination_.reset();
    rows_.reset();
    renderer_.reset();
    saved_ = PageState{};
    idle_ = PageState{};
    // Without a style nothing is built, so drawing and paging report nothing to show.
    if (style_ == nullptr) return;
    const fs::path stylePath = PathFromText(session_.currentStyle());
    const std::string styleName = PathText(stylePath.filename());
    renderer_ = std::make_unique<Renderer>(*style_, styleName);
    renderer_->setCoverValues(cover_);
    renderer_->setCompanyValues(company_);
    // Pictures are looked up in the style's own folder first, then in the session's style folder.
    renderer_->setPictureFolders({stylePath.parent_path(), StyleFolderOf(session_.folders())});
    rows_ =
        std::make_unique<ItemRows>(*style_, styleName, printDataLines_, session_.discountMark());
    renderer_->setItemPass(rows_->asItemPass());
}

void PrintPreview::topPage() {
    if (rows_) rows_->state() = PageState{};
    idle_ = PageState{};
}

bool PrintPreview::goToPage(int page) {
    if (!rows_) return false;
    const Pagination* pages = pagination();
    if (pages == nullptr || page < 1 || page > pages->pageCount()) return false;
    pages->resume(page, *rows_, *renderer_);
    return true;
}

const PageState& PrintPreview::pageState() const {
    return rows_ ? rows_->state() : idle_;
}

bool PrintPreview::drawPage(Canvas& canvas, DrawMode mode) {
    if (!renderer_ || !IsFile(session_.currentStyle())) return false;
    PageState& state = rows_->state();
    // rows_ exists whenever renderer_ does. New records the state at the page's start; any other
    // mode restores it, so the same page is drawn again.
    if (mode == DrawMode::New) {
        saved_ = state;
    } else {
        state = saved_;
    }
    renderer_->setOptions(options_);
    return DrawPageAt(*renderer_, canvas, state);
}

PrintReadiness PrintPreview::printReadiness() const {
    if (session_.currentStyle().empty()) return PrintReadiness::NoStyle;
    if (!IsFile(session_.currentStyle()) || !style_) return PrintReadiness::StyleMissing;
    return PrintReadiness::Ready;
}

// Nothing happens unless a style is ready, and an empty list begins no job. The first file begins
// the job and each later one a new sheet. A read failure becomes a PrintRunError on page 1 and a
// draw failure keeps its page; either aborts a begun job. The preview is left on the last file.
void PrintPreview::print(PrintTarget& target, int copies, const std::function<void()>& showFile) {
    if (printReadiness() != PrintReadiness::Ready) return;
    const std::vector<std::string> names = session_.printList().names();
    bool begun = false;
    std::string name;
    try {
        for (std::size_t i = 0; i < names.size(); ++i) {
            name = names[i];
            try {
                choosePrintData(name);
            } catch (const std::exception& e) {
                throw PrintRunError(name, 1, e.what());
            }
            if (showFile) showFile();
            if (i == 0) {
                target.beginJob(copies);
                begun = true;
            } else {
                target.newSheet();
            }
            renderer_->setOptions(options_);
            try {
                DrawDocument(*renderer_, target, &rows_->state());
            } catch (const PageDrawError& e) {
                throw PrintRunError(name, e.page(), e.cause());
            }
        }
    } catch (...) {
        if (begun) target.abortJob();
        throw;
    }
    if (begun) target.endJob();
}

const Pagination* PrintPreview::pagination() {
    if (!rows_) return nullptr;
    if (!paged_) {
        // Set before the attempt, so a failed pagination is not tried again until the next
        // rebuild.
        paged_ = true;
        try {
            pagination_.emplace(*style_, printDataLines_);
        } catch (const std::exception&) {
            pagination_.reset();  // the draw reports why; the page number still shows
        }
    }
    return pagination_ ? &*pagination_ : nullptr;
}

int PrintPreview::pageCount() {
    const Pagination* pages = pagination();
    return pages == nullptr ? 0 : pages->pageCount();
}

// From the page saved at the last draw: "3 / 12 ページ", or "3 ページ" when no page count is known.
std::string PrintPreview::pageText() {
    if (!rows_) return {};
    const int pages = pageCount();
    const std::string shown = std::to_string(saved_.page);
    if (pages == 0) return shown + " ページ";
    return shown + " / " + std::to_string(pages) + " ページ";
}

// Style file name, full style path, print-data name, then the two page settings as "1" or "0".
std::array<std::string, 5> PrintPreview::statusTexts() const {
    const std::string& style = session_.currentStyle();
    const PageSettings settings = renderer_ ? renderer_->pageSettings() : PageSettings{};
    return {PathText(PathFromText(style).filename()), style, currentPrintData_,
            settings.separateNameAndSpecification ? "1" : "0", settings.noTaxRows ? "1" : "0"};
}

}  // namespace quorvel::print
