/*
 * Carries out the commands that an xboard interface sends, and adapts the engine's play to the
 * opponent it faces. Handlers take the words of a line, change shared settings such as the
 * per-game, clock, book and search ones, and report through their result whether the line was
 * done, refused or no command. The player lists are filled by "list" lines and looked up when a
 * "name" line tells who the opponent is, so a list must be set up before that name arrives. A ping
 * that comes while the engine thinks on its own time is queued, and its answer goes out when the
 * pending pings are released.
 */
#include "interface/commands/xboard.h"

#include <csignal>

#include "board/last_search.h"
#include "book/files.h"
#include "book/settings.h"
#include "common/file.h"
#include "common/game_state.h"
#include "common/output.h"
#include "common/settings.h"
#include "common/text.h"
#include "common/threads.h"
#include "evaluate/search_terms.h"
#include "interface/commands/arguments.h"
#include "interface/commands/execute.h"
#include "interface/commands/personality.h"
#include "interface/commands/settings.h"
#include "interface/game_flow.h"
#include "interface/settings.h"
#include "records/tags.h"
#include "search/clocks.h"
#include "search/request.h"
#include "search/root_moves.h"
#include "search/settings.h"
#include "search/state.h"

namespace {

constexpr int kXboardDisplayBits = 0xf40;  // move numbers, nodes, ply-1 moves and the high bits

// The number of search threads, which is what the greetings report as cpus, not the number of
// processors in the machine.
int CpuCount() { return SearchThreadCount(); }

// The interface passes what follows "tellicsnoalias" on to the chess server. The greeting is given
// on entering xboard mode and again for each "name" line.
void GreetServer() {
  Print("tellicsnoalias kibitz Hello from Veskar v%s! (%d cpus)\n", version_text, CpuCount());
}

// The lists of known players, by the word that names them. The special players' slots also name a
// book and a personality for the game against them.
constexpr int kListSlots = 128;

// A list may have free slots between used ones, since removing a player empties the slot and moves
// nothing. The book and the personality hold paths that could be opened when they were entered.
struct PlayerSlot {
  std::string name;  // empty when the slot is free
  std::string book;
  std::string personality;
};

struct PlayerList {
  std::string_view label;
  std::array<PlayerSlot, kListSlots> slots;

