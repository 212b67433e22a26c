/*
 * Checks the hash tables through their store, probe and move calls, on made-up keys instead of
 * played positions. One search block serves the stores and probes: At writes the key of an id into
 * it, a store takes the key from there, and a probe leaves the move it finds in the block's
 * table_move. AgeHashTables marks the step from one search to the next, so its place between the
 * stores decides which entries count as old. Paths adds the lines, which travel through the
 * block's ply_variation.
 */
#include "search/hash_tables.h"

#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <filesystem>
#include <memory>

#include "support/chess.h"
#include "support/program.h"

namespace {

// Positions are told apart by their keys alone here; all keys of a test share one bucket of both
// tables.
class Tables : public testing::Test {
 protected:
  void SetUp() override {
    ClearHashTables();
    AgeHashTables();
  }

  // The id goes into the top 16 bits, above low bits that are the same for all: KeyOf(1) is
  // 0x00010000000002f3.
  static HashKey KeyOf(int id) { return 0x2f3 | HashKey(id) << 48; }
  static MoveWord MoveOf(int id) { return EncodeMove(Square(id), Square(id + 8), kRook); }

  // Returns the one shared block under a new key, so the key set by an earlier call is lost.
  SmpBlock& At(int id) {
    block_->board_state.hash_key = KeyOf(id);
    return *block_;
  }

  void Store(int id, int depth, Bound type = Bound::kLower, int value = 0, int ply = 1) {
    TransRefStore(At(id), ply, depth, kWhite, type, value, MoveOf(id));
  }

  // An exact value, without a move and so without a line.
  void StoreValue(int id, int ply, int depth = 5) {
    TransRefStore(At(id), ply, depth, kWhite, Bound::kExact, 0, kNoMove);
  }

  static Board BoardOf(int id) {
    Board board;
    board.side = kWhite;
    board.position.hash_key = KeyOf(id);
    return board;
  }

  // Looks for a move, not a value: an entry made by StoreValue would seem absent.
  bool Holds(int id) {
    const Board board = BoardOf(id);
    return TransRefMove(board) != kNoMove;
  }

