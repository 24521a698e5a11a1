/*
 * Tests the kit's per-scope call levels. Each ProcLevel pushes a named level (name, module, line)
 * for its lifetime, and CallChain lists the live levels innermost first. When an exception unwinds
 * levels, the chain as it was at the throw is kept until TakeThrownChain or DropThrownChain takes
 * it. A fault handler set with SetFaultHandler reads, through FaultChain, the chain of the fault
 * it is handling. A FaultsDropped object turns faults into FaultException throws for as long as it
 * lives.
 */
#include "kit/logic/call_chain.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "kit/logic/checked_math.h"
#include "kit/logic/fault.h"

namespace {

using kit::CallLevel;

// Reduces a chain to its names, so a whole chain can be compared in one expectation.
std::vector<std::string> Names(const std::vector<CallLevel>& chain) {
  std::vector<std::string> names;
  for (const CallLevel& level : chain) names.push_back(level.name);
  return names;
}

using Names_t = std::vector<std::string>;

// Installs a handler for one test and resets it with nullptr on exit, so later tests run with no
// handler.
struct WithHandler {
  explicit WithHandler(kit::FaultHandler h) { kit::SetFaultHandler(std::move(h)); }
  ~WithHandler() { kit::SetFaultHandler(nullptr); }
};

// The throw unwinds this level, so the chain kept at the throw still holds INNER while the live
// chain no longer does.
void Thrower() {
  kit::ProcLevel level("INNER", "Dorvane", 30);
  throw std::runtime_error("x");
}

}  // namespace

TEST(CallChain, LevelsStackInnermostFirstAndGoWithTheirScope) {
  kit::ProcLevel outer("MAIN", "Dorvane", 10);
  {
    kit::ProcLevel middle("(b)MAIN", "Dorvane", 20);
    kit::ProcLevel inner("INETSEND", "", 0);
    std::vector<CallLevel> chain = kit::CallChain();
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[0].name, "INETSEND");
    EXPECT_EQ(chain[0].module, "");
    EXPECT_EQ(chain[0].line, 0);
    EXPECT_EQ(chain[1].name, "(b)MAIN");
    EXPECT_EQ(chain[2].module, "Dorvane");
    EXPECT_EQ(chain[2].line, 10);
  }
  // Both inner levels were destroyed with their block, leaving only the outer one live.
  EXPECT_EQ(Names(kit::CallChain()), Names_t{"MAIN"});
}

TEST(CallChain, AnExceptionKeepsTheChainWhereItWasThrownForTheCatchSite) {
  kit::ProcLevel outer("MAIN", "Dorvane", 10);
  try {
    kit::ProcLevel action("(b)MAIN", "Dorvane", 20);
    Thrower();
  } catch (const std::exception&) {
    EXPECT_EQ(Names(kit::TakeThrownChain()), (Names_t{"INNER", "(b)MAIN", "MAIN"}));
    // Taken once: a later catch site sees the live chain.
    EXPECT_EQ(Names(kit::TakeThrownChain()), Names_t{"MAIN"});
  }

  // Thrown and caught with no level unwound: nothing is kept, the live chain still holds the thrower.
  kit::ProcLevel inner("INNER", "Dorvane", 40);
  try {
    throw std::runtime_error("y");
  } catch (const std::exception&) {
    EXPECT_EQ(Names(kit::TakeThrownChain()), (Names_t{"INNER", "MAIN"}));
  }

  // A dropped exception leaves nothing behind for the next one.
  try {
    Thrower();
  } catch (...) {
    kit::DropThrownChain();
  }
  EXPECT_EQ(Names(kit::TakeThrownChain()), (Names_t{"INNER", "MAIN"}));
}

TEST(CallChain, TheHandlerReadsTheChainOfTheFaultItHandles) {
  std::vector<std::vector<std::string>> seen;
  WithHandler h([&](const kit::Error&) -> kit::FaultAnswer {
    // FaultChain is read inside the handler; outside any handling it is expected to be empty.
    seen.push_back(Names(kit::FaultChain()));
    return false;
  });
  kit::ProcLevel outer("MAIN", "Dorvane", 10);
  {
    kit::ProcLevel test("INICIA_TESTE", "Dorvane", 12);
    // The operation name is added as the innermost level, which is why the first recorded chain
    // starts with INETSEND.
    kit::RaiseOperationFault("INETSEND", kit::BaseFault(kit::kGenArgument, 3012, "INETSEND"));
    // The checked division adds no level of its own, so the second recorded chain starts at
    // INICIA_TESTE.
    kit::CheckedDivide(1, 0);
  }
  // A chain passed explicitly replaces the live one: the handler sees CAUGHT, MAIN rather than the
  // live MAIN alone.
  kit::RaiseFault(kit::BaseFault(kit::kGenArgument, 1, "X"), {{"CAUGHT", "Dorvane", 5}, {"MAIN", "Dorvane", 10}});
  EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{
                      {"INETSEND", "INICIA_TESTE", "MAIN"},
                      {"INICIA_TESTE", "MAIN"},
                      {"CAUGHT", "MAIN"},
                  }));
  EXPECT_TRUE(kit::FaultChain().empty());
}

TEST(CallChain, InsideADroppingScopeAFaultIsThrownInsteadOfHandled) {
  int handled = 0;
  WithHandler h([&](const kit::Error&) -> kit::FaultAnswer {
    ++handled;
    return 0LL;
  });
  try {
    // While this object lives, the zero divisor throws instead of calling the handler, so handled
    // stays 0 until the division after the try.
    kit::FaultsDropped dropped;
    kit::CheckedDivide(1, 0);
    ADD_FAILURE() << "the division went on";
  } catch (const kit::FaultException& e) {
    EXPECT_EQ(e.error.GENCODE, kit::kGenZeroDivisor);
    EXPECT_EQ(e.error.OPERATION, "/");
  }
  // The dropping scope ended when the try block was left.
  EXPECT_FALSE(kit::FaultsDropped::Active());
  EXPECT_EQ(kit::CheckedDivide(1, 0), 0);
  EXPECT_EQ(handled, 1);
  // A fault the raiser cannot survive reaches the handler in any scope.
  kit::FaultsDropped dropped;
  // Takes the count from 1 to 2 even though a FaultsDropped object is live on this line.
  kit::HandleFault(kit::BaseFault(kit::kGenArgument, 1, "X"), {});
  EXPECT_EQ(handled, 2);
}
