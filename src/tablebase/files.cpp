#include "tablebase/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "common/output.h"
#include "common/shared.h"
#include "tablebase/compressed/compressed_file.h"
#include "tablebase/index/table_index.h"
#include "tablebase/material.h"

namespace {

using ull = unsigned long long;

constexpr std::uint64_t kPieceBytes = std::uint64_t{1} << 31;
constexpr std::uint64_t kBlocksPerPiece = kPieceBytes / kBlockSize;
constexpr int kDecodeBlockBytes = kBlockSize + 104;  // reckoned for the block being decoded

struct PieceFile {
  std::string path;
  std::unique_ptr<CompressedFile> compressed;  // null for a plain file
  File stream;                                 // open from the first read on
  bool failed = false;
};

struct SideFiles {
  std::vector<PieceFile> pieces;  // from piece 0 up to the first that was not found
  Shared<int> sound_pieces;
};

struct OpenTableFiles {
  std::vector<ByTableSide<SideFiles>> table_files;  // by table number

  // The banner is its maker's choice, so the first compressed file sets it for the others.
  std::optional<Banner> set_banner;

  // Since the program started. The block being decoded is kept from the first compressed file on.
  int compressed_files_opened = 0;

  // One block of a compressed file as it is stored, for one read at a time.
  std::vector<std::uint8_t> decode_buffer;
};
OpenTableFiles open_tables;

int MenOf(const TableDescriptor& table) { return int(std::strlen(table.name)); }

// Finding a file

// Only a regular file can be a table. Anything else under a table's name, such as a named pipe that
// nothing writes to, would stall the program in the open or in the first read, so it does not open.
File OpenTableFile(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  struct stat status;
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
      fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
    close(descriptor);
    return nullptr;
  }
  File stream(fdopen(descriptor, "rb"));
  if (!stream) close(descriptor);
  return stream;
}

struct NameForm {
  const char* before_side;
  const char* after_side;  // empty for the plain file
  int most_men;
  bool for_pieces;
};

constexpr NameForm kNameForms[] = {
    {".", "", kMaxTableMen, true},       // kqk.nbw
    {".", ".emd", kMaxTableMen, true},   // kqk.nbw.emd
    {"_", ".emd", kMaxTableMen, false},  // kqk_nbw.emd
    {"_", "_emd", kMaxTableMen, false},  // kqk_nbw_emd
    {"", ".emd", 5, false},              // kqknbw.emd: eight letters at most before the dot
};

bool Applies(const NameForm& form, const TableDescriptor& table) {
  return MenOf(table) <= form.most_men && (form.for_pieces || !(table.flags & kSplitFiles));
}

std::string PathOf(std::string_view directory, const TableDescriptor& table, TableSide side,
                   std::size_t piece, const NameForm& form) {
  constexpr std::string_view kPieceNames = "0123456789abcdefgh";
  constexpr ByTableSide<const char*> kSideNames = {"nbw", "nbb"};
  std::string path(directory);
  if (!path.empty() && !path.ends_with('/')) path += '/';
  path += table.name;
  if (table.flags & kSplitFiles) path += {'.', kPieceNames[piece]};
  return path + form.before_side + kSideNames[side] + form.after_side;
}

std::size_t PieceCount(const TableDescriptor& table, TableSide side) {
  if (!(table.flags & kSplitFiles)) return 1;
  return table.entry_count[side] * EntryBytes(table) / kPieceBytes + 1;
}

// Checking it
//
// A file that cannot be the table it is named for would give wrong values. It is refused with the
// reason, and the table is looked for under its other names and in the other directories; a running
// engine plays on without it.

bool LengthFits(const TableDescriptor& table, TableSide side, std::uint64_t bytes,
                const std::string& path) {
  const ull count = table.entry_count[side];
  const bool split = table.flags & kSplitFiles;
  const ull full_piece = split ? kPieceBytes / EntryBytes(table) : count;
  const ull last_piece = split ? count % full_piece : count;
  const ull found = bytes / EntryBytes(table);
  if (found == full_piece || found == last_piece) return true;
  Print("*** %s corrupted %llu %llu %llu\n", path.c_str(), full_piece, last_piece, found);
  return false;
}

// A large or two-byte file is taken on trust: what it lacks reads as no result.
bool PlainFileFits(const TableDescriptor& table, TableSide side, const std::string& path,
                   std::FILE* stream) {
  if ((table.flags & kTwoByteEntries) || table.entry_count[side] >= kPieceBytes) return true;
  if (fseeko(stream, 0, SEEK_END) != 0) {
    Print("*** Seek in %s failed\n", path.c_str());
    return false;
  }
  return LengthFits(table, side, ftello(stream), path);
}

std::string ErrorLine(FileError error) {
  switch (error) {
    case FileError::kRead:
      return "read error\n";
    case FileError::kOutOfMemory:
      return "out of memory\n";
    case FileError::kBroken:
      return "file broken\n";
    default:
      return Format("error %d\n", int(error));
  }
}

