// A small program of the kit that the kit scenarios drive: a modal dialog with a label, a field,
// buttons and a check box that its exit check reads: every close is refused while "Manter aberto"
// is checked.
// Exit code: the number of modeless dialogs still open (HDialog::aDialogs) once the dialog has ended.
#include <stdexcept>
#include <string>

#include "demo_button.h"
#include "kit/dialog.h"
#include "kit/font.h"
#include "kit/icon.h"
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

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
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
  DemoButton::New(15, 60, "&Nada", {});  // no action: the control after the field
  DemoButton::New(125, 60, "&Fechar", [&] { dialog->Close(); });
  DemoButton::New(15, 100, "Fa&lha", [] { throw std::runtime_error("deliberate fault"); });
  keepOpen = DemoButton::New(125, 100, "Manter aberto", {}, BS_AUTOCHECKBOX, 120);
  dialog->Activate(false);
  return static_cast<int>(HDialog::aDialogs().size());
}
