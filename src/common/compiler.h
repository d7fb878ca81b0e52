#pragma once

// GCC 12 warns -Wrestrict inside std::string's inlined copy when a string is built by putting
// text in front of a temporary ("x" + std::to_string(n)) or by assigning a short literal: a
// false positive of its optimiser (GCC bug 105651, fixed in GCC 13). The lines where it fires
// are put between these two, so a Release build stays free of warnings and every other
// -Wrestrict finding still shows.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#define QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_BEGIN \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wrestrict\"")
#define QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_END _Pragma("GCC diagnostic pop")
#else
#define QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_BEGIN
#define QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_END
#endif
