// The game driver: one turn after another, each pondering while the opponent thinks, taking the
// opponent's line, and, unless in force mode, thinking and playing the engine's move.
#pragma once

// It plays on the game's own block, root_block.
[[noreturn]] void MainLoop();
