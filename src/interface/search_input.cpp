#include "search/host.h"

void HandleSearchInput(int) {}
