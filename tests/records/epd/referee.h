// A small referee: it plays a game between two engines that are slaves to it over pipe files.
#pragma once

#include <sys/stat.h>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "board/fen.h"
#include "board/legality.h"
#include "board/move_text.h"
#include "common/file.h"
#include "records/epd/kit/record.h"
#include "support/chess.h"
#include "support/files.h"

// The pipes "<base>.pc0" and "<base>.pc1" in a folder, as the referee makes them.
inline void MakeLinkPipes(const TempDir& folder, const std::string& base) {
  for (const char* end : {".pc0", ".pc1"}) {
    if (mkfifo(folder.Path(base + end).c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
  }
}

// The referee's end of one engine's link. Opening waits for the engine to open its end.
class RefereeEnd {
 public:
  RefereeEnd(const TempDir& folder, const std::string& base)
      : replies_(std::fopen(folder.Path(base + ".pc0").c_str(), "r")),
        commands_(std::fopen(folder.Path(base + ".pc1").c_str(), "w")) {}

  void Send(const std::string& record) {
    std::fprintf(commands_.get(), "%s\n", record.c_str());
    std::fflush(commands_.get());
  }
  void Command(const std::string& command, const std::string& operations = "") {
    Send(std::string(kStartFen) + " refcom " + command + ";" + operations);
  }
  std::string Receive() {
    std::string line;
    for (int c; (c = std::fgetc(replies_.get())) != EOF && c != '\n';) line += char(c);
    return line;
  }
  // Closes the link as a referee that dies would.
  void HangUp() {
    commands_.reset();
    replies_.reset();
  }

 private:
  File replies_, commands_;
};

inline std::string Operand(const std::string& record, const std::string& opcode) {
  const std::optional<EPDRecord> decoded = EPDDecodeText(record);
  if (!decoded) return "no record: " + record;
  return EPDFirstOperand(*decoded, opcode).value_or("");
}

struct RefereeGame {
  std::string result;
  Board final_board;
  std::string fault;  // empty when the game went by the rules
};

namespace referee_detail {

inline bool LacksMaterial(const Position& position) {
  for (const Side side : {kWhite, kBlack}) {
    if (Count(position, side, kPawn) || Count(position, side, kRook) ||
        Count(position, side, kQueen) ||
        Count(position, side, kKnight) + Count(position, side, kBishop) > 1) {
      return false;
    }
  }
  return true;
}

inline std::optional<std::string> GameOver(const Board& board, std::map<std::string, int>& seen) {
  if (LegalMoves(board).empty()) {
    if (!InCheck(board.position, board.side)) return "1/2-1/2";
    return board.side == kWhite ? "0-1" : "1-0";
  }
  const bool repeated = ++seen[FenText(board)] == 3;
  if (repeated || board.state.fifty_move_count >= kFiftyMovePlies ||
      LacksMaterial(board.position)) {
    return "1/2-1/2";
  }
  return std::nullopt;
}

}  // namespace referee_detail

// Signs both engines on, plays a game by the rules between them, tells them its tags and result,
// concludes it and disconnects.
inline RefereeGame PlayRefereeGame(BySide<RefereeEnd*> ends, const std::string& event) {
  RefereeGame game{"", StandardBoard(), ""};
  for (RefereeEnd* end : ends) {
    const std::string sign_on = end->Receive();
    if (sign_on != std::string(kStartFen) + " refreq sign_on;") return {"", {}, sign_on};
    end->Command("reset");
  }
  Board& board = game.final_board;
  std::map<std::string, int> seen;
  std::string last_move;
  constexpr int kLongestGame = 600;  // plies, before the referee calls it a draw
  for (int ply = 0; ply < kLongestGame && game.result.empty(); ++ply) {
    RefereeEnd& mover = *ends[board.side];
    mover.Command("respond", last_move.empty() ? "" : " sm " + last_move + ";");
    const std::string reply = mover.Receive();
    const MoveWord move = ParseMoveText(board, Operand(reply, "sm"), Report::kSilent);
    if (Operand(reply, "refreq") != "reply" || !move) return {"", board, "bad reply " + reply};
    if (Operand(reply, "sm") != SanText(board, move)) return {"", board, "not SAN: " + reply};
    last_move = SanText(board, move);
    board = AfterMove(board, move);
    game.result = referee_detail::GameOver(board, seen).value_or("");
  }
  if (game.result.empty()) game.result = "1/2-1/2";
  ends[board.side]->Command("execute", " sm " + last_move + ";");

  const std::string tags = " ptp Event \"" + event +
                           "\" Site here Date 2026.12.29 Round 1 White \"white engine\" Black "
                           "\"black engine\" Result " +
                           game.result + ";";
  for (RefereeEnd* end : ends) {
    end->Command("inform", tags);
    end->Command("conclude");
    end->Command("disconnect");
  }
  return game;
}
