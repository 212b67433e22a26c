#include "book/files.h"

void OpenBookFiles() {}
