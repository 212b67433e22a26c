/*
 * Maps zeroed anonymous memory straight from the kernel, cut so that it starts on a 2 MiB
 * boundary, and unmaps it again. AllocatePages hands back a bare pointer, so PageReleaser carries
 * the byte count, which munmap rounds up to whole pages as the allocation did.
 */
#include "common/memory.h"

#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t RoundUp(std::size_t value, std::size_t unit) {
  return (value + unit - 1) / unit * unit;
}

std::size_t PageSize() { return std::size_t(sysconf(_SC_PAGESIZE)); }

std::size_t PhysicalMemory() { return std::size_t(sysconf(_SC_PHYS_PAGES)) * PageSize(); }

}  // namespace

void* AllocatePages(std::size_t bytes) {
  if (bytes == 0 || bytes > PhysicalMemory()) return nullptr;

  // A huge page must start on a multiple of its size, so map more than is needed and trim it.
  const std::size_t length = RoundUp(bytes, PageSize());
  void* const mapping =
      mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return nullptr;

  const auto address = reinterpret_cast<std::uintptr_t>(mapping);
  const std::size_t lead = RoundUp(address, kHugePage) - address;
  char* const pages = static_cast<char*>(mapping) + lead;
  if (lead > 0) munmap(mapping, lead);
  // The lead is always less than a huge page, so this tail is never empty: a mapping at 3 MiB
  // loses 1 MiB at each end.
  munmap(pages + length, kHugePage - lead);
  madvise(pages, length, MADV_HUGEPAGE);
  return pages;
}

void PageReleaser::operator()(void* pages) const { munmap(pages, bytes); }
