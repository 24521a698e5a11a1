#include "kit/button.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "kit/dialog.h"
#include "kit/fault.h"
#include "kit/subclass.h"

namespace {

// Posted in place of the key messages the mnemonic hook takes over; handled by the button.
constexpr UINT kMnemonicFocus = WM_APP + 0x3A1;
constexpr UINT kMnemonicPress = WM_APP + 0x3A2;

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
  bool focused = false;   // the Alt case's focus move has been made
};
std::vector<PendingMnemonic> pending;

std::vector<PendingMnemonic>::iterator PendingFor(WPARAM vk) {
  return std::find_if(pending.begin(), pending.end(), [vk](const PendingMnemonic& p) { return p.vk == vk; });
}

void DropPendingHeldBy(HWND focus) {
  std::erase_if(pending, [focus](const PendingMnemonic& p) { return p.focus == focus; });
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
      if (msg.wParam < 'A' || msg.wParam > 'Z') return;
      PendingMnemonic press = MnemonicPress(msg);
      auto held = PendingFor(msg.wParam);
      if (held != pending.end()) {
        // A repeat while the same button is still the target; otherwise the old press is stale.
        if (press.vk && held->root == press.root && held->button == press.button &&
            (held->alt || held->focus == press.focus))
          return;
        pending.erase(held);
      }
      if (press.vk) pending.push_back(press);
      return;
    }
    case WM_CHAR:
    case WM_SYSCHAR: {
      auto held = PendingFor(static_cast<WPARAM>(std::toupper(static_cast<unsigned char>(msg.wParam))));
      if (held == pending.end()) return;
      if (held->alt && !held->focused) {
        held->focused = true;
        held->focus = held->button;
        Replace(msg, held->button, kMnemonicFocus);
      } else {
        Replace(msg, nullptr, WM_NULL);
      }
      return;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      auto held = PendingFor(msg.wParam);
      if (held == pending.end()) return;
      HWND button = held->button;
      pending.erase(held);
      Replace(msg, button, kMnemonicPress);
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

void InstallHook() {
  static HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, &GetMessageHook, nullptr, GetCurrentThreadId());
  (void)hook;
}

char MnemonicOf(const std::string& caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
  }
  return 0;
}

// UxTheme, loaded at run time: the platform may not have it.
struct Theme {
  using Open = HANDLE(WINAPI*)(HWND, LPCWSTR);
  using Close = HRESULT(WINAPI*)(HANDLE);
  using Draw = HRESULT(WINAPI*)(HANDLE, HDC, int, int, const RECT*, const RECT*);
  using Content = HRESULT(WINAPI*)(HANDLE, HDC, int, int, const RECT*, RECT*);
  using Active = BOOL(WINAPI*)();
  using ParentBackground = HRESULT(WINAPI*)(HWND, HDC, const RECT*);

  Open open = nullptr;
  Close close = nullptr;
  Draw draw = nullptr;
  Content content = nullptr;
  Active active = nullptr;
  Active appThemed = nullptr;
  ParentBackground parentBackground = nullptr;

  Theme() {
    HMODULE dll = LoadLibraryA("uxtheme.dll");
    if (!dll) return;
    open = reinterpret_cast<Open>(reinterpret_cast<void*>(GetProcAddress(dll, "OpenThemeData")));
    close = reinterpret_cast<Close>(reinterpret_cast<void*>(GetProcAddress(dll, "CloseThemeData")));
    draw = reinterpret_cast<Draw>(reinterpret_cast<void*>(GetProcAddress(dll, "DrawThemeBackground")));
    content = reinterpret_cast<Content>(reinterpret_cast<void*>(GetProcAddress(dll, "GetThemeBackgroundContentRect")));
    active = reinterpret_cast<Active>(reinterpret_cast<void*>(GetProcAddress(dll, "IsThemeActive")));
    appThemed = reinterpret_cast<Active>(reinterpret_cast<void*>(GetProcAddress(dll, "IsAppThemed")));
    parentBackground =
        reinterpret_cast<ParentBackground>(reinterpret_cast<void*>(GetProcAddress(dll, "DrawThemeParentBackground")));
  }
  bool usable() const {
    return open && close && draw && content && active && active() && (!appThemed || appThemed());
  }
};

const Theme& Uxtheme() {
  static Theme theme;
  return theme;
}

constexpr int kPushButtonPart = 1;  // BP_PUSHBUTTON
enum { kNormal = 1, kPressed = 3, kDisabled = 4 };  // PBS_*

// The themed face; false when themes are off, so the caller draws the classic one.
bool DrawThemedFace(HWND hwnd, HDC dc, const RECT& rect, int state, RECT& content) {
  const Theme& t = Uxtheme();
  if (!t.usable()) return false;
  HANDLE theme = t.open(hwnd, L"BUTTON");
  if (!theme) return false;
  if (t.parentBackground) t.parentBackground(hwnd, dc, &rect);
  t.draw(theme, dc, kPushButtonPart, state, &rect, nullptr);
  if (FAILED(t.content(theme, dc, kPushButtonPart, state, &rect, &content))) content = rect;
  t.close(theme);
  return true;
}

}  // namespace

HButtonEX* HButtonEX::New(Settings settings) {
  InstallHook();
  return Attach(std::unique_ptr<HButtonEX>(new HButtonEX(std::move(settings))));
}

