// Long random event sequences against each model, checking what must hold after every event.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "kit/logic/edit_model.h"
#include "support/edit_invariants.h"

using kit::EditKey;
using kit::FieldValue;

namespace {

// Forty seeds times 3000 events gives 120000 checked events per test.
constexpr int kSeeds = 40;
constexpr int kEventsPerSeed = 3000;

class Events {
 public:
  explicit Events(unsigned seed) : rng_(seed) {}

  // Uniform over 0 to n-1, so n must be at least 1.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool Coin() { return Pick(2) == 1; }
  // Covers all 256 values, so zero bytes and high bytes do occur.
  char Byte() { return static_cast<char>(Pick(256)); }

  // A number that fits the numeric display format, often a short one.
  long long Number() {
    // Both ends of the range are ten characters wide as text (-999999999 and 9999999999). Taking %
    // 100000 keeps the sign and leaves at most five digits.
    long long n = std::uniform_int_distribution<long long>(-999999999LL, 9999999999LL)(rng_);
    return Coin() ? n : n % 100000;
  }

  // Any bytes, zero and high bytes included, sometimes leaning to what a field accepts.
  std::string Bytes(int maxLength) {
    // The length is drawn from 0 to maxLength. One string in three is made of digits, minus and
    // blank only.
    std::string s(static_cast<std::size_t>(Pick(maxLength + 1)), ' ');
    const bool digits = Pick(3) == 0;
    for (char& c : s) c = digits ? "0123456789- "[Pick(12)] : Byte();
    return s;
  }

  kit::KeyModifiers Mods() {
    int m = Pick(4);
    // The two low bits pick all four combinations of the two modifiers.
    return {(m & 1) != 0, (m & 2) != 0};
  }

  // Relies on Delete being the last EditKey enumerator, so that every key can be drawn.
  EditKey Key() { return static_cast<EditKey>(Pick(static_cast<int>(EditKey::Delete) + 1)); }

  // Draws up to two past the end, so the models' clamping of out-of-range positions is exercised.
  std::size_t Position(std::size_t size) { return static_cast<std::size_t>(Pick(static_cast<int>(size) + 3)); }

 private:
  std::mt19937 rng_;
};

using edit_invariants::Step;

// One random event; the text events keep every text within `maxText` characters.
Step RandomEvent(kit::EditModel& f, Events& ev, std::size_t maxText, bool numeric) {
  namespace ei = edit_invariants;
  // Of the 14 outcomes, three go to typing, three to keys, one to each other event, and 13 falls
  // to Cut through default.
  switch (ev.Pick(14)) {
    case 0:
    case 1:
    // Half the time any byte; otherwise a character the numeric field accepts, with minus and
    // blank each listed twice.
    case 2: return ei::Type(f, ev.Coin() ? ev.Byte() : "0123456789- -"[ev.Pick(13)]);
    case 3: return ei::Ctrl(f, ev.Byte());
    case 4:
    case 5:
    case 6: {
      EditKey key = ev.Key();
      return ei::Press(f, key, ev.Mods());
    }
    case 7: return ei::Paste(f, ev.Bytes(40));
    case 8: return ei::FocusGained(f);
    case 9: return ei::FocusLost(f);
    case 10: {
      std::size_t anchor = ev.Position(f.GetText().size());
      return ei::Mouse(f, anchor, ev.Position(f.GetText().size()));
    }
    case 11: {
      std::size_t anchor = ev.Position(f.GetText().size());
      return ei::Selection(f, anchor, ev.Position(f.GetText().size()));
    }
    case 12: {
      FieldValue v;
      if (numeric) {
        v = ev.Number();
      } else {
        v = ev.Bytes(static_cast<int>(maxText));
      }
      // SetText and Refresh store differently (Refresh trims trailing blanks), so both paths are
      // drawn.
      return ev.Coin() ? ei::SetText(f, v) : ei::Refresh(f, v);
    }
    default: return ei::Cut(f);
  }
}

}  // namespace

// The random texts stay within the maximum length, so the field always does.
TEST(EditModelFuzz, CharacterField) {
  const std::size_t lengths[] = {10, 12, 23, 31, 98};
  for (int seed = 1; seed <= kSeeds; ++seed) {
    Events ev(static_cast<unsigned>(seed));
    // seed % 5 cycles through the five lengths, giving each length eight seeds.
    const std::size_t max = lengths[seed % 5];
    kit::CharacterFieldModel f(max);
    // The field starts through Refresh, the same path as a window opening it.
    f.Refresh(std::string("@S"));
    for (int i = 0; i < kEventsPerSeed; ++i) {
      Step s = RandomEvent(f, ev, max, false);
      SCOPED_TRACE(testing::Message() << "seed " << seed << " event " << i << " "
                                      << edit_invariants::EventName(s.event));
      // Check returns an empty string when every invariant holds, and otherwise a description that
      // the failed assertion prints.
      ASSERT_EQ(edit_invariants::Check(f, s), "");
      ASSERT_LE(f.GetText().size(), max);
    }
  }
}

// The random numbers fit the display format, so the text keeps the numeric shape throughout.
TEST(EditModelFuzz, NumericField) {
  for (int seed = 1; seed <= kSeeds; ++seed) {
    // Offset seeds give each test its own event sequences.
    Events ev(static_cast<unsigned>(1000 + seed));
    kit::NumericFieldModel f;
    f.Refresh(1001LL);
    for (int i = 0; i < kEventsPerSeed; ++i) {
      // Ten matches the numeric field's width.
      Step s = RandomEvent(f, ev, 10, true);
      SCOPED_TRACE(testing::Message() << "seed " << seed << " event " << i << " " << edit_invariants::EventName(s.event)
                                      << " text \"" << f.GetText() << '"');
      ASSERT_EQ(edit_invariants::Check(f, s), "");
      ASSERT_TRUE(edit_invariants::NumericShape(f.GetText()));
    }
  }
}

TEST(EditModelFuzz, ResultsBox) {
  for (int seed = 1; seed <= kSeeds; ++seed) {
    Events ev(static_cast<unsigned>(2000 + seed));
    kit::ResultsBoxModel f;
    // The results box has no length limit; the 200 passed below only bounds the generated texts.
    f.Refresh(std::string());
    for (int i = 0; i < kEventsPerSeed; ++i) {
      Step s = RandomEvent(f, ev, 200, false);
      SCOPED_TRACE(testing::Message() << "seed " << seed << " event " << i << " "
                                      << edit_invariants::EventName(s.event));
      ASSERT_EQ(edit_invariants::Check(f, s), "");
    }
  }
}
