/*
 * Looks up the first word of a typed line in a fixed table, checks the number of parameters and
 * runs the handler found there. EGIsGlueCommand and EGDispatch split the line and search the table
 * in the same way, so a line that the first accepts is found by the second. The remaining
 * functions carry positions between the engine's game and the toolkit's single current position,
 * and rebuild the game as PGN by replaying its history on the toolkit.
 */
#include "records/epd/glue.h"

#include <array>

#include "board/fen.h"
#include "board/game.h"
#include "board/move_text.h"
#include "common/game_state.h"
#include "common/history.h"
#include "common/input.h"
#include "common/output.h"
#include "records/epd/kit/current.h"
#include "records/epd/words.h"

namespace {

// Negative, so it can't equal a real parameter count. EGDispatch must test for it before using the
// count as an index into kCountMessages.
constexpr int kAnyCount = -1;

using Handler = bool (*)(GlueWords words);

// The parameter count leaves out the command word. Handlers index the words without checking, so a
// wrong count here would let them read past the end.
struct GlueCommand {
  std::string_view word;
  std::string_view help;
  int parameters;  // or kAnyCount
  Handler handler;
};

bool Succeed(GlueWords) { return true; }

// Returning false makes EGDispatch add its fault line after this message.
bool NotImplemented(GlueWords) {
  Print("This command is not yet implemented.\n");
  return false;
}

// Declared ahead because the table names these two handlers, while their bodies read the table.
bool EGCmdHelp(GlueWords);
bool EGCmdMore(GlueWords words);

// A new command needs a larger array size here and an entry in the long help as well; without that
// entry epdmore would print nothing for it and still succeed.
constexpr std::array<GlueCommand, 26> kGlueCommands = {{
    {"epdapgn", "Append PGN game to <file>", 1, EGCmdApgn},
    {"epdbfix", "Fix <file1> data for Bookup input <file2>", 2, EGCmdBfix},
    {"epdcert", "Display certain score for the current position", kAnyCount, Succeed},
    {"epdcics", "Slave to ICS at <hostname> and <portnumber>", 2, NotImplemented},
    {"epdcomm", "Slave to Duplex using <pipefile-basename>", 1, EGCmdComm},
    {"epddpgn", "Display game using PGN", 0, EGCmdDpgn},
    {"epddsml", "Display SAN move list", 0, EGCmdDsml},
    {"epddstr", "Display PGN Seven Tag Roster", 0, EGCmdDstr},
    {"epddtpv", "Display PGN tag pair <tag-name> value", 1, EGCmdDtpv},
    {"epdenum", "Enumerate to <depth> from <file1> to <file2>", 3, EGCmdEnum},
    {"epdhelp", "Display EPD glue command descriptions", 0, EGCmdHelp},
    {"epdlink", "Slave to Argus at <hostname> and <portnumber>", 2, NotImplemented},
    {"epdlpgn", "Load PGN game from <file>", 1, NotImplemented},
    {"epdlrec", "Load EPD record from <file> <line-number>", 2, EGCmdLrec},
    {"epdmore", "Display more help for <command>", 1, EGCmdMore},
    {"epdnoop", "No operation", kAnyCount, Succeed},
    {"epdpfdn", "Normalize EPD data from <file1> to <file2>", 2, EGCmdPfdn},
    {"epdpfdr", "Repair EPD data from <file1> to <file2>", 2, EGCmdPfdr},
    {"epdpfga", "Analyze EPD data from <file1> to <file2>", 2, EGCmdPfga},
    {"epdpflc", "Locate mating cooks in result <file>", 1, EGCmdPflc},
    {"epdpfop", "Purge EPD <opcode> from <file1> to <file2>", 3, EGCmdPfop},
    {"epdscor", "Score benchmark EPD results from <file>", 1, EGCmdScor},
    {"epdshow", "Show EPD four fields for the current position", 0, EGCmdShow},
    {"epdspgn", "Save PGN game to <file>", 1, EGCmdSpgn},
    {"epdstpv", "Set PGN tag pair <tag-name> to <value>", 2, EGCmdStpv},
    {"epdtest", "EPD glue developer testing", 0, NotImplemented},
}};

// Indexed by the count a command expects, from 0 to 3, so a command with four parameters would
// need another message.
constexpr std::array<std::string_view, 4> kCountMessages = {
    "This command takes no parameters.", "This command takes one parameter.",
    "This command takes two parameters", "This command takes three parameters"};

// The help list pauses after this many words.
constexpr int kHelpPage = 10;

// The match is exact, including case. The pointer leads into the constant table and stays valid;
// it is null for an unknown word.
const GlueCommand* FindCommand(std::string_view word) {
  const auto found = std::ranges::find(kGlueCommands, word, &GlueCommand::word);
  return found == kGlueCommands.end() ? nullptr : &*found;
}

void PrintHelpHeading() {
  Print("Available EPD glue command list\n");
  Print("-------------------------------\n");
}

// A key press is a line of its own, so that a command typed ahead is left for the command loop.
bool EGCmdHelp(GlueWords) {
  WaitForReturnKey();
  PrintHelpHeading();
  for (std::size_t i = 0; i < kGlueCommands.size(); ++i) {
    // With 26 commands the pauses come before entries 10 and 20, counted from 0, which gives pages
    // of 10, 10 and 6.
    if (i > 0 && i % kHelpPage == 0) {
      Print("\nPress <return> for more command help\n");
      // The prompt has no further output behind it to push it out, so it is flushed before the
      // wait.
      std::fflush(stdout);
      WaitForReturnKey();
      Print("\n");
      PrintHelpHeading();
    }
    Print("%s: %s\n", std::string(kGlueCommands[i].word).c_str(),
          std::string(kGlueCommands[i].help).c_str());
  }
  return true;
}

bool EGCmdMore(GlueWords words) {
  // Tested against the command table first, because EGLongHelp answers an unknown word with an
  // empty text and no error.
  if (!FindCommand(words[1])) {
    Print("Unknown command: %s\n", words[1].c_str());
    return false;
  }
  Print("%s", std::string(EGLongHelp(words[1])).c_str());
  return true;
}

}  // namespace

