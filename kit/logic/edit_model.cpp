/*
 * Holds the edit fields' rules apart from any window. A model keeps the shown text, anchor and
 * caret. Each event returns an EditAction naming the text to show, the selection, the focus move,
 * the value to write, and whether the platform handles the key. SingleLineModel shares its typing
 * rules with the character and numeric fields through Place, while ResultsBoxModel refuses
 * changes. One insert-mode flag serves all models.
 */
#include "kit/logic/edit_model.h"

#include <algorithm>

#include "kit/logic/checked_math.h"
#include "kit/logic/text.h"

namespace kit {

namespace {

// Shared by every field, and each new EditModel switches it back on.
bool insertMode = true;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string CutAtZero(std::string_view s) { return std::string(s.substr(0, s.find('\0'))); }

std::size_t TrimmedLength(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

// Backspace, Tab, Enter and Esc leave a fresh field fresh.
bool EndsFreshness(char c) { return c != '\b' && c != '\t' && c != '\r' && c != '\x1b'; }

// Inserts (insert mode, or after a deleted selection) or overwrites at pos; at the end of the
// text both append.
void PutChar(std::string& text, std::size_t pos, char c, bool insert) {
  // Example: overwriting 'x' at 1 in "abc" gives "axc", while at 3 it appends to give "abcx".
  if (insert || pos >= text.size()) {
    text.insert(pos, 1, c);
  } else {
    text[pos] = c;
  }
}

}  // namespace

bool InsertMode() { return insertMode; }
void SetInsertMode(bool on) { insertMode = on; }

std::size_t EditMaxLength(int fieldWidth, int blankWidth) {
  // Example: a 200-pixel field with 8-pixel blanks gives 192 / 8 - 1 = 23. A blank width of 0
  // raises the zero-divisor fault, and the default answer 0 then falls to the minimum of 10.
  long long whole = CheckedDivide(static_cast<long long>(fieldWidth) - blankWidth, blankWidth);
  long long length = whole - 1;
  return length < 10 ? 10 : static_cast<std::size_t>(length);
}

std::string NumericDisplayText(long long n) {
  std::string digits = std::to_string(n);
  // Longer numbers are shown whole. Shorter ones are right-aligned with leading blanks.
  if (digits.size() >= kNumericWidth) return digits;
  return std::string(kNumericWidth - digits.size(), ' ') + digits;
}

long long NumericReadBack(std::string_view text) {
  text = text.substr(0, kNumericWidth);
  // Only the first non-blank character can give the sign. After it every digit counts and anything
  // else is skipped, so "  -1 2" reads as -12.
  std::size_t first = text.find_first_not_of(' ');
  bool negative = first != std::string_view::npos && text[first] == '-';
  long long n = 0;  // at most ten digits: no overflow
  for (char c : text) {
    if (IsDigit(c)) n = n * 10 + (c - '0');
  }
  return negative ? -n : n;
}

std::string ShownBySetText(const FieldValue& value) {
  if (const long long* n = std::get_if<long long>(&value)) return NumericDisplayText(*n);
  return CutAtZero(std::get<std::string>(value));
}

std::string ShownByRefresh(const FieldValue& value) {
  if (const long long* n = std::get_if<long long>(&value)) return NumericDisplayText(*n);
  // Unlike SetText, trailing blanks are trimmed first, so a padded bound text shows without its
  // padding.
  std::string_view s = std::get<std::string>(value);
  return CutAtZero(s.substr(0, TrimmedLength(s)));
}

EditModel::EditModel() { SetInsertMode(true); }

void EditModel::Select(std::size_t anchor, std::size_t caret) {
  anchor_ = std::min(anchor, text_.size());
  caret_ = std::min(caret, text_.size());
}

bool EditModel::DeleteSelection() {
  if (anchor_ == caret_) return false;
  std::size_t start = SelStart();
  text_.erase(start, SelEnd() - start);
  anchor_ = caret_ = start;
  return true;
}

EditAction EditModel::Outcome(const std::string& before, bool writes, FocusMove focus) const {
  EditAction a;
  // An action carries text, and a write, only when the event changed the text.
  bool changed = text_ != before;
  if (changed) a.text = text_;
  a.anchor = anchor_;
  a.caret = caret_;
  a.focus = focus;
  if (changed && writes) a.write = ReadBack();
  return a;
}

EditAction EditModel::Passed() const {
  EditAction a = Outcome(text_, false);
  a.passToPlatform = true;
  return a;
}

EditAction EditModel::FocusLost() {
  focused_ = false;
  std::string before = text_;
  // Leaving always writes, even an unchanged value. Leave may re-format the text, and only then is
  // the selection reset.
  FieldValue value = ReadBack();
  Leave(value);
  if (text_ != before) anchor_ = caret_ = 0;
  EditAction a = Outcome(before, false);
  a.write = std::move(value);
  return a;
}

EditAction EditModel::MouseReleased(std::size_t anchor, std::size_t caret) {
  Select(anchor, caret);
  return Outcome(text_, false);
}

EditAction EditModel::SelectionChanged(std::size_t anchor, std::size_t caret) {
  Select(anchor, caret);
  return Outcome(text_, false);
}

// The control already shows the text, so the action carries none.
EditAction EditModel::PlatformEdited(std::string_view text, std::size_t anchor, std::size_t caret) {
  std::string before = text_;
  text_ = CutAtZero(text);
  Select(anchor, caret);
  // Edits arriving while the field lacks the focus update the model but are never written.
  EditAction a = Outcome(before, focused_);
  a.text.reset();
  return a;
}

EditAction EditModel::SetText(const FieldValue& value) {
  std::string before = text_;
  text_ = ShownBySetText(value);
  anchor_ = caret_ = 0;
  EditAction a = Outcome(before, false);
  // The write is the given value itself, not the value read back from the shown text.
  a.write = value;
  return a;
}

EditAction EditModel::Refresh(const FieldValue& bound) {
  std::string before = text_;
  text_ = ShownByRefresh(bound);
  anchor_ = caret_ = 0;
  return Outcome(before, false);
}

FieldValue EditModel::ReadBack() const { return text_; }

void SingleLineModel::NoteTyped(char c) {
  // The first key that ends freshness asks, in insert mode, for the next Place to start from an
  // empty field. Only the numeric Place acts on that request.
  if (fresh_ && EndsFreshness(c)) {
    fresh_ = false;
    if (InsertMode()) clear_ = true;
  }
}

EditAction SingleLineModel::TypeChar(char c) {
  if (c == '\0') return Outcome(text_, false);
  std::string before = text_;
  NoteTyped(c);
  bool moves = Place(c);
  // The clear request lasts for one character only.
  clear_ = false;
  return Outcome(before, true, moves ? FocusMove::Next : FocusMove::None);
}

EditAction SingleLineModel::CtrlChar(char c) {
  NoteTyped(c);
  return Passed();
}

EditAction SingleLineModel::Erase(bool backward) {
  std::string before = text_;
  // A selection goes as a whole. Otherwise one character before or after the caret goes, and
  // nothing goes at the end it points past.
  if (!DeleteSelection()) {
    if (backward && caret_ > 0) {
      text_.erase(--caret_, 1);
    } else if (!backward && caret_ < text_.size()) {
      text_.erase(caret_, 1);
    }
    anchor_ = caret_;
  }
  return Outcome(before, true);
}

EditAction SingleLineModel::Key(EditKey key, KeyModifiers mods) {
  // With Shift or Ctrl held, the navigation keys go to the platform, which moves or extends the
  // selection itself.
  const bool plain = !mods.shift && !mods.ctrl;
  switch (key) {
    case EditKey::Tab: return Outcome(text_, false, mods.shift ? FocusMove::Previous : FocusMove::Next);
    case EditKey::Up:
    case EditKey::Down:
      if (!plain) return Passed();
      return Outcome(text_, false, key == EditKey::Down ? FocusMove::Next : FocusMove::Previous);
    case EditKey::Enter:
    case EditKey::Escape: return Passed();
    case EditKey::Insert:
      if (!plain) return Passed();
      SetInsertMode(!InsertMode());
      return Outcome(text_, false);
    case EditKey::Backspace:
      fresh_ = false;
      clear_ = false;
      return Erase(true);
    case EditKey::Delete: clear_ = false; return Erase(false);
    case EditKey::Left:
    case EditKey::Right:
    case EditKey::Home:
    case EditKey::End: break;
  }

  // Any caret move ends freshness, so typing after it no longer clears the field.
  fresh_ = false;
  if (!plain) return Passed();
  FocusMove focus = FocusMove::None;
  std::size_t caret = caret_;
  switch (key) {
    case EditKey::Left:
      if (LeftLeaves()) {
        caret = 0;
        focus = FocusMove::Previous;
      } else {
        --caret;
      }
      clear_ = false;
      break;
    case EditKey::Right:
      caret = std::min(caret + 1, RightLimit());
      clear_ = false;
      break;
    case EditKey::Home: caret = 0; break;
    default:
      caret = EndPosition();
      clear_ = false;
      break;
  }
  anchor_ = caret_ = caret;
  return Outcome(text_, false, focus);
}

EditAction SingleLineModel::Paste(std::string_view clipboard) {
  clipboard = clipboard.substr(0, clipboard.find('\0'));
  if (IsEmptyText(clipboard)) return Outcome(text_, false);
  std::string before = text_;
  // Example: with "abc" selected, pasting "12" keeps "abc" and places the digits after it.
  anchor_ = caret_ = SelEnd();  // the selected text stays, unselected
  clear_ = false;
  bool moves = false;
  // Place runs before the ||, so every character is placed even after one reports a full field.
  for (char c : clipboard) moves = Place(c) || moves;
  return Outcome(before, true, moves ? FocusMove::Next : FocusMove::None);
}

// Never after the blanks that fill a typed character field, nor after a numeric field's tenth
// character: there the next character typed or pasted would be cut off or refused.
EditAction SingleLineModel::FocusGained() {
  focused_ = true;
  fresh_ = true;
  anchor_ = caret_ = FocusPosition();
  return Outcome(text_, false);
}

EditAction SingleLineModel::MouseReleased(std::size_t anchor, std::size_t caret) {
  Select(anchor, caret);
  if (IsEmptyText(text_)) anchor_ = caret_ = 0;
  return Outcome(text_, false);
}

bool CharacterFieldModel::Place(char c) {
  // Example: with max_ 10 and "abc" padded to 10, typing 'd' at 3 inserts it. The resize cuts the
  // pushed-out blank and the caret goes to 4. Since 3 + 1 < 10 and 4 != 10, the focus stays.
  bool deleted = DeleteSelection();
  std::size_t pos = caret_;
  bool nearlyFull = TrimmedLength(text_) + 1 >= max_;
  PutChar(text_, pos, c, InsertMode() || deleted);
  text_.resize(max_, ' ');
  anchor_ = caret_ = std::min(pos + 1, text_.size());
  // Focus moves on when the field was one short of full or the character took the last place.
  return nearlyFull || pos + 1 == max_;
}

std::size_t CharacterFieldModel::EndPosition() const { return TrimmedLength(text_); }

FieldValue NumericFieldModel::ReadBack() const { return NumericReadBack(text_); }

bool NumericFieldModel::Place(char c) {
  bool deleted = DeleteSelection();
  // A pending clear makes the first character start a blank field at position 0, replacing the
  // number shown.
  const bool fromEmpty = clear_;
  clear_ = false;
  std::size_t pos = fromEmpty ? 0 : caret_;
  // Only digits, and a minus in the first place, are taken.
  if (pos >= kNumericWidth || !(IsDigit(c) || (c == '-' && pos == 0))) return false;
  std::string work = fromEmpty ? std::string(kNumericWidth, ' ') : text_;
  PutChar(work, pos, c, InsertMode() || deleted);
  work.resize(kNumericWidth, ' ');
  text_ = std::move(work);
  anchor_ = caret_ = pos + 1;
  // A numeric field never moves the focus on its own.
  return false;
}

// On the number's first digit, so that overwrite mode types over the number shown.
std::size_t NumericFieldModel::FocusPosition() const {
  std::size_t digit = text_.find_first_of("0123456789");
  return digit == std::string::npos ? text_.size() : digit;
}

std::size_t NumericFieldModel::RightLimit() const { return std::min(text_.size(), kNumericWidth); }

// Re-formats the read-back number, so "  0012" shows as 12, right-aligned.
void NumericFieldModel::Leave(const FieldValue& value) { text_ = NumericDisplayText(std::get<long long>(value)); }

EditAction ResultsBoxModel::TypeChar(char) { return Outcome(text_, false); }

// Copying is the platform's; cut, paste and undo would change a text nobody may change.
EditAction ResultsBoxModel::CtrlChar(char c) {
  if (c == '\x03') return Passed();
  return Outcome(text_, false);
}

EditAction ResultsBoxModel::Key(EditKey key, KeyModifiers mods) {
  switch (key) {
    case EditKey::Tab: return Outcome(text_, false, mods.shift ? FocusMove::Previous : FocusMove::Next);
    // Enter moves on instead of starting a line. Backspace and Delete are swallowed, and other
    // keys go to the platform to scroll and select.
    case EditKey::Enter: return Outcome(text_, false, FocusMove::Next);
    case EditKey::Backspace:
    case EditKey::Delete: return Outcome(text_, false);
    default: return Passed();
  }
}

EditAction ResultsBoxModel::Paste(std::string_view) { return Outcome(text_, false); }

EditAction ResultsBoxModel::FocusGained() {
  focused_ = true;
  fresh_ = true;
  anchor_ = caret_ = 0;
  return Outcome(text_, false);
}

// Deltas add up into whole notches of 120, and a turn the other way first drops the remainder.
// Example: two deltas of 60 return 0, then -1, leaving 0.
int ResultsBoxModel::WheelLines(int delta) {
  constexpr int kNotch = 120;
  if ((delta < 0) != (wheel_ < 0)) wheel_ = 0;
  wheel_ += delta;
  const int notches = wheel_ / kNotch;
  wheel_ -= notches * kNotch;
  return -notches;
}

// Only the kit's own text changes reach here; they are not the operator's and write nothing.
EditAction ResultsBoxModel::PlatformEdited(std::string_view text, std::size_t anchor, std::size_t caret) {
  // The action carries no text and no write, since Outcome compares with the already updated text.
  text_ = CutAtZero(text);
  Select(anchor, caret);
  return Outcome(text_, false);
}

}  // namespace kit
