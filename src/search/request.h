// How a search is asked, what it answers, and what kind of search is under way.
#pragma once

#include <string>

#include "common/input.h"
#include "common/move.h"
#include "common/shared.h"
#include "search/root_moves.h"
#include "search/time_control.h"

// What a search is for. The kind decides how it ends and what it shows; the purpose, how its time
// is planned.
enum class SearchKind {
  kOwnMove,       // the engine's move in the game, or in a game the referee link plays
  kPonder,        // the engine's reply to the guessed move, on the opponent's time
  kGuess,         // a short search for the opponent's move, to ponder on
  kBook,          // among the book's moves, for the search that asked the book
  kAnnotation,    // a move of a game being annotated
  kAnalysis,      // the position of the analysis loop, until a line ends it
  kSuite,         // a test position or a benchmark position
  kFileAnalysis,  // a record of an EPD file
};

struct SearchRequest {
  Side side = kWhite;
  SearchPurpose purpose = SearchPurpose::kMove;
  RootList root_list = RootList::kBuild;
  SearchKind kind = SearchKind::kOwnMove;
  bool book_may_answer = true;
};

struct SearchResult {
  MoveWord move = kNoMove;
  int score = 0;  // of the last iteration that ended inside its window
  Variation line;
  std::string commentary;  // the last variation shown, or the book's moves
};

// The search under way, where its threads and the lines read during it can see it. A book search
// runs inside the search that asked the book: its kind is kBook, and `asker` keeps the kind of the
// search that asked; otherwise the two are the same. Only the main thread writes it.
struct RunningSearch {
  Shared<bool> under_way = false;
  Shared<SearchKind> kind = SearchKind::kOwnMove;
  Shared<SearchKind> asker = SearchKind::kOwnMove;
};
inline RunningSearch running_search;

inline bool AskedFor(SearchKind kind) {
  return running_search.under_way && running_search.asker == kind;
}

// The engine thinks of its own move, and the time plan ends the search.
inline bool ThinkingOnOwnTime() {
  return AskedFor(SearchKind::kOwnMove) || AskedFor(SearchKind::kAnnotation) ||
         AskedFor(SearchKind::kSuite) || AskedFor(SearchKind::kFileAnalysis);
}

// The search goes on until a line ends it.
inline bool ThinkingOnOpponentsTime() {
  return AskedFor(SearchKind::kPonder) || AskedFor(SearchKind::kAnalysis);
}

inline bool SearchingBookMoves() {
  return running_search.under_way && running_search.kind == SearchKind::kBook;
}

// The predicted move has come: the ponder search goes on as the engine's own, with the book's
// search inside it if that is running.
inline void TakePonderSearchAsOwn() {
  running_search.asker = SearchKind::kOwnMove;
  if (running_search.kind == SearchKind::kPonder) running_search.kind = SearchKind::kOwnMove;
}

// A command file's next line waits while the engine thinks of its own move.
inline FileLines FileLinesNow() {
  return ThinkingOnOwnTime() ? FileLines::kHeldBack : FileLines::kTaken;
}
