#include "book/create.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/move_text.h"
#include "book/build.h"
#include "book/files.h"
#include "book/settings.h"
#include "common/clock.h"
#include "common/file.h"
#include "common/limits.h"
#include "common/output.h"
#include "common/text.h"
#include "records/pgn.h"
#include "records/tags.h"
#include "search/settings.h"

namespace {

constexpr int kDotMoves = 100'000;
constexpr int kLineMoves = 6'000'000;

void Say(const char* text) { EmitMessage(kShowAlways, "%s", text); }

// The result of a game as its flags: 1 for a loss of White, 2 for a win, 0 for a draw, 3 unknown.
enum ResultCode { kDrawCode = 0, kBlackWinCode = 1, kWhiteWinCode = 2, kUnknownCode = 3 };

std::optional<ResultCode> ResultOfText(std::string_view value) {
  if (ContainsText(value, "1-0")) return kWhiteWinCode;
  if (ContainsText(value, "0-1")) return kBlackWinCode;
  if (ContainsText(value, "1/2-1/2")) return kDrawCode;
  if (ContainsText(value, "*")) return kUnknownCode;
  return std::nullopt;
}

std::uint8_t ResultFlags(ResultCode code) {
  if (code == kDrawCode) return kDrawn;
  return std::uint8_t((code & 1 ? kBlackWon : 0u) | (code & 2 ? kWhiteWon : 0u));
}

struct CreationCounts {
  int games = 0;
  std::int64_t moves = 0;
  int errors = 0;
  std::int64_t dropped_max_ply = 0;
  int deepest = 0;
  char progress_mark = '.';
};

struct CreationRequest {
  std::string book_name;
  std::string pgn_name;
  int max_ply = 0;
  BookLimits limits;
};

// A dot for every 100,000 moves, or an S when a sorted run has been written since the last one.
void ShowParseProgress(std::int64_t moves, bool wrote_run, char& mark) {
  if (wrote_run) mark = 'S';
  if (moves % kDotMoves) return;
  Print("%c", mark);
  mark = '.';
  if (moves % kLineMoves == 0) Print(" (%dk)\n", int(moves / 1000));
  std::fflush(stdout);
}

void ShowMergeProgress(std::int64_t merged) {
  if (merged % kDotMoves) return;
  Print(".");
  if (merged % kLineMoves == 0) Print(" (%dk)\n", int(merged / 1000));
  std::fflush(stdout);
}

// Where one game stands while its moves are read. Its records wait for the game's end, since the
// result that they carry may come only there, after the moves.
struct GameReplay {
  ResultCode result = kUnknownCode;  // from its Result tag, or else from the movetext's result
  bool started = false;
  bool skipping = false;  // after an illegal move, or a start position that cannot be set up
  Board board;
  int ply = 0;
  int move_number = 1;
  std::vector<SortRecord> records;
};

// Sets up the game's start position at its first move; false, counting an error, when the game's
// position cannot be set up and the game is to be passed over.
bool StartReplay(PgnReader& reader, GameReplay& game, CreationCounts& counts) {
  if (game.started) return true;
  const std::optional<Board> start = GameStartBoard(reader);
  if (!start) {
    ++counts.errors;
    game.skipping = true;
    return false;
  }
  game.started = true;
  game.board = *start;
  return true;
}

// Takes the "?" and "!" marks off a move token, as the flags they stand for.
std::uint8_t TakeMoveMarks(std::string_view& token) {
  const std::size_t mark = token.find_first_of("?!");
  if (mark == std::string_view::npos) return 0;
  const auto flags = std::uint8_t(MoveSuffixFlags(token.substr(mark)));
  token = token.substr(0, mark);
  return flags;
}

// Counts and shows a move that is not legal in its game, and passes over the rest of the game.
void RejectMove(PgnReader& reader, const PgnItem& item, std::string_view token, GameReplay& game,
                CreationCounts& counts) {
  ++counts.errors;
  EmitMessage(kShowAlways, "ERROR!  move %d: %s is illegal (line %d)\n", game.move_number,
              std::string(token).c_str(), item.line);
  SkipRestOfLine(reader);
  Print("%s", DrawBoard(game.board.position).c_str());
  game.skipping = true;
}

// Plays one move or null move of a started game and keeps the move's sort record; a null move
// passes the turn and keeps none.
void ReplayMove(PgnReader& reader, const PgnItem& item, const CreationRequest& request,
                GameReplay& game, CreationCounts& counts) {
  std::string_view token = item.text;
  const std::uint8_t flags = TakeMoveMarks(token);
  if (game.ply >= request.max_ply) {
    ++counts.dropped_max_ply;
    return;
  }
  const PgnMove step = MoveOfItem(game.board, item);
  if (!step.playable) {
    RejectMove(reader, item, token, game, counts);
    return;
  }
  if (!step.move) {
    ++game.ply;
    if (game.board.side == kBlack) ++game.move_number;
    game.board = AfterPass(game.board);
    return;
  }
  const MoveWord move = step.move;

  const Board after = AfterMove(game.board, move);
  const bool white = game.board.side == kWhite;
  game.records.push_back(
      {.key = BookKey(game.board.position.hash_key, after.position.hash_key, game.board.side),
       .flags = flags,
       .mover = std::uint8_t((white ? kWhiteMover : 0) | (item.play_number & kPlayNumberMask))});
  counts.deepest = std::max(counts.deepest, ++game.ply);
  if (!white) ++game.move_number;
  game.board = after;
}

// Adds the records of a game that has ended, with its result. False when a run could not be
// written.
bool FinishGame(GameReplay& game, BookBuild& build, CreationCounts& counts) {
  const std::uint8_t result_flags = ResultFlags(game.result);
  for (SortRecord record : game.records) {
    record.flags |= result_flags;
    bool wrote_run = false;
    if (!AddSortRecord(build, record, wrote_run)) return false;
    ShowParseProgress(++counts.moves, wrote_run, counts.progress_mark);
  }
  game.records.clear();
  return true;
}

// Turns the moves of every game into sort records. A game needs no tags: files written without
// them hold games all the same. False when a run could not be written.
bool ReadGames(PgnReader& reader, const CreationRequest& request, BookBuild& build,
               CreationCounts& counts) {
  int game_number = 0;
  GameReplay game;
  bool result_tagged = false;
  for (;;) {
    const PgnItem item = ReadPgnItem(reader);
    if (item.kind == PgnItemKind::kEnd) {
      if (!FinishGame(game, build, counts)) return false;
      if (counts.games == 0 || game.skipping) Say("end-of-file reached\n");
      return true;
    }
    if (item.game != game_number) {
      if (!FinishGame(game, build, counts)) return false;
      game_number = item.game;
      game = {};
      result_tagged = false;
      ++counts.games;
    }
    if (item.kind == PgnItemKind::kTag) {
      if (item.text != "Result") continue;
      if (const std::optional<ResultCode> code = ResultOfText(item.value)) {
        game.result = *code;
        result_tagged = *code != kUnknownCode;
      }
      continue;
    }
    if (item.kind == PgnItemKind::kResult && !result_tagged)
      game.result = ResultOfText(item.text).value_or(kUnknownCode);
    if (game.skipping) continue;
    if (!IsGameMove(item)) continue;
    if (!StartReplay(reader, game, counts)) continue;
    ReplayMove(reader, item, request, game, counts);
  }
}

void ShowCreationSummary(const CreationRequest& request, const CreationCounts& counts,
                         const BookBuildCounts& built, Centiseconds elapsed) {
  EmitMessage(kShowAlways, "\n\nparsed %lld moves (%d games).\n",
              static_cast<long long>(counts.moves), counts.games);
  EmitMessage(kShowAlways, "found %d errors during parsing.\n", counts.errors);
  EmitMessage(kShowAlways, "discarded %lld moves (maxply=%d).\n",
              static_cast<long long>(counts.dropped_max_ply), request.max_ply);
  EmitMessage(kShowAlways, "discarded %lld moves (minplayed=%d).\n",
              static_cast<long long>(built.dropped_rarely_played), request.limits.min_played);
  EmitMessage(kShowAlways, "discarded %lld moves (win/lose=%.1f%%).\n",
              static_cast<long long>(built.dropped_win_lose), request.limits.win_lose_ratio * 100);
  EmitMessage(kShowAlways, "book contains %lld unique positions.\n",
              static_cast<long long>(built.unique_positions));
  EmitMessage(kShowAlways, "deepest book line was %d plies.\n", counts.deepest);
  EmitMessage(kShowAlways, "longest cluster of moves was %lld.\n",
              static_cast<long long>(built.longest_cluster));
  if (built.longest_cluster > kMaxClusterRecords)
    EmitMessage(kShowAlways,
                "WARNING!  only the first %d moves of a cluster are ever read; the rest of the "
                "longest cluster will not be played.\n",
                kMaxClusterRecords);
  EmitMessage(kShowAlways, "time used:  %s elapsed.\n", FormatElapsed(elapsed).c_str());
}

// The new book replaces the old only once it is complete; until then, and after any failure,
// the old one stays as it was, open and learning.
bool CreateBook(const CreationRequest& request) {
  File pgn = OpenFile(request.pgn_name, "r");
  if (!pgn) {
    Print("file %s does not exist.\n", request.pgn_name.c_str());
    return false;
  }
  BookBuild build;
  if (!BeginBookBuild(build, request.book_name, request.limits)) return false;

  Print("parsing pgn move file (100k moves/dot)\n");
  std::fflush(stdout);
  const Centiseconds start = ClockCentiseconds();
  PgnReader reader(pgn.get());
  CreationCounts counts;
  if (!ReadGames(reader, request, build, counts)) {
    AbandonBookBuild(build);
    return false;
  }
  pgn.reset();
  Print("S  <done>\n");
  if (counts.moves == 0) {
    Say("ERROR - empty input PGN file\n");
    AbandonBookBuild(build);
    return false;
  }

  Print("merging sorted files (%d) (100k/dot)\n", build.counts.runs + !build.buffer.empty());
  std::fflush(stdout);
  if (!FinishBookBuild(build, ShowMergeProgress)) {
    AbandonBookBuild(build);
    return false;
  }
  book_files.main_book_stream = OpenFile(request.book_name, "rb+");
  ShowCreationSummary(request, counts, build.counts, ClockCentiseconds() - start);
  return true;
}

void SayCreationUsage() {
  Say("usage:  <binfile> create <pgn-filename> ");
  Say("maxply [minplay] [win/lose %]\n");
}

// The limits of a creation from its words, all read before anything is made.
std::optional<CreationRequest> ReadCreationRequest(const Words& words) {
  CreationRequest request;
  request.book_name = WithExtension(words[0].substr(0, kMaxPathLength), ".bin");
  request.pgn_name = words[2];
  const auto max_ply = IntInRange(words[3], 1, std::numeric_limits<int>::max(), "maxply");
  if (!max_ply) return std::nullopt;
  request.max_ply = *max_ply;
  if (words.size() > 4) {
    const auto min_played = IntInRange(words[4], 0, std::numeric_limits<int>::max(), "minplay");
    if (!min_played) return std::nullopt;
    request.limits.min_played = *min_played;
  }
  if (words.size() > 5) {
    // Given as the usage names it, "50" or "50%".
    std::string_view percent_text = words[5];
    if (percent_text.ends_with('%')) percent_text.remove_suffix(1);
    const std::optional<double> percent = ReadDecimal(percent_text);
    if (!percent || *percent < 0) {
      EmitMessage(kShowAlways, "ERROR.  the win/lose %% must be a number from 0 up, not \"%s\".\n",
                  words[5].c_str());
      return std::nullopt;
    }
    request.limits.win_lose_ratio = *percent * 0.01;
  }
  request.limits.counts_played = ContainsText(request.book_name, "book.bin");
  return request;
}

bool CreateCommand(const Words& words) {
  if (words.size() < 4) {
    SayCreationUsage();
    return false;
  }
  const std::optional<CreationRequest> request = ReadCreationRequest(words);
  if (!request) {
    SayCreationUsage();
    return false;
  }
  return CreateBook(*request);
}

bool MaskCommand(const Words& words) {
  if (words.size() < 4 || (words[2] != "accept" && words[2] != "reject")) {
    Say("usage:  book mask accept|reject value\n");
    return false;
  }
  const std::uint32_t flags = MoveSuffixFlags(words[3]);
  const bool accept = words[2] == "accept";
  (accept ? book_settings.book_accept_mask : book_settings.book_reject_mask) = flags;
  (accept ? book_settings.book_reject_mask : book_settings.book_accept_mask) &= ~flags;
  return true;
}

bool RandomCommand(const Words& words) {
  if (words.size() < 3) {
    Say("usage:  book random <n>\n");
    return false;
  }
  const std::optional<int> random = IntArgument(words[2], "the random setting");
  if (!random) return false;
  book_settings.book_random = *random;
  if (book_settings.book_random == 0) {
    Say("play best book line after search.\n");
  } else if (book_settings.book_random == 1) {
    Say("choose from book moves randomly (using weights.)\n");
  } else {
    Say("valid options are 0-1.\n");
  }
  return true;
}

bool TriggerCommand(const Words& words) {
  if (words.size() < 3) {
    Say("usage:  book trigger <n>\n");
    return false;
  }
  const std::optional<int> trigger = IntArgument(words[2], "the trigger");
  if (!trigger) return false;
  book_settings.book_trigger = *trigger;
  Say("search book moves if the most popular was not played\n");
  EmitMessage(kShowAlways, "at least %d times.\n", book_settings.book_trigger);
  return true;
}

bool WidthCommand(const Words& words) {
  if (words.size() < 3) {
    Say("usage:  book width <n>\n");
    return false;
  }
  const std::optional<int> width = IntArgument(words[2], "the width");
  if (!width) return false;
  per_game.book_choice_width = *width;
  EmitMessage(kShowAlways, "choose from %d best moves.\n", per_game.book_choice_width);
  return true;
}

}  // namespace

std::uint32_t MoveSuffixFlags(std::string_view text) {
  std::uint32_t flags = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool doubled = i + 1 < text.size() && text[i + 1] == text[i];
    if (text[i] == '?') {
      flags |= doubled ? kBlunder : kMistake;
    } else if (text[i] == '!') {
      flags |= doubled ? kBrilliant : kGood;
    } else if (text[i] == '=') {
      flags |= kEven;
    }
    if (doubled && (text[i] == '?' || text[i] == '!')) ++i;
  }
  return flags;
}

bool BookCommand(const Words& words) {
  if (words[1] == "create") return CreateCommand(words);
  const std::string& option = words[1];
  if (option == "off") {
    CloseBookFiles();
    Say("book file disabled.\n");
    return true;
  }
  if (option == "on") {
    if (!book_files.main_book_stream) {
      OpenMainAndStartBooks();
      Say("book file enabled.\n");
    }
    return true;
  }
  if (option == "mask") return MaskCommand(words);
  if (option == "random") return RandomCommand(words);
  if (option == "trigger") return TriggerCommand(words);
  if (option == "width") return WidthCommand(words);
  Say("usage:  book [option] [filename] [maxply] [minplay]\n");
  return false;
}
