#pragma once

// The document behind the print window: the style in use, the print data shown, the page the
// preview stands at with its saved copy, the print run over every listed print data file, and
// what the window keeps in its status bar. The window adds the screen, the printer and the
// dialogs.

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "print/item_pass.h"
#include "print/print_hand_off.h"
#include "print/print_run.h"
#include "print/renderer.h"
#include "print/style.h"

namespace quorvel::print {

// New draws the page the state stands at and saves the state first; Again draws the page of the
// saved state once more (zoom, repaint).
enum class DrawMode { New, Again };

// Whether a print run may start.
enum class PrintReadiness {
    Ready,
    NoStyle,       // no style chosen: the user is asked to choose paper
    StyleMissing,  // the chosen style file is not there: nothing happens
};

class PrintPreview {
  public:
    // The session outlives the preview.
    explicit PrintPreview(PrintSession& session);
    ~PrintPreview();
    PrintPreview(const PrintPreview&) = delete;
    PrintPreview& operator=(const PrintPreview&) = delete;

    PrintSession& session() { return session_; }

    // The window's first show: lists the print data and makes the first one current, takes the
    // company values and the honorific separator from the estimate program's settings (as the
    // run read them), and reads the cover of the current print data. Throws FormatError or
    // FileError for print data that cannot be read; everything else is done then.
    void start(const CurrentSettings& estimateSettings);

    // Reads the current style when it names a file (false, and no style, otherwise), sets
    // page 1 and keeps the style text as unchanged. Throws FileError and FormatError as
    // ReadPrintableStyle does (a file that is not a style), the style in use kept.
    bool loadStyle();
    // Makes another style current and loads it; a refused style leaves the one before current.
    bool chooseStyle(std::string path);
    const Style* style() const { return style_.get(); }
    // Differs from the text kept when the style was loaded or saved.
    bool styleModified() const;
    // Writes the style to the current style file and keeps its text as unchanged.
    void saveStyle();
    // Draws from now on with a style the style editor rebuilt; the page shown and the kept text
    // stay as they were.
    void setEditedStyle(Style style);
    // The style's text now counts as unchanged (the editor loaded or saved it).
    void keepStyleAsUnchanged();
    // Makes a print data file outside the print list current (the new style's sample): its
    // cover values, page 1. Throws FileError and FormatError as ReadPrintData does; the
    // document is empty then.
    void usePrintDataFile(const std::filesystem::path& file);

    // The paper of the style's first header, 9 (A4) portrait without a style.
    int paperNumber() const;
    bool landscape() const;
    // Takes a paper into the style's first header (printer setup).
    void setPaper(int paperNumber, bool landscape);

    const std::string& currentPrintData() const { return currentPrintData_; }
    // Makes a listed print data file current: its cover values, page 1. A name not listed
    // gives an empty document. Throws FormatError for print data that ReadPrintData refuses
    // (not estimate text, or cut short); the document is empty then.
    void choosePrintData(const std::string& name);

    // Page 1 of the current print data.
    void topPage();
    // Sets the state where page `page` of the current print data starts, from the print data's
    // pagination, so the next New draw shows it without drawing the pages before it. false, and
    // the state kept, without a style or for a page the print data does not have.
    bool goToPage(int page);
    // Draws a page; false when nothing was drawn: no style, its file gone, or the state not at
    // the start of a page. Throws what the renderer and the item pass throw.
    bool drawPage(Canvas& canvas, DrawMode mode);
    const PageState& pageState() const;

    RenderOptions& options() { return options_; }

    PrintReadiness printReadiness() const;
    // Prints every listed print data file, in list order, in one job: the copies set once, each
    // file on a new sheet. showFile is called after each file became current, for the preview
    // to show its first page. Throws PrintRunError naming the file and page where it stopped
    // (the job abandoned), and what beginJob throws.
    void print(PrintTarget& target, int copies, const std::function<void()>& showFile = {});

    // The status bar: style file name, style path, print data, and the name/仕様 and no-tax
    // flags of the page part drawn last ("1" or "0").
    std::array<std::string, 5> statusTexts() const;
    // The pages of the current print data with the style, paged in one pass once per print
    // data and style; 0 without a style or when they cannot be paged.
    int pageCount();
    // "n / N ページ": the page shown and the pages of the current print data, counted once per
    // print data and style, not at every draw; empty without a style.
    std::string pageText();

  private:
    void rebuild();
    // Makes print data current: its bytes, or none (an empty document) for nullptr.
    void takePrintData(const std::string& name, const std::string* bytes);
    // The current print data paged with the style, once; null when it cannot be paged.
    const Pagination* pagination();

    PrintSession& session_;
    std::unique_ptr<Style> style_;
    std::vector<std::string> keptStyleLines_;
    CompanyValues company_;
    std::string honorificSeparator_;
    std::string currentPrintData_;
    std::vector<std::string> printDataLines_;
    CoverValues cover_;
    RenderOptions options_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<ItemRows> rows_;
    PageState idle_;      // the state without a style
    PageState saved_;     // taken before a new page is drawn
    bool paged_ = false;  // pagination_ is what paging the current print data gave
    std::optional<Pagination> pagination_;
};

}  // namespace quorvel::print
