#pragma once

// Printing pages on sheets: the printer behind an interface (the Qt printer, a PDF file, a
// recording in the tests), one document drawn page after page, and the errors that name where
// a print stopped.

#include <stdexcept>
#include <string>

#include "print/canvas.h"
#include "print/item_pass.h"
#include "print/renderer.h"

namespace quorvel::print {

// A print job: sheets drawn one after another through one canvas.
class PrintTarget {
  public:
    virtual ~PrintTarget() = default;

    // Starts the job with the number of copies of the whole job. Throws when the printer
    // cannot start it.
    virtual void beginJob(int copies) = 0;
    // The surface of the current sheet; valid between beginJob and the end of the job.
    virtual Canvas& canvas() = 0;
    virtual void newSheet() = 0;
    virtual void endJob() = 0;
    // Gives up a begun job after a failure.
    virtual void abortJob() = 0;
};

// A page that could not be drawn; the message names the page and the cause.
class PageDrawError : public std::runtime_error {
  public:
    PageDrawError(int page, const std::string& cause);
    int page() const { return page_; }
    const std::string& cause() const { return cause_; }

  private:
    int page_;
    std::string cause_;
};

// Draws the page the item rows' state stands at: its form pass (the first page's form starts the
// list again) and then its item pass, the form kind and page number taken from the state. false,
// and nothing drawn, when the state is not at the start of a page: a page left half drawn by a
// failure is not continued. Throws what the renderer and the item pass throw.
bool DrawPageAt(Renderer& renderer, Canvas& canvas, PageState& state);

// Draws one document on a begun job from its first page: each page's form pass and then its
// item pass, a new sheet before every page after the first. With the item rows' state the
// document ends when the item pass brings it back to page 1; the form kind and page number come
// from that state. Without one (no print data), pages 1, 2, ... are drawn by number. At most
// pageLimit pages when it is above 0; one page without state and limit. Returns the pages
// drawn; throws PageDrawError.
int DrawDocument(Renderer& renderer, PrintTarget& target, PageState* state, int pageLimit = 0);

// A print run abandoned at a page of one print data file.
class PrintRunError : public std::runtime_error {
  public:
    PrintRunError(std::string file, int page, const std::string& cause);
    const std::string& file() const { return file_; }
    int page() const { return page_; }

  private:
    std::string file_;
    int page_;
};

}  // namespace quorvel::print
