#include "tablebase/material.h"

#include <unordered_map>

#include "common/text.h"

namespace {

using MaterialKey = std::uint64_t;

// The catalogue of the tables found, by material: one for the one set of open table files.
std::unordered_map<MaterialKey, int> table_of_material;

MaterialKey KeyOf(const PieceCounts& white, const PieceCounts& black) {
  constexpr int kCountBits = 4;
  MaterialKey key = 0;
  for (const Piece piece : {kPawn, kKnight, kBishop, kRook, kQueen}) {
    key = (key << kCountBits | white[piece]) << kCountBits | black[piece];
  }
  return key;
}

PieceCounts CountPieceLetters(std::string_view letters) {
  PieceCounts counts{};
  for (const char letter : letters) ++counts[PieceFromLetter(letter)];
  return counts;
}

}  // namespace

ByTableSide<PieceCounts> ParseTableName(std::string_view name) {
  const std::size_t second_king = name.rfind('k');
  return {CountPieceLetters(name.substr(0, second_king)),
          CountPieceLetters(name.substr(second_king))};
}

void MaterialRegisterTable(int table) {
  const TableDescriptor& descriptor = TableDescriptorTable[table];
  const auto [first, second] = ParseTableName(descriptor.name);
  table_of_material[KeyOf(first, second)] = table;
  // "kpkp" has two files for equal men, so this replaces its first entry. Either would serve.
  if (!(descriptor.flags & kOneFileBothSides)) table_of_material[KeyOf(second, first)] = -table;
}

int MaterialFind(const Position& position) {
  const auto found =
      table_of_material.find(KeyOf(position.piece_counts[kWhite], position.piece_counts[kBlack]));
  return found == table_of_material.end() ? 0 : found->second;
}