HButtonEX::HButtonEX(Settings s)
    : HControl({s.parent, s.id, "BUTTON", s.style | BS_PUSHBUTTON | BS_NOTIFY, 0, s.x, s.y, s.width, s.height,
                s.caption, s.font, std::move(s.tooltip), std::move(s.init)}),
      click_(std::move(s.click)),
      mnemonic_(MnemonicOf(caption())) {
  Buttons().push_back(this);
}

HButtonEX::~HButtonEX() {
  auto& all = Buttons();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void HButtonEX::Setup() {
  HWND hwnd = handle();
  platformProc_ = kit::Subclass<&HButtonEX::Handle>(hwnd, this);
  LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
  SetWindowLongPtrA(hwnd, GWL_STYLE, (style & ~LONG_PTR(BS_TYPEMASK)) | BS_OWNERDRAW);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void HButtonEX::Press() {
  kit::ProcLevel level("HButtonEX::Press", "kit", __LINE__);
  if (!handle() || !IsWindowEnabled(handle())) return;
  if (click_) click_(*this, id());
}

HButton* HButton::New(Settings settings) {
  return Attach(std::unique_ptr<HButton>(new HButton(std::move(settings))));
}

HButton::HButton(Settings s)
    : HControl({s.parent, s.id, "BUTTON", s.style | BS_NOTIFY, 0, s.x, s.y, s.width, s.height, s.caption, s.font,
                {}, {}}),
      click_(std::move(s.click)) {}

bool HButton::OnCommand(WORD code) {
  if (code != BN_CLICKED) return false;
  kit::ProcLevel level("HButton::OnClick", "kit", __LINE__);
  if (click_) click_(*this);
  return true;
}

bool HButtonEX::OnCommand(WORD code) {
  if (code != BN_CLICKED) return false;
  Press();
  return true;
}

void HButtonEX::Push(bool down) {
  CallWindowProcA(platformProc_, handle(), BM_SETSTATE, down, 0);
}

LRESULT HButtonEX::Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_GETDLGCODE: {
      // Arrows and Enter come here; Tab and Esc stay the dialog manager's.
      LRESULT code = DLGC_BUTTON | DLGC_WANTARROWS;
      auto* msg = reinterpret_cast<const MSG*>(lparam);
      if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR) &&
          msg->wParam == VK_RETURN)
        code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_KEYDOWN:
      switch (wparam) {
        case VK_SPACE:
        case VK_RETURN:
          if (!pushedBy_) {
            pushedBy_ = wparam;
            Push(true);
          }
          return 0;
        case VK_RIGHT:
        case VK_DOWN:
          parent().NavigateFocus(hwnd, true);
          return 0;
        case VK_LEFT:
        case VK_UP:
          parent().NavigateFocus(hwnd, false);
          return 0;
      }
      break;
    case WM_KEYUP:
      if (wparam == VK_SPACE || wparam == VK_RETURN) {
        if (pushedBy_ != wparam) return 0;
        pushedBy_ = 0;
        Push(false);
        Press();
        return 0;
      }
      break;
    case WM_CHAR:
      if (wparam == '\r' || wparam == ' ') return 0;
      break;
    case WM_LBUTTONDBLCLK:
      // Every release over the button presses it, the second of a double click too.
      return CallWindowProcA(platformProc_, hwnd, WM_LBUTTONDOWN, wparam, lparam);
    case WM_KILLFOCUS:
      DropPendingHeldBy(hwnd);
      if (pushedBy_) {
        pushedBy_ = 0;
        Push(false);
      }
      break;
    case kMnemonicFocus:
      if (IsWindowEnabled(hwnd)) SendMessageA(parent().handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hwnd), TRUE);
      return 0;
    case kMnemonicPress:
      // Not while a modal box of the window is up: the letter went down before it opened.
      if (IsWindowEnabled(parent().handle())) Press();
      return 0;
  }
  return CallWindowProcA(platformProc_, hwnd, message, wparam, lparam);
}

bool HButtonEX::OnDrawItem(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT rect = item.rcItem;
  bool disabled = item.itemState & ODS_DISABLED;
  bool pushed = item.itemState & ODS_SELECTED;
  RECT content = rect;
  int state = disabled ? kDisabled : pushed ? kPressed : kNormal;
  if (!DrawThemedFace(item.hwndItem, dc, rect, state, content)) {
    UINT flags = DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0) | (disabled ? DFCS_INACTIVE : 0);
    DrawFrameControl(dc, &rect, DFC_BUTTON, flags);
    InflateRect(&content, -3, -3);
    if (pushed) OffsetRect(&content, 1, 1);
  }

  HFONT font = EffectiveFont();
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  int mode = SetBkMode(dc, TRANSPARENT);
  RECT text = content;
  UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;  // no DT_HIDEPREFIX: the underline always shows
  if (disabled) {
    // The classic engraved look: a light copy one pixel down-right under the grey text.
    COLORREF previous = SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    RECT shadow = text;
    OffsetRect(&shadow, 1, 1);
    DrawTextA(dc, caption().c_str(), -1, &shadow, format);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextA(dc, caption().c_str(), -1, &text, format);
    SetTextColor(dc, previous);
  } else {
    COLORREF previous = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextA(dc, caption().c_str(), -1, &text, format);
    SetTextColor(dc, previous);
  }
  SetBkMode(dc, mode);
  if (old) SelectObject(dc, old);

  if (item.itemState & ODS_FOCUS) {
    RECT focus = content;
    InflateRect(&focus, -1, -1);
    DrawFocusRect(dc, &focus);
  }
  return true;
}
