#include "records/epd/glue.h"

void EGInit() {}
bool EGIsGlueCommand() { return false; }
void EGDispatch(SmpBlock&) {}
