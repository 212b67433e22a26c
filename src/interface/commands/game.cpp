#include "interface/commands/game.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/editor.h"
#include "board/fen.h"
#include "board/game.h"
#include "board/last_search.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "book/learn.h"
#include "common/game_state.h"
#include "common/history.h"
#include "common/input.h"
#include "common/output.h"
#include "common/settings.h"
#include "common/text.h"
#include "common/threads.h"
#include "interface/analysis.h"
#include "interface/commands/arguments.h"
#include "interface/commands/clock.h"
#include "interface/commands/execute.h"
#include "interface/ending.h"
#include "interface/game_flow.h"
#include "interface/new_game.h"
#include "interface/settings.h"
#include "records/tags.h"
#include "search/clocks.h"
#include "search/request.h"
#include "search/settings.h"
#include "search/state.h"
#include "search/time_control.h"

namespace {

constexpr std::string_view kEngineName = "Veskar";
constexpr int kLongestMoveWord = 15;

// The move number, or nothing, with a message, if it makes no sense.
std::optional<int> MoveNumber(std::int64_t number, int least) {
  if (number < least || number > kMaxMoveNumber) {
    Print("ERROR.  move number must be from %d to %d.\n", least, kMaxMoveNumber);
    return std::nullopt;
  }
  return int(number);
}

// The side to move passes, unless that would leave its king to be taken.
CommandResult GiveMoveTo(Side side) {
  last_search.ponder_move = kNoMove;
  EmptyVariation(last_search.previous_variation);
  if (game_state.wtm != side) {
    if (InCheck(GameBoard().position, game_state.wtm)) {
      Print("ERROR.  %s is in check and cannot pass.\n", SideName(game_state.wtm));
      return CommandResult::kDone;
    }
    RecordPassInHistory();
  }
  game_state.force_flag = false;
  EngineTakesSide(Opponent(side));
  return CommandResult::kDone;
}

// A game that goes on without its last moves has no result yet, whatever ended it before.
void ReopenGame() { pgn_tags.result_text = "*"; }

// What every set-up leaves behind: a game of its own, begun at move 1.
void AfterSetUp() {
  ForgetPreviousSearch();
  game_state.game_ended = false;
  ReopenGame();
}

CommandResult SetUp(const Words& fields) {
  if (LoadPositionText(fields)) AfterSetUp();
  return CommandResult::kDone;
}

// Mirrors the board square by square with `mirror`, which also says whether the colours change.
// The moves that led to the old board lead nowhere on the new one, so the mirrored board begins a
// game of its own, as a set-up does.
template <typename Mirror>
void Transform(Mirror mirror, bool colours_change) {
  const Board before = GameBoard();
  Board after = before;
  for (Square square = 0; square < kSquareCount; ++square) {
    const PieceCode code = before.position.board[square];
    after.position.board[mirror(square)] = PieceCode(colours_change ? -code : code);
  }
  if (before.state.enpassant) after.state.enpassant = std::uint8_t(mirror(before.state.enpassant));
  if (colours_change) {
    std::swap(after.state.castle_rights[kWhite], after.state.castle_rights[kBlack]);
    after.side = Opponent(before.side);
  }
  RebuildPositionState(after.position, after.state);
  StartGameFrom(after);
  AfterSetUp();
}

// Gives the present move another number; the moves before it are numbered to match.
void RenumberMoves(int number) {
  game_files.first_move_number += number - game_state.full_move_number;
  game_state.full_move_number = number;
}

// The number of plies from the game's start to move n with the same side to move.
int PliesTo(int number) { return 2 * (number - game_files.first_move_number) + 1 - game_state.wtm; }

// "reset" with the move number: the game is replayed from its start to the same side at move n.
void ReplayGameTo(int number) {
  ForgetPreviousSearch();
  game_state.game_ended = false;
  if (number == 0) return RenumberMoves(1);
  // Past the last move of this game the file holds nothing of it.
  const int plies = std::min(PliesTo(number), RecordedPlies());
  game_state.own_side = Opponent(game_state.wtm);
  ResetToStartPosition();
  RestartMoveCounts();
  for (int index = HistoryIndex(); index < plies; ++index) {
    const std::string record = ReadHistoryRecord(index);
    if (record == kPassRecord) {
      ReplayPass();
      continue;
    }
    const Side mover = game_state.wtm;
    const MoveWord move = ParseMoveText(GameBoard(), record, Report::kErrors);
    if (!move) {
      EmitMessage(kShowAlways, "ERROR!  move %s is illegal\n", record.c_str());
      break;
    }
    ReplayGameMove(move);
    ChargeMoveTime(0, mover);
  }
  ForgetBookMovesFrom(HistoryIndex());
  last_search.moves_since_book = 0;
  Print("NOTICE: %d moves to next time control\n", clocks.moves_to_control[game_state.own_side]);
}

// The game is over: a search for a move of it ends without one, and nothing is pondered. A test
// suite's or an annotation's search belongs to no game, and goes on.
void EndTheGame() {
  game_state.game_ended = true;
  if (AskedFor(SearchKind::kOwnMove)) {
    turn.move_withdrawn = true;
    search_abort = true;
  } else if (ThinkingOnOpponentsTime() && !activity.analysis_active) {
    search_abort = true;
  }
}

}  // namespace

