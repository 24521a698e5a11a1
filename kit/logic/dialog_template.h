#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "kit/logic/dialog_units.h"

namespace kit {

// The window alone: its controls are made apart. Geometry in pixels.
struct DialogLayout {
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  int x = 0, y = 0, width = 0, height = 0;  // client area
  std::u16string title;                     // as the platform shows it: the caller converts from its code page
};

inline constexpr std::uint32_t kDsSetFont = 0x40;
inline constexpr std::uint32_t kDsFixedSys = 0x08;

// An extended dialog template (DLGTEMPLATEEX) of no items in little-endian bytes, ready for
// DialogBoxIndirectParam / CreateDialogIndirectParam. It names no font (DS_SETFONT and
// DS_FIXEDSYS are cleared), so the platform maps its units back with the same base units `b`.
// No menu, the default dialog class. The buffer comes from operator new, which aligns it far
// beyond the DWORD the platform needs.
std::vector<std::uint8_t> BuildDialogTemplate(const DialogLayout& layout, BaseUnits b);

}  // namespace kit
