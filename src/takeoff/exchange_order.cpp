#include "takeoff/exchange_order.h"

#include <algorithm>
#include <cstdint>
#include <random>

// Why this gives the exchange sort's order. Step i of the exchange sort moves the prefix minima
// of places i..n one place along their chain: each to the place of the next, the last (the
// first occurrence of the minimum) to i. Keys differing from the minimum end sorted anyway;
// what needs care is the order within a group of equal keys v. Looking only at the rows with a
// key <= v, marked S (smaller) and V (equal), every step before the first V is placed removes
// the first S, and when the marks begin with a run of V, that run's first V moves behind the
// others of the run (it jumps to the place of the first S). Once the V are being placed they
// keep their order. So the group's order follows from the number of smaller rows between its
// members: a run R of V, rotated by one for every S and grown by each V as it is reached.

namespace quorvel {
namespace {

// Counts of marked places before a place.
class PlaceCounter {
  public:
    explicit PlaceCounter(std::size_t n) : tree_(n + 1, 0) {}
    void mark(std::size_t place) {
        for (auto i = place + 1; i < tree_.size(); i += i & (~i + 1))
            ++tree_[i];
    }
    std::size_t before(std::size_t place) const {
        std::size_t count = 0;
        for (auto i = place; i > 0; i -= i & (~i + 1))
            count += tree_[i];
        return count;
    }

  private:
    std::vector<std::size_t> tree_;
};

// A sequence that can be rotated and appended to in logarithmic time (an implicit treap).
class RotatingSequence {
  public:
    void clear() {
        nodes_.clear();
        root_ = kNone;
    }
    std::size_t size() const { return sizeOf(root_); }
    void append(std::size_t value) {
        nodes_.push_back({value, kNone, kNone, static_cast<std::uint32_t>(random_()), 1});
        root_ = merge(root_, static_cast<int>(nodes_.size() - 1));
    }
    // The first `count` elements move to the end.
    void rotate(std::size_t count) {
        const auto n = size();
        if (n < 2 || count % n == 0) return;
        auto [front, back] = split(root_, count % n);
        root_ = merge(back, front);
    }
    void appendTo(std::vector<std::size_t>& out) const {
        // In order, without recursion.
        std::vector<int> stack;
        auto node = root_;
        while (node != kNone || !stack.empty()) {
            while (node != kNone) {
                stack.push_back(node);
                node = nodes_[node].left;
            }
            node = stack.back();
            stack.pop_back();
            out.push_back(nodes_[node].value);
            node = nodes_[node].right;
        }
    }

  private:
    static constexpr int kNone = -1;
    struct Node {
        std::size_t value;
        int left, right;
        std::uint32_t priority;
        std::size_t size;
    };
    std::size_t sizeOf(int node) const { return node == kNone ? 0 : nodes_[node].size; }
    void update(int node) {
        nodes_[node].size = 1 + sizeOf(nodes_[node].left) + sizeOf(nodes_[node].right);
    }
    int merge(int a, int b) {
        if (a == kNone) return b;
        if (b == kNone) return a;
        if (nodes_[a].priority > nodes_[b].priority) {
            nodes_[a].right = merge(nodes_[a].right, b);
            update(a);
            return a;
        }
        nodes_[b].left = merge(a, nodes_[b].left);
        update(b);
        return b;
    }
    // The first `count` elements and the rest.
    std::pair<int, int> split(int node, std::size_t count) {
        if (node == kNone) return {kNone, kNone};
        if (sizeOf(nodes_[node].left) >= count) {
            auto [a, b] = split(nodes_[node].left, count);
            nodes_[node].left = b;
            update(node);
            return {a, node};
        }
        auto [a, b] = split(nodes_[node].right, count - sizeOf(nodes_[node].left) - 1);
        nodes_[node].right = a;
        update(node);
        return {node, b};
    }

    std::vector<Node> nodes_;
    int root_ = kNone;
    std::mt19937 random_{29};
};

}  // namespace

std::vector<std::size_t> ExchangeSortOrder(const std::vector<Money>& keys) {
    const auto n = keys.size();
    std::vector<std::size_t> byKey(n);
    for (std::size_t i = 0; i < n; ++i)
        byKey[i] = i;
    std::sort(byKey.begin(), byKey.end(), [&](std::size_t a, std::size_t b) {
        return keys[a] != keys[b] ? keys[a] < keys[b] : a < b;
    });

    std::vector<std::size_t> order;
    order.reserve(n);
    PlaceCounter smaller(n);
    std::size_t smallerCount = 0;
    RotatingSequence run;
    for (std::size_t first = 0; first < n;) {
        auto last = first + 1;
        while (last < n && keys[byKey[last]] == keys[byKey[first]])
            ++last;
        if (last - first == 1) {
            order.push_back(byKey[first]);
        } else {
            // The members of the group in place order; between two of them the smaller rows
            // rotate the run once each.
            run.clear();
            std::size_t seen = 0;
            for (auto k = first; k < last; ++k) {
                const auto before = smaller.before(byKey[k]);
                run.rotate(before - seen);
                seen = before;
                run.append(byKey[k]);
            }
            run.rotate(smallerCount - seen);
            run.appendTo(order);
        }
        for (auto k = first; k < last; ++k)
            smaller.mark(byKey[k]);
        smallerCount += last - first;
        first = last;
    }
    return order;
}

}  // namespace quorvel
