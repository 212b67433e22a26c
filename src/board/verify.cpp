/*
 * The redundant parts of a position are checked in two ways. The quick one rebuilds the position
 * from its piece codes and compares everything at once; the detailed one runs separate checks that
 * collect a list of faults for the report. Both depend on being given the ply state that belongs
 * to the position, since the castling rights and the en passant square enter the hash key.
 */
#include "board/verify.h"

#include <cinttypes>
#include <vector>

#include "board/make_move.h"
#include "common/output.h"
#include "common/text.h"
#include "common/threads.h"

namespace {

struct Fault {
  std::string message;
  // Filled only where two sets of squares are compared; elsewhere it stays empty and prints
  // nothing.
  std::string diagram = "";
};

using Faults = std::vector<Fault>;

constexpr std::array kSides = {kBlack, kWhite};
// kNoPiece is left out because its bitboard holds all men of the side, and that is the very set to
// be checked against the others.
constexpr std::array kPieces = {kPawn, kKnight, kBishop, kRook, kQueen, kKing};

Bitboard UnionOfPieces(const Position& position, Side side) {
  Bitboard men = 0;
  for (const Piece piece : kPieces) men |= position.bitboards[side][piece];
  return men;
}

// The sets stand side by side with rank 8 on top, and each row runs from the h-file to the a-file.
std::string ShowTwoBitboards(Bitboard first, Bitboard second) {
  const auto row = [](Bitboard set, int rank) {
    std::string text;
    for (int file = kFileH; file >= kFileA; --file) {
      text += Contains(set, SquareAt(file, rank)) ? "X " : "- ";
    }
    return text;
  };
  std::string diagram;
  for (int rank = kRank8; rank >= kRank1; --rank) {
    diagram += row(first, rank) + "    " + row(second, rank) + "\n";
  }
  return diagram;
}

void CheckSets(const Position& position, Faults& faults) {
  Bitboard any = 0, odd = 0;
  for (const Side side : kSides) {
    const Bitboard men = UnionOfPieces(position, side);
    if (men != Men(position, side)) {
      // The diagram has the union of the piece sets on the left and the stored set of all men on
      // the right.
      faults.push_back({Format("ERROR %s occupied squares is bad!\n", SideName(side)),
                        ShowTwoBitboards(men, Men(position, side))});
    }
    any |= men;
    for (const Piece piece : kPieces) odd ^= position.bitboards[side][piece];
  }
  // A square held by one set is the same in the union and in the exclusive or, while a square held
  // by two cancels out of the second. This also catches men of different sides on one square.
  if (any != odd) faults.push_back({"ERROR two pieces on same square\n"});
}

void CheckCounts(const Position& position, Faults& faults) {
  int material = 0;
  BySide<int> points{};
  for (const Side side : kSides) {
    for (const Piece piece : {kPawn, kKnight, kBishop, kRook, kQueen}) {
      const int count = PopCount(position.bitboards[side][piece]);
      material += count * material_values[piece][side];
      // Pawns add nothing here because ChangeMan gives a pawn 0 points. They have their own count,
      // compared further down.
      if (piece != kPawn) points[side] += count * piece_weights[piece];
    }
  }
  if (material != position.material_balance) {
    faults.push_back({Format("ERROR  material evaluation is wrong, good=%d, bad=%d\n", material,
                             position.material_balance)});
  }
  for (const Side side : kSides) {
    if (points[side] == PiecePoints(position, side)) continue;
    faults.push_back({Format("ERROR  %s pieces is wrong, good=%d, bad=%d\n", SideName(side),
                             points[side], PiecePoints(position, side))});
  }
  for (const Side side : kSides) {
    const int pawns = PopCount(Pawns(position, side));
    if (pawns == Count(position, side, kPawn)) continue;
    faults.push_back({Format("ERROR  %s pawns is wrong, good=%d, bad=%d\n", SideName(side), pawns,
                             Count(position, side, kPawn))});
  }
  if (const int men = PopCount(Occupied(position)); men != position.TotalAllPieces) {
    faults.push_back({Format("ERROR!  TotalAllPieces is wrong, correct=%d  bad=%d\n", men,
                             position.TotalAllPieces)});
  }
}

void CheckCodes(const Position& position, Faults& faults) {
  // Adds one fault for each square of the set whose code differs from the expected one.
  const auto expect = [&](Bitboard squares, PieceCode code) {
    for (const Square square : Squares(squares)) {
      if (position.board[square] == code) continue;
      faults.push_back(
          {Format("ERROR!  board[%d]=%d, should be %d\n", square, position.board[square], code)});
    }
  };
  // The two directions are checked apart: first every man in a bitboard must have its code on the
  // board, then every code must have its man in the matching bitboard. The first alone would miss
  // a code left behind on a square that no bitboard holds.
  for (const Side side : kSides) {
    for (const Piece piece : kPieces) expect(position.bitboards[side][piece], CodeOf(side, piece));
  }
  const Bitboard strays = SquaresWhere([&](Square square) {
    const PieceCode code = position.board[square];
    return code && !Contains(position.bitboards[SideOf(code)][PieceOf(code)], square);
  });
  if (strays) {
    // Only the lowest such square is named, however many there are.
    faults.push_back({Format("ERROR!  bitboards/board[%d] don't agree!\n", LowBit(strays))});
  }
  expect(~(UnionOfPieces(position, kBlack) | UnionOfPieces(position, kWhite)), 0);
}

void CheckKeys(const Position& position, const PlyState& state, Faults& faults) {
  // The copy supplies the piece codes; the rebuild wipes all else and derives both keys afresh, so
  // an error in the stored keys cannot carry over.
  Position rebuilt = position;
  RebuildPositionState(rebuilt, state);
  if (rebuilt.hash_key != position.hash_key) faults.push_back({"ERROR!  hash_key is bad.\n"});
  if (rebuilt.pawn_hash_key != position.pawn_hash_key) {
    faults.push_back({"ERROR!  pawn_hash_key is bad.\n"});
  }
}

Faults FindFaults(const Position& position, const PlyState& state) {
  // No check stops the ones after it, so one report shows every kind of disagreement, which helps
  // to tell a single missed update from wider damage.
  Faults faults;
  CheckSets(position, faults);
  CheckCounts(position, faults);
  CheckCodes(position, faults);
  CheckKeys(position, state, faults);
  return faults;
}

void DumpMoveFields(const char* caption, MoveWord move) {
  EmitMessage(kShowAlways, "%s  piece=%d, from=%d, to=%d, captured=%d, promote=%d\n", caption,
              Moved(move), From(move), To(move), Captured(move), Promoted(move));
}

}  // namespace

