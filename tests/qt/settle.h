#pragma once

// Lets the posted events of a shown window (layouts, paints, queued signals) run out.

#include <QApplication>

namespace quorvel {

inline void Settle() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

}  // namespace quorvel
