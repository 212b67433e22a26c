// The referee link: the engine plays the referee's games, a move at a time, on its own board and on
// the toolkit's at once.
#include <unistd.h>

#include <cstdio>

#include "board/fen.h"
#include "board/game.h"
#include "board/last_search.h"
#include "board/move_text.h"
#include "common/game_state.h"
#include "common/history.h"
#include "common/output.h"
#include "common/override.h"
#include "common/settings.h"
#include "records/epd/kit/current.h"
#include "records/epd/kit/pipe.h"
#include "records/epd/words.h"
#include "search/hash_tables.h"
#include "search/iteration.h"
#include "search/settings.h"

namespace {

// The files of the link are named by the process, its number taken as 16 bits.
short LinkNumber() { return short(getpid()); }
std::string HistoryFileName() { return Format("h%05hd.pml", LinkNumber()); }
std::string GamesFileName() { return Format("c%05hd.pgn", LinkNumber()); }

bool Fault(const char* message) {
  Print("EPDCommHandler: %s\n", message);
  return false;
}

// The game of the link starts afresh, from the standard position whatever the engine had set up.
void ResetLink() {
  EPDClearHistory();
  EPDSetStartPosition();
  search_settings.ponder_enabled = false;
  game_files.game_stream.reset();
  std::remove(HistoryFileName().c_str());
  game_files.game_stream = OpenFile(HistoryFileName(), "w+");
  StartGameFrom(StandardBoard());
  game_state.start_position_text.clear();
  ClearHashTables();
  epd_glue.glue_game = EPDGame{};
  epd_glue.link_reset_seen = true;
}

void EndLinkGame() {
  if (game_files.game_stream) std::remove(HistoryFileName().c_str());
  game_files.game_stream.reset();
  epd_glue.glue_game.reset();
}

// Plays a legal move on both boards, and records it in the link's game.
void PlayLinkMove(const EPDMove& move) {
  const Board before = *EPDCurrentBoard();
  PlayGameMove(move.move);
  EPDGameAppendMove(*epd_glue.glue_game, before, EPDMoveToSAN(move));
  EPDExecute(move);
}

// The move of the record's "sm" operation; nothing changes unless both boards take it.
bool PlaySuppliedMove(const EPDRecord& record) {
  const std::optional<std::string> text = EPDFirstOperand(record, "sm");
  if (!text) return Fault("no supplied move");
  const MoveWord move = ParseMoveText(GameBoard(), *text, Report::kErrors);
  EPDGenerateMoves();
  const std::optional<EPDMove> kit_move = EPDSANToMove(*text);
  if (!move || !kit_move || kit_move->move != move) return Fault("supplied move is not legal");
  PlayLinkMove(*kit_move);
  return true;
}

std::optional<EPDRecord> Respond(const EPDRecord& record, bool& success) {
  if (EPDFindOperation(record, "sm") && !(success = PlaySuppliedMove(record))) return std::nullopt;
  if (EPDGenerateMoves().empty()) return EPDRefereeRequest("reply");

  last_search.ponder_move = kNoMove;
  EmptyVariation(last_search.previous_variation);
  SearchResult result;
  {
    // The referee is the only one to talk to while the link runs.
    const Override quiet_console(display_settings.batch_mode, true);
    result = IterativeSearch({.side = game_state.wtm, .kind = SearchKind::kOwnMove});
  }
  last_search.previous_variation = result.line;
  last_search.previous_score = result.score;
  const std::optional<EPDMove> move = EPDFindMove(result.move);
  if (!move) {
    success = Fault("the search found no move");
    return std::nullopt;
  }
  EPDRecord reply = EPDRefereeRequest("reply");
  EPDSetTextOperation(reply, "sm", EPDMoveToSAN(*move));
  PlayLinkMove(*move);
  return reply;
}

bool Conclude() {
  const File games = OpenFile(GamesFileName(), "a");
  const bool written = games &&
                       std::fputs(EPDGamePGNText(*epd_glue.glue_game).c_str(), games.get()) >= 0 &&
                       std::fflush(games.get()) == 0;
  if (!written) Print("Can't write %s\n", GamesFileName().c_str());
  EndLinkGame();
  return written;
}

std::optional<EPDRecord> EPDCommHandler(const EPDRecord& record, RefereeCommand command,
                                        bool& success) {
  using enum RefereeCommand;
  if (!epd_glue.glue_game && command != kReset && command != kDisconnect && command != kFault) {
    success = Fault("no game has been reset");
    return std::nullopt;
  }
  switch (command) {
    case kReset:
      ResetLink();
      break;
    case kExecute:
      success = PlaySuppliedMove(record);
      break;
    case kRespond:
      return Respond(record, success);
    case kInform:
      EPDTagsFromOperations(*epd_glue.glue_game, record);
      break;
    case kConclude:
      success = Conclude();
      break;
    case kDisconnect:
      EndLinkGame();
      break;
    case kFault:
      success = Fault("refcom fault");
      break;
  }
  return std::nullopt;
}

}  // namespace

bool EGCmdComm(GlueWords words) {
  File saved_stream = std::move(game_files.game_stream);
  std::optional<EPDGame> saved_game = std::move(epd_glue.glue_game);
  epd_glue.glue_game.reset();
  epd_glue.link_reset_seen = false;

  Print("Duplex slave mode begin\n");
  std::fflush(stdout);
  const bool done = EPDPipeSession(EPDCommHandler, words[1]);
  Print("Duplex slave mode end\n");

  EndLinkGame();
  game_files.game_stream = std::move(saved_stream);
  epd_glue.glue_game = std::move(saved_game);
  // The engine's game goes on from where the link left it, as a game set up there.
  if (epd_glue.link_reset_seen) StartGameFrom(GameBoard());
  return done;
}
