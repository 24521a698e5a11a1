// Soak of the transport: the console's whole cycle many times over against the fake controller,
// counting the process's open descriptors. Opt-in: runs when RELAY_SOAK_CYCLES is set (./test --soak).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/transport/inet.h"
#include "support/fake_controller.h"

namespace {

constexpr int kCycles = 10000;
constexpr int kWarmUp = 100;
// What may come and go besides the cycles' own sockets: the fake controller client's buffers,
// a descriptor the C library opens on demand.
constexpr long kSlack = 2;

bool SoakRequested() {
  const char* value = std::getenv("RELAY_SOAK_CYCLES");
  return value && *value && std::atoi(value) > 0;
}

long OpenDescriptors() {
  long n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// INETINIT, connect, one "S" with its two-byte answer, close, INETCLEANUP; the record is let go
// afterwards, as PSOCKET lets go of it at the next connect.
void Cycle(std::uint16_t port, int i) {
  INETINIT();
  Socket s = INETCONNECTIP("127.0.0.1", port);
  ASSERT_EQ(INETERRORCODE(*s), 0) << "cycle " << i << ": " << s->errorText();
  ASSERT_EQ(INETSEND(s.get(), "@1r1S"), 5) << "cycle " << i;
  std::string answer = "  ";
  ASSERT_EQ(INETRECV(s.get(), answer), 2) << "cycle " << i;
  ASSERT_EQ(answer, "OK") << "cycle " << i;
  ASSERT_EQ(INETCLOSE(s.get()), 0) << "cycle " << i;
  INETCLEANUP();
  ASSERT_EQ(InetStartCount(), 0);
}

TEST(Soak, TenThousandTransportCyclesLeaveNoDescriptorOpen) {
  if (!SoakRequested()) GTEST_SKIP() << "soak runs only with RELAY_SOAK_CYCLES set (./test --soak)";
  // Under Wine the path reaches Wine's own descriptors, which come and go with its caches.
  if (sock::kLayerNeedsStart)
    GTEST_SKIP() << "Windows sockets are handles, not descriptors: the UI soak counts the console's handles";
  std::error_code error;
  if (!std::filesystem::is_directory("/proc/self/fd", error))
    GTEST_SKIP() << "this platform lists no descriptors in /proc/self/fd";
  FakeController fake;
  fake.Clear();
  fake.SetDefault("each S: send 4f4b");
  const std::uint16_t port = FakeController::DevicePort();

  for (int i = 0; i < kWarmUp; ++i) ASSERT_NO_FATAL_FAILURE(Cycle(port, i));
  const long warm = OpenDescriptors();
  const auto start = std::chrono::steady_clock::now();
  long most = warm;
  for (int i = kWarmUp; i < kCycles; ++i) {
    ASSERT_NO_FATAL_FAILURE(Cycle(port, i));
    if (i % 1000 == 0) most = std::max(most, OpenDescriptors());
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long end = OpenDescriptors();
  most = std::max(most, end);

  std::cout << "transport soak: " << kCycles << " cycles (" << kWarmUp << " warm-up), open descriptors " << warm
            << " after the warm-up, " << end << " at the end, " << most << " at most; " << seconds << " s for "
            << kCycles - kWarmUp << " cycles\n";
  RecordProperty("cycles", kCycles);
  RecordProperty("descriptors_after_warm_up", std::to_string(warm));
  RecordProperty("descriptors_at_end", std::to_string(end));
  RecordProperty("descriptors_most", std::to_string(most));
  RecordProperty("seconds", std::to_string(seconds));
  EXPECT_LE(end, warm + kSlack);
  EXPECT_LE(most, warm + kSlack);
  EXPECT_EQ(fake.Connections(), kCycles);
}

}  // namespace
