// From the start of the process to the first turn of the main loop.
#pragma once

// Reads the directories from the environment, runs the command line and the start-up file in
// their two passes around the preparation of the engine, and greets the user.
void StartUp(int argc, char** argv);
