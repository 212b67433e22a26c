#include "book/learn.h"

void NoteEarlyScore(int, int) {}
void StoreBookLearning() {}
