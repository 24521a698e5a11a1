#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// The editing rules of HEdit, one model per kind of field, free of any window type.
// The Win32 subclass feeds it the control's messages and applies the EditAction it gets back;
// the model's text and selection are then what the control shows.
namespace kit {

// A bound value: a text for a character field and the results box, a whole number for a
// numeric field.
using FieldValue = std::variant<std::string, long long>;

enum class FocusMove { None, Next, Previous };

// Keys the model acts on. Backspace, Tab, Enter and Esc come here, never through TypeChar or
// CtrlChar, whatever WM_CHAR code the platform gives them.
enum class EditKey { Left, Right, Up, Down, Home, End, Insert, Tab, Enter, Escape, Backspace, Delete };

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
};

// What the control does after an event, in this order: show `text` when present, select from
// `anchor` to `caret` (the caret stands at `caret`; nothing selected when they are equal), store
// `write` into the bound value when present, then move the focus. With `passToPlatform` the
// model has changed neither text nor selection: the standard edit procedure handles the
// message, and the subclass reports its outcome through PlatformEdited or SelectionChanged.
// For a paste the focus move comes once, after the whole paste.
struct EditAction {
  std::optional<std::string> text;
  std::size_t anchor = 0;
  std::size_t caret = 0;
  bool passToPlatform = false;
  FocusMove focus = FocusMove::None;
  std::optional<FieldValue> write;
};

// The one insert-mode switch of the program, shared by every field. Creating a field switches it on.
bool InsertMode();
void SetInsertMode(bool on);

inline constexpr std::size_t kNumericWidth = 10;

// Maximum length of a character field of width W drawn in a font whose blank is w pixels wide:
// the whole part of (W - w) / w, minus 1, at least 10. A blank of 0 pixels goes through the
// checked division, so it gives 10 unless the fault handler answers otherwise.
std::size_t EditMaxLength(int fieldWidth, int blankWidth);

// Right-aligned in ten characters. A number that does not fit (below -999999999 or above
// 9999999999) is shown whole, without blanks: SetText has no length limit.
std::string NumericDisplayText(long long n);

// The value of a numeric field's text: its first ten characters, digits joined in order,
// negative when the text begins with "-" after its leading blanks, 0 without digits.
long long NumericReadBack(std::string_view text);

// What a field shows after SetText: a text up to its first zero byte, a number in the numeric
// display format.
std::string ShownBySetText(const FieldValue& value);

// What a field shows after Refresh: a text without its trailing blanks, then cut before its
// first zero byte (so "a \0b" shows "a " with its blank); a number in the numeric display format.
std::string ShownByRefresh(const FieldValue& value);

class EditModel {
 public:
  virtual ~EditModel() = default;

  // A character typed without Ctrl (never a zero byte: that is ignored).
  virtual EditAction TypeChar(char c) = 0;
  // A character typed with Ctrl held (AltGr included): only the flag rules apply here.
  virtual EditAction CtrlChar(char c) = 0;
  virtual EditAction Key(EditKey key, KeyModifiers mods = {}) = 0;
  // Every paste (Ctrl+V, Shift+Insert, the edit menu: WM_PASTE) comes here instead of going to
  // the platform. The clipboard's text ends at its first zero byte.
  virtual EditAction Paste(std::string_view clipboard) = 0;
  virtual EditAction FocusGained() = 0;
  EditAction FocusLost();
  // The selection the platform left when the mouse button went up in the field.
  virtual EditAction MouseReleased(std::size_t anchor, std::size_t caret);
  // The platform moved the caret or the selection (Shift or Ctrl with caret keys, dragging).
  EditAction SelectionChanged(std::size_t anchor, std::size_t caret);
  // The platform's standard editing changed the text (cut, undo, a character typed with Ctrl).
  virtual EditAction PlatformEdited(std::string_view text, std::size_t anchor, std::size_t caret);
  // A wheel message of `delta` (positive: turned away from the operator): the lines the field
  // scrolls by itself, positive downwards, before the platform's own wheel scrolling.
  virtual int WheelLines(int /*delta*/) { return 0; }