void EngineTakesSide(Side side) {
  if (side == game_state.own_side) return;
  game_state.own_side = side;
  if (display_settings.xboard_mode) PlaceReportedClocks();
}

CommandResult WhiteCommand() { return GiveMoveTo(kWhite); }
CommandResult BlackCommand() { return GiveMoveTo(kBlack); }

CommandResult GoCommand() {
  const std::string& name = game_state.wtm == kWhite ? pgn_tags.pgn_white : pgn_tags.pgn_black;
  if (!name.starts_with(kEngineName)) std::swap(pgn_tags.pgn_white, pgn_tags.pgn_black);
  game_state.force_flag = false;
  EngineTakesSide(game_state.wtm);
  return CommandResult::kThink;
}

CommandResult ForceCommand(const Words& words) {
  if (display_settings.xboard_mode) {
    game_state.force_flag = true;
    return CommandResult::kRestart;
  }
  if (words.size() < 2) return PrintUsage("force <move>");
  if (words[1].size() > kLongestMoveWord) {
    Print("illegal move.\n");
    return CommandResult::kDone;
  }
  const std::string move_word = words[1];
  // The pass that lets Black begin a game is part of its start, not a move to replace.
  const int start_plies = StartBoard().side == kBlack;
  const int last_move_number = game_state.full_move_number - (game_state.wtm == kWhite);
  if (HistoryIndex() <= start_plies) {
    Print("illegal move.\n");
    return CommandResult::kDone;
  }
  last_search.ponder_move = kNoMove;
  turn.ponder_result = PonderResult::kNotPondered;
  EmptyVariation(last_search.previous_variation);
  ReopenGame();
  game_state.wtm = Opponent(game_state.wtm);
  ResetGameTo(last_move_number);

  const MoveWord move = ParseMoveText(GameBoard(), move_word, Report::kErrors);
  if (move) {
    if (CommandFileDepth() > 0) Print("%s\n", MoveToText(GameBoard(), move).c_str());
    PlayGameMove(move);
  } else if (CommandFileDepth() == 0) {
    Print("illegal move.\n");  // the game stays taken back
  }
  EmptyVariation(last_search.previous_variation);
  last_search.hint_text = "none";
  return CommandResult::kDone;
}

// The engine's side is the side that its search plays for, so it changes only between searches. A
// ponder search plays for the side not to move already. Any other search ends, without a move, and
// the line is carried out after it; where nothing would carry it out, in a test suite or an
// annotation, the input handler refuses it instead.
CommandResult PlayOtherCommand() {
  if (SearchActive() && !AskedFor(SearchKind::kPonder)) return CommandResult::kRestart;
  game_state.force_flag = false;
  EngineTakesSide(Opponent(game_state.wtm));
  return CommandResult::kDone;
}

CommandResult NewCommand() {
  turn.new_game_pending = true;
  if (SearchActive()) return CommandResult::kRestart;
  // With a thread limit the helpers end with the game, whether or not the last search had woken
  // them; the next search starts them afresh.
  if (search_settings.thread_limit) {
    EmitMessage(kShowGeneral, "parallel threads terminated.\n");
    StopHelperThreads();
  }
  BeginNewGame();
  return CommandResult::kRestart;
}

CommandResult EditCommand() {
  if (BoardEditor()) AfterSetUp();
  return CommandResult::kDone;
}

CommandResult SetBoardCommand(const Words& words) {
  if (words.size() < 3) return PrintUsage("setboard <fen>");
  return SetUp(words.From(1));
}

