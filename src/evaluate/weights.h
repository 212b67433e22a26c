// Every number that the evaluation weighs with, in centipawns, in one record. A personality may
// change those that are not constexpr, but never while a search runs.
#pragma once

#include "common/score.h"
#include "common/types.h"

// A template because some rank tables hold a Phased pair and others a plain int. The pawn tables
// keep entries 0 and 7 at 0, since no pawn stands on those ranks.
template <typename T>
using ByRank = std::array<T, 8>;  // counted from the side's own first rank
using ByFile = std::array<int, 8>;
using ByDistance = std::array<int, 8>;
using MobilityWeights = std::array<int, 4>;  // from the rim inwards
using KingSafetyScale = std::array<int, 16>;

// Both sides' boards from White's, which is written as a diagram: rank 8 first.
constexpr BySide<BySquare<int>> Boards(const BySquare<int>& diagram) {
  // Black comes first in a BySide. The diagram as written already fits Black, whose far rank is
  // rank 1, and White's board is the same with the ranks turned over. So a white knight on e5 and
  // a black one on e4 both read 8 from knight_outpost.
  return {diagram, Tabulate<kSquareCount>([&](Square s) { return diagram[MirrorRank(s)]; })};
}

// Each number is copied to both phases, so a board made here starts out equal in middlegame and
// endgame: a white pawn on e4 gets {13, 13}.
constexpr BySide<BySquare<Phased>> PhasedBoards(const BySquare<int>& diagram) {
  const auto boards = Boards(diagram);
  return Tabulate<2>([&](int side) {
    return Tabulate<kSquareCount>([&](Square s) { return InBothPhases(boards[side][s]); });
  });
}

// Pairs the two lists rank by rank: entry 4 of passed_pawn_bonus, the fifth rank, becomes {70,
// 77}.
constexpr ByRank<Phased> PhasedRanks(const ByRank<int>& middlegame, const ByRank<int>& endgame) {
  return Tabulate<8>([&](int rank) { return Phased{middlegame[rank], endgame[rank]}; });
}

// clang-format off

// The weights term by term; the constants among them are those that no personality changes.
struct EvaluationWeights {
  // Material

  Phased wtm_bonus = {5, 8};
  static constexpr Phased bishop_pair = {38, 56};

  // By White's lead in heavy pieces, then in light pieces, each from -4 to 4.
  static constexpr std::array<std::array<int, 9>, 9> imbalance_table = {{
      {-126, -126, -126, -126, -126, -126, -126, -126, -42},
      {-126, -126, -126, -126, -126, -126, -126,  -42,  42},
      {-126, -126, -126, -126, -126, -126,  -42,   42,  84},
      {-126, -126, -126, -126, -104,  -42,   42,   84, 126},
      {-126, -126, -126,  -88,    0,   88,  126,  126, 126},
      {-126,  -84,  -42,   42,  104,  126,  126,  126, 126},
      { -84,  -42,   42,  126,  126,  126,  126,  126, 126},
      { -42,   42,  126,  126,  126,  126,  126,  126, 126},
      {  42,  126,  126,  126,  126,  126,  126,  126, 126}}};

  // A lone bishop's edge over a lone knight, by the number of pawns.
  static constexpr std::array<int, 17> bishop_knight_pawns =
      {0, 40, 40, 35, 30, 24, 16, 12, 10, 8, 7, 6, 5, 4, 3, 2, 1};

  // Pawns

  BySide<BySquare<Phased>> pawn_square_table = PhasedBoards({
        0,   0,   0,   0,   0,   0,   0,   0,
       56,  66,  66,  66,  66,  66,  66,  56,
        0,  10,  10,  30,  30,  10,  10,   0,
       -4,   6,   6,  16,  16,   6,   6,  -4,
       -7,   3,   3,  13,  13,   3,   3,  -7,
       -9,   1,   1,  10,  10,   1,   1,  -9,
      -10,   0,   0, -12, -12,   0,   0, -10,
        0,   0,   0,   0,   0,   0,   0,   0});

  Phased pawn_duo = {4, 8};
  Phased pawn_isolated = {18, 21};
  Phased pawn_weak = {8, 18};
  Phased doubled_pawn = {5, 6};
  Phased outside_passed_pawn = {20, 60};
  // The middlegame half is 0, so this term speaks through the endgame half alone.
  Phased hidden_passed_pawn = {0, 40};
  int pawn_can_promote = 525;

