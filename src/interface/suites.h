// The benchmark, the evaluation symmetry test and the test suites.
#pragma once

#include <string>

// Searches the built-in positions, each `depth_change` plies deeper than usual (-3 to 3), and
// reports the nodes and their rate. A new game starts afterwards.
void RunBenchmark(int depth_change);

// Evaluates every position of the file with its mirror images.
void EvalSymmetryTest(const std::string& path);

// Searches every position of the file, in the native or the EPD form, and counts the answers that
// are right.
void RunTestSuite(const std::string& path);
