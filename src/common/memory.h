// Large tables: zeroed, page-aligned and on huge pages where the system grants them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

struct PageReleaser {
  std::size_t bytes = 0;
  void operator()(void* pages) const;
};

template <typename T>
using AlignedArray = std::unique_ptr<T[], PageReleaser>;

// Null when the machine does not have that much memory. Pages cost nothing until they are touched.
void* AllocatePages(std::size_t bytes);

// `count` elements of a type for which all-zero bytes are a value. Null on failure.
template <typename T>
AlignedArray<T> AlignedMalloc(std::size_t count) {
  if (count > SIZE_MAX / sizeof(T)) return nullptr;
  const std::size_t bytes = count * sizeof(T);
  return {static_cast<T*>(AllocatePages(bytes)), PageReleaser{bytes}};
}

// Replaces the array by a zeroed one of another size. On failure the old one stays as it is.
template <typename T>
bool AlignedRemalloc(AlignedArray<T>& array, std::size_t count) {
  AlignedArray<T> replacement = AlignedMalloc<T>(count);
  if (!replacement) return false;
  array = std::move(replacement);
  return true;
}

// Only while no other thread uses the array. A null array has nothing to clear.
template <typename T>
void ZeroPages(AlignedArray<T>& array) {
  if (array) std::memset(static_cast<void*>(array.get()), 0, array.get_deleter().bytes);
}
