// What the EPD words share: their parameters, the game record that the tag and PGN words show,
// and the moves of positions between the engine's game and the toolkit.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "records/epd/kit/game.h"

// The command word, then its parameters.
using GlueWords = std::span<const std::string>;

struct EPDGlue {
  bool glue_ready = false;  // set once start-up has prepared the EPD words

  // The tags and result of the PGN words. Set aside while the referee link plays its own game.
  std::optional<EPDGame> glue_game;

  // While the referee link runs: the engine's game has been replaced by the link's.
  bool link_reset_seen = false;
};
inline EPDGlue epd_glue;

// Makes the engine's game position the toolkit's current position.
void EGCopyHostPosition();

// Makes the toolkit's current position the start of the engine's game, the side to move with it.
// False, having said so, when it is not a legal position.
bool EGSetHostPosition();

// The engine's game in PGN, from its start position to the move it stands at; nothing when the
// engine keeps no game-history file.
std::optional<std::string> EGHostGamePGN();

// A search's score as the "ce" of a record: a mate counts whole moves, so a mate in n is
// 32768 - 2n and being mated in n is -32767 + 2n.
int EGEpdScore(int score);

// The help of the words.
std::string_view EGLongHelp(std::string_view word);

// The words' handlers. Each has had the number of parameters that it takes.
bool EGCmdPfga(GlueWords words);
bool EGCmdPflc(GlueWords words);
bool EGCmdBfix(GlueWords words);
bool EGCmdPfdn(GlueWords words);
bool EGCmdPfdr(GlueWords words);
bool EGCmdPfop(GlueWords words);
bool EGCmdScor(GlueWords words);
bool EGCmdEnum(GlueWords words);
bool EGCmdDsml(GlueWords words);
bool EGCmdShow(GlueWords words);
bool EGCmdLrec(GlueWords words);
bool EGCmdApgn(GlueWords words);
bool EGCmdDpgn(GlueWords words);
bool EGCmdSpgn(GlueWords words);
bool EGCmdDstr(GlueWords words);
bool EGCmdDtpv(GlueWords words);
bool EGCmdStpv(GlueWords words);
bool EGCmdComm(GlueWords words);
