// Event sequences of any bytes against one edit-field model, its invariants checked after each.
// Input: the kind of field, for a character field the width and blank width its maximum length
// comes from, then events until the input ends.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "kit/logic/edit_model.h"
#include "support/edit_invariants.h"

namespace {

namespace ei = edit_invariants;

std::size_t Position(fuzz::Input& in, const kit::EditModel& f) {
  return static_cast<std::size_t>(in.Bits(2)) % (f.GetText().size() + 3);
}

kit::FieldValue Value(fuzz::Input& in, bool numeric) {
  if (!numeric) return in.Text();
  // Mostly numbers of a field's size; now and then any 64-bit number.
  if (in.Byte() & 1) return in.Number();
  return static_cast<long long>(in.Int());
}

ei::Step Next(fuzz::Input& in, kit::EditModel& f, bool numeric) {
  switch (in.Pick(12)) {
    case 0: return ei::Type(f, in.Char());
    case 1: return ei::Ctrl(f, in.Char());
    case 2: {
      std::uint8_t b = in.Byte();
      return ei::Press(f, static_cast<kit::EditKey>(b % (static_cast<int>(kit::EditKey::Delete) + 1)),
                       {(b & 0x10) != 0, (b & 0x20) != 0});
    }
    case 3: return ei::Paste(f, in.Text());
    case 4: return ei::FocusGained(f);
    case 5: return ei::FocusLost(f);
    case 6: {
      std::size_t anchor = Position(in, f);
      return ei::Mouse(f, anchor, Position(in, f));
    }
    case 7: {
      std::size_t anchor = Position(in, f);
      return ei::Selection(f, anchor, Position(in, f));
    }
    case 8: return ei::SetText(f, Value(in, numeric));
    case 9: return ei::Refresh(f, Value(in, numeric));
    case 10: {
      // Whatever the platform's own editing left, AltGr characters and undo included.
      std::string text = in.Text();
      std::size_t anchor = Position(in, f);
      return ei::Platform(f, text, anchor, Position(in, f));
    }
    default: return ei::Cut(f);
  }
}

template <class Model>
void Run(fuzz::Input& in, Model& f, const char* kind, bool numeric) {
  for (int i = 0; !in.Done(); ++i) {
    ei::Step s = Next(in, f, numeric);
    std::string broken = ei::Check(f, s);
    if (!broken.empty()) {
      fuzz::Broken(broken, std::string(kind) + ", event " + std::to_string(i) + " " + ei::EventName(s.event) +
                               "\nbefore " + fuzz::Escaped(s.before) + " selection " + std::to_string(s.anchorBefore) +
                               "-" + std::to_string(s.caretBefore) + "\nafter  " + fuzz::Escaped(f.GetText()) +
                               " selection " + std::to_string(f.Anchor()) + "-" + std::to_string(f.Caret()) +
                               (kit::InsertMode() ? " insert" : " overwrite"));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  switch (in.Pick(3)) {
    case 0: {
      const int width = in.Int(), blank = in.Int();
      const std::size_t max = kit::EditMaxLength(width, blank);
      if (max < 10) fuzz::Broken("a maximum length below 10", std::to_string(width) + " / " + std::to_string(blank));
      if (blank >= 1 && width >= 0 && max > std::max<std::size_t>(10, static_cast<std::size_t>(width)))
        fuzz::Broken("a maximum length beyond the field's width",
                     std::to_string(width) + " / " + std::to_string(blank));
      // A field of at most 2000 pixels in a blank of at most 40: lengths from 10 to 1998.
      kit::CharacterFieldModel f(kit::EditMaxLength(std::abs(width % 2001), std::abs(blank % 41)));
      Run(in, f, ("character field of " + std::to_string(f.MaxLength())).c_str(), false);
      break;
    }
    case 1: {
      kit::NumericFieldModel f;
      Run(in, f, "numeric field", true);
      break;
    }
    default: {
      kit::ResultsBoxModel f;
      Run(in, f, "results box", false);
      break;
    }
  }
  return 0;
}
