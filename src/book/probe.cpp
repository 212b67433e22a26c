#include "search/host.h"

bool ProbeBook(Side, RootList) { return false; }