// ApplyMove and RevertMove assert this after each change of the position. It costs a full rebuild,
// which is why it sits inside assert and is gone where NDEBUG is defined.
bool IsConsistent(const Position& position, const PlyState& state) {
  Position rebuilt = position;
  RebuildPositionState(rebuilt, state);
  return rebuilt == position;
}

void VerifyBoardState(const SmpBlock& block, int ply, MoveWord move, const char* caller) {
  // `ply` must be the one whose state belongs to board_state now; with a neighbouring ply the hash
  // key could seem wrong in a sound position.
  const Faults faults = FindFaults(block.board_state, block.ply_state[ply]);
  if (faults.empty()) return;

  for (const Fault& fault : faults) {
    EmitMessage(kShowGeneral, "%s", fault.message.c_str());
    Print("%s", fault.diagram.c_str());
  }
  EmitMessage(kShowAlways, "processor id: cpu-%d\n", block.owner_thread);
  EmitMessage(kShowAlways, "current move:\n");
  DumpMoveFields("move=", move);
  Print("%s", DrawBoard(block.board_state).c_str());
  EmitMessage(kShowAlways, "called from %s, ply=%d\n", caller, ply);
  EmitMessage(kShowAlways, "node=%" PRIu64 "\n", block.node_count.Load());
  EmitMessage(kShowAlways, "active path:\n");
  // The path starts at ply 1 and runs up to and including the current ply.
  for (int i = 1; i <= ply; ++i) DumpMoveFields("move=", block.current_move[i]);
  StopThreadsAndExit(1);
}