  std::unique_ptr<SmpBlock> block_ = std::make_unique<SmpBlock>();
};

struct Stored {
  int id, depth;
  bool earlier_search;
};

// In the third case entry 4 is the shallowest with depth 1, but belongs to this search. Among the
// old entries 2 and 3 tie at depth 3, and 2, stored first, has to go.
TEST_F(Tables, ReplaceTheirLeastValuableEntryFirst) {
  const struct {
    const char* name;
    std::vector<Stored> stored;  // in this order, into a bucket of four
    Stored added;
    int replaced;  // 0 when none
  } kCases[] = {
      {"the same position, whatever its depth",
       {{1, 9, false}, {2, 1, false}, {3, 1, false}},
       {1, 2, false},
       0},
      {"an empty entry before any other",
       {{1, 1, true}, {2, 0, false}, {3, 0, false}},
       {4, 5, false},
       0},
      {"the shallowest of an earlier search, the first of equals",
       {{1, 5, true}, {2, 3, true}, {3, 3, true}, {4, 1, false}},
       {5, 9, false},
       2},
      {"the shallowest of this search, the first of equals",
       {{1, 5, false}, {2, 2, false}, {3, 7, false}, {4, 2, false}},
       {5, 9, false},
       2},
  };
  for (const auto& test : kCases) {
    ClearHashTables();
    AgeHashTables();
    for (const Stored& entry : test.stored) {
      if (entry.earlier_search) Store(entry.id, entry.depth);
    }
    // Whatever was stored above now belongs to an earlier search. The two loops around this call
    // must stay apart for that reason.
    AgeHashTables();
    for (const Stored& entry : test.stored) {
      if (!entry.earlier_search) Store(entry.id, entry.depth);
    }
    Store(test.added.id, test.added.depth);
    EXPECT_TRUE(Holds(test.added.id)) << test.name;
    for (const Stored& entry : test.stored) {
      // Ids start at 1, so a `replaced` of 0 matches none and every stored entry must still be
      // there.
      EXPECT_EQ(Holds(entry.id), entry.id != test.replaced) << test.name << ": " << entry.id;
    }
  }
}

TEST_F(Tables, AnEntryFoundAgainBelongsToThisSearch) {
  Store(1, 1);
  Store(2, 5);
  Store(3, 5);
  Store(4, 5);
  AgeHashTables();
  // The probe is what renews entry 1. Without it, entry 1 would be the shallowest old one and make
  // room for 5; with it, the choice falls on 2, the first of three old entries at depth 5.
  TransRefProbe(At(1), 1, 1, kWhite, -10, 10);
  Store(5, 9);
  EXPECT_TRUE(Holds(1));
  EXPECT_FALSE(Holds(2));
}

// A null move can be ruled out by an entry too shallow for a cutoff: the upper bound 50 lies below
// beta 60, and depth 2 is enough for a search to depth 6 while depth 1 is not. The same bound says
// nothing against a beta of 40.
TEST_F(Tables, AnswerByBoundAndDepth) {
  const struct {
    const char* name;
    Bound type;
    int value, stored_depth, depth, alpha, beta;
    std::optional<int> cutoff;
    bool null_move_is_pointless;
  } kCases[] = {
      {"a lower bound above beta", Bound::kLower, 100, 6, 5, 89, 90, 100, false},
      {"a lower bound too shallow", Bound::kLower, 100, 6, 7, 89, 90, {}, false},
      {"a lower bound below beta", Bound::kLower, 80, 6, 5, 89, 90, {}, false},
      {"an upper bound below alpha", Bound::kUpper, 50, 4, 4, 60, 61, 50, false},
      {"an upper bound deep enough to rule out a null move",
       Bound::kUpper,
       50,
       2,
       6,
       59,
       60,
       {},
       true},
      {"an upper bound too shallow even for that", Bound::kUpper, 50, 1, 6, 59, 60, {}, false},
      {"an upper bound above beta", Bound::kUpper, 50, 2, 6, 39, 40, {}, false},
      {"an exact value inside the window", Bound::kExact, 7, 3, 3, 0, 10, 7, false},
      {"an exact value outside the window", Bound::kExact, 70, 3, 3, 0, 10, 70, false},
      {"a move alone", Bound::kNone, 70, 9, 3, 0, 10, {}, false},
  };
  for (const auto& test : kCases) {
    ClearHashTables();
    AgeHashTables();
    Store(1, test.stored_depth, test.type, test.value);
    const TableAnswer answer = TransRefProbe(At(1), 1, test.depth, kWhite, test.alpha, test.beta);
    EXPECT_EQ(answer.cutoff, test.cutoff) << test.name;
    EXPECT_EQ(answer.null_move_is_pointless, test.null_move_is_pointless) << test.name;
    // The move must come back in every case, also when the bound or the depth gives no cutoff.
    EXPECT_EQ(block_->table_move[1], MoveOf(1)) << test.name;
  }
}

TEST_F(Tables, KnowWhichSideIsToMove) {
  Store(1, 5);
  // KeyOf leaves the side out of the key, so only the side passed to the probe tells these two
  // apart.
  TransRefProbe(At(1), 1, 1, kBlack, -10, 10);
  EXPECT_EQ(block_->table_move[1], kNoMove);
  TransRefProbe(At(1), 1, 1, kWhite, -10, 10);
  EXPECT_EQ(block_->table_move[1], MoveOf(1));
}

// A mate score counts plies from the root, an entry from its own node. kMate - 10 stored at ply 5
// is a mate 5 plies on; met at ply 9 it ends at ply 14, so it reads kMate - 14, and at ply 2 it
// reads kMate - 7.
TEST_F(Tables, CountMatesFromTheNode) {
  for (const int mate : {kMate - 10, 10 - kMate}) {
    Store(1, 5, Bound::kExact, mate, 5);
    const auto probe = [&](int ply) {
      return TransRefProbe(At(1), ply, 1, kWhite, -kMate, kMate).cutoff;
    };
    EXPECT_EQ(probe(5), mate);
    EXPECT_EQ(probe(9), mate > 0 ? mate - 4 : mate + 4);
    EXPECT_EQ(probe(2), mate > 0 ? mate + 3 : mate - 3);
  }
}

TEST_F(Tables, KeepAMoveWithoutTouchingTheValue) {
  Store(1, 6, Bound::kLower, 100);
  TransRefStoreMove(BoardOf(1), MoveOf(7));
  // Position 2 has no entry yet, so this makes one with a move alone. Even a probe to depth 0 must
  // get no cutoff from it.
  TransRefStoreMove(BoardOf(2), MoveOf(8));

  EXPECT_EQ(TransRefProbe(At(1), 1, 5, kWhite, 89, 90).cutoff, 100);
  EXPECT_EQ(block_->table_move[1], MoveOf(7));
  const TableAnswer answer = TransRefProbe(At(2), 1, 0, kWhite, -kMate, kMate);
  EXPECT_FALSE(answer.cutoff);
  EXPECT_FALSE(answer.null_move_is_pointless);
  EXPECT_EQ(block_->table_move[1], MoveOf(8));
}

// The line that a node at `ply` reports after its probe.
struct Reported {
  std::vector<MoveWord> moves;  // from the node's own move on
  LineEnd end_kind;
};

class Paths : public Tables {
 protected:
  // An exact value with the line that came with it, searched from `ply`.
  void StoreLine(int id, int ply, int length, int depth = 5) {
    Variation& line = block_->ply_variation[ply - 1];
    for (int i = 0; i < length && ply + i <= kMaxPly; ++i) line.moves[ply + i] = MoveOf(i + 1);
    // pathl is one past the last move: six moves from ply 4 fill moves[4] to moves[9], and pathl
    // is 10.
    line.pathl = std::min(ply + length, kMaxPly);
    Store(id, depth, Bound::kExact, 0, ply);
  }

