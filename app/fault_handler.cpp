#include "app/fault_handler.h"

#include <exception>
#include <memory>

#include "app/files.h"
#include "app/logic/clock.h"
#include "app/logic/fault_report.h"
#include "app/window_styles.h"
#include "kit/button.h"
#include "kit/dialog.h"
#include "kit/edit.h"
#include "kit/fault.h"

namespace {

std::string& LogFolderText() {
  static std::string folder;
  return folder;
}

// Reports under way: one raised while the report window is open gets no window, and posts no quit,
// which would end that window's modal run.
int handling = 0;

LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;

[[noreturn]] void EndProcess() {
  TerminateProcess(GetCurrentProcess(), 0);
  for (;;) {
  }
}

// A hardware fault leaves nothing that could go on: report it, then end with status 0.
LONG WINAPI HardwareFaultFilter(EXCEPTION_POINTERS* info) {
  if (!kit::IsHardwareFault(info->ExceptionRecord->ExceptionCode))
    return previousFilter ? previousFilter(info) : EXCEPTION_CONTINUE_SEARCH;
  static bool inside = false;
  if (!inside) {
    inside = true;
    // Called from the platform's exception dispatch: nothing the report throws may unwind into it.
    try {
      kit::HandleFault(kit::HardwareFault(*info->ExceptionRecord), kit::CallChain());
    } catch (...) {
    }
  }
  EndProcess();
}

// An exception no catch takes (thrown outside the window's handling), or a noexcept broken.
[[noreturn]] void Terminate() {
  static bool inside = false;
  if (!inside) {
    inside = true;
    try {
      kit::Error fault;
      if (std::exception_ptr e = std::current_exception()) {
        fault = kit::ExceptionFault(e);
      } else {
        fault.SUBSYSTEM = "C++";
        fault.DESCRIPTION = "terminate called without an exception";
      }
      kit::HandleFault(fault, kit::TakeThrownChain());
    } catch (...) {
    }
  }
  EndProcess();
}

}  // namespace

void ERRORSYS() {
  kit::SetFaultHandler(DEFERROR);
  previousFilter = SetUnhandledExceptionFilter(HardwareFaultFilter);
  std::set_terminate(Terminate);
  LogFolderText() = relay::LogFolder(CURDIR());
}

kit::FaultAnswer DEFERROR(const kit::Error& fault) {
  if (relay::IsSettledQuietly(fault)) return 0LL;
  ++handling;
  struct Done {
    ~Done() { --handling; }
  } done;
  std::string text = relay::FaultReportText(fault, kit::FaultChain(), BuildIdentification(), relay::LocalNow());
  MEMOWRIT(relay::ReportFileName(LogFolderText()), text);
  if (handling == 1) {
    // A quit already posted by an earlier report of the same action would end the window at once.
    MSG quit;
    PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    ERRORPREVIEW(text);
    PostQuitMessage(0);
  }
  return false;
}

void ERRORPREVIEW(const std::string& text) {
  std::shared_ptr<HDialog> window = HDialog::New({.style = kReportWindowStyle,
                                                  .x = 92,
                                                  .y = 61,
                                                  .width = 500,
                                                  .height = 500,
                                                  .title = "Error.log",
                                                  .lExitOnEnter = true,
                                                  .lExitOnEsc = true,
                                                  .lClosable = true});
  HEdit* box = HEdit::New({.value = text,
                           .style = kReportBoxStyle,
                           .x = 10,
                           .y = 10,
                           .width = 480,
                           .height = 440,
                           .gotFocus =
                               [](HControl& self) {
                                 static_cast<HEdit&>(self).SetSel(0, 0);
                                 return true;
                               },
                           .textColor = RGB(128, 255, 255),
                           .background = RGB(0, 0, 0)});
  box->Name("oEdit");
  HButton::New({.x = 200, .y = 460, .width = 100, .height = 32, .caption = "Close", .click = [](HButton&) {
                  if (!HDialog::aModalDialogs().empty()) HDialog::aModalDialogs().back()->Close();
                }});
  window->Activate();
}

std::string BuildIdentification() {
  const char* arch = sizeof(void*) == 8 ? "x64" : "x86";
  return std::string("relaytest 1.0.0.0 ") + arch + " GCC " + __VERSION__;
}
