// What a search prints.
#pragma once

#include <cstdint>
#include <string>

#include "common/block.h"
#include "common/clock.h"

enum class Comment {
  kMateIn = 1,
  kMove = 2,
  kLine = 3,
  kBookMove = 4,
  kIteration = 5,
  kNewBest = 6
};

struct SearchReport {
  Side side = kWhite;
  int depth = 0;
  Centiseconds time = 0;
  int value = 0;  // for Comment::kMateIn the moves to mate, negative when the engine is mated
  std::uint64_t nodes = 0;
  std::uint64_t tablebase_hits = 0;
  std::string text = "";
};

// The chess-server line that commentary_level asks for, and the xboard thinking line.
void ServerCommentary(Comment kind, const SearchReport& report);

// Whether the search has come far enough for its lines to be worth showing.
bool SearchOutputOn();

// A new best line, or an iteration's last; `block` is at the root position. With output off, it is
// only kept as commentary_text.
void ShowVariation(const SmpBlock& block, Comment kind, int value, const Variation& line);

// The same, whatever the output threshold.
void ShowFinalVariation(int value, const Variation& line);

// The first root move has fallen outside the window, at this bound.
void ShowFailLow(int bound);
void ShowFailHigh(int bound, int value);

// The line that a root move begins with, and the same again at intervals while it is searched.
void ShowRootProgress(const SmpBlock& block, int index, MoveWord move);
void ShowStatusWhenDue();
void RestartStatusSchedule();

// Blanks the status line that is left on the screen, so that a shorter line that follows it shows
// none of its text.
void ClearStatusLine();

void ShowStatistics();

// How far each ply of the running search has come, down to this ply, for every thread at work.
void ShowSplitTree(int ply);
