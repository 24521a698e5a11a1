// A small program of the kit that the kit scenarios drive: a modal dialog with a label, a field,
// buttons (one shows the busy notice around a deliberate 2-second block) and a check box that
// its exit check reads: every close is refused while "Manter aberto" is checked.
//
// Options: --then-msginfo  shows MSGINFO("Conectado") after FIM_RUN
//          --twice         calls FIM_RUN twice
// Exit code: the number of modeless dialogs still open (HDialog::aDialogs) once the dialog has ended.
#include <functional>
#include <stdexcept>
#include <string>

#include "app/busy_notice.h"
#include "kit/dialog.h"
#include "demo_button.h"
#include "kit/font.h"
#include "kit/icon.h"
#include "app/message_title.h"
#include "kit/message_box.h"
#include "kit/static.h"

namespace {

// Plain single-line field: Enter in it is the dialog's OK command.
class DemoEdit : public HControl {
 public:
  static DemoEdit* New(int x, int y, std::string text) {
    return Attach(std::unique_ptr<DemoEdit>(new DemoEdit(x, y, std::move(text))));
  }

 private:
  DemoEdit(int x, int y, std::string text)
      : HControl({.windowClass = "EDIT",
                  .style = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
                  .x = x,
                  .y = y,
                  .width = 100,
                  .height = 24,
                  .caption = std::move(text)}) {}
};

struct Options {
  bool thenMsgInfo = false;
  bool twice = false;
};

void Connect(const Options& options) {
  BusyNoticeSlot ODLGHABLA;
  MSGRUN("Aguarde, Conectando...");
  Sleep(2000);  // deliberate: stands in for the connection attempt, which handles no messages
  FIM_RUN();
  if (options.twice) FIM_RUN();
  if (options.thenMsgInfo) MSGINFO("Conectado", kMessageTitle);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  std::string args = commandLine;
  Options options{args.find("--then-msginfo") != std::string::npos, args.find("--twice") != std::string::npos};

  // The demo's own exit check, and Esc and Enter as the kit has them by default: Esc asks for the
  // close, Enter only would with a control of the OK id, which the demo has not.
  HControl* keepOpen = nullptr;
  auto exitCheck = [&](HDialog&) { return SendMessageA(keepOpen->handle(), BM_GETCHECK, 0, 0) != BST_CHECKED; };
  std::shared_ptr<HDialog> dialog = HDialog::New({.style = WS_VISIBLE | WS_MINIMIZEBOX | DS_CENTER,
                                                  .width = 265,
                                                  .height = 150,
                                                  .title = "Kit demo",
                                                  .font = HFont::Add("", 0, -13, 400),
                                                  .bDestroy = exitCheck,
                                                  .enterMovesFocus = true,
                                                  .icon = HIcon::AddResource(1001),
                                                  .lClosable = true});
  HStatic::New({.x = 15, .y = 23, .width = 100, .height = 22, .text = "Rel\xE9:"})->Name("oLabel1");
  DemoEdit::New(90, 20, "@S");
  DemoButton::New(15, 60, "&Conectar", [&] { Connect(options); });
  DemoButton::New(125, 60, "&Fechar", [&] { dialog->Close(); });
  DemoButton::New(15, 100, "Fa&lha", [] { throw std::runtime_error("deliberate fault"); });
  keepOpen = DemoButton::New(125, 100, "Manter aberto", {}, BS_AUTOCHECKBOX, 120);
  dialog->Activate(false);
  return static_cast<int>(HDialog::aDialogs().size());
}
