#include "kit/button.h"

#include <cctype>

#include "kit/dialog.h"
#include "kit/fault.h"
#include "kit/mnemonic.h"
#include "kit/subclass.h"
#include "kit/theme.h"

namespace {

// The previous-state bit of a key message: set when the key was already down.
constexpr LPARAM kPreviouslyDown = LPARAM(1) << 30;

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

}  // namespace

HButtonEX* HButtonEX::New(Settings settings) {
  kit::InstallMnemonicHook();
  return Attach(std::unique_ptr<HButtonEX>(new HButtonEX(std::move(settings))));
}

// Owner-drawn from its creation: switching a bound button's style would be one more round trip to
// the window manager per button (under Wine, to its server) while the window opens.
HButtonEX::HButtonEX(Settings s)
    : HControl({s.parent, s.id, "BUTTON", (s.style & ~DWORD(BS_TYPEMASK)) | BS_OWNERDRAW | BS_NOTIFY, 0, s.x, s.y,
                s.width, s.height, s.caption, s.font, std::move(s.tooltip), std::move(s.init)}),
      click_(std::move(s.click)),
      mnemonic_(MnemonicOf(caption())) {
  kit::AddMnemonicButton(this);
}

HButtonEX::~HButtonEX() { kit::RemoveMnemonicButton(this); }

void HButtonEX::Setup() { platformProc_ = kit::Subclass<&HButtonEX::Handle>(handle(), this); }

void HButtonEX::Press() {
  kit::ProcLevel level("HButtonEX::Press", "kit", __LINE__);
  if (!handle() || !IsWindowEnabled(handle())) return;
  if (click_) click_(*this, id());
}

HButton* HButton::New(Settings settings) { return Attach(std::unique_ptr<HButton>(new HButton(std::move(settings)))); }

HButton::HButton(Settings s)
    : HControl(
          {s.parent, s.id, "BUTTON", s.style | BS_NOTIFY, 0, s.x, s.y, s.width, s.height, s.caption, s.font, {}, {}}),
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

void HButtonEX::Push(bool down) { CallWindowProcA(platformProc_, handle(), BM_SETSTATE, down, 0); }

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
          // A repeat (the key was already down) is a key held since before: since a field, a box
          // it dismissed or a button it pressed. Only a fresh press pushes.
          if (!pushedBy_ && !(lparam & kPreviouslyDown)) {
            pushedBy_ = wparam;
            Push(true);
          }
          return 0;
        case VK_RIGHT:
        case VK_DOWN: parent().NavigateFocus(hwnd, true); return 0;
        case VK_LEFT:
        case VK_UP: parent().NavigateFocus(hwnd, false); return 0;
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
      kit::DropMnemonicsHeldBy(hwnd);
      if (pushedBy_) {
        pushedBy_ = 0;
        Push(false);
      }
      break;
    case kit::kMnemonicFocus:
      if (IsWindowEnabled(hwnd)) SendMessageA(parent().handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hwnd), TRUE);
      return 0;
    case kit::kMnemonicPress:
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
  using kit::PushButtonState;
  PushButtonState state = disabled ? PushButtonState::Disabled
                          : pushed ? PushButtonState::Pressed
                                   : PushButtonState::Normal;
  if (!kit::DrawThemedPushButton(item.hwndItem, dc, rect, state, content)) {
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