  // The bound value becomes `value` (returned in `write`); nothing is written otherwise.
  EditAction SetText(const FieldValue& value);
  // Shows the bound value by the Refresh rule; writes nothing.
  EditAction Refresh(const FieldValue& bound);
  const std::string& GetText() const { return text_; }

  // The value the field writes into its bound value, read back from its text.
  virtual FieldValue ReadBack() const;

  std::size_t Anchor() const { return anchor_; }
  std::size_t Caret() const { return caret_; }
  std::size_t SelStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
  std::size_t SelEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
  bool Fresh() const { return fresh_; }
  bool ClearOnNextKey() const { return clear_; }
  bool Focused() const { return focused_; }

 protected:
  EditModel();

  void Select(std::size_t anchor, std::size_t caret);
  bool DeleteSelection();
  // Everything an event leaves: the text when it differs from `before`, the selection, and
  // the read-back value when the text changed and `writes` holds.
  EditAction Outcome(const std::string& before, bool writes, FocusMove focus = FocusMove::None) const;
  EditAction Passed() const;
  // A numeric field re-formats its text on leaving; the others keep it.
  virtual void Leave(const FieldValue&) {}

  std::string text_;
  std::size_t anchor_ = 0;
  std::size_t caret_ = 0;
  bool fresh_ = false;
  bool clear_ = true;  // set when the window opens
  bool focused_ = false;
};

// The rules shared by the four single-line fields: keys, deletion, paste, flags.
class SingleLineModel : public EditModel {
 public:
  EditAction TypeChar(char c) override;
  EditAction CtrlChar(char c) override;
  EditAction Key(EditKey key, KeyModifiers mods = {}) override;
  EditAction Paste(std::string_view clipboard) override;
  EditAction FocusGained() override;
  EditAction MouseReleased(std::size_t anchor, std::size_t caret) override;

 protected:
  // The typing steps for one character; true when the focus is to move on.
  virtual bool Place(char c) = 0;
  virtual bool LeftLeaves() const = 0;
  virtual std::size_t RightLimit() const = 0;
  virtual std::size_t EndPosition() const = 0;
  // Where the caret goes when the field takes the focus.
  virtual std::size_t FocusPosition() const { return EndPosition(); }

 private:
  void NoteTyped(char c);
  EditAction Erase(bool backward);
};

// Address and command: text filled with blanks, or cut, to the maximum length on every typed
// or pasted character; the focus moves on when the field fills.
class CharacterFieldModel final : public SingleLineModel {
 public:
  explicit CharacterFieldModel(std::size_t maxLength) : max_(maxLength) {}
  std::size_t MaxLength() const { return max_; }

 private:
  bool Place(char c) override;
  bool LeftLeaves() const override { return caret_ == 0; }
  std::size_t RightLimit() const override { return text_.size(); }
  std::size_t EndPosition() const override;

  std::size_t max_;
};

// Port and relay: ten characters of digits and blanks, a minus sign only at the first position.
class NumericFieldModel final : public SingleLineModel {
 public:
  FieldValue ReadBack() const override;

 private:
  bool Place(char c) override;
  bool LeftLeaves() const override { return caret_ <= 1; }
  std::size_t RightLimit() const override;
  std::size_t EndPosition() const override { return text_.size(); }
  std::size_t FocusPosition() const override;
  void Leave(const FieldValue& value) override;
};

// The read-only multi-line box: no input changes its text; Tab, Shift+Tab and Enter move on.
class ResultsBoxModel final : public EditModel {
 public:
  EditAction TypeChar(char c) override;
  EditAction CtrlChar(char c) override;
  EditAction Key(EditKey key, KeyModifiers mods = {}) override;
  EditAction Paste(std::string_view clipboard) override;
  EditAction FocusGained() override;
  EditAction PlatformEdited(std::string_view text, std::size_t anchor, std::size_t caret) override;
  // One line per notch (120) of the delta gathered in one direction, up for a turn away; a turn
  // the other way drops what was left.
  int WheelLines(int delta) override;

 private:
  int wheel_ = 0;  // delta gathered short of a notch
};

}  // namespace kit