  // The seventh-rank entry is 0 because no enemy pawn can be ahead of a pawn there: it is passed
  // already and no longer a candidate.
  ByRank<Phased> candidate_passed_pawn =
      PhasedRanks({0, 4, 4,  8, 16,  36,   0, 0}, {0, 9, 9, 16, 32,  48,   0, 0});
  ByRank<Phased> passed_pawn_bonus =
      PhasedRanks({0, 6, 6, 30, 70, 120, 200, 0}, {0, 7, 7, 33, 77, 132, 220, 0});
  // On each pawn rank these stay below passed_pawn_bonus in both phases, such as {95, 70} against
  // {200, 220} on the seventh.
  ByRank<Phased> passed_pawn_blocked_enemy =
      PhasedRanks({0, 3, 3, 14, 33,  57,  95, 0}, {0, 2, 2, 11, 25,  42,  70, 0});
  ByRank<Phased> passed_pawn_blocked_friend =
      PhasedRanks({0, 1, 1,  7, 16,  27,  45, 0}, {0, 1, 1,  3,  7,  12,  20, 0});
  ByRank<Phased> passed_pawn_connected =
      PhasedRanks({0, 1, 1,  3,  7,  12,  20, 0}, {0, 2, 2,  9, 21,  36,  60, 0});
  ByRank<Phased> rook_behind_passed_pawn =
      PhasedRanks({0, 1, 1,  3,  7,  12,  20, 0}, {0, 2, 2,  9, 21,  36,  60, 0});

  // Endgame only.
  ByRank<int> passed_pawn_obstructed                     = {0, 1, 1, 4,  9, 15, 25, 0};
  ByRank<int> passed_pawn_far_away                       = {0, 1, 1, 6, 14, 24, 40, 0};
  ByRank<int> passed_pawn_not_far_away                   = {0, 1, 1, 4,  9, 15, 25, 0};
  // Entries 1 and 2 are 0, so the term begins to count on the fourth rank.
  static constexpr ByRank<int> passed_pawn_king_distance = {0, 0, 0, 2,  7, 19, 31, 0};

  // Knights

  BySide<BySquare<Phased>> knight_square_table = PhasedBoards({
      -29, -19, -19,  -9,  -9, -19, -19, -29,
        1,  12,  18,  22,  22,  18,  12,   1,
        1,  14,  23,  27,  27,  23,  14,   1,
        1,  14,  23,  28,  28,  23,  14,   1,
        1,  12,  21,  24,  24,  21,  12,   1,
        1,   2,  19,  17,  17,  19,   2,   1,
        1,   2,   2,   2,   2,   2,   2,   1,
      -19, -19, -19, -19, -19, -19, -19, -19});

  // A 0 means that the square is no outpost, and OutpostBonus then leaves without looking at any
  // pawn. The other values are the unguarded ones, which a guarding pawn raises: the 8 on e5 can
  // grow to 20.
  BySide<BySquare<int>> knight_outpost = Boards({
        0,   0,   0,   0,   0,   0,   0,   0,
        0,   0,   0,   0,   0,   0,   0,   0,
        0,   1,   4,   4,   4,   4,   1,   0,
        0,   2,   6,   8,   8,   6,   2,   0,
        0,   1,   4,   4,   4,   4,   1,   0,
        0,   0,   0,   0,   0,   0,   0,   0,
        0,   0,   0,   0,   0,   0,   0,   0,
        0,   0,   0,   0,   0,   0,   0,   0});

  // Indexed by the distance to the enemy king, 1 to 7. The entries are added to
  // attack.king_tropism, not to the score, so they are not centipawns.
  ByDistance knight_tropism = {0, 3, 3, 2, 1, 0, 0, 0};
  // The board has four rings, so the last entry belongs to the four centre squares.
  MobilityWeights knight_mobility_weights = {1, 2, 3, 4};
  static constexpr int knight_mobility_base = 16;

  // Bishops

  BySide<BySquare<Phased>> bishop_square_table = PhasedBoards({
        0,   0,   0,   0,   0,   0,   0,   0,
        0,   4,   4,   4,   4,   4,   4,   0,
        0,   4,   8,   8,   8,   8,   4,   0,
        0,   4,   8,  12,  12,   8,   4,   0,
        0,   4,   8,  12,  12,   8,   4,   0,
        0,   4,   8,   8,   8,   8,   4,   0,
        0,   4,   4,   4,   4,   4,   4,   0,
      -15, -15, -15, -15, -15, -15, -15, -15});

