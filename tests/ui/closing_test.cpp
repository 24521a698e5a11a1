// Closing the main window, under Wine with real input: what closes it and what does not.
#include <gtest/gtest.h>

#include "tests/support/fake_controller.h"
#include "tests/ui/console.h"

namespace {

using ui::Console;

// Bound in milliseconds for each wait on the console's exit or the fake controller's close.
constexpr int kWait = 5000;

// WM_CLOSE is posted rather than sent, so it arrives through the console's message loop as an
// outside request would; exit status 0 is expected within kWait.
TEST(Closing, TheCloseMessageWhileConnectedEndsTheProcessAndClosesTheConnection) {
  FakeController fake;
  Console c = ui::StartConnected(fake);
  ASSERT_TRUE(c.main);
  PostMessageA(c.main, WM_CLOSE, 0, 0);
  EXPECT_EQ(c.process.WaitExit(kWait), 0u);
  // Connection 1 is the console's only one; any state but kOpen passes, so a close or any other
  // end of the connection counts.
  EXPECT_NE(fake.WaitClosed(1, kWait), FakeController::State::kOpen);
}

// Nothing closes: the main window is still there and the program still runs.
void ExpectOpen(const Console& c) {
  drv::Settle(c.main);
  EXPECT_TRUE(IsWindow(c.main) && drv::Visible(c.main)) << "the main window went away";
  EXPECT_TRUE(c.process.Running());
}

TEST(Closing, EscOnAnyFieldOrButtonAndAltF4CloseNothing) {
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  // Each pass presses Tab at its end and the next pass waits for focus on the next id, so this
  // list must follow the dialog's Tab order or WaitFocus fails.
  for (int id : {ui::kIP, ui::kPorta, ui::kRele, ui::kComando, ui::kConectar, ui::kTestar, ui::kFechar}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(drv::WaitFocus(c.control(id)));
    drv::Tap(VK_ESCAPE);
    ExpectOpen(c);
    EXPECT_EQ(drv::FocusOf(c.main), c.control(id));
    // Esc also leaves the command field's default text untouched on every control.
    EXPECT_EQ(drv::Text(c.control(ui::kComando)), "@S");
    drv::Tap(VK_TAB);
  }
  drv::Chord({VK_MENU, VK_F4});
  ExpectOpen(c);
  drv::Chord({VK_MENU, VK_F4});  // and again, F4 released at once
  ExpectOpen(c);
}

// Each case starts its own console, because a passing case ends the process.
TEST(Closing, RequestsFromOutsideCloseWithEscAndF4Up) {
  struct Case {
    const char* what;
    UINT message;
    WPARAM wparam;
  };
  const Case cases[] = {
      {"cancel command", WM_COMMAND, IDCANCEL},
      {"close message", WM_CLOSE, 0},
      {"system close command", WM_SYSCOMMAND, SC_CLOSE},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Console c = ui::Start();
    ASSERT_TRUE(c.main);
    PostMessageA(c.main, k.message, k.wparam, 0);
    EXPECT_EQ(c.process.WaitExit(kWait), 0u);
  }
}

// F4 is pressed and never released in this test, so the posted WM_CLOSE arrives while the key is
// down.
TEST(Closing, TheCloseMessageIsRefusedWhileF4IsHeld) {
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  drv::KeyDown(VK_F4);
  drv::Settle(c.main);
  PostMessageA(c.main, WM_CLOSE, 0, 0);
  ExpectOpen(c);
}

TEST(Closing, FecharWithF4HeldDoesNotClose) {
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  drv::KeyDown(VK_F4);
  drv::Settle(c.main);
  drv::Click(c.control(ui::kFechar));
  drv::Settle(c.main);
  EXPECT_TRUE(c.process.Running());
  EXPECT_TRUE(drv::Visible(c.main));
  // Once F4 is released, the same Fechar click must end the process with status 0.
  drv::KeyUp(VK_F4);
  drv::Settle(c.main);
  drv::Click(c.control(ui::kFechar));
  EXPECT_EQ(c.process.WaitExit(kWait), 0u);
}

}  // namespace
