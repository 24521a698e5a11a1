#pragma once
#include <string>
#include <vector>

// The call chain the fault report lists: the levels active on the user-interface thread, kept by
// a ProcLevel on the stack of each function or action that should appear.
namespace kit {

struct CallLevel {
  std::string name;
  std::string module;  // empty for a platform operation
  long line = 0;       // 0 for a platform operation
};

// One level, from construction to destruction. Must live on the stack, strictly nested.
// When an exception unwinds the first level, that level keeps the whole chain as it stood where
// the exception was thrown, for the catch site to report (TakeThrownChain).
class ProcLevel {
 public:
  ProcLevel(const char* name, const char* module, long line) noexcept;
  ~ProcLevel();
  ProcLevel(const ProcLevel&) = delete;
  ProcLevel& operator=(const ProcLevel&) = delete;

 private:
  friend std::vector<CallLevel> CallChain();
  const char* name_;
  const char* module_;
  long line_;
  ProcLevel* outer_;
  int uncaught_;
};

// The live chain, innermost first.
std::vector<CallLevel> CallChain();

// For a catch site: the chain where the exception now caught was thrown, when it unwound a level;
// else the live chain, which then still holds the level that threw. Forgets the kept chain.
std::vector<CallLevel> TakeThrownChain();
// For a catch site that drops its exception.
void DropThrownChain() noexcept;

}  // namespace kit
