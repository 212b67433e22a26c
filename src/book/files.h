// The book files.
#pragma once

// Opens (again) the book files that lie in bookpath; start-up calls it.
void OpenBookFiles();
