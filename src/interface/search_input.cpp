// What a line typed during a search does: it is carried out at once and the search goes on, or it
// ends the search and waits in pending_line for the loop that started it, or it makes a ponder
// search the engine's own.
#include <cinttypes>

#include "board/game.h"
#include "board/last_search.h"
#include "board/move_text.h"
#include "common/game_state.h"
#include "common/input.h"
#include "common/output.h"
#include "common/settings.h"
#include "common/text.h"
#include "interface/commands/game.h"
#include "interface/commands/table.h"
#include "interface/ending.h"
#include "interface/game_flow.h"
#include "search/host.h"
#include "search/report.h"
#include "search/request.h"
#include "search/root_moves.h"
#include "search/split.h"
#include "search/state.h"

namespace {

enum class Outcome { kGoOn, kEndSearch };

void ShowStatus(int ply) {
  const Centiseconds elapsed = SearchElapsed();
  const std::uint64_t nodes = NodesSoFar();
  if (display_settings.xboard_mode) {
    Print("stat01: %d %" PRIu64 " %d %d %d\n", int(elapsed), nodes, search_state.deepening_depth,
          UnsearchedRootMoves(), int(root_moves.root_entries.size()));
    return;
  }
  Print("time:%s nodes:%" PRIu64 "\n", FormatElapsed(elapsed).c_str(), nodes);
  ShowSplitTree(ply);
}

void EchoLine(const std::string& line) {
  const Side typist = Opponent(game_state.own_side);
  const int number =
      game_state.full_move_number + (ThinkingOnOwnTime() && game_state.own_side == kBlack);
  EmitMessage(kShowGeneral, "%s(%d): %s\n", SideTitle(typist), number, line.c_str());
}

// The opponent has moved while the engine pondered.
Outcome OpponentMoved(MoveWord move) {
  if (move != last_search.ponder_move) return Outcome::kEndSearch;
  ++last_search.predicted_count;
  turn.pending_input_state = PendingInput::kPredictedMove;
  TakePonderSearchAsOwn();
  // The opponent's clock stops and the engine's starts now; the search keeps its own start, so
  // that the time already pondered counts against the plan and the move may come at once.
  game_flow.opponent_end_time = search_state.move_clock_start = ClockCentiseconds();
  EmitMessage(kShowGeneral, "predicted move made.\n");
  return Outcome::kGoOn;
}

Outcome NoCommandWhilePondering(const std::string& line) {
  const std::string word = SplitArguments(line, " \t;")[0];
  if (const MoveWord move = ParseMoveText(GameBoard(), word, Report::kSilent)) {
    return OpponentMoved(move);
  }
  EmitMessage(kShowAlways, "Illegal move: %s\n", word.c_str());
  return Outcome::kGoOn;
}

Outcome RunCommand(const std::string& line) {
  const CommandResult result = RunCommandLine(root_block, line);
  if (result == CommandResult::kDone) return Outcome::kGoOn;
  if (result == CommandResult::kRestart || activity.analysis_active) return Outcome::kEndSearch;
  if (result == CommandResult::kBusy) {
    if (!ThinkingOnOwnTime()) return Outcome::kEndSearch;
    // An interface is told in its protocol's form, which it shows its user.
    if (display_settings.xboard_mode) {
      EmitMessage(kShowAlways, "Error (command not legal now): %s\n", line.c_str());
    } else {
      EmitMessage(kShowGeneral, "command not legal now.\n");
    }
  } else if (result == CommandResult::kNotCommand) {
    if (ThinkingOnOpponentsTime()) return NoCommandWhilePondering(line);
    const std::string first = SplitArguments(line, CommandSeparators(line))[0];
    EmitMessage(kShowAlways, "unrecognized/illegal command: %s\n", first.c_str());
  }
  return Outcome::kGoOn;
}

Outcome HandleLine(const std::string& line, int ply) {
  const Words words = SplitArguments(line, " \t;");
  if (words.empty()) {
    EmitMessage(kShowGeneral, "ok.\n");
    return Outcome::kGoOn;
  }
  if (CommandDuringSearch(line) == DuringSearch::kStatus) {
    ShowStatus(ply);
    return Outcome::kGoOn;
  }
  EchoLine(line);
  return RunCommand(line);
}

// The end of input ends the program, once the search has returned.
void InputHasEnded() { EndProgram(); }

}  // namespace

void HandleSearchInput(int ply) {
  if (AskedFor(SearchKind::kGuess)) {
    search_abort = true;
    return;
  }
  for (;;) {
    std::string line;
    switch (TakeInputLine(line, FileLinesNow())) {
      case InputResult::kNothingYet:
        return;
      case InputResult::kEndOfFile:
        continue;
      case InputResult::kEndOfInput:
        return InputHasEnded();
      case InputResult::kLine:
        break;
    }
    ClearStatusLine();  // what the line brings is shorter than the status line
    if (HandleLine(line, ply) == Outcome::kEndSearch) {
      // A line that ends the search after the predicted move came leaves the move to the game.
      const bool predicted = turn.pending_input_state == PendingInput::kPredictedMove ||
                             turn.pending_input_state == PendingInput::kLineAfterPredictedMove;
      game_flow.pending_line = line;
      turn.pending_input_state =
          predicted ? PendingInput::kLineAfterPredictedMove : PendingInput::kLine;
      search_abort = true;
      return;
    }
  }
}