  Reported Probe(int id, int ply) {
    Variation& line = block_->ply_variation[ply - 1];
    // Emptied first, so that whatever the line holds afterwards was put there by the probe.
    line = {};
    block_->current_move[ply - 1] = MoveOf(40);
    EXPECT_TRUE(TransRefProbe(At(id), ply, 1, kWhite, -10, 10).cutoff);
    EXPECT_EQ(line.moves[ply - 1], MoveOf(40));
    // The inner braces hold two pointers, which build the vector from that range; it is empty when
    // pathl equals ply. The copy outlives the next use of the block.
    return {{&line.moves[ply], &line.moves[line.pathl]}, line.end_kind};
  }

  static std::vector<MoveWord> Line(int length) {
    std::vector<MoveWord> moves;
    for (int i = 1; i <= length; ++i) moves.push_back(MoveOf(i));
    return moves;
  }
};

TEST_F(Paths, CarryTheLineBehindAnExactValue) {
  StoreLine(1, 4, 6);
  const Reported found = Probe(1, 10);
  EXPECT_EQ(found.moves, Line(6));
  EXPECT_EQ(found.end_kind, LineEnd::kSearched);
}

TEST_F(Paths, EndAtTheLastPly) {
  StoreLine(1, 2, 60);
  const Reported found = Probe(1, 20);
  EXPECT_EQ(found.moves, Line(kMaxPly - 20));
  EXPECT_EQ(found.end_kind, LineEnd::kHashHit);
}

TEST_F(Paths, MarkALineWithoutContinuationAndATableValue) {
  StoreValue(1, 3);
  EXPECT_EQ(Probe(1, 3).end_kind, LineEnd::kHashHit);
  EXPECT_TRUE(Probe(1, 3).moves.empty());
  TransRefStore(At(2), 3, kTablebaseDepth, kWhite, Bound::kExact, 0, kNoMove);
  EXPECT_EQ(Probe(2, 3).end_kind, LineEnd::kTablebaseHit);
}

TEST_F(Paths, GiveWayOnlyToEntriesOfAnEarlierSearch) {
  constexpr int kBucket = 16;
  for (int id = 1; id <= kBucket + 1; ++id) StoreLine(id, 2, id);
  // Shows that lines are kept apart from values: the bucket was full of lines from this search, so
  // the 17th was turned away, though its value is found.
  StoreValue(kBucket + 1, 2);  // the value again, without its line
  EXPECT_TRUE(Probe(kBucket + 1, 2).moves.empty());
  AgeHashTables();
  StoreLine(kBucket + 1, 2, 3);
  StoreValue(kBucket + 1, 2);
  EXPECT_EQ(Probe(kBucket + 1, 2).moves, Line(3));
  ClearHashTables();
  AgeHashTables();
  for (int id = 1; id <= kBucket; ++id) StoreLine(id + kBucket, 2, 2);
  StoreValue(2 * kBucket, 2);
  EXPECT_EQ(Probe(2 * kBucket, 2).moves, Line(2));
}

// Tests of whole searches and of the evaluation, each run again in a process without any table.
TEST(WithoutTables, EverySearchWorks) {
  const TempDir folder;
  for (const char* test :
       {"Search.FindsForcedMatesAtTheirDistance",
        "Search.DrawsByTheFiftyMoveRuleUnlessTheLastMoveMates",
        "Lines.EveryPrintedVariationIsLegal", "Lines.AFailHighShowsTheMoveThatFailedHigh",
        "Time.ASearchForItsOwnMoveEndsAtItsTarget",
        "Time.ASearchStoppedBeforeItsFirstScoreStillHasAMove",
        "Evaluation.MatchesTheReferenceScores"}) {
    const std::string output =
        RunProgram(folder, "",
                   {.arguments = {std::string("--gtest_filter=") + test},
                    .environment = {"VESKAR_TESTS_WITHOUT_TABLES=1"},
                    .executable = std::filesystem::read_symlink("/proc/self/exe")});
    // Looking for the test's own OK line also catches a filter that matches no test, which would
    // otherwise fail nowhere.
    EXPECT_THAT(output, testing::HasSubstr("[       OK ] " + std::string(test))) << output;
  }
}

}  // namespace
