// Limits fixed at compile time that records of several floors are sized by.
#pragma once

constexpr int kMaxThreads = 16;
