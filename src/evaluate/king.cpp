/*
 * Scores a king in two parts: pawn cover against enemy pressure for the middlegame, and the king's
 * square for the endgame. MeasureShelters sums the pawn defects of neighbouring files into the
 * pawn entry, ShelterDefects picks among those sums by where the king stands or may castle, and
 * ScoreKingSafety looks up the penalty in king_safety_matrix. So the matrix must be built, the
 * entry's shelters filled and the enemy's tropism added up before a score is asked for.
 */
#include "evaluate/king.h"

#include "evaluate/weights.h"

namespace {

constexpr int kWorst = 15;  // the last row and column of the matrix

// The penalty by shelter defects, then by the enemy's tropism. Derived from the weights, as the
// mobility tables are, and built again whenever they change.
std::array<KingSafetyScale, kWorst + 1> king_safety_matrix;

template <Side side>
int FileDefects(const Position& position, int file) {
  const Bitboard own = Pawns(position, side) & file_mask[file];
  const Bitboard enemy = Pawns(position, Opponent(side)) & file_mask[file];
  if (!(own | enemy)) return weights.king_open_file[file];

  const int storm =
      enemy ? weights.king_pawn_storm[RelativeRank(side, MostAdvanced<Opponent(side)>(enemy))]
            : weights.king_half_open_file[file] / 2;
  if (!own) return storm + weights.king_half_open_file[file];
  // Seen from the opponent, the most advanced of the side's own pawns is its rearmost one: on its
  // second rank it adds 0, on the third 1, further up 2.
  return storm + std::min(RelativeRank(side, MostAdvanced<Opponent(side)>(own)) - kRank2, 2);
}

// A king that can still castle has the best of the shelters open to it, but is not safe yet.
template <Side side>
int ShelterDefects(const Position& position, const PlyState& state, const PawnHashEntry& entry) {
  constexpr std::array kShelterOfFile = {kShelterB, kShelterB, kShelterB, kShelterD,
                                         kShelterE, kShelterG, kShelterG, kShelterG};
  constexpr int kUncastledAtBest = 3;
  const auto shelter = [&](ShelterFile file) -> int { return entry.king_shelter[file][side]; };
  const int rights = state.castle_rights[side];
  if (rights <= 0) return shelter(kShelterOfFile[FileOf(position.king_square[side])]);

  int defects = shelter(kShelterE);
  if (rights & kCastleShort) defects = std::min(defects, shelter(kShelterG));
  if (rights & kCastleLong) defects = std::min(defects, shelter(kShelterB));
  return std::max(defects, kUncastledAtBest);
}

template <Side side>
int EndgamePlacement(const Position& position) {
  constexpr Bitboard kQueenSide = 0x0f0f0f0f0f0f0f0f;
  const Bitboard pawns = OfBothSides(position, kPawn);
  const Square king = position.king_square[side];
  // Pawns of both colours count: none at all gives 0, and pawns on files a to d alone give the
  // queen-side table.
  if (!(pawns & kQueenSide)) return pawns ? weights.king_square_kside[side][king] : 0;
  return pawns & ~kQueenSide ? weights.king_square_normal[side][king]
                             : weights.king_square_qside[side][king];
}

}  // namespace

void BuildKingSafetyMatrix() {
  for (int defects = 0; defects <= kWorst; ++defects) {
    for (int tropism = 0; tropism <= kWorst; ++tropism) {
      // The two scales compound: 20 and 50 give 120 * 150 / 100 = 180, a penalty of 80 before
      // king_safety_scale is applied, and two zeros give none.
      const int percent = (weights.king_tropism_vector[tropism] + 100) *
                          (weights.king_shield_vector[defects] + 100) / 100;
      king_safety_matrix[defects][tropism] = (percent - 100) * weights.king_safety_scale / 100;
    }
  }
}

template <Side side>
void MeasureShelters(const Position& position, PawnHashEntry& entry) {
  // In the order of the ShelterFile values, by which ShelterDefects reads the sums back. None is
  // an edge file, so both neighbours exist.
  constexpr std::array<int, kShelterFileCount> kKingFiles = {kFileG, kFileE, kFileD, kFileB};
  const ByFile defects = Tabulate<8>([&](int file) { return FileDefects<side>(position, file); });
  for (int shelter = 0; shelter < kShelterFileCount; ++shelter) {
    const int file = kKingFiles[shelter];
    entry.king_shelter[shelter][side] =
        std::uint8_t(defects[file - 1] + defects[file] + defects[file + 1]);
  }
}

template <Side side>
Phased ScoreKingSafety(const Position& position, const PlyState& state, const PawnHashEntry& entry,
                       const KingAttack& enemy) {
  Phased score = {0, EndgamePlacement<side>(position)};
  if (enemy.attack_danger) {
    const int defects = std::min(ShelterDefects<side>(position, state, entry), kWorst);
    // The piece terms add to the tropism without a bound here, so it is clamped to the matrix's
    // columns.
    score.mg = -king_safety_matrix[defects][std::clamp(enemy.king_tropism, 0, kWorst)];
  }
  return score;
}

template void MeasureShelters<kWhite>(const Position&, PawnHashEntry&);
template void MeasureShelters<kBlack>(const Position&, PawnHashEntry&);
template Phased ScoreKingSafety<kWhite>(const Position&, const PlyState&, const PawnHashEntry&,
                                        const KingAttack&);
template Phased ScoreKingSafety<kBlack>(const Position&, const PlyState&, const PawnHashEntry&,
                                        const KingAttack&);
