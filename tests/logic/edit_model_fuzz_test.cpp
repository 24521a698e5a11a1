// Long random event sequences against each model, checking what must hold after every event.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "kit/logic/edit_model.h"

using kit::EditAction;
using kit::EditKey;
using kit::FieldValue;
using kit::FocusMove;

namespace {

constexpr int kSeeds = 40;
constexpr int kEventsPerSeed = 3000;

class Events {
 public:
  explicit Events(unsigned seed) : rng_(seed) {}

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool Coin() { return Pick(2) == 1; }
  char Byte() { return static_cast<char>(Pick(256)); }

  // A number that fits the numeric display format, often a short one.
  long long Number() {
    long long n = std::uniform_int_distribution<long long>(-999999999LL, 9999999999LL)(rng_);
    return Coin() ? n : n % 100000;
  }

  // Any bytes, zero and high bytes included, sometimes leaning to what a field accepts.
  std::string Bytes(int maxLength) {
    std::string s(static_cast<std::size_t>(Pick(maxLength + 1)), ' ');
    const bool digits = Pick(3) == 0;
    for (char& c : s) c = digits ? "0123456789- "[Pick(12)] : Byte();
    return s;
  }

  kit::KeyModifiers Mods() {
    int m = Pick(4);
    return {(m & 1) != 0, (m & 2) != 0};
  }

  EditKey Key() { return static_cast<EditKey>(Pick(static_cast<int>(EditKey::Delete) + 1)); }

  std::size_t Position(std::size_t size) { return static_cast<std::size_t>(Pick(static_cast<int>(size) + 3)); }

 private:
  std::mt19937 rng_;
};

struct Step {
  EditAction action;
  bool typed = false;   // a character that is not zero, typed without Ctrl
  bool pasted = false;  // a paste with something other than blanks, tabs, CR, LF
  bool textEvent = false;  // SetText, Refresh or PlatformEdited
  bool left = false;       // FocusLost
};

// One random event; the text events keep every text within `maxText` characters.
Step RandomEvent(kit::EditModel& f, Events& ev, std::size_t maxText, bool numeric) {
  Step s;
  switch (ev.Pick(14)) {
    case 0:
    case 1:
    case 2: {
      char c = ev.Coin() ? ev.Byte() : "0123456789- -"[ev.Pick(13)];
      s.typed = c != '\0';
      s.action = f.TypeChar(c);
      break;
    }
    case 3: s.action = f.CtrlChar(ev.Byte()); break;
    case 4:
    case 5:
    case 6: s.action = f.Key(ev.Key(), ev.Mods()); break;
    case 7: {
      std::string clip = ev.Bytes(40);
      std::string_view upToZero(clip.c_str());
      s.pasted = !kit::IsEmptyText(upToZero);
      s.action = f.Paste(clip);
      break;
    }
    case 8: s.action = f.FocusGained(); break;
    case 9:
      s.left = true;
      s.action = f.FocusLost();
      break;
    case 10: s.action = f.MouseReleased(ev.Position(f.GetText().size()), ev.Position(f.GetText().size())); break;
    case 11: s.action = f.SelectionChanged(ev.Position(f.GetText().size()), ev.Position(f.GetText().size())); break;
    case 12: {
      s.textEvent = true;
      FieldValue v;
      if (numeric) {
        v = ev.Number();
      } else {
        v = ev.Bytes(static_cast<int>(maxText));
      }
      s.action = ev.Coin() ? f.SetText(v) : f.Refresh(v);
      break;
    }
    default: {
      // The platform's own editing, here a cut of the selection.
      s.textEvent = true;
      std::string t = f.GetText();
      std::size_t a = f.SelStart(), b = f.SelEnd();
      t.erase(a, b - a);
      s.action = f.PlatformEdited(t, a, a);
      break;
    }
  }
  return s;
}

void CheckCommon(const kit::EditModel& f, const Step& s) {
  const std::string& text = f.GetText();
  ASSERT_EQ(text.find('\0'), std::string::npos);
  ASSERT_LE(f.Anchor(), text.size());
  ASSERT_LE(f.Caret(), text.size());
  ASSERT_EQ(s.action.anchor, f.Anchor());
  ASSERT_EQ(s.action.caret, f.Caret());
  if (s.action.text) {
    ASSERT_EQ(*s.action.text, text);
  }
}

}  // namespace