  // The comparison is exact, case included, and the first match wins. Looking for the empty name
  // finds the first free slot, or null when the list is full; adding a player relies on this.
  PlayerSlot* Find(std::string_view name) {
    const auto slot = std::ranges::find(slots, name, &PlayerSlot::name);
    return slot == slots.end() ? nullptr : &*slot;
  }
};

// These values index the array of lists, so their order must be that of the labels it is
// initialised with, and kListCount must stay last because it gives the size.
enum ListName { kAkList, kBList, kComputerList, kGmList, kImList, kSpecialList, kListCount };

// What the engine knows of its opponents: the lists, and the book of the special player met last
// (a new game goes back to the start book).
struct Opponents {
  std::array<PlayerList, kListCount> player_lists = {
      {{"AK", {}}, {"B", {}}, {"C", {}}, {"GM", {}}, {"IM", {}}, {"SP", {}}}};
  // Owns the file that book_files.first_book_stream may point to, so it must stay open for as long
  // as that pointer is in use.
  File special_book_stream;
} opponents;

PlayerList* FindList(std::string_view label) {
  const auto list = std::ranges::find(opponents.player_lists, label, &PlayerList::label);
  return list == opponents.player_lists.end() ? nullptr : &*list;
}

void ShowList(const PlayerList& list) {
  EmitMessage(kShowGeneral, "%s List:\n", std::string(list.label).c_str());
  for (const PlayerSlot& slot : list.slots) {
    if (slot.name.empty()) continue;
    EmitMessage(kShowGeneral, "%s", slot.name.c_str());
    if (!slot.book.empty()) EmitMessage(kShowGeneral, "  book=%s", slot.book.c_str());
    if (!slot.personality.empty()) {
      EmitMessage(kShowGeneral, "  personality=%s", slot.personality.c_str());
    }
    EmitMessage(kShowGeneral, "\n");
  }
}

// A name already in the list is warned of but still takes another slot, and one "-name" then frees
// only the first. The slot is handed back through last_special for the special list alone, which
// is recognised by its address: the caller must pass the list itself, not a copy.
void AddToList(PlayerList& list, const std::string& name, PlayerSlot*& last_special) {
  const std::string label(list.label);
  if (list.Find(name)) {
    EmitMessage(kShowGeneral, "Warning: %s is already in %s list.\n", name.c_str(), label.c_str());
  }
  PlayerSlot* const slot = list.Find("");
  if (!slot) {
    EmitMessage(kShowGeneral, "ERROR!  %s list is full at %d entries\n", label.c_str(), kListSlots);
    return;
  }
  *slot = {name, "", ""};
  EmitMessage(kShowGeneral, "%s added to %s list.\n", name.c_str(), label.c_str());
  if (&list == &opponents.player_lists[kSpecialList]) last_special = slot;
}

// The path of a special player's file, if it can be read; otherwise says so.
std::optional<std::string> ReadablePath(std::string path, const char* kind) {
  // The file is opened only as a test and closed again at once; it is opened anew when the player
  // is met, and may fail then.
  if (OpenFile(path, "r")) return path;
  EmitMessage(kShowAlways, "ERROR  %s file %s can not be opened\n", kind, path.c_str());
  return std::nullopt;
}

void TellDrawScore() {
  Log("Veskar's rating: %d.\n", book_settings.own_rating);
  Log("opponent's rating: %d.\n", book_settings.opponent_rating);
  Log("draw score: %d.\n", search_terms.engine_draw_value.Load());
}

// What playing an opponent of this kind changes for the game.
struct OpponentSettings {
  // The callers fill these by position: {6, 3, 4, 4} is a resign limit of 6, a book width of 3,
  // and 4 moves each before resigning and before offering a draw.
  int resign_limit, book_width, resign_after, draw_offer_after;
};

// The resign threshold is only ever lowered: with a limit of 6, a threshold of 9 becomes 6 and one
// of 5 stays. The other settings are overwritten, so a player in both the GM and the IM list gets
// the lower limit of the two but the IM values for the rest.
void PlayTitledPlayer(const char* greeting, OpponentSettings settings) {
  EmitMessage(kShowGeneral, "%s", greeting);
  per_game.resign_threshold = std::min(per_game.resign_threshold, settings.resign_limit);
  per_game.book_choice_width = settings.book_width;
  per_game.resign_moves = settings.resign_after;
  per_game.draw_offer_moves = settings.draw_offer_after;
  per_game.accept_draws = true;
  per_game.commentary_level = 0;
}

// A book that cannot be opened leaves the current one in use, and the personality is loaded all
// the same.
void PlaySpecialPlayer(SmpBlock& block, const PlayerSlot& slot) {
  EmitMessage(kShowGeneral, "playing a special player!\n");
  if (!slot.book.empty()) {
    if (File book = OpenFile(slot.book, "rb")) {
      // The pointer is taken before the move, which leaves the local handle empty. Setting it
      // first also means that it no longer refers to the earlier special book when the assignment
      // below lets that one go.
      book_files.first_book_stream = book.get();
      opponents.special_book_stream = std::move(book);
    } else {
      EmitMessage(kShowAlways, "Error!  unable to open %s for player %s.\n", slot.book.c_str(),
                  slot.name.c_str());
    }
  }
  if (!slot.personality.empty()) LoadPersonality(block, slot.personality);
}

// The lists do not exclude one another, and a later match overrides an earlier one. A player in
// both the AK and the GM list ends with commentary level 0, not 4. The name must come in lower
// case, as the caller prepares it.
void TailorPlayToOpponent(SmpBlock& block, const std::string& name) {
  if (opponents.player_lists[kAkList].Find(name)) per_game.commentary_level = 4;
  if (opponents.player_lists[kComputerList].Find(name)) {
    EmitMessage(kShowGeneral, "playing a computer!\n");
    time_control.computer_opponent = true;
    per_game.book_choice_width = 1;
    time_control.time_usage_percent = 0;
  }
  if (opponents.player_lists[kGmList].Find(name)) PlayTitledPlayer("playing a GM!\n", {6, 3, 4, 4});
  if (opponents.player_lists[kImList].Find(name))
    PlayTitledPlayer("playing an IM!\n", {9, 4, 5, 4});
  if (const PlayerSlot* slot = opponents.player_lists[kSpecialList].Find(name)) {
    const PlayerSlot copy = *slot;  // the personality file may change the lists
    PlaySpecialPlayer(block, copy);
  }
}

}  // namespace

