#pragma once
// The styles of the console's windows, shared with the scenarios that check them; each is held
// to the number the window must have.
#include "kit/win.h"

inline constexpr DWORD kMainWindowStyle = WS_VISIBLE | WS_MINIMIZEBOX | DS_CENTER;
static_assert(kMainWindowStyle == 0x10020800);

inline constexpr DWORD kResultsBoxStyle = ES_MULTILINE | ES_READONLY | WS_TABSTOP | WS_HSCROLL | WS_VSCROLL;
static_assert(kResultsBoxStyle == 0x310804);

inline constexpr DWORD kBusyNoticeStyle = WS_POPUP | WS_SYSMENU | WS_THICKFRAME | DS_CENTER;
static_assert(kBusyNoticeStyle == 0x800C0800);

// The fault report's window and its box.
inline constexpr DWORD kReportWindowStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_ABSALIGN;
static_assert(kReportWindowStyle == 0x90C80001);

inline constexpr DWORD kReportBoxStyle = ES_MULTILINE | ES_READONLY | WS_HSCROLL | WS_VSCROLL;
static_assert(kReportBoxStyle == 0x300804);
