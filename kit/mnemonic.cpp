#include "kit/mnemonic.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "kit/button.h"
#include "kit/dialog.h"
#include "kit/fault.h"

namespace {

std::vector<HButtonEX*>& Buttons() {
  static std::vector<HButtonEX*> buttons;  // creation order
  return buttons;
}

HButtonEX* ButtonByHandle(HWND hwnd) {
  for (HButtonEX* b : Buttons())
    if (hwnd && b->handle() == hwnd) return b;
  return nullptr;
}

// The first enabled button of `root` with mnemonic `letter`.
HButtonEX* MnemonicButton(HWND root, char letter) {
  for (HButtonEX* b : Buttons())
    if (b->handle() && b->parent().handle() == root && b->mnemonic() == letter && IsWindowEnabled(b->handle()))
      return b;
  return nullptr;
}

// One letter key press taken over by the hook, from its key-down to its key-up; one per key, as
// presses may overlap (T down, C down, T up, C up). A press is dropped when the focus leaves the
// button that held it, which includes its window losing activation: its key-up would come to
// another window, or never.
struct PendingMnemonic {
  WPARAM vk = 0;
  HWND root = nullptr;    // the window the letter went down in
  HWND focus = nullptr;   // the focus at key-down; the target once the Alt case's move is made
  HWND button = nullptr;  // the target
  bool alt = false;
  bool focused = false;  // the Alt case's focus move has been made
};
std::vector<PendingMnemonic> pending;

// The letter of the key-down just let through when it was a mnemonic's: its character, which
// TranslateMessage queues ahead of any further input, is never typed nor left to the dialog
// manager (which would press the button at once), even when the press was dropped while the
// character waited (a focus change or deactivation handled in between). Any key message clears it.
WPARAM owedCharacter = 0;

std::vector<PendingMnemonic>::iterator PendingFor(WPARAM vk) {
  return std::find_if(pending.begin(), pending.end(), [vk](const PendingMnemonic& p) { return p.vk == vk; });
}

// What a key-down of a letter presses, read afresh at each key-down; no vk when nothing.
PendingMnemonic MnemonicPress(const MSG& msg) {
  if (msg.wParam < 'A' || msg.wParam > 'Z' || GetKeyState(VK_CONTROL) < 0) return {};
  HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  HWND focus = GetFocus();
  bool alt = msg.message == WM_SYSKEYDOWN || GetKeyState(VK_MENU) < 0;
  if (!alt) {
    HButtonEX* button = ButtonByHandle(focus);
    if (!button || button->parent().handle() != root) return {};
  }
  HButtonEX* target = MnemonicButton(root, static_cast<char>(msg.wParam));
  if (!target) return {};
  return {msg.wParam, root, focus, target->handle(), alt, false};
}

void Replace(MSG& msg, HWND hwnd, UINT message) {
  msg.hwnd = hwnd;
  msg.message = message;
  msg.wParam = 0;
  msg.lParam = 0;
}

// Rewrites the messages of a mnemonic key press on their way out of the queue: the character
// messages (which the dialog manager would turn into a click at key-down) become the Alt case's
// focus move or nothing, and the key-up becomes the press. The key-down itself goes on, so the
// platform's Alt handling sees a key with the Alt and does not open the window menu afterwards.
void Filter(MSG& msg) {
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      owedCharacter = 0;
      if (msg.wParam < 'A' || msg.wParam > 'Z') return;
      PendingMnemonic press = MnemonicPress(msg);
      auto held = PendingFor(msg.wParam);
      if (held != pending.end()) {
        // A repeat while the same button is still the target; otherwise the old press is stale.
        if (press.vk && held->root == press.root && held->button == press.button &&
            (held->alt || held->focus == press.focus)) {
          owedCharacter = msg.wParam;
          return;
        }
        pending.erase(held);
      }
      if (!press.vk) return;
      owedCharacter = msg.wParam;
      // A repeat with no press of its own here: the letter went down elsewhere (in a field, in
      // another program) and presses nothing.
      const bool repeat = (msg.lParam & (LPARAM{1} << 30)) != 0;
      if (!repeat) pending.push_back(press);
      return;
    }
    case WM_CHAR:
    case WM_SYSCHAR: {
      const auto vk = static_cast<WPARAM>(std::toupper(static_cast<unsigned char>(msg.wParam)));
      const bool owed = owedCharacter == vk;
      owedCharacter = 0;
      auto held = PendingFor(vk);
      if (held == pending.end()) {
        if (owed) Replace(msg, nullptr, WM_NULL);
        return;
      }
      if (held->alt && !held->focused) {
        held->focused = true;
        held->focus = held->button;
        Replace(msg, held->button, kit::kMnemonicFocus);
      } else {
        Replace(msg, nullptr, WM_NULL);
      }
      return;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      owedCharacter = 0;
      auto held = PendingFor(msg.wParam);
      if (held == pending.end()) return;
      HWND button = held->button;
      pending.erase(held);
      Replace(msg, button, kit::kMnemonicPress);
      return;
    }
  }
}

LRESULT CALLBACK GetMessageHook(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION && wparam == PM_REMOVE) {
    try {
      Filter(*reinterpret_cast<MSG*>(lparam));
    } catch (...) {
      kit::ReportFault(std::current_exception());
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

void kit::InstallMnemonicHook() {
  static HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, &GetMessageHook, nullptr, GetCurrentThreadId());
  (void)hook;
}

void kit::AddMnemonicButton(HButtonEX* button) { Buttons().push_back(button); }

void kit::RemoveMnemonicButton(HButtonEX* button) { std::erase(Buttons(), button); }

void kit::DropMnemonicsHeldBy(HWND focus) {
  std::erase_if(pending, [focus](const PendingMnemonic& p) { return p.focus == focus; });
}
