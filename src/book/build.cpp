/*
 * A book is built by external sorting. Records gather in a buffer, and each full buffer is sorted
 * and written to a temporary run. At the end the runs are merged in key order, equal keys are
 * combined into one move, the limits are applied, and the survivors are written as clusters with
 * an index in front. The result takes the book's name only after everything has been written, so a
 * failed build leaves the old book in place. BeginBookBuild comes first, then AddSortRecord for
 * each record, then FinishBookBuild; AbandonBookBuild cleans up.
 */
#include "book/build.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <queue>

#include "book/files.h"
#include "common/output.h"

namespace {

// Each run has a buffer of this size during the merge, so memory then grows with the number of
// runs.
constexpr std::size_t kMergeBufferRecords = 4096;

void ReportWriteFailure() {
  EmitMessage(kShowAlways, "ERROR!  write failed, disk probably full.\n");
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // "book.bin" gives "." and "data/book.bin" gives "data". The minimum length of 1 keeps the slash
  // of "/book.bin", whose folder is the root.
  return slash == std::string::npos ? "." : path.substr(0, std::max<std::size_t>(slash, 1));
}

// A file of our own next to `near`, which no other program sees under the name it was made with.
File MakeTempFile(const std::string& near, std::string& name, bool keep_name) {
  std::string pattern = near + ".XXXXXX";
  // mkostemp writes the chosen name over the six X's, so from here on `pattern` is the real path.
  const int descriptor = mkostemp(pattern.data(), O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  if (keep_name) {
    // The mask can be read only by setting it, so it is set to 0 and put back at once. mkostemp
    // gives access to the owner alone; with a mask of 022 the file ends up as 0644.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);  // as any file that the program writes
  } else {
    // The open descriptor keeps the data alive without a name, and the space is released when it
    // is closed.
    unlink(pattern.c_str());
  }
  File file(fdopen(descriptor, "w+b"));
  if (!file) {
    // fdopen takes over the descriptor only if it succeeds, so on failure it must be closed here.
    close(descriptor);
    if (keep_name) unlink(pattern.c_str());
    return nullptr;
  }
  if (keep_name) name = pattern;
  return file;
}

// A file without a name in the folder, which goes with the process whatever happens to it.
// Nothing where the system cannot make one.
File MakeNamelessFile(const std::string& folder) {
  // O_EXCL is left out on purpose of the flags' meaning: with O_TMPFILE it would forbid linking
  // the file later, as NameFile does.
  const int descriptor = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (descriptor < 0) return nullptr;
  File file(fdopen(descriptor, "w+b"));
  if (!file) close(descriptor);
  return file;
}

// Gives a nameless file a name of its own next to `near`.
bool NameFile(std::FILE* file, const std::string& near, std::string& name) {
  std::string pattern = near + ".XXXXXX";
  const int reserved = mkostemp(pattern.data(), O_CLOEXEC);
  if (reserved < 0) return false;
  close(reserved);
  // linkat does not replace an existing name, so the reserved one is removed just before it is
  // used. If something else takes the name in between, linkat fails and so does this function.
  unlink(pattern.c_str());
  const std::string handle = "/proc/self/fd/" + std::to_string(fileno(file));
  if (linkat(AT_FDCWD, handle.c_str(), AT_FDCWD, pattern.c_str(), AT_SYMLINK_FOLLOW) != 0)
    return false;
  name = pattern;
  return true;
}

bool KeyBefore(const SortRecord& a, const SortRecord& b) { return a.key < b.key; }

bool WriteRun(BookBuild& build) {
  // An empty buffer is a success without a run, as when the last record has just filled and
  // emptied it.
  if (build.buffer.empty()) return true;
  std::ranges::sort(build.buffer, KeyBefore);  // equal keys merge alike in any order
  std::string unused;
  File run = MakeNamelessFile(FolderOf(build.path));
  if (!run) run = MakeTempFile(FolderOf(build.path) + "/sort", unused, false);
  if (!run) {
    EmitMessage(kShowAlways, "ERROR.  unable to open sort output file\n");
    return false;
  }
  const std::size_t bytes = build.buffer.size() * sizeof(SortRecord);
  // The flush brings out write errors now, while the records are still in the buffer.
  if (std::fwrite(build.buffer.data(), 1, bytes, run.get()) != bytes ||
      std::fflush(run.get()) != 0) {
    ReportWriteFailure();
    return false;
  }
  // The merge reads the run from its start through this same stream.
  std::rewind(run.get());
  build.runs.push_back(std::move(run));
  build.buffer.clear();
  ++build.counts.runs;
  return true;
}

// One run being read back in key order.
struct RunReader {
  std::FILE* file = nullptr;
  std::vector<SortRecord> records;
  std::size_t next = 0;
  bool failed = false;

  bool Refill() {
    records.resize(kMergeBufferRecords);
    const std::size_t count = std::fread(records.data(), sizeof(SortRecord), records.size(), file);
    // A failed read and the end of the run can both return no records; only this flag tells them
    // apart.
    failed = std::ferror(file);
    records.resize(count);
    next = 0;
    return count > 0;
  }
};

// Hands out the records of all runs in ascending key order; of equal keys, the earlier run's first.
class RunMerger {
 public:
  // The readers borrow the files, so `runs` must outlive the reading. The heap holds one entry for
  // each run that still has records, namely its next key.
  explicit RunMerger(std::vector<File>& runs) : readers_(runs.size()) {
    for (std::size_t i = 0; i < runs.size(); ++i) {
      readers_[i].file = runs[i].get();
      if (readers_[i].Refill()) heap_.push({readers_[i].records[0].key, i});
    }
  }

  // Runs of 3, 8 and 3, 5 come out as 3 from the first, 3 from the second, 5 and 8. A run that
  // cannot be read further simply drops out, so the caller has to ask Failed after the last
  // record.
  bool Next(SortRecord& record) {
    if (heap_.empty()) return false;
    const std::size_t run = heap_.top().run;
    heap_.pop();
    RunReader& reader = readers_[run];
    record = reader.records[reader.next++];
    if (reader.next < reader.records.size() || reader.Refill())
      heap_.push({reader.records[reader.next].key, run});
    return true;
  }

  bool Failed() const {
    return std::ranges::any_of(readers_, [](const RunReader& r) { return r.failed; });
  }

 private:
  struct Front {
    std::uint64_t key;
    std::size_t run;
    // With std::greater the priority queue has its smallest entry on top; the run number breaks
    // ties.
    bool operator>(const Front& other) const {
      return key != other.key ? key > other.key : run > other.run;
    }
  };
  std::vector<RunReader> readers_;
  std::priority_queue<Front, std::vector<Front>, std::greater<>> heap_;
};

// One position of the merge: all the occurrences of one key.
struct MergedMove {
  std::uint64_t key = 0;
  std::int64_t occurrences = 0;
  std::uint32_t word = 0;
  std::int64_t wins = 0;
  std::int64_t losses = 0;

  void Add(const SortRecord& record, bool counts_played) {
    ++occurrences;
    word |= std::uint32_t(record.flags) << kFlagsShift;
    // When plays are counted, WriteMergedMove puts the count into the word, so no play number may
    // be mixed in here.
    if (!counts_played) word |= record.mover & kPlayNumberMask;
    const bool white = record.mover & kWhiteMover;
    // Results are seen from the mover's side: a game won by White is a win for a white mover and a
    // loss for a black one.
    if (record.flags & (white ? kWhiteWon : kBlackWon)) ++wins;
    if (record.flags & (white ? kBlackWon : kWhiteWon)) ++losses;
  }
};

// Writes the clusters in slot order, each as its count and its records, and the index at the end.
struct BookWriter {
  std::FILE* file;
  // -1 marks a slot without a cluster.
  std::vector<std::int32_t> index = std::vector<std::int32_t>(kBookIndexSlots, -1);
  std::int64_t position = kBookIndexBytes;
  int open_slot = -1;
  std::int64_t cluster_start = 0;
  std::int64_t cluster_count = 0;
  bool failed = false;
  bool too_large = false;

  void Put(const std::uint8_t* bytes, std::size_t size) {
    if (std::fwrite(bytes, 1, size, file) != size) failed = true;
    position += std::int64_t(size);
  }

  // The count is known only once the cluster is complete, so it is written over the placeholder,
  // and the file position then returns to the end. Put is not used, because these bytes are
  // already part of `position`.
  void CloseCluster() {
    if (open_slot < 0) return;
    std::array<std::uint8_t, 4> count;
    PutLEInt32(std::uint32_t(cluster_count), count.data());
    if (fseeko(file, off_t(cluster_start), SEEK_SET) != 0) failed = true;
    if (std::fwrite(count.data(), 1, 4, file) != 4) failed = true;
    if (fseeko(file, 0, SEEK_END) != 0) failed = true;
    open_slot = -1;
  }

  // The records of one slot must arrive together. If a slot came up again after another, it would
  // start a second cluster and its index entry would lose the first.
  void Write(const BookRecord& record, BookBuildCounts& counts) {
    const int slot = BookSlot(record.key);
    if (slot != open_slot) {
      CloseCluster();
      // The index holds 32-bit offsets, so only the start of a cluster has to fit. The flag makes
      // FinishBookBuild give up before the file gets its name.
      if (position > INT32_MAX) too_large = true;
      open_slot = slot;
      cluster_start = position;
      cluster_count = 0;
      index[slot] = std::int32_t(position);
      const std::array<std::uint8_t, 4> placeholder{};
      Put(placeholder.data(), placeholder.size());
    }
    std::array<std::uint8_t, kBookRecordBytes> bytes;
    EncodeBookRecord(record, bytes.data());
    Put(bytes.data(), bytes.size());
    ++cluster_count;
    ++counts.unique_positions;
    counts.longest_cluster = std::max(counts.longest_cluster, cluster_count);
  }

  void Finish() {
    // The last cluster has no successor to close it, and it must be closed before the version goes
    // behind it. The index comes last, when all offsets are known.
    CloseCluster();
    std::array<std::uint8_t, 4> version;
    PutLEInt32(std::uint32_t(BookVersion()), version.data());
    Put(version.data(), version.size());
    std::vector<std::uint8_t> bytes(kBookIndexBytes);
    for (int slot = 0; slot < kBookIndexSlots; ++slot)
      PutLEInt32(std::uint32_t(index[slot]), &bytes[4 * slot]);
    if (fseeko(file, 0, SEEK_SET) != 0) failed = true;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) failed = true;
    // The data is forced to disk before the rename, so that the book's name does not come to stand
    // for contents that a crash could still lose.
    if (std::fflush(file) != 0 || fsync(fileno(file)) != 0) failed = true;
  }
};

void WriteMergedMove(BookWriter& writer, const MergedMove& move, const BookBuild& build,
                     BookBuildCounts& counts) {
  if (move.occurrences < build.limits.min_played) {
    ++counts.dropped_rarely_played;
  } else if (double(move.wins) < double(move.losses) * build.limits.win_lose_ratio) {
    ++counts.dropped_win_lose;
  } else {
    std::uint32_t word = move.word;
    if (build.limits.counts_played)
      word |= std::uint32_t(std::min<std::int64_t>(move.occurrences, kPlayedMask));
    writer.Write({move.key, word, 0.0f}, counts);
  }
}

}  // namespace