TEST(EditModelFuzz, CharacterField) {
  const std::size_t lengths[] = {10, 12, 23, 31, 98};
  for (int seed = 1; seed <= kSeeds; ++seed) {
    Events ev(static_cast<unsigned>(seed));
    const std::size_t max = lengths[seed % 5];
    kit::CharacterFieldModel f(max);
    f.Refresh(std::string("@S"));
    for (int i = 0; i < kEventsPerSeed; ++i) {
      const std::string before = f.GetText();
      Step s = RandomEvent(f, ev, max, false);
      SCOPED_TRACE(testing::Message() << "seed " << seed << " event " << i);
      CheckCommon(f, s);
      ASSERT_LE(f.GetText().size(), max);
      if (s.typed || s.pasted) {
        ASSERT_EQ(f.GetText().size(), max);
      }
      if (s.action.write && !s.textEvent) {
        ASSERT_EQ(std::get<std::string>(*s.action.write), f.GetText());
      }
      if ((s.typed || s.pasted) && f.GetText() != before) {
        ASSERT_TRUE(s.action.write);
      }
      if (s.left) {
        ASSERT_TRUE(s.action.write);
      }
    }
  }
}

TEST(EditModelFuzz, NumericField) {
  for (int seed = 1; seed <= kSeeds; ++seed) {
    Events ev(static_cast<unsigned>(1000 + seed));
    kit::NumericFieldModel f;
    f.Refresh(1001LL);
    for (int i = 0; i < kEventsPerSeed; ++i) {
      const std::string before = f.GetText();
      Step s = RandomEvent(f, ev, 10, true);
      SCOPED_TRACE(testing::Message() << "seed " << seed << " event " << i << " text \"" << f.GetText() << '"');
      CheckCommon(f, s);
      const std::string& text = f.GetText();
      ASSERT_LE(text.size(), kit::kNumericWidth);
      ASSERT_EQ(text.find_first_not_of("0123456789- "), std::string::npos);
      if (s.action.write && !s.textEvent) {
        long long v = std::get<long long>(*s.action.write);
        ASSERT_EQ(v, kit::NumericReadBack(s.left ? before : text));
        ASSERT_GE(v, -999999999LL);
        ASSERT_LE(v, 9999999999LL);
        if (s.left) {
          ASSERT_EQ(text, kit::NumericDisplayText(v));
        }
      }
      if ((s.typed || s.pasted) && text != before) {
        ASSERT_TRUE(s.action.write);
      }
      if (s.typed || s.pasted) {
        ASSERT_FALSE(f.ClearOnNextKey());
        ASSERT_EQ(s.action.focus, FocusMove::None);
      }
    }
  }
}

TEST(EditModelFuzz, ResultsBox) {
  for (int seed = 1; seed <= kSeeds; ++seed) {
    Events ev(static_cast<unsigned>(2000 + seed));
    kit::ResultsBoxModel f;
    f.Refresh(std::string());
    for (int i = 0; i < kEventsPerSeed; ++i) {
      const std::string before = f.GetText();
      Step s = RandomEvent(f, ev, 200, false);
      SCOPED_TRACE(testing::Message() << "seed " << seed << " event " << i);
      CheckCommon(f, s);
      if (!s.textEvent) {
        ASSERT_EQ(f.GetText(), before);
      }
      if (s.action.write && !s.textEvent) {
        ASSERT_EQ(std::get<std::string>(*s.action.write), f.GetText());
      }
    }
  }
}
