#include "interface/commands/game.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/editor.h"
#include "board/fen.h"
#include "board/game.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "book/learn.h"
#include "common/game_state.h"
#include "common/history.h"
#include "common/input.h"
#include "common/output.h"
#include "common/text.h"
#include "common/threads.h"
#include "interface/analysis.h"
#include "interface/commands/arguments.h"
#include "interface/commands/clock.h"
#include "interface/commands/table.h"
#include "interface/game_flow.h"
#include "interface/new_game.h"
#include "search/state.h"
#include "search/time_control.h"

namespace {

constexpr std::string_view kEngineName = "Veskar";
constexpr int kLongestMoveWord = 15;

// A move number from the command's second word, or nothing, with a message, if it makes no sense.
std::optional<int> MoveNumberArgument(int least) {
  const std::int64_t number = ParseInteger(arg_words[1]);
  if (number < least || number > kMaxMoveNumber) {
    Print("ERROR.  move number must be from %d to %d.\n", least, kMaxMoveNumber);
    return std::nullopt;
  }
  return int(number);
}

// The side to move passes, unless that would leave its king to be taken.
CommandResult GiveMoveTo(Side side) {
  ponder_move = kNoMove;
  EmptyVariation(previous_variation);
  if (wtm != side) {
    if (InCheck(GameBoard().position, wtm)) {
      Print("ERROR.  %s is in check and cannot pass.\n", SideName(wtm));
      return CommandResult::kDone;
    }
    RecordPassInHistory();
  }
  force_flag = false;
  EngineTakesSide(Opponent(side));
  return CommandResult::kDone;
}

// A game that goes on without its last moves has no result yet, whatever ended it before.
void ReopenGame() { result_text = "*"; }

// What every set-up leaves behind: a game of its own, begun at move 1.
void AfterSetUp() {
  ForgetPreviousSearch();
  game_ended = false;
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

void StoreLearningWith(int value) {
  game_learn_value = value;
  StoreBookLearning();
}

// Gives the present move another number; the moves before it are numbered to match.
void RenumberMoves(int number) {
  game_files.first_move_number += number - full_move_number;
  full_move_number = number;
}

// The number of plies from the game's start to move n with the same side to move.
int PliesTo(int number) { return 2 * (number - game_files.first_move_number) + 1 - wtm; }

// "reset" with the move number: the game is replayed from its start to the same side at move n.
void ReplayGameTo(int number) {
  ForgetPreviousSearch();
  game_ended = false;
  if (number == 0) return RenumberMoves(1);
  // Past the last move of this game the file holds nothing of it.
  const int plies = std::min(PliesTo(number), RecordedPlies());
  own_side = Opponent(wtm);
  ResetToStartPosition();
  moves_to_control = {control_moves, control_moves};
  for (int index = HistoryIndex(); index < plies; ++index) {
    const std::string record = ReadHistoryRecord(index);
    if (record == kPassRecord) {
      ReplayPass();
      continue;
    }
    const Side mover = wtm;
    const MoveWord move = ParseMoveText(GameBoard(), record, Report::kErrors);
    if (!move) {
      EmitMessage(kShowAlways, "ERROR!  move %s is illegal\n", record.c_str());
      break;
    }
    ReplayGameMove(move);
    ChargeMoveTime(0, mover);
  }
  ForgetBookMovesFrom(HistoryIndex());
  moves_since_book = 0;
  Print("NOTICE: %d moves to next time control\n", moves_to_control[own_side]);
}

CommandResult RunReset(SmpBlock& block, int number) {
  return RunCommandLine(block, Format("reset %d", number));
}

}  // namespace

void EngineTakesSide(Side side) {
  if (side == own_side) return;
  own_side = side;
  if (xboard_mode) PlaceReportedClocks();
}

CommandResult WhiteCommand(SmpBlock&) { return GiveMoveTo(kWhite); }
CommandResult BlackCommand(SmpBlock&) { return GiveMoveTo(kBlack); }

CommandResult GoCommand(SmpBlock&) {
  const std::string& name = wtm == kWhite ? pgn_white : pgn_black;
  if (!name.starts_with(kEngineName)) std::swap(pgn_white, pgn_black);
  force_flag = false;
  EngineTakesSide(wtm);
  return CommandResult::kThink;
}

CommandResult ForceCommand(SmpBlock& block) {
  if (xboard_mode) {
    force_flag = true;
    return CommandResult::kRestart;
  }
  if (arg_words.size() < 2) return PrintUsage("force <move>");
  if (arg_words[1].size() > kLongestMoveWord) {
    Print("illegal move.\n");
    return CommandResult::kDone;
  }
  const std::string move_word = arg_words[1];
  // The pass that lets Black begin a game is part of its start, not a move to replace.
  const int start_plies = StartBoard().side == kBlack;
  const int last_move_number = full_move_number - (wtm == kWhite);
  if (HistoryIndex() <= start_plies) {
    Print("illegal move.\n");
    return CommandResult::kDone;
  }
  ponder_move = kNoMove;
  ponder_result = PonderResult::kNotPondered;
  EmptyVariation(previous_variation);
  ReopenGame();
  wtm = Opponent(wtm);
  RunReset(block, last_move_number);

  const MoveWord move = ParseMoveText(GameBoard(), move_word, Report::kErrors);
  if (move) {
    if (CommandFileDepth() > 0) Print("%s\n", MoveToText(GameBoard(), move).c_str());
    PlayGameMove(move);
  } else if (CommandFileDepth() == 0) {
    Print("illegal move.\n");  // the game stays taken back
  }
  EmptyVariation(previous_variation);
  hint_text = "none";
  return CommandResult::kDone;
}

CommandResult PlayOtherCommand(SmpBlock&) {
  force_flag = false;
  EngineTakesSide(Opponent(wtm));
  return CommandResult::kDone;
}

CommandResult NewCommand(SmpBlock&) {
  new_game_pending = true;
  if (SearchInProgress()) return CommandResult::kRestart;
  // With a thread limit the helpers end with the game, whether or not the last search had woken
  // them; the next search starts them afresh.
  if (thread_limit) {
    EmitMessage(kShowGeneral, "parallel threads terminated.\n");
    StopHelperThreads();
  }
  BeginNewGame();
  return CommandResult::kRestart;
}

CommandResult EditCommand(SmpBlock&) {
  if (BoardEditor()) AfterSetUp();
  return CommandResult::kDone;
}

CommandResult SetBoardCommand(SmpBlock&) {
  arg_words = SplitArguments(command_line, " \t;=");
  if (arg_words.size() < 3) return PrintUsage("setboard <fen>");
  return SetUp(arg_words.From(1));
}

CommandResult FenLineCommand(SmpBlock&) {
  arg_words = SplitArguments(command_line, " \t;=");
  return SetUp(arg_words);
}

CommandResult WildCommand(SmpBlock& block) {
  if (arg_words.size() < 2) return PrintUsage("wild <value>");
  if (ParseInteger(arg_words[1]) == 7) {
    RunCommandLine(block, "setboard 4k/5ppp/////PPP/3K/ w");
  } else {
    Print("sorry, only wild7 implemented at present\n");
  }
  return CommandResult::kDone;
}

CommandResult FlipCommand(SmpBlock&) {
  Transform(MirrorRank, true);
  return CommandResult::kDone;
}

CommandResult FlopCommand(SmpBlock&) {
  Transform(MirrorFile, false);
  return CommandResult::kDone;
}

CommandResult UndoCommand(SmpBlock& block) {
  if (!game_files.game_stream) return CommandResult::kDone;
  if (wtm == kWhite && full_move_number == game_files.first_move_number)
    return CommandResult::kDone;
  if (wtm == kWhite) --full_move_number;
  wtm = Opponent(wtm);
  ReopenGame();
  return RunReset(block, full_move_number);
}

CommandResult RemoveCommand(SmpBlock& block) {
  if (!game_files.game_stream || full_move_number == game_files.first_move_number)
    return CommandResult::kDone;
  ReopenGame();
  return RunReset(block, full_move_number - 1);
}

CommandResult ResetCommand(SmpBlock&) {
  if (!game_files.game_stream) return CommandResult::kDone;
  if (SearchInProgress()) return CommandResult::kBusy;
  if (arg_words.size() < 2) return PrintUsage("reset <movenumber>");
  if (const std::optional<int> number = MoveNumberArgument(0)) {
    if (*number > 0 && PliesTo(*number) < HistoryIndex()) ReopenGame();
    ReplayGameTo(*number);
  }
  return CommandResult::kDone;
}

CommandResult MoveNumberCommand(SmpBlock&) {
  if (arg_words.size() < 2) return PrintUsage("mn <number>");
  if (const std::optional<int> number = MoveNumberArgument(1)) {
    RenumberMoves(*number);
    EmitMessage(kShowGeneral, "move number set to %d\n", *number);
  }
  return CommandResult::kDone;
}

CommandResult SearchMoveCommand(SmpBlock&) {
  if (arg_words.size() < 2) return PrintUsage("search <move>");
  const Board board = GameBoard();
  MoveWord move = ParseMoveText(board, arg_words[1], Report::kSilent);
  if (!move) move = ParseMoveText(AfterPass(board), arg_words[1], Report::kSilent);
  search_only_move = move;
  if (!move) Print("illegal move.\n");
  return CommandResult::kDone;
}

CommandResult PonderCommand(SmpBlock&) {
  if (arg_words.size() < 2) return PrintUsage("ponder off|on|<move>");
  if (arg_words[1] == "on" || arg_words[1] == "off") {
    ponder_enabled = arg_words[1] == "on";
    EmitMessage(kShowGeneral, ponder_enabled ? "pondering enabled.\n" : "pondering disabled.\n");
  } else {
    ponder_move = ParseMoveText(GameBoard(), arg_words[1], Report::kErrors);
    EmptyVariation(previous_variation);
  }
  return CommandResult::kDone;
}

CommandResult HardCommand(SmpBlock&) {
  ponder_enabled = true;
  EmitMessage(kShowGeneral, "pondering enabled.\n");
  return CommandResult::kDone;
}

// An interface sends it whenever its user turns pondering off. A ponder search gives way to it;
// the engine's own search goes on, and only the next ponder search is not begun.
CommandResult EasyCommand(SmpBlock&) {
  if (ponder_search_active) return CommandResult::kBusy;
  ponder_enabled = false;
  EmitMessage(kShowGeneral, "pondering disabled.\n");
  return CommandResult::kDone;
}

CommandResult DrawCommand(SmpBlock&) {
  const std::string& choice = arg_words[1];
  if (arg_words.size() < 2) {
    draw_offer_received = true;
    if (draw_offered) {
      EmitMessage(kShowAlways, "1/2-1/2 {Draw agreed}\n");
      result_text = "1/2-1/2";
    }
  } else if (choice == "accept" || choice == "decline") {
    accept_draws = choice == "accept";
    EmitMessage(kShowGeneral, accept_draws ? "accept draw offers\n" : "decline draw offers\n");
  } else if (choice == "offer" || choice == "nooffer") {
    offer_draws = choice == "offer";
    EmitMessage(kShowGeneral, offer_draws ? "offer draws\n" : "do not offer draws\n");
  } else {
    EmitMessage(kShowGeneral, "usage: draw accept|decline|offer|nooffer\n");
  }
  return CommandResult::kDone;
}

CommandResult ResignCommand(SmpBlock&) {
  constexpr int kWonGame = 300;
  if (arg_words.size() < 2) {
    const bool engine_white = root_side_to_move == kWhite;
    EmitMessage(kShowAlways, engine_white ? "result 1-0\n" : "result 0-1\n");
    result_text = engine_white ? "1-0" : "0-1";
    StoreLearningWith(kWonGame);
    return CommandResult::kDone;
  }
  const std::int64_t threshold = ParseInteger(arg_words[1]);
  const std::int64_t moves = arg_words.size() > 2 ? ParseInteger(arg_words[2]) : resign_moves;
  constexpr int kLargestThreshold = 300;  // pawns: beyond it the score is a mate
  if (threshold < 0 || threshold > kLargestThreshold || moves < 1 || moves > kMaxMoveNumber) {
    Print("ERROR.  resign <pawns 0-%d> [<moves 1-%d>]\n", kLargestThreshold, kMaxMoveNumber);
    return CommandResult::kDone;
  }
  resign_threshold = int(threshold);
  resign_moves = int(moves);
  if (resign_threshold == 0) {
    EmitMessage(kShowGeneral, "disabled resignations.\n");
  } else {
    EmitMessage(kShowGeneral, "resign after %d consecutive moves with score < %d.\n", resign_moves,
                -resign_threshold);
  }
  return CommandResult::kDone;
}

// The game is over: a search for a move of it ends without one, and nothing is pondered.
CommandResult ResultCommand(SmpBlock&) {
  constexpr int kWon = 300, kLost = -300, kDrawn = 1;
  const Words words = SplitArguments(command_line, " \t;=");
  if (words.size() < 2) return CommandResult::kDone;
  const std::string& result = words[1];
  if (result == "1-0" || result == "0-1") {
    result_text = result;
    const Side winner = result == "1-0" ? kWhite : kBlack;
    game_learn_value = root_side_to_move == winner ? kWon : kLost;
  } else if (result == "1/2-1/2") {
    result_text = result;
    game_learn_value = kDrawn;
  }
  StoreBookLearning();
  game_ended = true;
  if (own_search_active) {
    move_withdrawn = true;
    search_abort = true;
  } else if (ponder_search_active && !analysis_active) {
    search_abort = true;
  }
  return CommandResult::kDone;
}

CommandResult VariantCommand(SmpBlock&) {
  Print("command=[%s]\n", command_line.c_str());
  return CommandResult::kThink;
}

CommandResult EndCommand(SmpBlock&) {
  search_abort = true;
  quit_requested = true;
  if (moves_since_book) StoreLearningWith(LearnValueOfScore(last_search_score));
  if (SearchIsRunning()) return CommandResult::kDone;
  StopThreadsAndExit(0);
}

CommandResult MoveNowCommand(SmpBlock&) { return CommandResult::kDone; }

CommandResult AnalyzeCommand(SmpBlock& block) {
  AnalysisLoop(block);
  return CommandResult::kDone;
}
