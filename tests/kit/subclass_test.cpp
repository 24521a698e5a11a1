// The kit's subclassing of control windows, for each control that uses it, in this process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/button.h"
#include "kit/dialog.h"
#include "kit/edit.h"
#include "kit/font.h"
#include "kit/subclass.h"

namespace {

// Record of one control window for the hook: the hook fills the last three fields while the window
// handles WM_NCDESTROY, so the test can compare them after Close.
struct Watched {
  std::string what;
  HWND hwnd = nullptr;
  bool destroyed = false;
  LONG_PTR procAfter = 0;  // the window's procedure once WM_NCDESTROY has been handled
  LONG_PTR classProc = 0;  // the platform's procedure of its class
};
// Points at the test's vector only while the hook is installed, and is null otherwise, so a hook
// call outside that span records nothing.
std::vector<Watched>* watched = nullptr;

// A WH_CALLWNDPROCRET hook runs after each window procedure on this thread returns. For
// WM_NCDESTROY it therefore sees the procedure left once the kit's own handling of that message
// has finished.
LRESULT CALLBACK AfterEachCall(int code, WPARAM wparam, LPARAM lparam) {
  const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lparam);
  if (code == HC_ACTION && watched && call->message == WM_NCDESTROY) {
    for (Watched& w : *watched) {
      if (w.hwnd != call->hwnd) continue;
      w.destroyed = true;
      w.procAfter = GetWindowLongPtrA(call->hwnd, GWLP_WNDPROC);
      w.classProc = static_cast<LONG_PTR>(GetClassLongPtrA(call->hwnd, GCLP_WNDPROC));
    }
  }
  // Passes the call on so that any other hook in the chain still runs.
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

TEST(Subclass, EachControlGivesItsWindowThePlatformProcedureBackWhenTheWindowIsDestroyed) {
  // Taken as a difference at the end, so records left over from other tests in this process do not
  // count.
  const std::size_t before = kit::SubclassedWindows();
  std::shared_ptr<HDialog> dialog = HDialog::New({.style = WS_POPUP | WS_CAPTION,
                                                  .width = 300,
                                                  .height = 120,
                                                  .title = "kit subclass test",
                                                  .font = HFont::Add("", 0, -13, 400)});
  HEdit* field = HEdit::New({.value = std::string("abc"), .x = 5, .y = 5, .width = 100, .height = 24});
  HEdit* number = HEdit::New({.value = 7LL, .x = 5, .y = 35, .width = 100, .height = 24});
  HEdit* box = HEdit::New(
      {.value = std::string(), .style = ES_MULTILINE | ES_READONLY, .x = 110, .y = 5, .width = 180, .height = 60});
  HButtonEX* button =
      HButtonEX::New({.style = WS_TABSTOP, .x = 5, .y = 70, .width = 80, .height = 28, .caption = "&Conectar"});
  dialog->Activate(true);
  ASSERT_TRUE(dialog->handle());
  std::vector<Watched> controls = {{"character field", field->handle()},
                                   {"numeric field", number->handle()},
                                   {"results box", box->handle()},
                                   {"button", button->handle()}};
  for (const Watched& w : controls) {
    ASSERT_TRUE(w.hwnd) << w.what;
    // A window whose procedure differs from its class's procedure has been subclassed. This
    // confirms each control starts subclassed, so the later equality really shows a restore.
    EXPECT_NE(GetWindowLongPtrA(w.hwnd, GWLP_WNDPROC), static_cast<LONG_PTR>(GetClassLongPtrA(w.hwnd, GCLP_WNDPROC)))
        << w.what << ": subclassed while it lives";
  }

  watched = &controls;
  // Hooks only the current thread, and only around Close, so only the destruction of the dialog's
  // windows is observed.
  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROCRET, &AfterEachCall, nullptr, GetCurrentThreadId());
  ASSERT_TRUE(hook);
  dialog->Close();  // modeless: its window is destroyed before Close returns
  UnhookWindowsHookEx(hook);
  watched = nullptr;

  for (const Watched& w : controls) {
    SCOPED_TRACE(w.what);
    EXPECT_TRUE(w.destroyed);
    // Equal values mean the class procedure was back in place by the time WM_NCDESTROY had been
    // handled.
    EXPECT_EQ(w.procAfter, w.classProc);
  }
  // The kit objects forget their handles once their windows are gone.
  EXPECT_EQ(field->handle(), nullptr);
  EXPECT_EQ(button->handle(), nullptr);
  EXPECT_EQ(kit::SubclassedWindows(), before) << "a record outlived its window";
}

// Never called: the subclass request is refused before this procedure could be installed.
LRESULT Unreached(void*, HWND, UINT, WPARAM, LPARAM) { return 0; }

TEST(Subclass, ANullWindowIsRefusedAndLeavesNoRecord) {
  const std::size_t before = kit::SubclassedWindows();
  int object = 0;
  EXPECT_EQ(kit::Subclass(nullptr, &object, &Unreached), nullptr);
  EXPECT_EQ(kit::SubclassedWindows(), before);
}

}  // namespace
