#pragma once

// The order the take-off's exchange sort leaves a list in, without its quadratic cost.
//
// The exchange sort
//     for i in [0, n - 1): for j in [i, n): if key[i] > key[j] swap(i, j)
// is not stable: rows with equal keys can come out in another order than they went in, and the
// stored sheets depend on that order. ExchangeSortOrder yields exactly its result in
// O(n log n).

#include <cstddef>
#include <utility>
#include <vector>

#include "common/money.h"

namespace quorvel {

// The indexes of keys in the order the exchange sort leaves them: result[k] is the index of the
// key that ends at place k.
std::vector<std::size_t> ExchangeSortOrder(const std::vector<Money>& keys);

// Sorts items[first..] by keyOf as the exchange sort does (items before first stay).
template <class T, class KeyOf>
void ExchangeSort(std::vector<T>& items, std::size_t first, KeyOf keyOf) {
    if (items.size() <= first + 1) return;
    std::vector<Money> keys;
    keys.reserve(items.size() - first);
    for (std::size_t i = first; i < items.size(); ++i)
        keys.push_back(keyOf(items[i]));
    const auto order = ExchangeSortOrder(keys);
    std::vector<T> sorted;
    sorted.reserve(order.size());
    for (const auto index : order)
        sorted.push_back(std::move(items[first + index]));
    std::move(sorted.begin(), sorted.end(), items.begin() + static_cast<std::ptrdiff_t>(first));
}

}  // namespace quorvel