CommandResult FenLineCommand(const Words& words) { return SetUp(words); }

CommandResult WildCommand(const Words& words) {
  if (words.size() < 2) return PrintUsage("wild <value>");
  if (ReadInteger(words[1]) == 7) {
    // A set-up, as "setboard" makes it, and refused as that is while a search runs.
    if (SearchActive()) return CommandResult::kBusy;
    SetUp(Words{{"4k/5ppp/////PPP/3K/", "w"}});
  } else {
    Print("sorry, only wild7 implemented at present\n");
  }
  return CommandResult::kDone;
}

CommandResult FlipCommand() {
  FlipBoard();
  return CommandResult::kDone;
}

CommandResult FlopCommand() {
  FlopBoard();
  return CommandResult::kDone;
}

void FlipBoard() { Transform(MirrorRank, true); }
void FlopBoard() { Transform(MirrorFile, false); }

CommandResult UndoCommand() {
  if (!game_files.game_stream) return CommandResult::kDone;
  if (game_state.wtm == kWhite && game_state.full_move_number == game_files.first_move_number)
    return CommandResult::kDone;
  if (game_state.wtm == kWhite) --game_state.full_move_number;
  game_state.wtm = Opponent(game_state.wtm);
  ReopenGame();
  return ResetGameTo(game_state.full_move_number);
}

CommandResult RemoveCommand() {
  if (!game_files.game_stream || game_state.full_move_number == game_files.first_move_number)
    return CommandResult::kDone;
  ReopenGame();
  return ResetGameTo(game_state.full_move_number - 1);
}

CommandResult ResetCommand(const Words& words) {
  if (!game_files.game_stream) return CommandResult::kDone;
  if (SearchActive()) return CommandResult::kBusy;
  if (words.size() < 2) return PrintUsage("reset <movenumber>");
  const std::optional<std::int64_t> number = NumberArgument(words[1]);
  if (!number) return CommandResult::kDone;
  return ResetGameTo(*number);
}

CommandResult ResetGameTo(std::int64_t move_number) {
  if (!game_files.game_stream) return CommandResult::kDone;
  if (const std::optional<int> number = MoveNumber(move_number, 0)) {
    if (*number > 0 && PliesTo(*number) < HistoryIndex()) ReopenGame();
    ReplayGameTo(*number);
  }
  return CommandResult::kDone;
}

CommandResult MoveNumberCommand(const Words& words) {
  // During a search only the whole form is taken, and anything else passes without a word.
  if (SearchActive() && words.size() != 2) return CommandResult::kDone;
  if (words.size() < 2) return PrintUsage("mn <number>");
  const std::optional<std::int64_t> given = NumberArgument(words[1]);
  if (!given) return CommandResult::kDone;
  if (const std::optional<int> number = MoveNumber(*given, 1)) {
    RenumberMoves(*number);
    EmitMessage(kShowGeneral, "move number set to %d\n", *number);
  }
  return CommandResult::kDone;
}

CommandResult SearchMoveCommand(const Words& words) {
  if (words.size() < 2) return PrintUsage("search <move>");
  const Board board = GameBoard();
  MoveWord move = ParseMoveText(board, words[1], Report::kSilent);
  if (!move) move = ParseMoveText(AfterPass(board), words[1], Report::kSilent);
  search_settings.search_only_move = move;
  if (!move) Print("illegal move.\n");
  return CommandResult::kDone;
}

CommandResult PonderCommand(const Words& words) {
  if (words.size() < 2) return PrintUsage("ponder off|on|<move>");
  if (words[1] == "on" || words[1] == "off") {
    search_settings.ponder_enabled = words[1] == "on";
    EmitMessage(kShowGeneral,
                search_settings.ponder_enabled ? "pondering enabled.\n" : "pondering disabled.\n");
  } else {
    last_search.ponder_move = ParseMoveText(GameBoard(), words[1], Report::kErrors);
    EmptyVariation(last_search.previous_variation);
  }
  return CommandResult::kDone;
}

CommandResult HardCommand() {
  search_settings.ponder_enabled = true;
  EmitMessage(kShowGeneral, "pondering enabled.\n");
  return CommandResult::kDone;
}

