#pragma once
#include <optional>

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

// The whole unit value that the platform maps back onto exactly `pixels`, if there is one. Not
// every pixel has one: with base units of 9 pixels a unit is 2.25 pixels, so 90 pixels are 40
// units, but 6 units come out 14 pixels and 7 come out 16, and nothing gives 15.
constexpr std::optional<int> LandingUnits(int pixels, int base, int perBase) {
  const int truncated = static_cast<int>(static_cast<long long>(pixels) * perBase / base);
  for (int units : {truncated - 1, truncated, truncated + 1})
    if (MulDivRounded(units, base, perBase) == pixels) return units;
  return std::nullopt;
}
constexpr std::optional<int> LandingUnitsX(int pixels, BaseUnits b) { return LandingUnits(pixels, b.x, 4); }
constexpr std::optional<int> LandingUnitsY(int pixels, BaseUnits b) { return LandingUnits(pixels, b.y, 8); }

}  // namespace kit
