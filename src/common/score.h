// Scores are centipawns for the side to move. A mate at ply p is worth kMate - p.
#pragma once

constexpr int kMate = 32768;
constexpr int kMateBand = 32468;         // anything larger in size is a mate
constexpr int kMatesAtOnce = kMate - 2;  // the root move mates
constexpr int kMatedAtRoot = 1 - kMate;  // the root position is mate
constexpr int kNoBound = 99999;          // a window this wide never cuts anything off

// A mate in 512 moves, the longest that a search or a tablebase can announce: a score beyond it
// either way is a mate, and no evaluation comes near it.
constexpr int kDecisiveScore = kMate - 2 * 512;

constexpr bool IsMateScore(int score) { return score > kMateBand || score < -kMateBand; }
constexpr int MatedAt(int ply) { return ply - kMate; }
constexpr int MovesToMate(int score) { return (kMate - (score < 0 ? -score : score)) / 2; }

// A middlegame and an endgame value, blended later by the material that is left.
struct Phased {
  int mg = 0;
  int eg = 0;

  constexpr Phased operator+(Phased other) const { return {mg + other.mg, eg + other.eg}; }
  constexpr Phased operator-(Phased other) const { return {mg - other.mg, eg - other.eg}; }
  constexpr Phased operator*(int factor) const { return {mg * factor, eg * factor}; }
  constexpr Phased& operator+=(Phased other) { return *this = *this + other; }
  constexpr Phased& operator-=(Phased other) { return *this = *this - other; }
  constexpr bool operator==(const Phased&) const = default;
};

constexpr Phased InBothPhases(int value) { return {value, value}; }