// A repeated "xboard" does nothing, so the mask and the greeting are handled once.
CommandResult XboardCommand() {
  if (display_settings.xboard_mode) return CommandResult::kDone;
  // An interface may interrupt an engine with SIGINT, whose default action would end the process.
  std::signal(SIGINT, SIG_IGN);
  // The mask can only lose bits here: what was switched off before stays off. A mask of 0x0ff, for
  // example, becomes 0x040.
  display_settings.display_mask = display_settings.display_mask & kXboardDisplayBits;
  display_settings.xboard_mode = true;
  Print("\n");
  Print("tellicsnoalias set 1 Veskar v%s (%d cpus)\n", version_text, CpuCount());
  GreetServer();
  return CommandResult::kDone;
}

// A version that cannot be read counts as 0 and so gets the error. Version 1 is accepted in
// silence, because feature lines came with version 2.
CommandResult ProtoverCommand(const Words& words) {
  const std::int64_t version = ReadInteger(words[1]).value_or(0);
  if (version < 1 || version > 3) {
    EmitMessage(kShowAlways, "ERROR, bogus xboard protocol version received.\n");
  } else if (version > 1) {
    EmitMessage(kShowAlways, "feature ping=1 setboard=1 san=1 time=1 draw=1\n");
    EmitMessage(kShowAlways, "feature sigint=0 sigterm=0 reuse=1 analyze=1\n");
    EmitMessage(kShowAlways, "feature myname=\"Veskar-%s\" name=1\n", version_text);
    EmitMessage(kShowAlways, "feature playother=1 colors=0 memory=%d\n",
                interface_settings.xboard_memory_option);
    EmitMessage(kShowAlways, "feature smp=%d\n", interface_settings.xboard_cores_option);
    EmitMessage(kShowAlways, "feature variants=\"normal,nocastle\"\n");
    // The search takes no node limit from the clock commands; a client that knows this refuses
    // one itself rather than send what it would be turned into.
    EmitMessage(kShowAlways, "feature nps=0\n");
    // Must be the last feature line: it tells the interface that no more will follow and that it
    // need not wait for them.
    EmitMessage(kShowAlways, "feature done=1\n");
    game_flow.feature_done_sent = true;
  }
  return CommandResult::kDone;
}

CommandResult IgnoredCommand() { return CommandResult::kDone; }

CommandResult RejectedCommand(const Words& words) {
  EmitMessage(kShowAlways, "ERROR.  feature %s rejected by xboard\n", words[1].c_str());
  return CommandResult::kDone;
}

// At the console these words give the same result as a word that is in no table entry.
CommandResult XboardNoiseCommand() {
  return display_settings.xboard_mode ? CommandResult::kDone : CommandResult::kNotCommand;
}

// A search answers "." itself, so this handler has no progress to report and sends zeros.
CommandResult DotCommand() {
  if (!display_settings.xboard_mode) return CommandResult::kNotCommand;
  Print("stat01: 0 0 0 0 0\n");
  return CommandResult::kDone;
}

// While the engine thinks of its move, the answer comes after the move, as the protocol wants:
// the interface then knows that the move belongs to the game before the ping.
CommandResult PingCommand(const Words& words) {
  if (words.size() < 2) return PrintUsage("ping <number>");
  // The answer names the same number whenever it is given, so one that could not be kept for
  // later is no number for a ping.
  const std::optional<int> number = IntArgument(words[1], "the ping number");
  if (!number) return CommandResult::kDone;
  if (ThinkingOnOwnTime()) {
    game_flow.pending_pongs.push_back(*number);
  } else {
    EmitMessage(kShowAlways, "pong %d\n", *number);
  }
  return CommandResult::kDone;
}

// Answers in the order in which the pings came, then empties the queue so that none is answered
// twice. To be called once the move has been sent.
void AnswerPendingPings() {
  for (const int number : game_flow.pending_pongs) EmitMessage(kShowAlways, "pong %d\n", number);
  game_flow.pending_pongs.clear();
}

CommandResult PostCommand() {
  search_settings.post_enabled = true;
  return CommandResult::kDone;
}

CommandResult NoPostCommand() {
  search_settings.post_enabled = false;
  return CommandResult::kDone;
}

CommandResult HintCommand() {
  if (!last_search.hint_text.empty()) Print("Hint: %s\n", last_search.hint_text.c_str());
  return CommandResult::kDone;
}

CommandResult BookHintCommand() {
  // The protocol wants each line of a book answer to begin with white space and an empty line to
  // close it, hence the tab and the double line end.
  Print("\t%s\n\n", last_search.book_text.c_str());
  return display_settings.xboard_mode ? CommandResult::kDone : CommandResult::kNotCommand;
}