// Null if the file is refused.
std::unique_ptr<CompressedFile> ReadCompressedHeader(const TableDescriptor& table, TableSide side,
                                                     const std::string& path, std::FILE* stream) {
  ++open_tables.compressed_files_opened;
  auto file = std::make_unique<CompressedFile>();
  if (const FileError error = CompressedFileOpen(*file, stream, open_tables.set_banner);
      error != FileError::kNone) {
    Print("*** Unable to read %s - %s", path.c_str(), ErrorLine(error).c_str());
    return nullptr;
  }
  if (file->block_size != kBlockSize) {
    Print("*** %s: Unsupported block size %d\n", path.c_str(), int(file->block_size));
    return nullptr;
  }
  if (!LengthFits(table, side, kBlockSize * (file->block_count - 1) + file->last_block_size,
                  path)) {
    return nullptr;
  }
  open_tables.set_banner = file->banner;
  tablebase_bytes += CompressedFileBytes(*file);
  return file;
}

// Registering it

// Looks for the first piece that the side still lacks.
bool TableFileRegister(std::string_view directory, int number, TableSide side) {
  const TableDescriptor& table = TableDescriptorTable[number];
  SideFiles& files = open_tables.table_files[number][side];
  for (const NameForm& form : kNameForms) {
    if (!Applies(form, table)) continue;
    const std::string path = PathOf(directory, table, side, files.pieces.size(), form);
    const File stream = OpenTableFile(path);
    if (!stream) continue;

    std::unique_ptr<CompressedFile> compressed;
    if (*form.after_side) {
      compressed = ReadCompressedHeader(table, side, path, stream.get());
      if (!compressed) continue;
    } else if (!PlainFileFits(table, side, path, stream.get())) {
      continue;
    }
    PieceFile& piece = files.pieces.emplace_back();
    piece.path = path;
    piece.compressed = std::move(compressed);
    ++files.sound_pieces;
    MaterialRegisterTable(number);
    return true;
  }
  return false;
}

// Goes on where earlier directories left off, and tells whether the side has any piece by now.
bool TableRegisterPieces(std::string_view directory, int number, TableSide side) {
  const TableDescriptor& table = TableDescriptorTable[number];
  if (StoredSide(table, side) != side) return false;
  const std::vector<PieceFile>& pieces = open_tables.table_files[number][side].pieces;
  while (pieces.size() < PieceCount(table, side) && TableFileRegister(directory, number, side)) {
  }
  return !pieces.empty();
}

// An empty name stays in the list: it is the working directory.
std::vector<std::string_view> SplitPathList(std::string_view list) {
  std::vector<std::string_view> directories;
  for (std::size_t start = 0; start <= list.size(); start += directories.back().size() + 1) {
    directories.push_back(list.substr(start, list.find_first_of(",;:", start) - start));
  }
  return directories;
}

// Reading it

// The usual reason for a failure to open is that the other tables hold all the file handles.
bool EnsureOpen(PieceFile& piece) {
  if (piece.stream) return true;
  if (piece.failed) return false;
  piece.stream = OpenTableFile(piece.path);
  if (piece.stream) return true;
  TablebaseCloseAllFiles();
  piece.stream = OpenTableFile(piece.path);
  return piece.stream != nullptr;
}

std::optional<std::size_t> ReadPieceBlock(PieceFile& piece, std::uint64_t block, BlockData data) {
  if (!EnsureOpen(piece)) return std::nullopt;
  if (!piece.compressed) return ReadAt(piece.stream.get(), block * kBlockSize, data);
  // A piece may be the short one of its side in any place. What it lacks is no fault of the file.
  if (block >= piece.compressed->block_count) return 0;
  if (DecodeBlockRead(*piece.compressed, piece.stream.get(), block, data,
                      open_tables.decode_buffer) != FileError::kNone) {
    return std::nullopt;
  }
  return DecodedSize(*piece.compressed, block);
}

}  // namespace

int TablebaseOpenPaths(std::string_view directories) {
  IndexTablesInit();
  open_tables.table_files = std::vector<ByTableSide<SideFiles>>(TableDescriptorTable.size());
  open_tables.set_banner.reset();
  tablebase_bytes = 0;

  int most_men = 0;
  for (const std::string_view directory : SplitPathList(directories)) {
    for (int table = 1; table <= kTableCount; ++table) {
      for (const TableSide side : {kFirstListed, kSecondListed}) {
        if (!TableRegisterPieces(directory, table, side)) continue;
        most_men = std::max(most_men, MenOf(TableDescriptorTable[table]));
      }
    }
  }
  if (open_tables.compressed_files_opened > 0) {
    open_tables.decode_buffer.resize(kBlockSize);
    tablebase_bytes += kDecodeBlockBytes;
  }
  return most_men;
}

bool TableSideAvailable(int table, TableSide side) {
  return open_tables.table_files[table][side].sound_pieces > 0;
}

bool TableSideRegistered(int table, TableSide side) {
  return !open_tables.table_files.empty() && !open_tables.table_files[table][side].pieces.empty();
}

std::optional<std::size_t> TableReadBlock(int table, TableSide side, std::uint64_t block,
                                          BlockData data) {
  SideFiles& files = open_tables.table_files[table][side];
  const std::uint64_t number =
      TableDescriptorTable[table].flags & kSplitFiles ? block / kBlocksPerPiece : 0;
  if (number >= files.pieces.size()) return std::nullopt;

  PieceFile& piece = files.pieces[number];
  const auto size = ReadPieceBlock(piece, block - number * kBlocksPerPiece, data);
  if (!size && !piece.failed) {
    piece.failed = true;
    --files.sound_pieces;
  }
  return size;
}

void TablebaseCloseAllFiles() {
  for (ByTableSide<SideFiles>& table : open_tables.table_files) {
    for (SideFiles& side : table) {
      for (PieceFile& piece : side.pieces) piece.stream.reset();
    }
  }
}