  // A negative entry marks a square on which a pawn can trap the bishop.
  BySide<BySquare<int>> bishop_outpost = Boards({
        0,   0,   0,   0,   0,   0,   0,   0,
       -1,   0,   0,   0,   0,   0,   0,  -1,
        0,   0,   1,   1,   1,   1,   0,   0,
        0,   1,   3,   3,   3,   3,   1,   0,
        0,   3,   5,   5,   5,   5,   3,   0,
        0,   1,   2,   2,   2,   2,   1,   0,
        0,   0,   0,   0,   0,   0,   0,   0,
        0,   0,   0,   0,   0,   0,   0,   0});

  // Entry 1 also serves a bishop that bears on the squares around the king from any distance. From
  // distance 4 on the entries are 0, so a far bishop counts through its diagonals or not at all.
  ByDistance bishop_tropism = {0, 2, 2, 1, 0, 0, 0, 0};
  MobilityWeights bishop_mobility_weights = {1, 2, 3, 4};
  static constexpr int bishop_mobility_base = 10;
  // Taken off on top of a mobility that is already negative.
  static constexpr int bishop_shut_in = 8;
  // Multiplied by the number of bishops: with pawns on both wings two of them earn {36, 72}.
  Phased bishop_wing_pawns = {18, 36};
  // Charged in full in both phases, in place of any outpost bonus.
  int bishop_trapped = 174;

  // Rooks

  Phased rook_half_open_file = {10, 10};
  // Given instead of the half-open bonus, not on top of it.
  Phased rook_open_file = {35, 20};
  // Asks for nothing but the rank; neither the enemy king nor enemy pawns need be near.
  Phased rook_on_seventh = {25, 35};
  int rook_trapped = 60;
  // Unlike the knight's and bishop's tables this one does not fall to 0, so each rook adds at
  // least 1 once attack_danger is set.
  ByDistance rook_tropism = {0, 4, 3, 2, 1, 1, 1, 1};
  MobilityWeights rook_mobility_weights = {1, 2, 3, 4};
  // The first five entries are listed and the rest rise by 1 a step: reach 4 gives -15, 5 gives
  // -10, 15 gives 0 and 47 gives 32. A reach of 48 or more has no entry, so keep that in mind when
  // raising the mobility weights.
  static constexpr auto rook_mobility_curve = Tabulate<48>([](int reach) {
    return reach < 5 ? std::array{-27, -23, -21, -19, -15}[reach] : reach - 15;
  });

  // Queens

  BySide<BySquare<Phased>> queen_square_table = PhasedBoards({
        0,   0,   0,   0,   0,   0,   0,   0,
        0,   0,   4,   4,   4,   4,   0,   0,
        0,   4,   4,   6,   6,   4,   4,   0,
        0,   4,   6,   8,   8,   6,   4,   0,
        0,   4,   6,   8,   8,   6,   4,   0,
        0,   4,   4,   6,   6,   4,   4,   0,
        0,   0,   4,   4,   4,   4,   0,   0,
        0,   0,   0,   0,   0,   0,   0,   0});

  // Read by plain distance; unlike a bishop or rook, a queen gets no credit here for bearing on
  // the king from afar.
  ByDistance queen_tropism = {0, 6, 5, 4, 3, 2, 2, 2};
  static constexpr int queen_nearness = 8;  // less the files and ranks to the enemy king

  // The king in the endgame, by where the pawns are

  BySide<BySquare<int>> king_square_normal = Boards({
      -40, -40, -40, -40, -40, -40, -40, -40,
      -40, -10, -10, -10, -10, -10, -10, -40,
      -40, -10,  60,  60,  60,  60, -10, -40,
      -40, -10,  60,  60,  60,  60, -10, -40,
      -40, -10,  40,  40,  40,  40, -10, -40,
      -40, -10,  20,  20,  20,  20, -10, -40,
      -40, -10, -10, -10, -10, -10, -10, -40,
      -40, -40, -40, -40, -40, -40, -40, -40});

