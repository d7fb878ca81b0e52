/*
 * Builds the messages of the two print errors and draws pages. DrawPageAt draws one page from the
 * item rows' state. DrawDocument repeats it over a begun job and wraps any failure in a
 * PageDrawError that carries the page number; PrintRunError then puts the print data file's name
 * before that page.
 */
#include "print/print_run.h"

namespace quorvel::print {

PageDrawError::PageDrawError(int page, const std::string& cause)
    : std::runtime_error(std::to_string(page) + " ページ目: " + cause),
      page_(page),
      cause_(cause) {}

PrintRunError::PrintRunError(std::string file, int page, const std::string& cause)
    : std::runtime_error(file + " の " + std::to_string(page) + " ページ目を印刷できません。\n" +
                         cause),
      file_(std::move(file)),
      page_(page) {}

bool DrawPageAt(Renderer& renderer, Canvas& canvas, PageState& state) {
    const PassKind form = state.next;
    // A state that is not at a page's form, such as one left mid-page by a failed item pass, is
    // refused rather than continued.
    if (form != PassKind::FirstPageForm && form != PassKind::LaterPageForm) return false;
    if (form == PassKind::FirstPageForm) {
        state.resumeLine = 1;
        state.insideList = true;
    }
    // Read before drawing, because the item pass may move the state on, and both passes must draw
    // with the same page number.
    const int page = state.page;
    renderer.drawPage(canvas, form, page);
    renderer.drawPage(canvas, PassKind::Items, page);
    return true;
}

int DrawDocument(Renderer& renderer, PrintTarget& target, PageState* state, int pageLimit) {
    // A document always starts from a fresh state, whatever an earlier draw left behind.
    if (state != nullptr) *state = PageState{};
    // With neither state nor limit, only page 1 can be drawn.
    if (state == nullptr && pageLimit <= 0) pageLimit = 1;
    int drawn = 0;
    for (;;) {
        // Taken before drawing, so a PageDrawError names the page that failed, not the one after
        // it.
        const int page = state != nullptr ? state->page : drawn + 1;
        try {
            if (state != nullptr) {
                if (!DrawPageAt(renderer, target.canvas(), *state)) return drawn;
            } else {
                renderer.drawPage(target.canvas(),
                                  page == 1 ? PassKind::FirstPageForm : PassKind::LaterPageForm,
                                  page);
                renderer.drawPage(target.canvas(), PassKind::Items, page);
            }
        } catch (const std::exception& e) {
            throw PageDrawError(page, e.what());
        }
        ++drawn;
        // The state back at page 1 after a draw means the item pass closed the document.
        const bool finished = state != nullptr && state->page == 1;
        if (finished || (pageLimit > 0 && drawn >= pageLimit)) return drawn;
        // A sheet is only started between pages, never after the last one.
        target.newSheet();
    }
}

}  // namespace quorvel::print
