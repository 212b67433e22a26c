/*
 * Edits a copy of the game's board, one word a line, and hands it to the game only once it passes
 * the legality check. Edits change just the square array; WithRightsFromMen brings the bitboards
 * and other derived state up to date at the end, so nothing in between may rely on them.
 */
#include "board/editor.h"

#include "board/fen.h"
#include "board/game.h"
#include "board/make_move.h"
#include "common/input.h"
#include "common/settings.h"
#include "common/text.h"

namespace {

struct Edit {
  Board board;
  Side colour = kWhite;
};

// "Ke1" places a piece, "e4" a pawn, and "xe4" empties the square.
void PlaceMan(Edit& edit, const std::string& word) {
  if (word.size() != 2 && word.size() != 3) return Print("unrecognized piece %s\n", word.c_str());
  const char letter = word.size() == 3 ? word[0] : 'P';
  const Piece piece = PieceFromLetter(letter);
  // An unknown letter is dropped silently, while a bad square or length is reported.
  if (!piece && letter != 'x' && letter != 'X') return;
  const std::optional<Square> square = ParseSquare(word.substr(word.size() - 2));
  if (!square) return Print("unrecognized square %s\n", word.c_str());
  edit.board.position.board[*square] = CodeOf(edit.colour, piece);
}

void ApplyEditWord(Edit& edit, const std::string& word) {
  if (word == "white" || word == "black") {
    edit.colour = word == "white" ? kWhite : kBlack;
  } else if (word == "c") {
    edit.colour = Opponent(edit.colour);
  } else if (word == "#") {
    edit.board.position.board = {};
  } else if (word == "d") {
    Print("%s", DrawBoard(edit.board.position).c_str());
  } else {
    PlaceMan(edit, word);
  }
}

// A full start position with its pieces in another order is a game without castling.
bool IsShuffledStart(const Position& position) {
  // Swapping the men on b1 and c1 leaves all 32 home squares filled and two misplaced on the first
  // rank, so it counts as shuffled although king and rooks stand at home. A pawn moved from e2 to
  // e4 leaves a home square empty and does not.
  const Position standard = StandardBoard().position;
  const Bitboard misplaced =
      SquaresWhere([&](Square square) { return position.board[square] != standard.board[square]; });
  return (Occupied(position) & Occupied(standard)) == Occupied(standard) &&
         (misplaced & (rank_mask[kRank1] | rank_mask[kRank8]));
}

Board WithRightsFromMen(Board board) {
  // Drops the old rights, en passant square and fifty-move count, which the edited men may
  // contradict.
  board.state = {};
  // IsShuffledStart asks for the occupied squares, so this must come before it.
  RebuildPositionState(board.position, board.state);
  if (IsShuffledStart(board.position)) return board;
  for (const Side side : {kWhite, kBlack}) {
    for (const Castling& castling : Castlings(side)) {
      if (KingAndRookAtHome(board.position, side, castling)) {
        board.state.castle_rights[side] |= castling.right;
      }
    }
  }
  // The rights were added after the first rebuild, so the state is worked out again with them.
  RebuildPositionState(board.position, board.state);
  return board;
}

bool Finish(const Board& board) {
  if (!CheckPositionLegal(board, Report::kErrors)) {
    RefuseIllegalPosition();
    return false;
  }
  Log("%s", DrawBoard(board.position).c_str());
  StartGameFrom(board);
  return true;
}

}  // namespace

bool BoardEditor() {
  Edit edit = {GameBoard()};
  for (std::string line;;) {
    if (CommandFileDepth() == 0 && !display_settings.xboard_mode)
      Print("edit(%s): ", SideName(edit.colour));
    if (WaitInputLine(line) != InputResult::kLine) return false;
    const std::string word = SplitArguments(line, " \t;")[0];
    if (display_settings.xboard_mode) EmitMessage(kShowGeneral, "edit.command:%s\n", word.c_str());
    if (word == "." || word == "end") return Finish(WithRightsFromMen(edit.board));
    ApplyEditWord(edit, word);
  }
}