// The opponent is taken to be the side to move: with White to move, the given name becomes the
// White tag and the engine the Black one.
CommandResult NameCommand(SmpBlock& block, const Words& words) {
  if (words.size() < 2) return PrintUsage("name <name>");
  // The name is cut before anything uses it, so the lists too are searched for the shortened form.
  const std::string name = words[1].substr(0, kMaxTagLength);
  const std::string engine = std::string("Veskar ") + version_text;
  (game_state.wtm == kWhite ? pgn_tags.pgn_white : pgn_tags.pgn_black) = name;
  (game_state.wtm == kWhite ? pgn_tags.pgn_black : pgn_tags.pgn_white) = engine;
  EmitMessage(kShowGeneral, "Veskar %s vs %s\n", version_text, name.c_str());
  std::string lower = name;
  // Only the copy for the list lookup is lowered; the tags keep the name as typed. The unsigned
  // char matters, since std::tolower is undefined for negative values other than EOF.
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (!time_control.tournament_mode) TailorPlayToOpponent(block, lower);
  GreetServer();
  return CommandResult::kDone;
}

// Works through the line from left to right, and what was done before an error stays done. "list
// SP +rival book=file" is split at the '=', so it adds rival and then takes the two words "book"
// and "file" for that slot.
CommandResult ListCommand(const Words& words) {
  PlayerList* const list = FindList(words[1]);
  if (!list) return PrintUsage("list AK|B|C|GM|IM|P|SP +name1 -name2 etc");
  if (words.size() == 2) {
    ShowList(*list);
    return CommandResult::kDone;
  }
  // Null until a "+name" succeeds on the special list; before that, "book" and "personality" are
  // answered with the error at the end of the loop. It points into a fixed array, so adding more
  // players does not move the slot.
  PlayerSlot* special = nullptr;  // the special player added last on this line
  for (int index = 2; index < words.size(); ++index) {
    const std::string& word = words[index];
    // A lone '+' or '-' has no name behind it and falls through to the error.
    if (word.size() > 1 && word[0] == '+') {
      AddToList(*list, word.substr(1), special);
    } else if (word.size() > 1 && word[0] == '-') {
      if (PlayerSlot* slot = list->Find(word.substr(1))) {
        *slot = {};
        EmitMessage(kShowGeneral, "%s removed from %s list.\n", word.c_str() + 1,
                    std::string(list->label).c_str());
      }
    } else if (word == "clear") {
      list->slots = {};
      special = nullptr;
    } else if (special && word == "book" && index + 1 < words.size()) {
      // Steps over the file word, so that the loop does not read it as a name next.
      const std::string& file = words[++index];
      const auto path =
          ReadablePath(file_paths.bookpath + "/" + WithExtension(file, ".bin"), "book");
      if (!path) return CommandResult::kDone;
      special->book = *path;
    } else if (special && word == "personality" && index + 1 < words.size()) {
      const auto path = ReadablePath(WithExtension(words[++index], ".vmt"), "personality");
      if (!path) return CommandResult::kDone;
      special->personality = *path;
    } else {
      Print("error, name must be preceeded by +/- flag.\n");
    }
  }
  return CommandResult::kDone;
}

CommandResult ComputerCommand() {
  EmitMessage(kShowGeneral, "playing a computer!\n");
  time_control.computer_opponent = true;
  per_game.accept_draws = true;
  // Set outright, unlike for a titled player, so a lower threshold is raised to 10 here.
  per_game.resign_threshold = 10;
  game_flow.resign_streak = 4;
  per_game.book_choice_width = 1;
  time_control.time_usage_percent = 0;
  // Both are borrowed pointers: the computer book if one is open, otherwise the start book.
  book_files.first_book_stream = book_files.computer_book_stream
                                     ? book_files.computer_book_stream.get()
                                     : book_files.start_book_stream.get();
  return CommandResult::kDone;
}

CommandResult KibitzCommand(const Words& words) {
  if (words.size() < 2) return PrintUsage("kibitz <level>");
  const std::optional<int> level = IntArgument(words[1], "the level");
  if (!level) return CommandResult::kDone;
  // Keeps the low eight bits: 300 becomes 44, and 256 becomes 0.
  per_game.commentary_level = int(*level & 0xff);
  return CommandResult::kDone;
}

CommandResult WhisperCommand(const Words& words) {
  if (words.size() < 2) return PrintUsage("whisper <level>");
  const std::optional<int> level = IntArgument(words[1], "the level");
  if (!level) return CommandResult::kDone;
  // Whispering shares its field with kibitzing, told apart by the added offset, so the later of
  // the two commands wins. Only four bits of the level are kept: 18 becomes 2.
  per_game.commentary_level = int(*level & 0xf) + kCommentaryWhisper;
  return CommandResult::kDone;
}

