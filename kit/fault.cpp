#include "kit/fault.h"

#include <cstdio>

#include "kit/win.h"

namespace kit {

namespace {

void DefaultHook(std::exception_ptr fault) {
  try {
    std::rethrow_exception(fault);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "unexpected fault: %s\n", e.what());
  } catch (...) {
    std::fputs("unexpected fault\n", stderr);
  }
  PostQuitMessage(0);
}

FaultHook& Hook() {
  static FaultHook hook = DefaultHook;
  return hook;
}

}  // namespace

void SetFaultHook(FaultHook hook) { Hook() = hook ? std::move(hook) : DefaultHook; }

void ReportFault(std::exception_ptr fault) noexcept { Hook()(fault); }

}  // namespace kit
