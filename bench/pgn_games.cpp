// Writes random legal games in PGN to standard output, the same ones in every run: the input for
// timing book creation against other readers of the same file.
//
//   veskar_pgn_games <moves>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/legality.h"
#include "board/make_move.h"
#include "board/move_text.h"

namespace {

constexpr int kLongestGame = 120;  // plies
constexpr const char* kResults[] = {"1-0", "0-1", "1/2-1/2"};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: veskar_pgn_games <moves>\n");
    return 2;
  }
  BuildMagicTables();
  const long long wanted = std::atoll(argv[1]);
  std::mt19937_64 random(1);
  std::string text;
  long long written = 0;
  for (int game = 1; written < wanted; ++game) {
    Board board = StandardBoard();
    std::string movetext, line;
    bool mated = false, stalemated = false;
    for (int ply = 0; ply < kLongestGame; ++ply) {
      const MoveList moves = LegalMoves(board);
      if (moves.empty()) {
        mated = InCheck(board.position, board.side);
        stalemated = !mated;
        break;
      }
      // The first moves are taken from few, so that games share their openings as real ones do.
      const int choices = ply < 6 ? std::min(moves.size, 3) : moves.size;
      const MoveWord move = moves.moves[random() % choices];
      std::string word = (board.side == kWhite ? std::to_string(ply / 2 + 1) + ". " : "") +
                         SanText(board, move) + " ";
      if (line.size() + word.size() > 79) {
        movetext += line + "\n";
        line.clear();
      }
      line += word;
      board = AfterMove(board, move);
      ++written;
    }
    const char* result = mated        ? (board.side == kWhite ? "0-1" : "1-0")
                         : stalemated ? "1/2-1/2"
                                      : kResults[random() % 3];
    text = "[Event \"random " + std::to_string(game) + "\"]\n[Site \"here\"]\n[Result \"" + result +
           "\"]\n\n" + movetext + line + result + "\n\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  return 0;
}
