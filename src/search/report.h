// What a search prints.
#pragma once

#include <cstdint>
#include <string>

#include "common/clock.h"
#include "common/types.h"

enum class Comment { kMate = 1, kMove = 2, kLine = 3, kBookMove = 4, kIteration = 5, kNewBest = 6 };

struct SearchReport {
  Side side = kWhite;
  int depth = 0;
  Centiseconds time = 0;
  int value = 0;  // for Comment::kMate the moves to mate, negative when the engine is mated
  std::uint64_t nodes = 0;
  std::uint64_t tablebase_hits = 0;
  std::string text = "";
};

// The chess-server line that commentary_level asks for, and the xboard thinking line.
void ServerCommentary(Comment kind, const SearchReport& report);

// How far each ply of the running search has come, down to this ply, for every thread at work.
void ShowSplitTree(int ply);