// An interface sends it whenever its user turns pondering off. A ponder search gives way to it;
// the engine's own search goes on, and only the next ponder search is not begun.
CommandResult EasyCommand() {
  if (ThinkingOnOpponentsTime()) return CommandResult::kBusy;
  search_settings.ponder_enabled = false;
  EmitMessage(kShowGeneral, "pondering disabled.\n");
  return CommandResult::kDone;
}

CommandResult DrawCommand(const Words& words) {
  const std::string& choice = words[1];
  if (words.size() < 2) {
    game_flow.draw_offer_received = true;
    if (game_flow.draw_offered) {
      EmitMessage(kShowAlways, "1/2-1/2 {Draw agreed}\n");
      pgn_tags.result_text = "1/2-1/2";
    }
  } else if (choice == "accept" || choice == "decline") {
    per_game.accept_draws = choice == "accept";
    EmitMessage(kShowGeneral,
                per_game.accept_draws ? "accept draw offers\n" : "decline draw offers\n");
  } else if (choice == "offer" || choice == "nooffer") {
    interface_settings.offer_draws = choice == "offer";
    EmitMessage(kShowGeneral,
                interface_settings.offer_draws ? "offer draws\n" : "do not offer draws\n");
  } else {
    EmitMessage(kShowGeneral, "usage: draw accept|decline|offer|nooffer\n");
  }
  return CommandResult::kDone;
}

CommandResult ResignCommand(const Words& words) {
  constexpr int kWonGame = 300;
  if (words.size() < 2) {
    const bool engine_white = game_state.root_side_to_move == kWhite;
    EmitMessage(kShowAlways, engine_white ? "result 1-0\n" : "result 0-1\n");
    pgn_tags.result_text = engine_white ? "1-0" : "0-1";
    StoreLearningWith(kWonGame);
    EndTheGame();
    return CommandResult::kDone;
  }
  const std::optional<std::int64_t> threshold_given = NumberArgument(words[1]);
  if (!threshold_given) return CommandResult::kDone;
  const std::optional<std::int64_t> moves_given =
      words.size() > 2 ? NumberArgument(words[2]) : per_game.resign_moves;
  if (!moves_given) return CommandResult::kDone;
  const std::int64_t threshold = *threshold_given, moves = *moves_given;
  constexpr int kLargestThreshold = 300;  // pawns: beyond it the score is a mate
  if (threshold < 0 || threshold > kLargestThreshold || moves < 1 || moves > kMaxMoveNumber) {
    Print("ERROR.  resign <pawns 0-%d> [<moves 1-%d>]\n", kLargestThreshold, kMaxMoveNumber);
    return CommandResult::kDone;
  }
  per_game.resign_threshold = int(threshold);
  per_game.resign_moves = int(moves);
  if (per_game.resign_threshold == 0) {
    EmitMessage(kShowGeneral, "disabled resignations.\n");
  } else {
    EmitMessage(kShowGeneral, "resign after %d consecutive moves with score < %d.\n",
                per_game.resign_moves, -per_game.resign_threshold);
  }
  return CommandResult::kDone;
}

CommandResult ResultCommand(const Words& words) {
  constexpr int kWon = 300, kLost = -300, kDrawn = 1;
  if (words.size() < 2) return CommandResult::kDone;
  const std::string& result = words[1];
  if (result == "1-0" || result == "0-1") {
    pgn_tags.result_text = result;
    const Side winner = result == "1-0" ? kWhite : kBlack;
    last_search.game_learn_value = game_state.root_side_to_move == winner ? kWon : kLost;
  } else if (result == "1/2-1/2") {
    pgn_tags.result_text = result;
    last_search.game_learn_value = kDrawn;
  }
  StoreBookLearning();
  EndTheGame();
  return CommandResult::kDone;
}

// An interface names the variant of a new game before any move of it; a position other than the
// usual one comes with "setboard". Nothing is searched: the engine waits as after "new".
CommandResult VariantCommand(std::string_view line) {
  Print("command=[%.*s]\n", int(line.size()), line.data());
  return CommandResult::kDone;
}

CommandResult EndCommand() {
  EndProgram();
  return CommandResult::kDone;
}

// The engine's own search ends with the best move it has found; a ponder search or an analysis
// goes on, and between searches there is nothing to hurry.
CommandResult MoveNowCommand() {
  if (ThinkingOnOwnTime()) search_state.time_abort = search_abort = true;
  return CommandResult::kDone;
}

CommandResult AnalyzeCommand(SmpBlock& block) {
  AnalysisLoop(block);
  return CommandResult::kDone;
}
