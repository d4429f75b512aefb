#pragma once
// A stable sort that is small in code. The lists it sorts are short (the texts on one screen), and
// each of std::stable_sort's instantiations brings its merging machinery, kilobytes of the
// browser's download.
#include <iterator>
#include <utility>

namespace kestora {

// Sorts [first, last) by `less`, equal elements kept in their order (insertion sort).
template <typename Iterator, typename Less>
void StableSort(Iterator first, Iterator last, Less less) {
  for (Iterator i = first; i != last; ++i) {
    auto value = std::move(*i);
    Iterator j = i;
    for (; j != first && less(value, *std::prev(j)); --j) *j = std::move(*std::prev(j));
    *j = std::move(value);
  }
}

}  // namespace kestora
