// Print data is the estimate text the estimate program hands to the print program; a file left
// behind, cut short or edited by hand must draw page after page or stop with one of the errors
// the print window shows, never crash or run without end.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/amount_text.h"
#include "common/files.h"
#include "print/item_pass.h"
#include "print/print_data.h"
#include "print/print_run.h"
#include "print/recording_canvas.h"
#include "print/renderer.h"
#include "print/style_file.h"
#include "print/title_block.h"

namespace {

using namespace quorvel;
using namespace quorvel::print;

const Style& FactoryStyle() {
    static const Style style = ReadStyle(QUORVEL_FUZZ_STYLE);
    return style;
}

// More pages than any seed makes; a document still going after them is a runaway.
constexpr int kPageLimit = 400;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    try {
        lines = ReadPrintData(bytes, "fuzz.prn");  // as the print window takes it in
    } catch (const FormatError&) {
        return 0;
    }
    const Style& style = FactoryStyle();
    Renderer renderer(style, "fuzz.sle");
    try {
        renderer.setCoverValues(ReadTitleBlock(lines, "fuzz.prn", "　"));
    } catch (const FormatError&) {
        return 0;  // the print window refuses the file before drawing
    }
    ItemRows rows(style, "fuzz.sle", lines, "[値引]");
    renderer.setItemPass(rows.asItemPass());
    RecordingCanvas canvas(600, 600, true);
    // The errors the print window reports for a page; anything else escapes as a finding.
    try {
        PageState& state = rows.state();
        for (int drawn = 0; drawn < kPageLimit; ++drawn) {
            if (!DrawPageAt(renderer, canvas, state)) __builtin_trap();
            if (state.page == 1) return 0;
        }
        __builtin_trap();  // every page consumes at least one row: the document must end
    } catch (const FormatError&) {
    } catch (const ConversionError&) {
    } catch (const RangeError&) {
    } catch (const FileError&) {
    }
    return 0;
}
