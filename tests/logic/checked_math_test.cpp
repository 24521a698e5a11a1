/*
 * Tests integer division and remainder that treat a zero divisor as a fault instead of failing.
 * With no handler the result is 0; with a handler, the handler's answer becomes the result. Also
 * checks the fault record: its numbers are unsigned 16-bit values, and the base faults carry fixed
 * fields. Also checks that EditMaxLength goes through the same checked division.
 */
#include "kit/logic/checked_math.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "kit/logic/edit_model.h"
#include "kit/logic/fault.h"

namespace {

// Installs a handler for one test and restores the default afterwards.
class WithHandler {
 public:
  explicit WithHandler(kit::FaultHandler h) { kit::SetFaultHandler(std::move(h)); }
  ~WithHandler() { kit::SetFaultHandler(nullptr); }
};

}  // namespace

TEST(CheckedMath, OrdinaryDivisionAndRemainder) {
  struct Case {
    long long a, b, quotient, remainder;
  };
  // The quotient truncates toward zero and the remainder takes the dividend's sign: -7 / 2 gives
  // -3 and -7 % 2 gives -1. LLONG_MIN / -1 is expected to give LLONG_MAX with remainder 0, not an
  // overflow.
  const std::vector<Case> cases = {
      {96, 4, 24, 0},
      {97, 3, 32, 1},
      {-7, 2, -3, -1},
      {7, -2, -3, 1},
      {0, 5, 0, 0},
      {LLONG_MIN, -1, LLONG_MAX, 0},
      {LLONG_MIN, 1, LLONG_MIN, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kit::CheckedDivide(c.a, c.b), c.quotient) << c.a << " / " << c.b;
    EXPECT_EQ(kit::CheckedRemainder(c.a, c.b), c.remainder) << c.a << " % " << c.b;
  }
}

TEST(CheckedMath, ZeroDivisorWithoutHandlerGivesZero) {
  EXPECT_EQ(kit::CheckedDivide(100, 0), 0);
  EXPECT_EQ(kit::CheckedRemainder(100, 0), 0);
}

TEST(CheckedMath, ZeroDivisorRaisesTheFault) {
  std::vector<kit::Error> raised;
  WithHandler h([&](const kit::Error& e) -> kit::FaultAnswer {
    raised.push_back(e);
    // This 0 is what both divisions then return.
    return 0LL;
  });
  EXPECT_EQ(kit::CheckedDivide(7, 0), 0);
  EXPECT_EQ(kit::CheckedRemainder(7, 0), 0);
  ASSERT_EQ(raised.size(), 2u);
  // The two faults differ only in subcode and operation; all their other fields are the same.
  const unsigned subcodes[] = {1340, 1341};
  const char* operations[] = {"/", "%"};
  for (int i = 0; i < 2; ++i) {
    const kit::Error& e = raised[static_cast<std::size_t>(i)];
    EXPECT_EQ(e.SEVERITY, 2);
    EXPECT_EQ(e.GENCODE, 5);
    EXPECT_EQ(e.SUBSYSTEM, "BASE");
    EXPECT_EQ(e.SUBCODE, subcodes[i]);
    EXPECT_EQ(e.DESCRIPTION, "Zero divisor");
    EXPECT_EQ(e.OPERATION, operations[i]);
    EXPECT_EQ(e.FILENAME, "");
    EXPECT_EQ(e.OSCODE, 0);
    EXPECT_TRUE(e.CANSUBSTITUTE);
  }
}

TEST(CheckedMath, TheHandlersAnswerIsTheResult) {
  // A false answer is turned into the number 0.
  WithHandler h([](const kit::Error&) -> kit::FaultAnswer { return false; });
  EXPECT_EQ(kit::CheckedDivide(7, 0), 0);  // false in place of a number
  // Replaced mid-test; the WithHandler destructor still resets whatever handler is current.
  kit::SetFaultHandler([](const kit::Error&) -> kit::FaultAnswer { return 42LL; });
  EXPECT_EQ(kit::CheckedDivide(7, 0), 42);
}

TEST(CheckedMath, ZeroBlankWidthRaisesOnceAndGivesTen) {
  int faults = 0;
  WithHandler h([&](const kit::Error& e) -> kit::FaultAnswer {
    ++faults;
    EXPECT_EQ(e.SUBCODE, 1340);
    return 0LL;
  });
  // A zero blank width is a zero divisor inside EditMaxLength. It raises one fault, and the length
  // falls back to the minimum of 10.
  EXPECT_EQ(kit::EditMaxLength(100, 0), 10u);
  EXPECT_EQ(faults, 1);
}

TEST(FaultRecord, NumbersAreSixteenBitsWithoutSign) {
  kit::Error e;
  // Each cast wraps modulo 65536: -1 becomes 65535, -32 becomes 65504, 65541 becomes 5, and -65535
  // becomes 1.
  e.SUBCODE = static_cast<std::uint16_t>(-1);
  e.OSCODE = static_cast<std::uint16_t>(-32);
  e.GENCODE = static_cast<std::uint16_t>(65536 + 5);
  e.SEVERITY = static_cast<std::uint16_t>(-65535);
  EXPECT_EQ(e.SUBCODE, 65535);
  EXPECT_EQ(e.OSCODE, 65504);
  EXPECT_EQ(e.GENCODE, 5);
  EXPECT_EQ(e.SEVERITY, 1);
}

TEST(FaultRecord, BaseFaultOfAnArgumentCheck) {
  kit::Error e = kit::BaseFault(kit::kGenArgument, 3012, "INETSEND");
  EXPECT_EQ(e.SEVERITY, 2);
  EXPECT_EQ(e.SUBSYSTEM, "BASE");
  EXPECT_EQ(e.DESCRIPTION, "Argument error");
  EXPECT_EQ(e.OPERATION, "INETSEND");
  EXPECT_TRUE(e.CANSUBSTITUTE);
  EXPECT_EQ(kit::StandardDescription(2), "");
}
