#pragma once

// Reads editing lines until "." or "end", and starts the game from the result. If the input ends
// first, or the result cannot stand, nothing changes and the answer is false. The side to move
// stays.
bool BoardEditor();
