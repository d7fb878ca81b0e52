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

int DrawDocument(Renderer& renderer, PrintTarget& target, PageState* state, int pageLimit) {
    if (state != nullptr) *state = PageState{};
    if (state == nullptr && pageLimit <= 0) pageLimit = 1;
    int drawn = 0;
    for (;;) {
        const int page = state != nullptr ? state->page : drawn + 1;
        PassKind form = page == 1 ? PassKind::FirstPageForm : PassKind::LaterPageForm;
        if (state != nullptr) {
            form = state->next;
            // A page left half drawn by a failure is not continued.
            if (form != PassKind::FirstPageForm && form != PassKind::LaterPageForm) return drawn;
            if (form == PassKind::FirstPageForm) {
                state->resumeLine = 1;
                state->insideList = true;
            }
        }
        try {
            renderer.drawPage(target.canvas(), form, page);
            renderer.drawPage(target.canvas(), PassKind::Items, page);
        } catch (const std::exception& e) {
            throw PageDrawError(page, e.what());
        }
        ++drawn;
        const bool finished = state != nullptr && state->page == 1;
        if (finished || (pageLimit > 0 && drawn >= pageLimit)) return drawn;
        target.newSheet();
    }
}

}  // namespace quorvel::print
