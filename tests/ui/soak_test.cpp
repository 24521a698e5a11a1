// Soak of the console: many connect, "S" test, "D" test, disconnect cycles through the real window
// under Wine, sampling the console's handle count and private memory. Opt-in: RELAY_SOAK_CYCLES=N
// (./test --soak[=N]) runs N cycles after a warm-up; without it the scenario is skipped.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "tests/support/fake_controller.h"
#include "tests/ui/console.h"

namespace {

using ui::Console;

constexpr int kWait = 5000;
constexpr int kWarmUp = 3;
// What may come and go between two samples without a cycle holding on to it: a handle the
// platform opens on demand, a heap page more.
constexpr long kHandleSlack = 4;
constexpr long long kMemorySlack = 512 * 1024;

int SoakCycles() {
  const char* value = std::getenv("RELAY_SOAK_CYCLES");
  return value ? std::atoi(value) : 0;
}

struct Sample {
  long handles = -1;
  long long privateBytes = -1;
};

// Wine (8.0) counts no handles for GetProcessHandleCount and leaves PrivateUsage 0; it lists every
// process's handles in the system's handle list, and gives PagefileUsage, which on Windows is the
// same figure as PrivateUsage, as the process's anonymous memory. So the platform's own figures
// where it has them, else those.
const char* handleSource = "GetProcessHandleCount";
const char* memorySource = "PrivateUsage";

Sample Measure(const drv::Process& process) {
  Sample s;
  DWORD handles = 0;
  if (GetProcessHandleCount(process.handle(), &handles) && handles > 0) {
    s.handles = static_cast<long>(handles);
  } else {
    if (auto listed = ui::HandlesOf(process.pid())) s.handles = static_cast<long>(listed->size());
    handleSource = "the system's handle list";
  }
  // In kernel32 from Windows 7 on; psapi's export of the same name before that.
  using Info = BOOL(WINAPI*)(HANDLE, PPROCESS_MEMORY_COUNTERS, DWORD);
  auto info = reinterpret_cast<Info>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "K32GetProcessMemoryInfo")));
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  if (info && info(process.handle(), reinterpret_cast<PPROCESS_MEMORY_COUNTERS>(&counters), sizeof counters)) {
    if (counters.PrivateUsage > 0) {
      s.privateBytes = static_cast<long long>(counters.PrivateUsage);
    } else {
      s.privateBytes = static_cast<long long>(counters.PagefileUsage);
      memorySource = "PagefileUsage";
    }
  }
  return s;
}

std::string Describe(const Sample& s) {
  return std::to_string(s.handles) + " handles, " + std::to_string(s.privateBytes / 1024) + " KB private";
}

// One operator cycle on connection n of the fake controller: connect, "S" with its answer, "D",
// disconnect; the message boxes dismissed, the command field typed each time.
void Cycle(const Console& c, FakeController& fake, int n) {
  SCOPED_TRACE("cycle on connection " + std::to_string(n));
  drv::Click(c.control(ui::kConectar));
  ASSERT_EQ(ui::TakeMessage(c), "Conectado");
  ui::ReplaceCommand(c, "S");
  drv::Click(c.control(ui::kTestar));
  ASSERT_TRUE(ui::WaitFinished(c, kWait));
  ASSERT_EQ(ui::ResultsOf(c).rfind("Enviou comando: @1r1S\r\nRetorno: OK\r\n", 0), 0u) << ui::ResultsOf(c);
  ui::ReplaceCommand(c, "D");
  drv::Click(c.control(ui::kTestar));
  ASSERT_TRUE(
      drv::WaitUntil([&] { return ui::ResultsOf(c).rfind("Enviou comando: @1r1D\r\nTempo Total: ", 0) == 0; }, kWait))
      << ui::ResultsOf(c);
  ASSERT_EQ(fake.WaitReceived(n, 20, kWait).bytes, "@1r1L@1r2L@1r1S@1r1D");
  ASSERT_TRUE(ui::Disconnect(c));
  ASSERT_EQ(fake.WaitClosed(n, kWait), FakeController::State::kClosed);
}

TEST(Soak, ConnectTestDisconnectCyclesKeepTheConsolesHandlesAndMemoryFlat) {
  const int cycles = SoakCycles();
  if (cycles <= 0) GTEST_SKIP() << "soak runs only with RELAY_SOAK_CYCLES set (./test --soak)";
  FakeController fake;
  fake.Clear();
  fake.SetDefault("each S: send 4f4b");
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  ui::TypePort(c, FakeController::DevicePort());

  Sample start = Measure(c.process);
  int n = 0;
  for (int i = 0; i < kWarmUp; ++i) ASSERT_NO_FATAL_FAILURE(Cycle(c, fake, ++n));
  drv::Settle(c.main);
  Sample warm = Measure(c.process);
  ASSERT_GT(warm.handles, 0) << "no handle count of the console";
  ASSERT_GT(warm.privateBytes, 0) << "no memory figure of the console";

  const auto began = std::chrono::steady_clock::now();
  std::vector<Sample> samples;
  const int every = cycles >= 10 ? cycles / 10 : 1;
  for (int i = 1; i <= cycles; ++i) {
    ASSERT_NO_FATAL_FAILURE(Cycle(c, fake, ++n));
    if (i % every == 0 || i == cycles) {
      drv::Settle(c.main);
      samples.push_back(Measure(c.process));
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  const Sample end = samples.back();
  Sample most = warm;
  for (const Sample& s : samples) {
    most.handles = std::max(most.handles, s.handles);
    most.privateBytes = std::max(most.privateBytes, s.privateBytes);
  }

  std::cout << "console soak: " << cycles << " cycles after " << kWarmUp << " warm-up, " << seconds << " s ("
            << seconds / cycles << " s a cycle)\n  at start " << Describe(start) << "\n  after the warm-up "
            << Describe(warm) << "\n  at the end " << Describe(end) << "\n  at most " << Describe(most)
            << "\n  samples:";
  for (const Sample& s : samples) std::cout << " " << s.handles << "/" << s.privateBytes / 1024;
  std::cout << " (handles/KB)\n  handles from " << handleSource << ", memory from " << memorySource << "\n";
  RecordProperty("cycles", cycles);
  RecordProperty("handles_after_warm_up", std::to_string(warm.handles));
  RecordProperty("handles_at_end", std::to_string(end.handles));
  RecordProperty("private_kb_after_warm_up", std::to_string(warm.privateBytes / 1024));
  RecordProperty("private_kb_at_end", std::to_string(end.privateBytes / 1024));
  RecordProperty("seconds", std::to_string(seconds));
  EXPECT_LE(end.handles, warm.handles + kHandleSlack);
  EXPECT_LE(most.handles, warm.handles + kHandleSlack);
  EXPECT_LE(end.privateBytes, warm.privateBytes + kMemorySlack);
  EXPECT_EQ(fake.Connections(), n);
  ui::ExpectControls(c, ui::kDisconnected, "after the soak");
}

}  // namespace
