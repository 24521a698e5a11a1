#pragma once
#include "kit/logic/call_chain.h"

// A level of the console's own code in the fault report's call chain: a function by its name,
// an action as "(b)" and the name of the function it is written in; `line` is __LINE__.
class Level : public kit::ProcLevel {
 public:
  Level(const char* name, long line) noexcept : ProcLevel(name, "Dorvane", line) {}
};
