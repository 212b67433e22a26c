// Veskar: a chess engine for a person at the console or an xboard interface.
#include "interface/main_loop.h"
#include "interface/startup.h"

int main(int argc, char** argv) {
  StartUp(argc, argv);
  MainLoop();
}
