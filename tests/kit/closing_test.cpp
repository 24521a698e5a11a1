// The kit's closing of a modal dialog run with real input (kit_demo): each way of asking for the
// close goes through the dialog's exit check, which refuses while "Manter aberto" is checked.
// The console's own rules (its F4 check, Esc and Enter closing nothing) are its scenarios'.
#include <gtest/gtest.h>

#include <functional>

#include "tests/kit/demo.h"

namespace {

constexpr int kExitWait = 5000;

// Nothing closes: the dialog is still there and the program still runs.
void ExpectOpen(const demo::Demo& d) {
  drv::Settle(d.main);
  EXPECT_TRUE(IsWindow(d.main) && drv::Visible(d.main)) << "the dialog went away";
  EXPECT_TRUE(d.process.Running());
}

// Clicks "Manter aberto" until it shows `checked`; false when it does not.
bool SetKeepOpen(const demo::Demo& d, bool checked) {
  HWND box = d.control(demo::kKeepOpen);
  drv::Click(box);
  bool shown = drv::WaitUntil([&] { return (SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED) == checked; });
  drv::Settle(d.main);
  return shown;
}

TEST(Closing, EveryWayOfAskingGoesThroughTheExitCheckWhichRefusesAndThenAllows) {
  struct Way {
    const char* what;
    std::function<void(const demo::Demo&)> ask;
  };
  auto post = [](UINT message, WPARAM wparam) {
    return [=](const demo::Demo& d) { PostMessageA(d.main, message, wparam, 0); };
  };
  const Way ways[] = {
      {"the program's own close (Fechar)", [](const demo::Demo& d) { drv::Click(d.control(demo::kFechar)); }},
      {"Esc", [](const demo::Demo&) { drv::Tap(VK_ESCAPE); }},
      {"Alt+F4",
       [](const demo::Demo&) {
         drv::Chord({VK_MENU, VK_F4});
       }},
      {"close message", post(WM_CLOSE, 0)},
      {"system close command", post(WM_SYSCOMMAND, SC_CLOSE)},
      {"cancel command", post(WM_COMMAND, IDCANCEL)},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    demo::Demo d = demo::Start();
    ASSERT_TRUE(d.main);
    ASSERT_TRUE(SetKeepOpen(d, true));
    way.ask(d);
    ExpectOpen(d);
    if (&way == &ways[0]) drv::Screenshot("refused-close");
    ASSERT_TRUE(SetKeepOpen(d, false));
    way.ask(d);
    EXPECT_EQ(d.process.WaitExit(kExitWait), 0u);
  }
}

// With no control of the OK id, Enter never asks for the close.
TEST(Closing, EnterMovesTheFocusOnAndDoesNotClose) {
  demo::Demo d = demo::Start();
  ASSERT_TRUE(d.main);
  ASSERT_TRUE(drv::WaitFocus(d.control(demo::kField)));
  drv::Tap(VK_RETURN);
  EXPECT_TRUE(drv::WaitFocus(d.control(demo::kNothing)));
  ExpectOpen(d);
}

// A fault in an action reaches the default fault hook, whose quit request ends the modal run
// without asking the exit check, which would refuse.
TEST(Closing, TheQuitRequestEndsTheRunWithoutTheExitCheck) {
  demo::Demo d = demo::Start();
  ASSERT_TRUE(d.main);
  ASSERT_TRUE(SetKeepOpen(d, true));
  drv::Click(d.control(demo::kFalha));
  EXPECT_EQ(d.process.WaitExit(kExitWait), 0u);
}

}  // namespace