bool BeginBookBuild(BookBuild& build, const std::string& path, const BookLimits& limits,
                    std::size_t run_capacity) {
  build = {};
  build.path = path;
  build.limits = limits;
  build.run_capacity = std::max<std::size_t>(run_capacity, 1);
  build.output = MakeNamelessFile(FolderOf(path));
  // An empty temp_path means that the output has no name yet; FinishBookBuild and AbandonBookBuild
  // both go by that.
  if (!build.output) build.output = MakeTempFile(path, build.temp_path, true);
  if (!build.output) {
    EmitMessage(kShowAlways, "ERROR.  unable to create a book file next to %s\n", path.c_str());
    return false;
  }
  build.buffer.reserve(build.run_capacity);
  return true;
}

bool AddSortRecord(BookBuild& build, const SortRecord& record, bool& wrote_run) {
  wrote_run = false;
  build.buffer.push_back(record);
  if (build.buffer.size() < build.run_capacity) return true;
  wrote_run = true;
  // The record is already in the buffer, so a false result means that the run could not be
  // written.
  return WriteRun(build);
}

bool FinishBookBuild(BookBuild& build, void (*progress)(std::int64_t merged)) {
  if (!WriteRun(build)) return false;
  build.buffer = {};
  BookWriter writer{build.output.get()};
  // Room is left for the index, which Finish fills in.
  if (fseeko(writer.file, kBookIndexBytes, SEEK_SET) != 0) writer.failed = true;
  RunMerger merger(build.runs);
  MergedMove current;
  std::int64_t merged = 0;
  for (SortRecord record; merger.Next(record);) {
    if (progress) progress(++merged);
    // Zero occurrences marks the start, rather than a special key, so a record with key 0 is
    // handled like the others.
    if (current.occurrences && record.key != current.key) {
      WriteMergedMove(writer, current, build, build.counts);
      current = {};
    }
    current.key = record.key;
    current.Add(record, build.limits.counts_played);
    if (writer.failed) break;
  }
  // The loop writes a move only when the next key appears, so the last one is still pending here.
  if (current.occurrences && !writer.failed) WriteMergedMove(writer, current, build, build.counts);
  writer.Finish();
  // The merger's file pointers are dead after this; Failed reads only the flags kept in the
  // readers.
  build.runs.clear();
  if (merger.Failed()) {
    EmitMessage(kShowAlways, "ERROR!  a sorted run could not be read back.\n");
    return false;
  }
  if (writer.too_large) {
    EmitMessage(kShowAlways, "ERROR!  the book would be larger than its offsets can reach.\n");
    return false;
  }
  // Naming waits until the contents are complete, so a failure up to here leaves no file behind
  // when the output is nameless.
  if (!writer.failed && build.temp_path.empty() &&
      !NameFile(build.output.get(), build.path, build.temp_path)) {
    EmitMessage(kShowAlways, "ERROR!  unable to name the new book next to %s\n",
                build.path.c_str());
    return false;
  }
  // Closing can also report a write error, so it must succeed before the old book is replaced.
  if (writer.failed || !CloseFile(std::move(build.output))) {
    ReportWriteFailure();
    return false;
  }
  // Both names are in one folder, so the rename swaps the book in a single step, and a reader
  // opens either the old book or the new one.
  if (std::rename(build.temp_path.c_str(), build.path.c_str()) != 0) {
    EmitMessage(kShowAlways, "ERROR!  unable to put the new book in place of %s\n",
                build.path.c_str());
    return false;
  }
  build.temp_path.clear();
  return true;
}

// Usable at any stage, including after a failed FinishBookBuild, which may leave temp_path set.
// Closing is enough for a nameless output; a named one has to be unlinked too.
void AbandonBookBuild(BookBuild& build) {
  build.runs.clear();
  build.output.reset();
  if (!build.temp_path.empty()) unlink(build.temp_path.c_str());
  build.temp_path.clear();
  build.buffer = {};
}
