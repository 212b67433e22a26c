// The terms of a personality that steer the search rather than score a position. They are kept
// here, beside the weights, because a personality file saves and loads them with the weights; the
// search reads them while helper threads run, so each is Shared.
#pragma once

#include <array>

#include "common/shared.h"

constexpr int kFullSkill = 100;

struct SearchTerms {
  Shared<int> null_reduction = 3;
  Shared<int> check_extension_plies = 1;
  Shared<int> early_reduction = 1;
  Shared<int> late_reduction = 2;
  Shared<int> reduction_min_distance = 1;
  Shared<int> prune_depth = 5;
  std::array<Shared<int>, 8> prune_margin = {0, 120, 120, 310, 310, 400, 400, 500};
  Shared<int> skill_level = kFullSkill;
  Shared<int> engine_draw_value = 1;
};

inline SearchTerms search_terms;
