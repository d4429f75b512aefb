#include "util/stable_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace kestora {
namespace {

using Item = std::pair<int, std::string>;  // a key, and a tag that tells equal keys apart

std::vector<Item> Tagged(const std::vector<int>& keys) {
  std::vector<Item> items;
  for (const int key : keys) items.emplace_back(key, "#" + std::to_string(items.size()));
  return items;
}

// The same order as std::stable_sort: by key, equal keys in their first order.
void ExpectSortedAsStableSort(std::vector<Item> items) {
  const auto by_key = [](const Item& a, const Item& b) { return a.first < b.first; };
  std::vector<Item> expected = items;
  std::stable_sort(expected.begin(), expected.end(), by_key);
  StableSort(items.begin(), items.end(), by_key);
  EXPECT_EQ(items, expected);
}

TEST(StableSort, OrdersByKeyAndKeepsEqualKeysInTheirOrder) {
  for (const std::vector<int>& keys : std::vector<std::vector<int>>{
           {}, {5}, {1, 2, 3}, {3, 2, 1}, {7, 7, 7, 7}, {2, 1, 2, 1, 2}, {0, -3, 9, -3, 0, 4}}) {
    ExpectSortedAsStableSort(Tagged(keys));
  }
  std::mt19937 random(16);
  for (int round = 0; round < 50; ++round) {
    std::vector<int> keys(random() % 60);
    for (int& key : keys) key = static_cast<int>(random() % 8);
    ExpectSortedAsStableSort(Tagged(keys));
  }
}

}  // namespace
}  // namespace kestora
