/*
 * Records each event fed to a kit edit-field model as a Step and judges the model's state after
 * it. Each event helper first calls Begin to snapshot the text, anchor and caret. It then runs the
 * model's handler and keeps the returned action, so a Step holds before, after and action
 * together. Each Check overload runs Common first and stops at its first broken rule. The
 * character and numeric ones end with SingleLine, given the caret position that field expects on
 * focus.
 */
#pragma once
// What must hold after every event fed to an edit-field model, whatever came before. Shared by
// the randomized unit test and the fuzzer. A check gives the empty text when everything holds,
// else the rule that broke.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "kit/logic/edit_model.h"
#include "kit/logic/text.h"

namespace edit_invariants {

// One value per model entry point; EventName maps each one to its handler's name for failure
// messages.
enum class Event { Type, Ctrl, Key, Paste, FocusGained, FocusLost, Mouse, Selection, SetText, Refresh, Platform };

// One event with the model's state just before it and the action the model gave.
struct Step {
  Event event = Event::Key;
  // Filled only for Type and Ctrl.
  char typed = 0;
  // Filled only for Paste.
  std::string clipboard;
  std::optional<kit::FieldValue> value;  // SetText, Refresh
  std::string before;
  std::size_t anchorBefore = 0;
  std::size_t caretBefore = 0;
  kit::EditAction action;

