// The console's busy notice in a small modal dialog, for the busy notice scenarios: "&Conectar"
// shows it around a deliberate 2-second block in which the program handles no message, as the
// connect operation does around its connection attempt.
//
// Options: --then-msginfo  shows MSGINFO("Conectado") after FIM_RUN
//          --twice         calls FIM_RUN twice
// Exit code: the number of modeless dialogs still open (HDialog::aDialogs) once the dialog has ended.
#include <string>

#include "app/busy_notice.h"
#include "app/message_title.h"
#include "kit/dialog.h"
#include "kit/font.h"
#include "kit/message_box.h"
#include "tests/programs/demo_button.h"

namespace {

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
  auto dialog = HDialog::New({.style = WS_VISIBLE | DS_CENTER,
                              .width = 265,
                              .height = 100,
                              .title = "Busy notice demo",
                              .font = HFont::Add("", 0, -13, 400)});
  DemoButton::New(15, 30, "&Conectar", [&] { Connect(options); });
  DemoButton::New(125, 30, "&Fechar", [&] { dialog->Close(); });
  dialog->Activate(false);
  return static_cast<int>(HDialog::aDialogs().size());
}
