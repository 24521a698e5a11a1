/*
 * Serializes a DialogLayout into the bytes of an extended dialog template with no items. The
 * Writer appends 16-bit words low byte first.
 */
#include "kit/logic/dialog_template.h"

namespace kit {

namespace {

class Writer {
 public:
  void Word(std::uint32_t v) {
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  // Low word first, as little-endian order requires.
  void Dword(std::uint32_t v) {
    Word(v & 0xFFFF);
    Word(v >> 16);
  }
  // UTF-16 units, then a zero terminator.
  void Text(const std::u16string& s) {
    for (char16_t c : s) Word(c);
    Word(0);
  }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

std::vector<std::uint8_t> BuildDialogTemplate(const DialogLayout& layout, BaseUnits b) {
  Writer w;
  w.Word(1);       // dlgVer
  w.Word(0xFFFF);  // signature: extended template
  w.Dword(0);      // helpID
  w.Dword(layout.exStyle);
  w.Dword(layout.style & ~(kDsSetFont | kDsFixedSys));
  w.Word(0);  // no items
  // Pixels become whole dialog units. With base units {8, 16}, a width of 300 is 300 * 4 / 8 = 150
  // units and a height of 100 is 100 * 8 / 16 = 50.
  w.Word(static_cast<std::uint16_t>(DialogUnitsX(layout.x, b)));
  w.Word(static_cast<std::uint16_t>(DialogUnitsY(layout.y, b)));
  w.Word(static_cast<std::uint16_t>(DialogUnitsX(layout.width, b)));
  w.Word(static_cast<std::uint16_t>(DialogUnitsY(layout.height, b)));
  w.Word(0);  // no menu
  w.Word(0);  // default dialog class
  w.Text(layout.title);
  return w.Take();
}

}  // namespace kit
