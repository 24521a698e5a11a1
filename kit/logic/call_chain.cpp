/*
 * Links each thread's live ProcLevel objects into a list through outer_, and copies that list once
 * when an exception starts unwinding it.
 */
#include "kit/logic/call_chain.h"

#include <exception>
#include <optional>

namespace kit {

namespace {

thread_local ProcLevel* innermost = nullptr;
thread_local std::optional<std::vector<CallLevel>> thrown;

}  // namespace

ProcLevel::ProcLevel(const char* name, const char* module, long line) noexcept
    : name_(name), module_(module), line_(line), outer_(innermost), uncaught_(std::uncaught_exceptions()) {
  innermost = this;
}

ProcLevel::~ProcLevel() {
  // More uncaught exceptions than at construction means this level is being unwound. Only the
  // first level unwound records, while it is still innermost, so the copy includes it.
  if (std::uncaught_exceptions() > uncaught_ && !thrown) {
    try {
      thrown = CallChain();
    } catch (...) {
      // Out of memory while unwinding: the catch site reports the live chain instead.
    }
  }
  innermost = outer_;
}

std::vector<CallLevel> CallChain() {
  std::vector<CallLevel> chain;
  for (const ProcLevel* level = innermost; level; level = level->outer_)
    chain.push_back({level->name_, level->module_, level->line_});
  return chain;
}

std::vector<CallLevel> TakeThrownChain() {
  std::optional<std::vector<CallLevel>> kept;
  // Swapping empties the thread's slot, so the next fault starts without a kept chain.
  kept.swap(thrown);
  return kept ? std::move(*kept) : CallChain();
}

void DropThrownChain() noexcept { thrown.reset(); }

}  // namespace kit
