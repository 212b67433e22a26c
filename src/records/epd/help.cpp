/*
 * Keeps the detailed help texts of the EPD commands in a constant table and finds one by its
 * command word. epdmore first checks the word against the command table in glue.cpp, then prints
 * the text that EGLongHelp returns. The two tables are separate and nothing compares them, so a
 * command added, renamed or changed there has to be followed here by hand. The table is built at
 * compile time and never modified, so a look-up depends on nothing but the word.
 */
#include <algorithm>
#include <array>

#include "records/epd/words.h"

namespace {

// Pairs a command word with its text. Both members are views that own nothing, which is sound here
// because they refer to string literals, and those last as long as the program.
struct LongHelp {
  // Has to be spelled exactly as in the command table, in lower case and with its "epd" prefix,
  // since the look-up compares whole words.
  std::string_view word;
  // The complete text as it is printed: a heading that repeats the command word, an empty line,
  // then the description, broken by hand into short lines. It ends with a newline of its own,
  // because epdmore adds none.
  std::string_view text;
};

// The compiler joins the adjacent literals of an entry into one text, so a line break exists only
// where "\n" is written; leaving one out would run two lines together. The size is fixed: an entry
// too many does not compile, while a size too large would leave entries with an empty word and no
// text. The alphabetical order is for the reader, as the search does not rely on it. The texts
// state facts that are set elsewhere, such as the parameter counts of the command table and the
// page of ten in epdhelp, and must change along with them.
constexpr std::array<LongHelp, 26> kLongHelp = {{
    {"epdapgn",
     "epdapgn: Append the game to a PGN file\n\n"
     "This command takes one parameter, the name of a file.  The current game,\n"
     "from its start position up to the present move, is written in PGN at the\n"
     "end of the file, which is created when it does not exist.  The tag values\n"
     "come from the glue's tag pairs (see epdstpv).\n"},
    {"epdbfix",
     "epdbfix: Fix an EPD file for import into Bookup\n\n"
     "This command takes two parameters, an input file and an output file.\n"
     "Every record of the input is copied to the output with its position and\n"
     "only its ce and pv operations, so that it can be imported into the\n"
     "Bookup program.  The two files must differ.\n"},
    {"epdcert",
     "epdcert: Try to display a certain evaluation\n\n"
     "A certain evaluation is one that needs no search: checkmate, stalemate,\n"
     "insufficient material, mate in one, and a look-up in the endgame\n"
     "tablebases, whose files are kept in the \"TB\" subdirectory of the\n"
     "working directory.  The command accepts any parameters; for now it\n"
     "displays nothing and always succeeds.\n"},
    {"epdcics",
     "epdcics: Slave to an Internet Chess Server\n\n"
     "This command takes two parameters, the machine name and the port number\n"
     "of an Internet Chess Server, which the host program Veskar would follow\n"
     "until it is told to leave slave mode.  It is not yet implemented.\n"},
    {"epdcomm",
     "epdcomm: Slave to the Duplex referee program\n\n"
     "This command takes one parameter, the base name of a pair of pipe files.\n"
     "It keeps the host program Veskar slaved to the Duplex referee until\n"
     "Duplex tells it to stop or the user interrupts it.  The host's output pipe is\n"
     "the base name with \".pc0\" appended and its input pipe the base name with\n"
     "\".pc1\" appended.  Duplex creates and removes both pipes; it is given the\n"
     "two base names of its two engines and a game count.  Each game that\n"
     "Duplex concludes is appended in PGN to the file c<pid>.pgn.\n"},
    {"epddpgn",
     "epddpgn: Display the game using PGN\n\n"
     "This command takes no parameters.  The current game, from its start\n"
     "position up to the present move, is shown in PGN.\n"},
    {"epddsml",
     "epddsml: Display SAN move list\n\n"
     "This command takes no parameters.  The legal moves of the current\n"
     "position are counted and shown in SAN, sorted by their text.\n"},
    {"epddstr",
     "epddstr: Display the PGN Seven Tag Roster\n\n"
     "This command takes no parameters.  It shows the values of the seven\n"
     "tags Event, Site, Date, Round, White, Black and Result.\n"},
    {"epddtpv",
     "epddtpv: Display a PGN tag pair value\n\n"
     "This command takes one parameter, the name of one of the seven roster\n"
     "tags, and shows that tag pair.\n"},
    {"epdenum",
     "epdenum: Enumerate positions in an EPD file\n\n"
     "This command takes three parameters: a depth, an input file and an\n"
     "output file.  For each record of the input, the sequences of legal moves\n"
     "of that length are counted; the record is written to the output with\n"
     "the depth as its acd and the count as its acn operation.  The grand\n"
     "total is printed to standard output.\n"},
    {"epdhelp",
     "epdhelp: Display available epdglue commands\n\n"
     "This command takes no parameters.  After a press of <return> it lists\n"
     "the EPD commands with a line on each, pausing after every ten.\n"},
    {"epdlink",
     "epdlink: Slave to the Argus moderator program\n\n"
     "This command takes two parameters, the machine name and the port number\n"
     "of the Argus tournament referee, which the host would follow.  It is\n"
     "not yet implemented.\n"},
    {"epdlpgn",
     "epdlpgn: Load the game from a PGN file\n\n"
     "This command takes one parameter, the name of a PGN file.  It is not yet\n"
     "implemented.\n"},
    {"epdlrec",
     "epdlrec: Load a selected EPD record from a file\n\n"
     "This command takes two parameters, the name of an EPD file and a line\n"
     "number, counted from 1.  The position of the record on that line becomes\n"
     "the position of a new game, with its side to move.\n"},
    {"epdmore",
     "epdmore: Display detailed help for a given command\n\n"
     "This command takes one parameter, an EPD command word, and shows this\n"
     "kind of help for it.\n"},
    {"epdnoop",
     "epdnoop: No operation\n\n"
     "This command does nothing and always succeeds, whatever parameters\n"
     "follow it.\n"},
    {"epdpfdn",
     "epdpfdn:  Process file: data normalization\n\n"
     "This command takes two parameters, an input file and an output file.\n"
     "Every record is written in a standard form: the position as the engine\n"
     "writes it, the operations in ASCII order of their opcodes, and moves in\n"
     "canonical SAN.\n"},
    {"epdpfdr",
     "epdpfdr:  Process file: data repair\n\n"
     "This command takes two parameters, an input file and an output file.\n"
     "Every record is copied with the moves of its move operations, in any\n"
     "form that the engine reads, rewritten in canonical SAN.\n"},
    {"epdpfga",
     "epdpfga:  Process file: general analysis\n\n"
     "This command takes two parameters, an input file and an output file.\n"
     "The position of each record is searched under the current search\n"
     "settings.  The record is written to the output with the depth (acd),\n"
     "the nodes (acn), the seconds (acs), the evaluation (ce) and the\n"
     "predicted variation (pv) of the search; its pm operation is dropped.\n"
     "The command stops at a record that is not valid or not legal.\n"},
    {"epdpflc",
     "epdpflc:  Process file: locate cooks\n\n"
     "This command takes one parameter, a file of analysed records.  A record\n"
     "whose evaluation is a mate and whose predicted variation begins with a\n"
     "move that is none of its best moves is reported with that move.\n"},
    {"epdpfop",
     "epdpfop:  Process file: operation purge\n\n"
     "This command takes three parameters: an opcode, an input file and an\n"
     "output file.  The records are copied without the operation of that\n"
     "opcode.\n"},
    {"epdscor",
     "epdscor:  Score EPD analysis file\n\n"
     "This command takes one parameter, a file of analysed records.  A record\n"
     "is solved when its pm move, or else the first move of its pv, is one of\n"
     "its bm moves and none of its am moves.  The counts of records, solved\n"
     "and unsolved, are shown with their depths, nodes and seconds.\n"},
    {"epdshow",
     "epdshow:  Show EPD four fields for the current position\n\n"
     "This command takes no parameters.  It shows the placement, the side to\n"
     "move, the castling rights and the en passant square of the current\n"
     "position.\n"},
    {"epdspgn",
     "epdspgn: Save the game to a PGN file\n\n"
     "This command takes one parameter, the name of a file, which is replaced\n"
     "by the current game in PGN, from its start position up to the present\n"
     "move.\n"},
    {"epdstpv",
     "epdstpv: Set a PGN tag pair value\n\n"
     "This command takes two parameters, the name of one of the seven roster\n"
     "tags and its new value.  Underscore characters in the value are mapped\n"
     "to blanks so that values can hold spaces: Grand_Prix becomes Grand Prix.\n"},
    {"epdtest",
     "epdtest:  Developer testing\n\n"
     "This command takes no parameters.  It is meant for trying out new glue\n"
     "code, and is not yet implemented.\n"},
}};

}  // namespace

// Takes the bare command word, not a whole line. "epdnoop" gives the text that begins "epdnoop: No
// operation", while "noop" and "EPDNOOP" give an empty view. The result refers to the table's own
// literals, so a caller may keep it without copying; one that needs a C string, as epdmore does
// for "%s", makes a std::string of it first.
std::string_view EGLongHelp(std::string_view word) {
  // A linear search that compares the characters of each word, not their addresses, and stops at
  // the first match, so a second entry for the same word would never be shown. With 26 entries and
  // one look-up for a typed command, no index is needed.
  const auto found = std::ranges::find(kLongHelp, word, &LongHelp::word);
  // The end of the table must be tested before the entry is used, as there is nothing to read
  // there. The empty result is not an error in itself: a caller that has to tell an unknown word
  // from a missing text must check the word first.
  return found == kLongHelp.end() ? "" : found->text;
}
