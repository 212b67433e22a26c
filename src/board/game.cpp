/*
 * Sets up the game on the global root block and carries it forward by one move or pass at a time.
 * A new start goes through StartGameFrom, which stores it as FEN text and then puts the board
 * itself on the root block. The recording functions write to the history and then hand over to the
 * replaying ones, which change the position and let PassTurn move the side and the move number on.
 */
#include "board/game.h"

#include "board/fen.h"
#include "board/last_search.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "common/game_state.h"
#include "common/history.h"
#include "common/output.h"
#include "common/settings.h"
#include "common/text.h"
#include "common/threads.h"

namespace {

void PassTurn() {
  // The number rises after Black's turn, so it is tested before the side changes.
  if (game_state.wtm == kBlack) ++game_state.full_move_number;
  game_state.wtm = Opponent(game_state.wtm);
}

}  // namespace

Board GameBoard() {
  return SearchIsRunning() ? shown_position : BoardAt(root_block, 0, game_state.wtm);
}

Board StartBoard() {
  if (game_state.start_position_text.empty()) return StandardBoard();
  return ParseFen(game_state.start_position_text, Report::kSilent).value_or(StandardBoard());
}

void SetGamePosition(const Board& board) {
  root_block.board_state = board.position;
  root_block.ply_state[0] = board.state;
  root_block.repetition_count = {};
  game_state.wtm = board.side;
}

void ForgetPreviousSearch() {
  EmptyVariation(last_search.previous_variation);
  EmptyVariation(root_block.ply_variation[0]);
  root_block.killer_moves = {};
  last_search.last_mate_score = 0;
  last_search.ponder_move = kNoMove;
}

void ResetToStartPosition() {
  SetGamePosition(StartBoard());
  game_state.full_move_number = game_files.first_move_number;
  if (game_state.wtm == kBlack) WriteHistoryRecord(0, kPassRecord);
}

void StartGameFrom(const Board& board, int first_move_number) {
  game_state.start_position_text = FenText(board);
  game_files.first_move_number = first_move_number;
  // Goes before the reset, which may write a pass as record 0.
  BeginHistory();
  ResetToStartPosition();
  SetGamePosition(board);  // the text does not hold everything
  ForgetPreviousSearch();
  last_search.moves_since_book = 0;
  game_state.game_ended = false;
  game_state.position_refused = false;
}

void RefuseIllegalPosition() {
  EmitMessage(kShowAlways, "Illegal position, the position is unchanged\n");
  if (display_settings.xboard_mode) {
    Print("tellusererror Illegal position\n");
    game_state.position_refused = true;
  }
}

bool LoadPositionText(const Words& fields) {
  const std::optional<Board> board = ParseFen(fields, Report::kErrors);
  if (!board) {
    EmitMessage(kShowAlways, "bad string = \"%s\"\n", fields[0].c_str());
    RefuseIllegalPosition();
    return false;
  }
  Log("%s", DrawBoard(board->position).c_str());
  StartGameFrom(*board);
  return true;
}

void PlayGameMove(MoveWord move) {
  // The text is made from the position before the move, so the record comes first.
  WriteHistoryRecord(HistoryIndex(), MoveToText(GameBoard(), move));
  ReplayGameMove(move);
}

void ReplayGameMove(MoveWord move) {
  ApplyRootMove(root_block, move, game_state.wtm);
  PassTurn();
}

void RecordPassInHistory() {
  const int index = HistoryIndex();
  const bool takes_back = index > 0 && ReadHistoryRecord(index - 1) == kPassRecord;
  if (!takes_back) WriteHistoryRecord(index, kPassRecord);
  ReplayPass();
  // Two passes in a row hold one by Black, for which PassTurn has raised the number. If White
  // passes at move 5 and Black answers with a pass, it goes to 6 and here back to 5.
  if (takes_back) --game_state.full_move_number;

  // Before the first move, a pass only changes which side begins.
  if (index == (takes_back ? 1 : 0)) {
    const Board start = AfterPass(StartBoard());
    // StartBoard reads an empty text as the standard position.
    game_state.start_position_text = start == StandardBoard() ? "" : FenText(start);
  }
}

void ReplayPass() {
  ClearEnPassant(root_block.board_state, root_block.ply_state[0]);
  PassTurn();
}