  // A character that is not a zero byte, typed without Ctrl.
  bool Typed() const { return event == Event::Type && typed != '\0'; }
  // A paste of something other than blanks, tabs, CR and LF before its first zero byte.
  bool Pasted() const {
    // Only the part before the first zero byte counts; find gives npos without one, and substr
    // then keeps the whole clipboard. So "  \0x" is no paste.
    return event == Event::Paste && !kit::IsEmptyText(std::string_view(clipboard).substr(0, clipboard.find('\0')));
  }
  // Events that bring a text from outside the model's own editing.
  bool TextEvent() const { return event == Event::SetText || event == Event::Refresh || event == Event::Platform; }
  bool Left() const { return event == Event::FocusLost; }
};

// Must run before the handler; otherwise `before` and the selection would hold the state after the
// event.
inline Step Begin(const kit::EditModel& f, Event e) {
  Step s;
  s.event = e;
  s.before = f.GetText();
  s.anchorBefore = f.Anchor();
  s.caretBefore = f.Caret();
  return s;
}

inline Step Type(kit::EditModel& f, char c) {
  Step s = Begin(f, Event::Type);
  s.typed = c;
  s.action = f.TypeChar(c);
  return s;
}

inline Step Ctrl(kit::EditModel& f, char c) {
  Step s = Begin(f, Event::Ctrl);
  s.typed = c;
  s.action = f.CtrlChar(c);
  return s;
}

inline Step Press(kit::EditModel& f, kit::EditKey key, kit::KeyModifiers mods) {
  Step s = Begin(f, Event::Key);
  s.action = f.Key(key, mods);
  return s;
}

inline Step Paste(kit::EditModel& f, std::string clipboard) {
  Step s = Begin(f, Event::Paste);
  s.clipboard = std::move(clipboard);
  // The moved copy in the Step is what the model receives, so later checks look at the same bytes.
  s.action = f.Paste(s.clipboard);
  return s;
}

inline Step FocusGained(kit::EditModel& f) {
  Step s = Begin(f, Event::FocusGained);
  s.action = f.FocusGained();
  return s;
}

inline Step FocusLost(kit::EditModel& f) {
  Step s = Begin(f, Event::FocusLost);
  s.action = f.FocusLost();
  return s;
}

inline Step Mouse(kit::EditModel& f, std::size_t anchor, std::size_t caret) {
  Step s = Begin(f, Event::Mouse);
  s.action = f.MouseReleased(anchor, caret);
  return s;
}

inline Step Selection(kit::EditModel& f, std::size_t anchor, std::size_t caret) {
  Step s = Begin(f, Event::Selection);
  s.action = f.SelectionChanged(anchor, caret);
  return s;
}

inline Step SetText(kit::EditModel& f, kit::FieldValue value) {
  Step s = Begin(f, Event::SetText);
  s.value = std::move(value);
  // The model gets the stored value, so Common can compare the write against exactly what was set.
  s.action = f.SetText(*s.value);
  return s;
}

inline Step Refresh(kit::EditModel& f, kit::FieldValue bound) {
  Step s = Begin(f, Event::Refresh);
  s.value = std::move(bound);
  s.action = f.Refresh(*s.value);
  return s;
}

inline Step Platform(kit::EditModel& f, std::string_view text, std::size_t anchor, std::size_t caret) {
  Step s = Begin(f, Event::Platform);
  s.action = f.PlatformEdited(text, anchor, caret);
  return s;
}

// The platform's cut of the selection.
inline Step Cut(kit::EditModel& f) {
  std::string t = f.GetText();
  std::size_t a = f.SelStart(), b = f.SelEnd();
  // The selection is erased and the caret put at its start, as the platform reports a cut; with an
  // empty selection the text stays as it was.
  t.erase(a, b - a);
  return Platform(f, t, a, a);
}

inline const char* EventName(Event e) {
  switch (e) {
    case Event::Type: return "TypeChar";
    case Event::Ctrl: return "CtrlChar";
    case Event::Key: return "Key";
    case Event::Paste: return "Paste";
    case Event::FocusGained: return "FocusGained";
    case Event::FocusLost: return "FocusLost";
    case Event::Mouse: return "MouseReleased";
    case Event::Selection: return "SelectionChanged";
    case Event::SetText: return "SetText";
    case Event::Refresh: return "Refresh";
    case Event::Platform: return "PlatformEdited";
  }
  // Reached only for a value outside the enumerators.
  return "?";
}

inline std::string Common(const kit::EditModel& f, const Step& s) {
  const std::string& text = f.GetText();
  const kit::EditAction& a = s.action;
  // The rules are tried in this order and the first one that breaks is returned.
  if (text.find('\0') != std::string::npos) return "the text holds a zero byte";
  if (f.Anchor() > text.size() || f.Caret() > text.size()) return "the selection lies outside the text";
  if (a.anchor != f.Anchor() || a.caret != f.Caret()) return "the action selects other than the model";
  if (a.text && *a.text != text) return "the action shows another text than the model holds";
  // An event handed to the platform must leave the model untouched and ask for neither a shown
  // text nor a write.
  if (a.passToPlatform &&
      (a.text || a.write || text != s.before || f.Anchor() != s.anchorBefore || f.Caret() != s.caretBefore))
    return "an event left to the platform changed the model";
  if (s.event == Event::SetText && (!a.write || *a.write != *s.value)) return "SetText did not write its value";
  if (s.event == Event::Refresh && a.write) return "Refresh wrote the bound value";
  if (s.event == Event::Platform && a.write && !f.Focused()) return "a platform edit wrote without the focus";
  // A write without any change of text is allowed only for text events and for leaving the field.
  if (a.write && !s.TextEvent() && !s.Left() && text == s.before) return "an event that changed no text wrote";
  // Leaving must write every time, even when the text did not change.
  if (s.Left() && !a.write) return "leaving the field wrote nothing";
  return {};
}

// `focus`: where the caret goes when this field takes the focus.
inline std::string SingleLine(const kit::EditModel& f, const Step& s, std::size_t focus) {
  // A field counts as empty here when it holds only blanks, tabs, CR or LF.
  if (s.event == Event::Mouse && kit::IsEmptyText(f.GetText()) && (f.Anchor() != 0 || f.Caret() != 0))
    return "a mouse release in an empty field left the caret off the start";
  if (s.event == Event::FocusGained && (f.Anchor() != focus || f.Caret() != focus))
    return "the focus came without the caret on the field's end or the number's first digit";
  if ((s.Typed() || s.Pasted()) && f.GetText() != s.before && !s.action.write)
    return "a typed or pasted change wrote nothing";
  return {};
}

inline std::string Check(const kit::CharacterFieldModel& f, const Step& s) {
  if (std::string v = Common(f, s); !v.empty()) return v;
  const std::string& text = f.GetText();
  const std::size_t max = f.MaxLength();
  // A typed or pasted character field always ends padded or cut to exactly MaxLength.
  if ((s.Typed() || s.Pasted()) && text.size() != max) return "typing or pasting left a text not of the maximum length";
  // Input may not grow the text beyond the maximum, but a text already longer through SetText may
  // keep its length.
  if (!s.TextEvent() && text.size() > std::max(max, s.before.size()))
    return "input made the text longer than the maximum length";
  if (s.action.write && s.event != Event::SetText && std::get<std::string>(*s.action.write) != text)
    return "the value written is not the text";
  // The caret goes just after the last non-blank: "ab  " gives 2.
  return SingleLine(f, s, text.find_last_not_of(' ') + 1);  // npos + 1: 0 for a blank text
}

// Digits, blanks and minus signs in at most ten characters: what the model's own editing keeps.
inline bool NumericShape(std::string_view text) {
  return text.size() <= kit::kNumericWidth && text.find_first_not_of("0123456789- ") == std::string_view::npos;
}

inline std::string Check(const kit::NumericFieldModel& f, const Step& s) {
  if (std::string v = Common(f, s); !v.empty()) return v;
  const std::string& text = f.GetText();
  // The rule holds only while the text already had the shape, since a text event may bring any
  // text, and editing from there is not held to it.
  if (!s.TextEvent() && NumericShape(s.before) && !NumericShape(text))
    return "input left more than ten characters or a character other than a digit, blank or minus sign";
  if (s.action.write && s.event != Event::SetText) {
    long long v = std::get<long long>(*s.action.write);
    // On leaving, the value is read from the text before the event, because leaving reformats the
    // text; otherwise it is read from the text now shown.
    if (v != kit::NumericReadBack(s.Left() ? s.before : text)) return "the value written is not the text read back";
    // Ten characters hold at most 9999999999, or a minus sign and nine digits, which is
    // −999999999.
    if (v < -999999999LL || v > 9999999999LL) return "the value written does not fit ten characters";
    if (s.Left() && text != kit::NumericDisplayText(v)) return "leaving did not show the value in the display format";
  }
  if ((s.Typed() || s.Pasted()) && (f.ClearOnNextKey() || s.action.focus != kit::FocusMove::None))
    return "typing or pasting left the clear flag set or moved the focus";
  const auto minus = [](std::string_view t) { return std::count(t.begin(), t.end(), '-'); };
  // A new minus sign is allowed only when '-' was typed and now stands at position 0 with the
  // caret at 1, as when "12" becomes "-12".
  if (s.Typed() && minus(text) > minus(s.before) && !(s.typed == '-' && f.Caret() == 1 && text[0] == '-'))
    return "a minus sign went elsewhere than the first position";
  const std::size_t digit = text.find_first_of("0123456789");
  // The caret goes to the first digit, so "   -5" gives 4; with no digit it goes to the end of the
  // text.
  return SingleLine(f, s, digit == std::string::npos ? text.size() : digit);
}

inline std::string Check(const kit::ResultsBoxModel& f, const Step& s) {
  if (std::string v = Common(f, s); !v.empty()) return v;
  const std::string& text = f.GetText();
  // Only text events may change the results box; every other kind of input leaves its text as it
  // was.
  if (!s.TextEvent() && text != s.before) return "input changed the results box";
  if (s.action.write && s.event != Event::SetText && !s.Left()) return "the results box wrote on input";
  // Common has already required a write on leaving, so *write holds a value here.
  if (s.Left() && std::get<std::string>(*s.action.write) != text) return "the value written is not the text";
  // The results box puts the caret at the start on focus, unlike the single-line fields.
  if (s.event == Event::FocusGained && (f.Anchor() != 0 || f.Caret() != 0))
    return "the focus came without the caret at the start";
  return {};
}

}  // namespace edit_invariants