CommandResult ChannelCommand(const Words& words) {
  if (words.size() < 2) return PrintUsage("channel <n> [title]");
  const std::optional<std::int64_t> given = NumberArgument(words[1]);
  if (!given) return CommandResult::kDone;
  const std::int64_t channel = *given;
  // Checked at full width, before the value is narrowed to int.
  if (channel < 0 || channel > 65535) {
    Print("ERROR.  channel must be from 0 to 65535.\n");
    return CommandResult::kDone;
  }
  // Channel 0 is accepted but leaves the number as it was, so "channel 0 title" changes the title
  // alone.
  if (channel) per_game.channel_number = int(channel);
  std::string title = words[2];
  std::erase(title, '*');
  // This command may run in the middle of a search, and changing a string while another thread
  // reads it is a data race; whoever reads the title during a search needs the same lock.
  const std::lock_guard guard(print_lock);
  search_settings.channel_title = title;
  return CommandResult::kDone;
}

CommandResult RatingCommand(const Words& words) {
  constexpr int kMostPoints = 10;
  if (words.size() < 3) return PrintUsage("rating <Veskar> <opponent>");
  constexpr std::int64_t kHighestRating = 10'000;
  const std::optional<std::int64_t> own_given = NumberArgument(words[1]);
  if (!own_given) return CommandResult::kDone;
  const std::optional<std::int64_t> opponent_given = NumberArgument(words[2]);
  if (!opponent_given) return CommandResult::kDone;
  const std::int64_t own = *own_given, opponent = *opponent_given;
  if (own < 0 || opponent < 0 || own > kHighestRating || opponent > kHighestRating) {
    Print("ERROR.  ratings must be from 0 to %lld.\n", static_cast<long long>(kHighestRating));
    return CommandResult::kDone;
  }
  book_settings.own_rating = int(own);
  book_settings.opponent_rating = int(opponent);
  // Only two zeros stand for unknown ratings and bring in the defaults; a single zero is used as
  // given.
  if (book_settings.own_rating == 0 && book_settings.opponent_rating == 0) {
    book_settings.own_rating = 2500;
    book_settings.opponent_rating = 2300;
  }
  const int difference = book_settings.opponent_rating - book_settings.own_rating;
  // Rounds to the nearest hundred, with halves away from zero: 149 gives 1, 150 gives 2 and -150
  // gives -2. Taking the absolute value first keeps the rounding alike on both sides.
  const int points = (std::abs(difference) + 50) / 100 * (difference < 0 ? -1 : 1);
  // The default ratings, 2500 against 2300, give -2 points and a draw value of (-2 + 1) * 20 =
  // -20. Equal ratings give 20, and the clamp keeps the value between -180 and 220.
  search_terms.engine_draw_value = (std::clamp(points, -kMostPoints, kMostPoints) + 1) * 20;
  TellDrawScore();
  return CommandResult::kDone;
}

CommandResult MemoryCommand(const Words& words) {
  constexpr std::int64_t kMegabyte = 1 << 20;
  constexpr std::int64_t kMostMegabytes = std::int64_t{1} << 30;
  if (words.size() < 2) return PrintUsage("memory <size>");
  // The tables cannot be resized under a search. Refused as a whole, the limit is not lost: a
  // ponder search ends and the line is carried out after it.
  if (SearchActive()) return CommandResult::kBusy;
  const std::optional<std::int64_t> given = NumberArgument(words[1]);
  if (!given) return CommandResult::kDone;
  const std::int64_t megabytes = *given;
  if (megabytes < 1 || megabytes > kMostMegabytes) {
    Print("ERROR.  memory must be from 1 to %lld megabytes.\n",
          static_cast<long long>(kMostMegabytes));
    return CommandResult::kDone;
  }
  // Cannot overflow: the largest size allowed is 2^30 megabytes, or 2^50 bytes.
  const std::int64_t total = megabytes * kMegabyte;
  // The main table gets the largest power of two that fits, the pawn table the largest that fits
  // in the rest. With 100 megabytes that is 64, then 32 of the remaining 36.
  const std::int64_t hash = PowerOfTwoAtMost(total);
  const std::int64_t pawn_hash = PowerOfTwoAtMost(total - hash);
  SetHashSize(hash);
  // The rest is a whole number of megabytes, so this fails only when the total is itself a power
  // of two and nothing is left; the pawn table then keeps its size.
  if (pawn_hash >= kMegabyte) SetPawnHashSize(pawn_hash);
  return CommandResult::kDone;
}
