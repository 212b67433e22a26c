#include "interface/suites.h"

void RunBenchmark(int) {}
void EvalSymmetryTest(const std::string&) {}
void RunTestSuite(const std::string&) {}
