#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "kit/logic/dialog_units.h"

namespace kit {

// Geometry in pixels; texts in code page 1252.
struct DialogItem {
  std::string windowClass;  // "STATIC", "EDIT", "BUTTON", ... written by name
  std::string text;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  int x = 0, y = 0, width = 0, height = 0;
  std::uint32_t id = 0;
  bool exactSize = false;  // the size in exactly these pixels; else through whole units, the fraction dropped
};

// Where an item's window goes. Its position (and an exact size) is written in the unit values that
// the platform maps back onto those very pixels where such values exist, else like a size through
// units. `lands` when the template's units give the window exactly the pixels it must have.
struct ItemPlacement {
  int unitsX, unitsY, unitsWidth, unitsHeight;  // in the template
  int x, y, width, height;                      // the pixels the window must have
  bool lands;
};
ItemPlacement PlaceItem(const DialogItem& item, BaseUnits b);

struct DialogSpec {
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  int x = 0, y = 0, width = 0, height = 0;  // client area
  std::string title;
  std::vector<DialogItem> items;
};

inline constexpr std::uint32_t kDsSetFont = 0x40;
inline constexpr std::uint32_t kDsFixedSys = 0x08;

// An extended dialog template (DLGTEMPLATEEX and its items) in little-endian bytes, ready for
// DialogBoxIndirectParam / CreateDialogIndirectParam. The template names no font (DS_SETFONT and
// DS_FIXEDSYS are cleared), so the platform maps its units back with the same base units `b`.
// Items at their PlaceItem units. No menu, the default dialog class, no help ids, no creation data;
// items start on DWORD boundaries.
// The buffer comes from operator new, which aligns it far beyond the DWORD the platform needs.
std::vector<std::uint8_t> BuildDialogTemplate(const DialogSpec& spec, BaseUnits b);

}  // namespace kit
