/*
 * Writes encoded moves through a list pointer that each helper takes and hands back moved on, so
 * the order of the calls is the order of the moves. Pieces get their moves from attack sets cut
 * down to wanted targets; pawn moves are found as sets of destinations, and the square of origin
 * is worked out backwards. GenCaptures and GenQuietMoves together make the pseudo-legal list,
 * while GenEvasions and GenCheckingMoves serve a side in check and quiet checks. Nothing here
 * tests for room in the list, so the caller must bring enough.
 */
#include "board/generate.h"

#include "board/castling.h"
#include "board/legality.h"

namespace {

// Captures take the queen and quiet moves the other three, so that the two generators together
// write each promotion once.
constexpr std::array kToQueen = {kQueen};
constexpr std::array kUnderPromotions = {kRook, kBishop, kKnight};
constexpr std::array kEvasionPromotions = {kQueen, kKnight};

constexpr Bitboard kAnywhere = ~Bitboard{0};

// What `side` takes on a square that holds an enemy man or nothing.
template <Side side>
Piece VictimOn(const Position& position, Square square) {
  // An enemy man has the sign opposite to that of `side`, so this gives its plain kind, and an
  // empty square gives 0. A man of `side` would come out negative, so targets must leave those
  // out.
  return Piece(-Sign(side) * position.board[square]);
}

// With kEmpty the caller vouches that no target holds a man, and the board is not looked up for a
// victim.
enum class Targets { kEmpty, kAny };

template <Side side, Piece piece, Targets kind>
MoveWord* AddPieceMoves(const Position& position, Bitboard men, Bitboard targets, MoveWord* list) {
  for (const Square from : SquareScan<side>{men & position.bitboards[side][piece]}) {
    const Bitboard reached = PieceAttacks<piece>(from, Occupied(position)) & targets;
    for (const Square to : SquareScan<side>{reached}) {
      const Piece victim = kind == Targets::kEmpty ? kNoPiece : VictimOn<side>(position, to);
      *list++ = EncodeMove(from, to, piece, victim);
    }
  }
  return list;
}

// The moves of the knights, bishops, rooks and queens among `men`.
template <Side side, Targets kind>
MoveWord* AddOfficerMoves(const Position& position, Bitboard men, Bitboard targets,
                          MoveWord* list) {
  list = AddPieceMoves<side, kKnight, kind>(position, men, targets, list);
  list = AddPieceMoves<side, kBishop, kind>(position, men, targets, list);
  list = AddPieceMoves<side, kRook, kind>(position, men, targets, list);
  return AddPieceMoves<side, kQueen, kind>(position, men, targets, list);
}

// Pawn moves onto `targets`, each from `step` squares before. A move onto the last rank is written
// once for each of `promotions`.
template <Side side, int step, std::size_t count>
MoveWord* AddPawnMoves(const Position& position, Bitboard targets,
                       const std::array<Piece, count>& promotions, MoveWord* list) {
  constexpr Bitboard last_rank = RelativeRankMask(side, kRank8);
  const auto victim_on = [&](Square to) {
    // A step of 8 or -8 stays on the file and takes nothing. Any other step is a capture, and if
    // its square is empty it is en passant: the victim reads as 0 there and is raised to a pawn.
    return step % 8 == 0 ? kNoPiece : std::max(VictimOn<side>(position, to), kPawn);
  };
  for (const Square to : SquareScan<side>{targets & last_rank}) {
    for (const Piece promote : promotions) {
      *list++ = EncodeMove(to - step, to, kPawn, victim_on(to), promote);
    }
  }
  for (const Square to : SquareScan<side>{targets & ~last_rank}) {
    *list++ = EncodeMove(to - step, to, kPawn, victim_on(to));
  }
  return list;
}

template <Side side, std::size_t count>
MoveWord* AddPawnCaptures(const Position& position, Bitboard pawns, Bitboard targets,
                          const std::array<Piece, count>& promotions, MoveWord* list) {
  // All pawns go one rank ahead and then one file to either side. With Forward at 8, a pawn on e4
  // (28) takes on d5 (35) by a step of 7, and 35 - 7 finds e4 again.
  const Bitboard ahead = Ahead(side, pawns);
  list =
      AddPawnMoves<side, Forward(side) - 1>(position, TowardsA(ahead) & targets, promotions, list);
  return AddPawnMoves<side, Forward(side) + 1>(position, TowardsH(ahead) & targets, promotions,
                                               list);
}

template <Side side, std::size_t count>
MoveWord* AddSingleSteps(const Position& position, Bitboard pawns, Bitboard targets,
                         const std::array<Piece, count>& promotions, MoveWord* list) {
  // Occupied squares are taken out even when `targets` names them: among evasions it holds the
  // checker's square, which a pawn cannot take by stepping straight ahead.
  const Bitboard reached = Ahead(side, pawns) & ~Occupied(position) & targets;
  return AddPawnMoves<side, Forward(side)>(position, reached, promotions, list);
}

template <Side side>
MoveWord* AddDoubleSteps(const Position& position, Bitboard pawns, Bitboard targets,
                         MoveWord* list) {
  const Bitboard empty = ~Occupied(position);
  // Only a pawn on its second rank comes to the third by one step, so this mask picks the pawns
  // that may go two. The square passed over must be empty but need not be in `targets`; only the
  // destination must.
  const Bitboard passed_over = Ahead(side, pawns) & empty & RelativeRankMask(side, kRank3);
  for (const Square to : SquareScan<side>{Ahead(side, passed_over) & empty & targets}) {
    *list++ = EncodeMove(to - 2 * Forward(side), to, kPawn);
  }
  return list;
}

// An en passant square of 0 means none, but Bit would make a1 of it, so that bit is cleared and
// the set is empty.
Bitboard EnPassantTarget(const PlyState& state) { return Bit(state.enpassant) & ~Bit(kA1); }

// The checks by those of `blockers` that leave their line. A move that also checks directly has
// been written before. `sideways` is the slider that does not move along that kind of line.
template <Side side, Piece sideways>
MoveWord* AddDiscoveredChecks(const Position& position, Bitboard blockers, MoveWord* list) {
  if (!blockers) return list;
  const Square king = position.king_square[Opponent(side)];
  const Bitboard occupied = Occupied(position);
  // A knight leaves any line by moving. Squares from which it attacks the king itself are left
  // out, or the move would stand in the list twice.
  list = AddPieceMoves<side, kKnight, Targets::kEmpty>(position, blockers,
                                                       ~occupied & ~knight_attacks[king], list);
  list = AddPieceMoves<side, sideways, Targets::kEmpty>(
      position, blockers, ~occupied & ~PieceAttacks<sideways>(king, occupied), list);
  // A pawn on the king's file would stay on the line by stepping ahead. No pawn here repeats a
  // direct check: that step starts two ranks from the king on a neighbouring file, a square on no
  // line to it.
  const Bitboard pawns = blockers & Pawns(position, side) & ~file_mask[FileOf(king)];
  return AddSingleSteps<side>(position, pawns, kAnywhere, kToQueen, list);
}

template <Side side>
MoveWord* AddKingEscapes(const Position& position, MoveWord* list) {
  const Square king = position.king_square[side];
  for (const Square to : SquareScan<side>{king_attacks[king] & ~Men(position, side)}) {
    *list = EncodeMove(king, to, kKing, VictimOn<side>(position, to));
    // The word is written first and kept only if the square is not attacked; otherwise the next
    // one overwrites it. The king is lifted off the board for the test: with a king on e2 checked
    // by a rook on e8, e1 would otherwise look shielded by the king itself.
    list += !AttackersOf(position, to, Opponent(side), Occupied(position) ^ Bit(king));
  }
  return list;
}

template <Side side>
MoveWord* AddPawnEvasions(const Position& position, const PlyState& state, Bitboard pawns,
                          Bitboard targets, MoveWord* list) {
  list = AddDoubleSteps<side>(position, pawns, targets, list);
  list = AddSingleSteps<side>(position, pawns, targets, kEvasionPromotions, list);
  // The en passant square is added whether or not that capture answers the check; the filter below
  // decides.
  const Bitboard victims = (targets & Occupied(position)) | EnPassantTarget(state);
  MoveWord* const end = AddPawnCaptures<side>(position, pawns, victims, kEvasionPromotions, list);
  // Without en passant, each capture by an unpinned pawn takes the checker and needs no further
  // test. En passant also empties the square of the pawn taken, which can open a line, so its
  // moves must be tried.
  if (!state.enpassant) return end;
  // `list` already stands past the steps, so only the captures are tested.
  return std::remove_if(list, end,
                        [&](MoveWord move) { return !LeavesKingSafe(position, move, side); });
}

template <Side side>
MoveWord* GenAllMoves(const Board& board, MoveWord* list) {
  // The inner call runs first, so the captures stand before the quiet moves.
  return GenQuietMoves<side>(board.position, board.state,
                             GenCaptures<side>(board.position, board.state, list));
}

}  // namespace

