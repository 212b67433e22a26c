#pragma once

// Reads editing lines until "." or "end", and starts the game from the result. If the input ends
// first, nothing changes. The side to move stays.
void BoardEditor();
