#pragma once

namespace kit {

// The dialog base units of a dialog without a font of its own (GetDialogBaseUnits), in pixels.
struct BaseUnits {
  int x;
  int y;
};

// Pixels to dialog units, the fraction dropped: a template can only hold whole units.
constexpr int DialogUnitsX(int pixels, BaseUnits b) { return pixels * 4 / b.x; }
constexpr int DialogUnitsY(int pixels, BaseUnits b) { return pixels * 8 / b.y; }

// Dialog units back to pixels as the platform maps a template (MulDiv, rounded half away from zero).
constexpr int MulDivRounded(int value, int mul, int div) {
  long long p = static_cast<long long>(value) * mul;
  return static_cast<int>((p >= 0 ? p + div / 2 : p - div / 2) / div);
}
constexpr int PixelsX(int units, BaseUnits b) { return MulDivRounded(units, b.x, 4); }
constexpr int PixelsY(int units, BaseUnits b) { return MulDivRounded(units, b.y, 8); }

// A length as a template's whole units leave it: what a window or a control of that length in
// a template would measure.
constexpr int ThroughUnitsX(int pixels, BaseUnits b) { return PixelsX(DialogUnitsX(pixels, b), b); }
constexpr int ThroughUnitsY(int pixels, BaseUnits b) { return PixelsY(DialogUnitsY(pixels, b), b); }

}  // namespace kit
