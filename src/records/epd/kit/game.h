// Game records with the seven-tag roster, and their PGN text in export form.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/position.h"
#include "records/epd/kit/record.h"

constexpr int kRosterSize = 7;

inline constexpr std::array<std::string_view, kRosterSize> kRosterTagNames = {
    "Event", "Site", "Date", "Round", "White", "Black", "Result"};

// The result codes, and their texts.
enum EPDResult : int { kWhiteWins, kBlackWins, kDrawnGame, kUnknownResult };
inline constexpr std::array<std::string_view, 4> kResultTexts = {"1-0", "0-1", "1/2-1/2", "*"};

std::optional<EPDResult> EPDResultFromText(std::string_view text);

struct EPDGameMove {
  Board before;
  std::string san;
};

struct EPDGame {
  std::array<std::string, kRosterSize> tags;  // empty until set
  EPDResult result = kUnknownResult;
  std::optional<Board> start;  // the position before the first move, once known
  int start_move_number = 1;
  std::vector<EPDGameMove> moves;
};

// The place of a tag in the roster.
std::optional<int> EPDRosterIndex(std::string_view name);

// Sets a roster tag. A Result of a result text, or empty, sets the result as well.
void EPDSetTag(EPDGame& game, int tag, std::string_view value);

// A tag's value as a game record shows it: unknown values marked, the Result tag the result.
std::string_view EPDRosterValue(const EPDGame& game, int tag);

// Seven lines [Name "value"], as the game's PGN text begins.
std::string EPDRosterText(const EPDGame& game);

// Adds a move of the toolkit's current list, played from `before`.
void EPDGameAppendMove(EPDGame& game, const Board& before, std::string_view san);

// Sets the roster tags named in the record's ptp operation (pairs of name and value); the Result
// tag sets the result too.
void EPDTagsFromOperations(EPDGame& game, const EPDRecord& record);

// The game in export form: the roster with unknown values marked, SetUp and FEN when the game
// does not begin from the standard position, then the moves and the result in lines of at most 79
// characters, and an empty line.
std::string EPDGamePGNText(const EPDGame& game);