  // Here the king is drawn towards the h-file side: a white king on a5 gets -60 and one on g5 gets
  // 60.
  BySide<BySquare<int>> king_square_kside = Boards({
      -60, -40, -20, -20, -20, -20, -20, -20,
      -60, -40, -20,  20,  40,  40,  40,  40,
      -60, -40, -20,  20,  60,  60,  60,  40,
      -60, -40, -20,  20,  60,  60,  60,  40,
      -60, -40, -20,  20,  40,  40,  40,  40,
      -60, -40, -20,  20,  20,  20,  20,  20,
      -60, -40, -20,   0,   0,   0,   0,   0,
      -60, -40, -20, -20, -20, -20, -20, -20});

  // The file mirror of king_square_kside, row by row. A change to one needs the same change in the
  // other if the wings are to stay alike.
  BySide<BySquare<int>> king_square_qside = Boards({
      -20, -20, -20, -20, -20, -20, -40, -60,
       40,  40,  40,  40,  20, -20, -40, -60,
       40,  60,  60,  60,  20, -20, -40, -60,
       40,  60,  60,  60,  20, -20, -40, -60,
       40,  40,  40,  40,  20, -20, -40, -60,
       20,  20,  20,  20,  20, -20, -40, -60,
        0,   0,   0,   0,   0, -20, -40, -60,
      -20, -20, -20, -20, -20, -20, -40, -60});

  // The king under attack. The last three count shelter defects, not centipawns.

  KingSafetyScale king_shield_vector =
      {0, 7, 14, 21, 28, 35, 42, 49, 56, 63, 70, 77,  84,  91,  98, 105};
  // Rises by 1 a step up to 5, then steeply: 10 gives 65 and 15 gives 200. A full set of pieces
  // can add 2 * 3 + 2 * 2 + 2 * 4 + 6 = 24 to king_tropism with the default tables, so that sum
  // needs a cap at 15 before it can be an index here.
  KingSafetyScale king_tropism_vector =
      {0, 1,  2,  3,  4,  5, 11, 20, 32, 47, 65, 86, 110, 137, 167, 200};
  static constexpr int king_safety_scale = 180;
  // On every file an open file weighs more than a half-open one, and the edge files weigh more
  // than the centre.
  ByFile king_open_file                        = {6, 5, 4, 4, 4, 4, 5, 6};
  ByFile king_half_open_file                   = {4, 4, 3, 3, 3, 3, 4, 4};
  static constexpr ByRank<int> king_pawn_storm = {0, 0, 3, 2, 1, 0, 0, 0};

  // Mating a bare king

  int king_king_tropism = 10;

  // The same from either side and either wing, so one board serves both colours without mirroring.
  // It runs from 100 in the centre to 200 in the corners.
  static constexpr BySquare<int> mop_up_centre = {
      200, 180, 160, 140, 140, 160, 180, 200,
      180, 160, 140, 120, 120, 140, 160, 180,
      160, 140, 120, 100, 100, 120, 140, 160,
      140, 120, 100, 100, 100, 100, 120, 140,
      140, 120, 100, 100, 100, 100, 120, 140,
      160, 140, 120, 100, 100, 120, 140, 160,
      180, 160, 140, 120, 120, 140, 160, 180,
      200, 180, 160, 140, 140, 160, 180, 200};

  // Highest at a8 and h1, where file and rank differ by 7 and 100 is cut to 99; along the diagonal
  // from a1 to h8 it is 30.
  static constexpr auto mop_up_light_corner = Tabulate<kSquareCount>([](Square king) {
    return std::min(30 + 10 * Difference(FileOf(king), RankOf(king)), 99);
  });
  // Reading the mirrored file moves the peaks to a1 and h8. It must stay below
  // mop_up_light_corner, whose finished values it needs at compile time.
  static constexpr auto mop_up_dark_corner = Tabulate<kSquareCount>([](Square king) {
    return mop_up_light_corner[MirrorFile(king)];
  });

  // Development; middlegame only

  int development_thematic = 12;
  // CastlingPenalty triples this while the enemy has a queen, and halves it when some rights are
  // left.
  int development_lost_castle = 20;
  int development_not_castled = 20;
  // Counted for each knight still beside its rook at home, so 24 for both.
  static constexpr int development_knight_corner = 12;
};

// clang-format on

// The weights the evaluation reads, and a personality writes between searches.
inline EvaluationWeights weights;