template <Side side>
MoveWord* GenCaptures(const Position& position, const PlyState& state, MoveWord* list) {
  const Bitboard enemies = Men(position, Opponent(side));
  const Bitboard pawns = Pawns(position, side);
  list = AddOfficerMoves<side, Targets::kAny>(position, kAnywhere, enemies, list);
  list = AddPieceMoves<side, kKing, Targets::kAny>(position, kAnywhere, enemies, list);
  const Bitboard last_rank = RelativeRankMask(side, kRank8);
  // Steps to the last rank take nothing, but promotion to a queen counts with the captures.
  for (const Square to : Squares(Ahead(side, pawns) & last_rank & ~Occupied(position))) {
    *list++ = EncodeMove(to - Forward(side), to, kPawn, kNoPiece, kQueen);
  }
  return AddPawnCaptures<side>(position, pawns, enemies | EnPassantTarget(state), kToQueen, list);
}

template <Side side>
MoveWord* GenQuietMoves(const Position& position, const PlyState& state, MoveWord* list) {
  if (state.castle_rights[side] > 0) {
    for (const Castling& castling : Castlings(side)) {
      if (CanCastle<side>(position, state, castling)) *list++ = CastlingMove(castling);
    }
  }
  const Bitboard empty = ~Occupied(position);
  const Bitboard pawns = Pawns(position, side);
  list = AddOfficerMoves<side, Targets::kEmpty>(position, kAnywhere, empty, list);
  list = AddPieceMoves<side, kKing, Targets::kEmpty>(position, kAnywhere, empty, list);
  list = AddDoubleSteps<side>(position, pawns, kAnywhere, list);
  list = AddSingleSteps<side>(position, pawns, kAnywhere, kUnderPromotions, list);
  // Other captures are in GenCaptures already; only those that promote have forms left to write.
  const Bitboard promoting = pawns & RelativeRankMask(side, kRank7);
  if (!promoting) return list;
  return AddPawnCaptures<side>(position, promoting, Men(position, Opponent(side)), kUnderPromotions,
                               list);
}

