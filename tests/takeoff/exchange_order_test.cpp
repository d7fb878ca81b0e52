#include "takeoff/exchange_order.h"

#include <gtest/gtest.h>

#include <random>

namespace quorvel {
namespace {

// The exchange sort as the take-off has always run it, on indexes so that the order of equal
// keys shows.
std::vector<std::size_t> LiteralExchangeSort(const std::vector<Money>& keys) {
    std::vector<std::size_t> order(keys.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        for (std::size_t j = i; j < order.size(); ++j)
            if (keys[order[i]] > keys[order[j]]) std::swap(order[i], order[j]);
    return order;
}

std::vector<Money> Keys(std::initializer_list<int> tenths) {
    std::vector<Money> keys;
    for (const auto t : tenths)
        keys.push_back(Money::fromRaw(t * 1000));
    return keys;
}

TEST(ExchangeOrder, EqualKeysComeOutAsTheExchangeSortLeavesThem) {
    struct Case {
        std::vector<Money> keys;
        std::vector<std::size_t> expected;
    };
    const Case cases[] = {
        {Keys({}), {}},
        {Keys({5}), {0}},
        {Keys({1, 1, 1}), {0, 1, 2}},
        // The first 2 jumps to the place of the 1 behind the second 2: the two 2s trade order.
        {Keys({2, 2, 1}), {2, 1, 0}},
        // Two smaller keys after them rotate the pair twice: back in their own order.
        {Keys({2, 2, 1, 0}), {3, 2, 0, 1}},
        // Only the first 3 meets a smaller key behind it (the 2): it moves behind the second.
        {Keys({3, 1, 3, 2, 3}), {1, 3, 2, 0, 4}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExchangeSortOrder(c.keys), c.expected);
        EXPECT_EQ(LiteralExchangeSort(c.keys), c.expected);
    }
}

TEST(ExchangeOrder, MatchesTheExchangeSortOnRandomKeysWithManyTies) {
    std::mt19937 random(1234);
    for (int round = 0; round < 400; ++round) {
        const auto n = std::uniform_int_distribution<int>(0, 60)(random);
        const auto spread = std::uniform_int_distribution<int>(1, 12)(random);
        std::vector<Money> keys;
        for (int i = 0; i < n; ++i)
            keys.push_back(
                Money::fromRaw(std::uniform_int_distribution<int>(-2, spread)(random) * 500));
        ASSERT_EQ(ExchangeSortOrder(keys), LiteralExchangeSort(keys)) << "round " << round;
    }
}

TEST(ExchangeOrder, SortsTheTailOfAListAndLeavesItsHead) {
    std::vector<std::pair<int, char>> items{{9, 'p'}, {2, 'a'}, {2, 'b'}, {1, 'c'}};
    ExchangeSort(items, 1, [](const auto& item) { return Money::fromInteger(item.first); });
    const std::vector<std::pair<int, char>> expected{{9, 'p'}, {1, 'c'}, {2, 'b'}, {2, 'a'}};
    EXPECT_EQ(items, expected);
}

}  // namespace
}  // namespace quorvel
