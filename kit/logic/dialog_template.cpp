#include "kit/logic/dialog_template.h"

#include "kit/logic/cp1252.h"

namespace kit {

namespace {

class Writer {
 public:
  void Word(std::uint32_t v) {
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void Dword(std::uint32_t v) {
    Word(v & 0xFFFF);
    Word(v >> 16);
  }
  void Text(const std::string& s) {
    for (char16_t c : Cp1252ToUtf16(s)) Word(c);
    Word(0);
  }
  void AlignDword() {
    while (bytes_.size() % 4) bytes_.push_back(0);
  }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

ItemPlacement PlaceItem(const DialogItem& item, BaseUnits b) {
  ItemPlacement p{};
  p.unitsX = LandingUnitsX(item.x, b).value_or(DialogUnitsX(item.x, b));
  p.unitsY = LandingUnitsY(item.y, b).value_or(DialogUnitsY(item.y, b));
  p.unitsWidth = DialogUnitsX(item.width, b);
  p.unitsHeight = DialogUnitsY(item.height, b);
  if (item.exactSize) {
    p.unitsWidth = LandingUnitsX(item.width, b).value_or(p.unitsWidth);
    p.unitsHeight = LandingUnitsY(item.height, b).value_or(p.unitsHeight);
  }
  p.x = item.x;
  p.y = item.y;
  p.width = item.exactSize ? item.width : PixelsX(p.unitsWidth, b);
  p.height = item.exactSize ? item.height : PixelsY(p.unitsHeight, b);
  p.lands = PixelsX(p.unitsX, b) == p.x && PixelsY(p.unitsY, b) == p.y && PixelsX(p.unitsWidth, b) == p.width &&
            PixelsY(p.unitsHeight, b) == p.height;
  return p;
}

std::vector<std::uint8_t> BuildDialogTemplate(const DialogSpec& spec, BaseUnits b) {
  Writer w;
  w.Word(1);       // dlgVer
  w.Word(0xFFFF);  // signature: extended template
  w.Dword(0);      // helpID
  w.Dword(spec.exStyle);
  w.Dword(spec.style & ~(kDsSetFont | kDsFixedSys));
  w.Word(static_cast<std::uint32_t>(spec.items.size()));
  w.Word(static_cast<std::uint16_t>(DialogUnitsX(spec.x, b)));
  w.Word(static_cast<std::uint16_t>(DialogUnitsY(spec.y, b)));
  w.Word(static_cast<std::uint16_t>(DialogUnitsX(spec.width, b)));
  w.Word(static_cast<std::uint16_t>(DialogUnitsY(spec.height, b)));
  w.Word(0);  // no menu
  w.Word(0);  // default dialog class
  w.Text(spec.title);
  for (const DialogItem& item : spec.items) {
    w.AlignDword();
    w.Dword(0);  // helpID
    w.Dword(item.exStyle);
    w.Dword(item.style);
    const ItemPlacement p = PlaceItem(item, b);
    w.Word(static_cast<std::uint16_t>(p.unitsX));
    w.Word(static_cast<std::uint16_t>(p.unitsY));
    w.Word(static_cast<std::uint16_t>(p.unitsWidth));
    w.Word(static_cast<std::uint16_t>(p.unitsHeight));
    w.Dword(item.id);
    w.Text(item.windowClass);
    w.Text(item.text);
    w.Word(0);  // no creation data
  }
  return w.Take();
}

}  // namespace kit