template <Side side>
MoveWord* GenCheckingMoves(const Position& position, MoveWord* list) {
  const Square king = position.king_square[Opponent(side)];
  const Bitboard occupied = Occupied(position);
  // Attacks are looked up from the enemy king's square outwards: a slider that lands on one of
  // these empty squares attacks the king along the same line.
  const Bitboard diagonal = BishopAttacks(king, occupied) & ~occupied;
  const Bitboard straight = RookAttacks(king, occupied) & ~occupied;
  constexpr Targets kind = Targets::kEmpty;
  list = AddPieceMoves<side, kKnight, kind>(position, kAnywhere, knight_attacks[king] & ~occupied,
                                            list);
  list = AddPieceMoves<side, kBishop, kind>(position, kAnywhere, diagonal, list);
  list = AddPieceMoves<side, kRook, kind>(position, kAnywhere, straight, list);
  list = AddPieceMoves<side, kQueen, kind>(position, kAnywhere, diagonal | straight, list);
  // The squares that a pawn of the other side would attack from the king's square are those from
  // which a pawn of `side` checks it. For a Black king on e8 these are d7 and f7.
  list = AddSingleSteps<side>(position, Pawns(position, side), pawn_attacks[Opponent(side)][king],
                              kToQueen, list);

  // Men of `side` that stand between the enemy king and a slider of their own. On a diagonal the
  // rook is the slider that must leave the line, on a rank or file the bishop. A queen there would
  // be giving check already, so none is asked for.
  const Bitboard blockers = KingShields(position, Opponent(side)) & Men(position, side);
  list = AddDiscoveredChecks<side, kRook>(position, blockers & bishop_lines[king], list);
  return AddDiscoveredChecks<side, kBishop>(position, blockers & rook_lines[king], list);
}

template <Side side>
MoveWord* GenEvasions(const Position& position, const PlyState& state, MoveWord* list) {
  // King moves can answer any check, a double one too, so they are written before the checkers are
  // counted.
  list = AddKingEscapes<side>(position, list);
  const Square king = position.king_square[side];
  const Bitboard checkers = AttackersOf(position, king, Opponent(side), Occupied(position));
  // Call this only for a side in check, for the lowest checker is used below.
  assert(checkers);
  // No capture or block by another man ends two checks at once.
  if (HasSeveral(checkers)) return list;

  // Another man must take the checker or stand in between. With a king on e1 and a rook on e8, the
  // targets are e2 to e8.
  const Bitboard targets = checkers | squares_between[king][LowBit(checkers)];
  // A pinned man cannot answer a check from another line without leaving its own, so the moves of
  // the rest need no test for legality, en passant aside.
  const Bitboard unpinned = ~KingShields(position, side);
  list = AddOfficerMoves<side, Targets::kAny>(position, unpinned, targets, list);
  return AddPawnEvasions<side>(position, state, Pawns(position, side) & unpinned, targets, list);
}

MoveList PseudoLegalMoves(const Board& board) {
  MoveList list;
  const auto generate = board.side == kWhite ? GenAllMoves<kWhite> : GenAllMoves<kBlack>;
  list.size = int(generate(board, list.begin()) - list.begin());
  return list;
}

// The template bodies are in this source file, so other files can link only to the forms named
// here.
template MoveWord* GenCaptures<kWhite>(const Position&, const PlyState&, MoveWord*);
template MoveWord* GenCaptures<kBlack>(const Position&, const PlyState&, MoveWord*);
template MoveWord* GenQuietMoves<kWhite>(const Position&, const PlyState&, MoveWord*);
template MoveWord* GenQuietMoves<kBlack>(const Position&, const PlyState&, MoveWord*);
template MoveWord* GenCheckingMoves<kWhite>(const Position&, MoveWord*);
template MoveWord* GenCheckingMoves<kBlack>(const Position&, MoveWord*);
template MoveWord* GenEvasions<kWhite>(const Position&, const PlyState&, MoveWord*);
template MoveWord* GenEvasions<kBlack>(const Position&, const PlyState&, MoveWord*);
