// The closing rules on a modal dialog with the main window's close settings (kit_demo):
// exit check NOSAIDAF4, Enter moves the focus, no exit on Enter or Esc, closable.
#include <gtest/gtest.h>

#include "tests/kit/demo.h"

namespace {

// Keys held with drv::key_down are released by the driver when a test ends.

constexpr int kExitWait = 5000;

// Nothing closes: the dialog is still there and the program still runs.
void ExpectOpen(const demo::Demo& d) {
  drv::settle(d.main);
  EXPECT_TRUE(IsWindow(d.main) && drv::visible(d.main)) << "the dialog went away";
  EXPECT_TRUE(d.process.running());
}

TEST(Closing, F4HeldRefusesTheProgramCloseAndTheSameRequestClosesOnceF4IsUp) {
  demo::Demo d = demo::Start();
  ASSERT_TRUE(d.main);
  drv::key_down(VK_F4);
  drv::settle(d.main);
  drv::click(d.control(demo::kFechar));
  ExpectOpen(d);
  drv::screenshot("refused-close");
  drv::key_up(VK_F4);
  drv::settle(d.main);
  drv::click(d.control(demo::kFechar));
  EXPECT_EQ(d.process.wait_exit(kExitWait), 0u);
}

TEST(Closing, AltF4DoesNotClose) {
  demo::Demo d = demo::Start();
  ASSERT_TRUE(d.main);
  drv::chord({VK_MENU, VK_F4});
  ExpectOpen(d);
  drv::chord({VK_MENU, VK_F4});  // and again, F4 released at once
  ExpectOpen(d);
}

TEST(Closing, EscOnAnyControlChangesNothing) {
  demo::Demo d = demo::Start();
  ASSERT_TRUE(d.main);
  // Tab order: the field, then the three buttons; the label takes no focus.
  for (int id : {demo::kField, demo::kConectar, demo::kFechar, demo::kFalha}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(drv::wait_focus(d.control(id)));
    drv::tap(VK_ESCAPE);
    ExpectOpen(d);
    EXPECT_EQ(drv::focus_of(d.main), d.control(id));
    EXPECT_EQ(drv::text(d.control(demo::kField)), "@S");
    drv::tap(VK_TAB);
  }
}

TEST(Closing, EnterMovesTheFocusOnAndDoesNotClose) {
  demo::Demo d = demo::Start();
  ASSERT_TRUE(d.main);
  ASSERT_TRUE(drv::wait_focus(d.control(demo::kField)));
  drv::tap(VK_RETURN);
  EXPECT_TRUE(drv::wait_focus(d.control(demo::kConectar)));
  ExpectOpen(d);
}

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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    demo::Demo d = demo::Start();
    ASSERT_TRUE(d.main);
    PostMessageA(d.main, c.message, c.wparam, 0);
    EXPECT_EQ(d.process.wait_exit(kExitWait), 0u);
  }
}

TEST(Closing, TheCloseMessageIsRefusedWhileF4IsHeld) {
  demo::Demo d = demo::Start();
  ASSERT_TRUE(d.main);
  drv::key_down(VK_F4);
  drv::settle(d.main);
  PostMessageA(d.main, WM_CLOSE, 0, 0);
  ExpectOpen(d);
}

// A fault in an action reaches the default fault hook, whose quit request ends the modal run
// without asking the exit check: F4 is held throughout.
TEST(Closing, TheQuitRequestEndsTheRunWithoutTheExitCheck) {
  demo::Demo d = demo::Start();
  ASSERT_TRUE(d.main);
  drv::key_down(VK_F4);
  drv::settle(d.main);
  drv::click(d.control(demo::kFalha));
  EXPECT_EQ(d.process.wait_exit(kExitWait), 0u);
}

TEST(Closing, ClientAreaAndControlsThroughDialogUnits) {
  demo::Demo d = demo::Start();
  ASSERT_TRUE(d.main);
  RECT client = drv::client_rect_screen(d.main);
  EXPECT_EQ(demo::Width(client), drv::template_pixels_x(265));
  EXPECT_EQ(demo::Height(client), drv::template_pixels_y(150));
  // Exact pixel position, size from the template.
  RECT field = demo::RectInClient(d.control(demo::kField), d.main);
  EXPECT_EQ(field.left, 90);
  EXPECT_EQ(field.top, 20);
  EXPECT_EQ(demo::Width(field), drv::template_pixels_x(100));
  EXPECT_EQ(demo::Height(field), drv::template_pixels_y(24));
  LONG units = GetDialogBaseUnits();
  RecordProperty("base_units", std::to_string(LOWORD(units)) + "x" + std::to_string(HIWORD(units)));
}

TEST(Closing, LabelIsItsTextExtentPlusTwoByItsHeightInTheWindowFont) {
  demo::Demo d = demo::Start();
  ASSERT_TRUE(d.main);
  HWND label = d.control(demo::kLabel);
  ASSERT_EQ(drv::text(label), "Rel\xE9:");
  SIZE extent = demo::TextExtent("Rel\xE9:", -13);
  RECT r = demo::RectInClient(label, d.main);
  EXPECT_EQ(r.left, 15);
  EXPECT_EQ(r.top, 23);
  EXPECT_EQ(demo::Width(r), extent.cx + 2);
  EXPECT_EQ(demo::Height(r), extent.cy);
  RecordProperty("label_size", std::to_string(demo::Width(r)) + "x" + std::to_string(demo::Height(r)));
}

}  // namespace
