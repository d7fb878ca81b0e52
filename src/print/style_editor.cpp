#include "print/style_editor.h"

namespace quorvel::print {

Step StepFor(bool shift, bool ctrl) {
    if (shift) return Step::Fine;
    if (ctrl) return Step::Coarse;
    return Step::Normal;
}

Millimetres StepLength(Step step) {
    switch (step) {
        case Step::Fine:
            return Millimetres::fromRaw(Millimetres::kScale / 10);
        case Step::Coarse:
            return Millimetres::fromInteger(10);
        case Step::Normal:
            break;
    }
    return Millimetres::fromInteger(1);
}

}  // namespace quorvel::print
