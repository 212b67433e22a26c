#include "records/annotate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/game.h"
#include "board/last_search.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "common/file.h"
#include "common/game_state.h"
#include "common/history.h"
#include "common/limits.h"
#include "common/output.h"
#include "common/override.h"
#include "common/settings.h"
#include "common/text.h"
#include "records/pgn.h"
#include "records/tags.h"
#include "records/writers.h"
#include "search/hash_tables.h"
#include "search/iteration.h"
#include "search/root_moves.h"
#include "search/settings.h"

namespace {

constexpr int kMostAlternatives = 100;
constexpr int kLastMoveNumber = 999;
constexpr int kNoValue = -999999;

enum class Annotated { kWhite, kBlack, kBoth };

struct Run {
  const AnnotationFormat* format = &FormatOf(AnnotationForm::kPlain);
  std::string colour;  // empty when a player is named
  std::string player;
  int first_move = 1;
  int last_move = kLastMoveNumber;
  bool until_first_annotation = false;  // stop each game at its first mistake
  int margin = 0;                       // centipawns
  Centiseconds time_limit = 0;
  int best_moves = 1;  // negative: search that many whatever their values
  int saved_depth = 0;
  int last_best_depth = 0;  // of the last search of all moves
  std::FILE* out = nullptr;
};

// One game as it is being written.
struct GameText {
  Annotated annotated = Annotated::kBoth;
  bool line_broken = false;  // a White move was followed by lines, so Black's starts a new one
};

struct Alternative {
  int value = kNoValue;
  Variation line;
};

// A decimal number of the argument in hundredths (pawns to centipawns, seconds to centiseconds),
// kept inside what the search can use.
std::optional<int> HundredthsArgument(const std::string& text, int limit) {
  if (!DecimalArgument(text)) return std::nullopt;
  return int(std::clamp<std::int64_t>(*ReadHundredths(text), -limit, limit));
}

// The move numbers "N" (to the last move) or "N-M", either part of which may be left out; a "b"
// among them stops each game at its first annotation.
bool ReadMoveRange(std::string moves, Run& run) {
  run.until_first_annotation = ContainsText(moves, "b");
  if (const std::size_t b = moves.find('b'); b != std::string::npos) moves.erase(b, 1);
  const std::size_t dash = moves.find('-');
  const std::string first = moves.substr(0, dash);
  const std::string last = dash == std::string::npos ? "" : moves.substr(dash + 1);
  const auto read = [](const std::string& part, int& number) {
    if (part.empty()) return true;
    if (!std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    constexpr std::int64_t kLargest = std::numeric_limits<int>::max();
    number = int(std::min(ReadInteger(part).value_or(kLargest), kLargest));
    return true;
  };
  if (read(first, run.first_move) && read(last, run.last_move) &&
      (!first.empty() || !last.empty() || run.until_first_annotation)) {
    return true;
  }
  EmitMessage(kShowAlways, "ERROR.  the moves must be a move number or a range, such as 1-40.\n");
  return false;
}

std::optional<Run> ReadArguments(const Words& words) {
  Run run;
  run.format = &FormatOfCommand(words[0]);
  if (words[2].size() <= 2) {
    run.colour = words[2];
    if (run.colour != "w" && run.colour != "b" && run.colour != "wb" && run.colour != "bw") {
      EmitMessage(kShowAlways, "invalid color specification, retry\n");
      return std::nullopt;
    }
  } else {
    run.player = words[2];
  }
  if (!ReadMoveRange(words[3], run)) return std::nullopt;
  const std::optional<int> margin = HundredthsArgument(words[4], kMate);
  if (!margin) return std::nullopt;
  run.margin = *margin;
  const std::optional<int> time = HundredthsArgument(words[5], std::numeric_limits<int>::max() / 3);
  if (!time) return std::nullopt;
  // No fixed time would leave the search to the game's clock; the least time there is stands in.
  run.time_limit = std::max(*time, 1);
  if (words.size() > 6) {
    const std::optional<std::int64_t> best_moves = NumberArgument(words[6]);
    if (!best_moves) return std::nullopt;
    run.best_moves =
        int(std::clamp<std::int64_t>(*best_moves, -kMostAlternatives, kMostAlternatives));
  }
  run.saved_depth = search_limits.fixed_search_depth;
  return run;
}

std::string Escaped(const Run& run, const std::string& text) {
  return EscapedFor(run.format->form, text);
}

// Whose moves are annotated, the margin and the time, as every game of the file tells them.
AnnotationNotes NotesOf(const Run& run) {
  std::string annotated;
  if (!run.player.empty()) {
    annotated = "annotating for player " + Escaped(run, run.player);
  } else if (run.colour == "wb" || run.colour == "bw") {
    annotated = "annotating both black and white moves.";
  } else {
    annotated = run.colour == "b" ? "annotating only black moves." : "annotating only white moves.";
  }
  return {annotated, "using a scoring margin of " + ScoreTextShort(run.margin, kWhite) + " pawns.",
          "search time limit is " + FormatElapsedShort(run.time_limit)};
}

// `result` is the game's own: by now the reader may have read the first tag of the next game.
void WriteGameEnd(const Run& run, const Board& final_board, const std::string& result) {
  std::fprintf(run.out, "\n       %s %s\n", Escaped(run, result).c_str(), run.format->line_end);
  if (run.format->game_footer)
    run.format->game_footer(*run.format, run.out, final_board, NotesOf(run));
}

// Which side's moves the game's annotation is for; nothing when the named player is not in it.
std::optional<Annotated> AnnotatedSide(const Run& run, const PgnTags& tags) {
  if (!run.player.empty()) {
    if (ContainsText(tags.pgn_white, run.player)) return Annotated::kWhite;
    if (ContainsText(tags.pgn_black, run.player)) return Annotated::kBlack;
    return std::nullopt;
  }
  if (run.colour.size() == 2) return Annotated::kBoth;
  return run.colour == "w" ? Annotated::kWhite : Annotated::kBlack;
}

bool IsAnnotated(const Run& run, const GameText& game, Side side) {
  const bool in_range =
      run.first_move <= game_state.full_move_number && game_state.full_move_number <= run.last_move;
  const bool side_chosen = game.annotated == Annotated::kBoth ||
                           (game.annotated == Annotated::kWhite) == (side == kWhite);
  return in_range && side_chosen;
}

// Searches the root position with the settings of this search alone.
SearchResult SearchFor(Side side, MoveWord only_move, int depth, Centiseconds time,
                       RootList root_list) {
  const Override only(search_settings.search_only_move, only_move);
  const Override depth_limit(search_limits.fixed_search_depth, depth);
  const Override time_limit(search_limits.fixed_search_time, time);
  ClearHashTables();
  // What the engine itself thinks of the moves: the book does not answer.
  return IterativeSearch({.side = side,
                          .purpose = SearchPurpose::kAnnotation,
                          .root_list = root_list,
                          .kind = SearchKind::kAnnotation,
                          .book_may_answer = false});
}

// The best moves, the best first, as far as the run asks for them; those past `printed` were no
// better than the played move. Finds the played move's value on the way if it is among them.
struct BestMoves {
  std::vector<Alternative> searched;
  int printed = 0;
};

BestMoves SearchBestMoves(Run& run, Side side, MoveWord played,
                          std::optional<Alternative>& played_result) {
  BestMoves best;
  std::vector<Alternative>& searched = best.searched;
  const int wanted = std::abs(run.best_moves);
  while (int(searched.size()) < wanted) {
    EmitMessage(kShowAlways, "\n              Searching all legal moves.");
    EmitMessage(kShowAlways, "----------------------------------\n");
    const bool first = searched.empty();
    const int depth = first ? run.saved_depth : searched[0].line.found_depth;
    const Centiseconds time = first ? run.time_limit : 3 * run.time_limit;
    const SearchResult result = SearchFor(side, kNoMove, depth, time, RootList::kReady);
    const int value = result.score;
    searched.push_back({value, result.line});
    if (first) run.last_best_depth = result.line.found_depth;

    const MoveWord move = result.move;
    if (move == played) played_result = searched.back();
    std::erase_if(root_moves.root_entries,
                  [move](const RootEntry& entry) { return entry.move == move; });
    const int played_value = played_result ? played_result->value : kNoValue;
    if (!root_moves.root_entries.empty() && run.margin >= 0 && run.best_moves > 0 &&
        value < played_value + run.margin)
      break;
    best.printed = int(searched.size());
    if (root_moves.root_entries.empty()) break;
  }
  return best;
}

Alternative SearchPlayedMove(const Run& run, Side side, MoveWord played,
                             const std::vector<Alternative>& searched) {
  EmitMessage(kShowAlways, "\n              Searching only the move played in game.");
  EmitMessage(kShowAlways, "--------------------\n");
  root_moves.root_entries = {RootEntry{.move = played}};
  const int depth = searched.empty() ? run.saved_depth : searched[0].line.found_depth;
  const Centiseconds time = depth == run.saved_depth ? run.time_limit : 3 * run.time_limit;
  const SearchResult result = SearchFor(side, played, depth, time, RootList::kReady);
  return {result.score, result.line};
}

void WriteLine(const Run& run, const Board& board, const Alternative& alternative) {
  const Side side = board.side;
  std::FILE* out = run.out;
  const std::string score = ScoreTextShort(alternative.value, side);
  const std::string moves =
      Escaped(run, PathToText(board, alternative.line, game_state.full_move_number));
  const std::string symbol = ScoreSymbol(alternative.value, side, run.format->form);
  run.format->line(*run.format, out, {alternative.line.found_depth, score, moves, symbol});
}

// Searches the move played and the best ones, and writes their lines if the engine prefers
// another move by more than the margin. Tells whether it wrote them.
bool AnnotateMove(Run& run, GameText& game, MoveWord played) {
  const Board board = GameBoard();
  const Side side = board.side;
  EmptyVariation(last_search.previous_variation);
  PrepareRootMoves(side);

  std::optional<Alternative> played_result;
  BestMoves best;
  if (run.best_moves != 0) best = SearchBestMoves(run, side, played, played_result);
  if (!played_result) played_result = SearchPlayedMove(run, side, played, best.searched);
  Alternative mine = *played_result;
  mine.line.moves[1] = played;

  if (mine.line.found_depth <= 1 || mine.line.pathl == 0) return false;
  // With no best moves searched there is nothing to compare: the move's own line is written.
  if (!best.searched.empty()) {
    const Alternative& first = best.searched[0];
    const bool best_is_played = FirstMove(first.line) == played;
    if (mine.value + run.margin >= first.value) return false;
    if (best_is_played && run.margin >= 0 && run.best_moves == 1) return false;
  }

  if (side == kWhite) {
    std::fprintf(run.out, "%s\n", run.format->line_end);
    game.line_broken = true;
  }
  if (run.format->board) run.format->board(run.out, board);
  WriteLine(run, board, mine);
  for (int index = 0; index < best.printed; ++index) {
    const Alternative& alternative = best.searched[index];
    if (FirstMove(alternative.line) != played) WriteLine(run, board, alternative);
  }
  std::fputs(run.format->after_lines, run.out);
  return true;
}

// A move that a comment or variation of the file names is searched alone and written, if legal.
void AnnotateSuggestion(const Run& run, GameText& game, std::string_view text) {
  const Board board = GameBoard();
  const MoveWord move = ParseMoveText(board, text, Report::kSilent);
  if (!move) return;
  EmitMessage(kShowAlways, "\n              Searching only the move suggested.");
  EmitMessage(kShowAlways, "--------------------\n");
  const int depth = run.last_best_depth ? run.last_best_depth : run.saved_depth;
  const SearchResult result =
      SearchFor(board.side, move, depth, 3 * run.time_limit, RootList::kBuild);
  const int value = result.score;
  const Variation& line = result.line;
  if (line.found_depth <= 1 || line.pathl == 0) return;

  if (board.side == kWhite && !game.line_broken) {
    std::fprintf(run.out, "%s\n", run.format->line_end);
    game.line_broken = true;
  }
  std::string moves;
  Board after = board;
  for (const MoveWord step : MovesFromRoot(line)) {
    moves += " " + Escaped(run, MoveToText(after, step));
    after = AfterMove(after, step);
  }
  // A suggestion is written in brackets whatever the form, LaTeX's included.
  WriteBracketedLine(run.out, run.format->line_end, "suggested ",
                     {line.found_depth, ScoreTextShort(value, board.side), moves,
                      ScoreSymbol(value, board.side, run.format->form)});
}

void WriteMove(const Run& run, GameText& game, Side side, const std::string& move_text) {
  const std::string san = Escaped(run, move_text);
  if (side == kWhite) {
    std::fprintf(run.out, "%3d.%8s", game_state.full_move_number.Load(), san.c_str());
  } else if (!game.line_broken) {
    std::fprintf(run.out, "%8s\n", san.c_str());
  } else {
    std::fprintf(run.out, "%3d.%s%8s\n", game_state.full_move_number.Load(), "     ...",
                 san.c_str());
  }
  game.line_broken = false;
}

PgnItem SkipRestOfGame(PgnReader& reader, PgnItem item, int game) {
  while (item.kind != PgnItemKind::kEnd && item.game == game) item = ReadPgnItem(reader);
  return item;
}

// Writes, annotates and plays the move that `item` holds, and leaves in `item` what follows the
// move and its suggestions. False when the game ends with it: at its result, at a move that cannot
// be played, or at the first annotation when only that one is wanted. A null move is written as
// "--" and not searched.
bool AnnotateGameMove(Run& run, PgnReader& reader, PgnItem& item, GameText& game) {
  std::fflush(run.out);
  const Side side = game_state.wtm;
  const PgnMove step = IsGameMove(item) ? MoveOfItem(GameBoard(), item) : PgnMove{};
  if (!step.playable) {
    if (item.kind != PgnItemKind::kResult) {
      EmitMessage(kShowAlways, "ERROR.  move %d: %s is illegal (line %d), game ends here.\n",
                  game_state.full_move_number.Load(), std::string(item.text).c_str(), item.line);
    }
    item = ReadPgnItem(reader);
    return false;
  }
  const MoveWord move = step.move;
  const std::string san = move ? MoveToText(GameBoard(), move) : "--";
  EmitMessage(kShowAlways, "%s(%d): %s\n", side == kWhite ? "White" : "Black",
              game_state.full_move_number.Load(), san.c_str());
  WriteMove(run, game, side, san);
  const bool written = move && IsAnnotated(run, game, side) && AnnotateMove(run, game, move);

  item = ReadPgnItem(reader, PgnSuggestions::kReturn);
  for (; item.kind == PgnItemKind::kSuggestion;
       item = ReadPgnItem(reader, PgnSuggestions::kReturn)) {
    AnnotateSuggestion(run, game, item.text);
  }
  if (game.line_broken) std::fputs(run.format->broken_line_end, run.out);
  PlayGameStep(step);
  return !(written && run.until_first_annotation);
}

enum class GameEnd { kNextGame, kStop };

// Annotates the game that `item` begins, and leaves in it the first item of the next.
GameEnd AnnotateGame(Run& run, PgnReader& reader, PgnItem& item) {
  const int number = item.game;
  while (item.kind == PgnItemKind::kTag && item.game == number) item = ReadPgnItem(reader);
  // A game of tags and a result alone is written as the game it is.
  if (!(IsGameMove(item) || item.kind == PgnItemKind::kResult) || item.game != number)
    return GameEnd::kNextGame;

  const std::optional<Board> start = GameStartBoard(reader);
  if (!start) {
    item = SkipRestOfGame(reader, item, number);
    return GameEnd::kNextGame;
  }
  // The header comes before the moves; a result that only the movetext gives is read ahead.
  if (item.kind != PgnItemKind::kResult && !TagsGiveResult(reader.tags))
    if (const std::optional<std::string> ahead = ResultAhead(reader))
      reader.tags.result_text = *ahead;
  GameText game;
  const std::optional<Annotated> annotated = AnnotatedSide(run, reader.tags);
  if (!annotated) {
    EmitMessage(kShowAlways, "Player name doesn't match any PGN name tag, retry\n");
    return GameEnd::kStop;
  }
  game.annotated = *annotated;
  StartGameFrom(*start);
  if (run.format->game_header)
    run.format->game_header(*run.format, run.out, reader.tags, *start, NotesOf(run));
  const std::string result = reader.tags.result_text;
  game.line_broken = game_state.wtm == kBlack;  // so that the first move has its number

  while (AnnotateGameMove(run, reader, item, game) &&
         (IsGameMove(item) || item.kind == PgnItemKind::kResult) && item.game == number) {
  }
  WriteGameEnd(run, GameBoard(), result);
  item = SkipRestOfGame(reader, item, number);
  return GameEnd::kNextGame;
}

}  // namespace

void AnnotateGames(const Words& words) {
  if (words.size() < 6) {
    Print("usage: annotate <file> <color> <moves> <margin> <time> [nmoves]\n");
    return;
  }
  std::optional<Run> run = ReadArguments(words);
  if (!run) return;
  const std::string& input_name = words[1];
  const std::string output_name = input_name + run->format->extension;
  File input = OpenFile(input_name, "r");
  if (!input) {
    EmitMessage(kShowAlways, "unable to open %s for input\n", input_name.c_str());
    return;
  }
  // Opening it to write would empty the games before a move of them is read.
  if (NamesFile(output_name, input.get())) {
    EmitMessage(kShowAlways, "ERROR.  %s is the file being annotated, not written over.\n",
                output_name.c_str());
    return;
  }
  if (IsGameFile(output_name)) {
    EmitMessage(kShowAlways, "ERROR.  %s is this game's log or game history file.\n",
                output_name.c_str());
    return;
  }
  File output = output_name.size() <= kMaxPathLength ? OpenFile(output_name, "w") : nullptr;
  if (!output) {
    EmitMessage(kShowAlways, "unable to open %s for output\n", output_name.c_str());
    return;
  }
  run->out = output.get();
  if (run->format->file_header) run->format->file_header(run->out, output_name);

  {
    const Override no_swindle(search_settings.swindle_mode, false);
    const Override depth(search_limits.fixed_search_depth, search_limits.fixed_search_depth);
    const Override time(search_limits.fixed_search_time, search_limits.fixed_search_time.Load());
    // Off for good, not for the run alone: the run leaves the file's last position on the board,
    // and pondering there would think on the time of an opponent who is not playing. Whoever plays
    // a game next turns it on again.
    search_settings.ponder_enabled = false;
    // Each game of the file has its own tags, or their start values: none comes from the game on
    // the board.
    PgnReader reader(input.get());
    PgnItem item = ReadPgnItem(reader);
    while (item.kind != PgnItemKind::kEnd &&
           AnnotateGame(*run, reader, item) == GameEnd::kNextGame) {
    }
    // The run leaves the last game it read on the board, and that game's tags with it.
    pgn_tags = reader.tags;
  }

  if (run->format->file_footer) run->format->file_footer(run->out);
  if (!CloseFile(std::move(output)))
    EmitMessage(kShowAlways, "ERROR.  unable to write all of %s\n", output_name.c_str());
}