// Gives the toolkit a legal position and the glue a game with default tags, so that commands have
// both to work on from the start.
void EGStartup() {
  Print("EPD toolkit revision date: 2026.12.26\n");
  EPDSetStartPosition();
  epd_glue.glue_game = EPDGame{};
}

bool EGIsGlueCommand(std::string_view line) {
  const std::vector<std::string> words = EPDTokenizeLine(line);
  return !words.empty() && FindCommand(words[0]);
}

bool EGDispatch(std::string_view line) {
  const std::vector<std::string> words = EPDTokenizeLine(line);
  const GlueCommand* command = words.empty() ? nullptr : FindCommand(words[0]);
  if (!command) {
    Print("EG fault: can't locate valid EG command\n");
    return false;
  }
  // "epdpfop pv a.epd b.epd" splits into four words, which makes three parameters. The count can't
  // be negative, since an empty line has already returned.
  const int parameters = int(words.size()) - 1;
  bool done;
  if (command->parameters != kAnyCount && parameters != command->parameters) {
    Print("%s\n", std::string(kCountMessages[command->parameters]).c_str());
    done = false;
  } else {
    done = command->handler(words);
  }
  if (!done) Print("EG fault: a problem occurred during %s processing\n", words[0].c_str());
  // Flushed after success and failure alike, so that a program reading the output through a pipe
  // is not kept waiting for a full buffer.
  std::fflush(stdout);
  return done;
}

// Goes through EPDSetBoard, so moves played on the toolkit's former position can no longer be
// taken back.
void EGCopyHostPosition() {
  const Board board = GameBoard();
  EPDSetBoard(board, {board.state.fifty_move_count, game_state.full_move_number.Load()});
}

// The opposite direction to EGCopyHostPosition. An illegal position is reported and the engine's
// game is left alone.
bool EGSetHostPosition() {
  const std::optional<Board>& board = EPDCurrentBoard();
  if (!board) {
    Print("Illegal position: %s\n", EPDCurrentText().c_str());
    return false;
  }
  // The fifty-move count travels inside the board, where the toolkit has stored it; the move
  // number is not part of the board and is passed beside it.
  StartGameFrom(*board, EPDCurrentEnvironment().fullmove_number);
  return true;
}

std::optional<std::string> EGHostGamePGN() {
  if (!game_files.game_stream) return std::nullopt;
  // A copy supplies the tags, and its moves are cleared so that repeated calls don't pile up moves
  // in the glue's own game.
  EPDGame game = epd_glue.glue_game.value_or(EPDGame{});
  game.moves.clear();
  const Board start = StartBoard();
  game.start = start;
  game.start_move_number = game_files.first_move_number;
  // The replay below runs on the toolkit's current position, which is therefore replaced and left
  // at the last move replayed.
  EPDSetBoard(start, {start.state.fifty_move_count, game.start_move_number});

  // A game that Black begins has White's pass as its first record.
  const int first = start.side == kBlack ? 1 : 0;
  for (int index = first; index < HistoryIndex(); ++index) {
    EPDGenerateMoves();
    const std::optional<EPDMove> move = EPDSANToMove(ReadHistoryRecord(index));
    // A history record that gives no legal move ends the replay, and the PGN holds the moves
    // before it.
    if (!move) break;
    // The board and the SAN must describe the position before the move, so the move is appended
    // before it is executed.
    EPDGameAppendMove(game, *EPDCurrentBoard(), EPDMoveToSAN(*move));
    EPDExecute(*move);
  }
  return EPDGamePGNText(game);
}
