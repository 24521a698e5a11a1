#pragma once
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "kit/control.h"
#include "kit/logic/edit_model.h"

// An edit field over the platform's EDIT control, bound to a value its caller owns.
//
// Kind: a text starting value makes a character field, a number a numeric field; a text with
// ES_MULTILINE | ES_READONLY in the style makes the read-only results box. A binding must
// have the starting value's type and outlive the dialog's window; without one the field keeps
// its value itself. Every input goes through the
// field's kit::EditModel: the subclassed control shows what the model says and writes the bound
// value when the model says so. Focus moves go through HDialog::NavigateFocus.
class HEdit : public HControl {
 public:
  using Binding = std::variant<std::monostate, std::string*, long long*>;

  struct Settings {
    HDialog* parent = nullptr;  // null: the default parent
    int id = 0;                 // 0: the next free id of the dialog
    kit::FieldValue value;      // the starting value
    Binding bound;
    DWORD style = 0;  // border and tab stop are added
    int x = 0, y = 0, width = 0, height = 0;
    HFont* font = nullptr;  // null: the dialog's font
    std::string tooltip;
    Action gotFocus;                                // runs each time the field has taken the focus
    std::optional<COLORREF> textColor, background;  // none: the platform's text, button highlight
  };

  // Throws std::invalid_argument for a binding of the other type or a null one.
  static HEdit* New(Settings settings);

  // The bound value becomes `value`, unchanged; the field shows it by the SetText rule and is
  // repainted when the window next handles its messages. Throws for a value of the other type.
  void SetText(const kit::FieldValue& value);
  // The text as shown.
  std::string GetText() const { return model_->GetText(); }
  // Shows the bound value by the Refresh rule and, when the field is on screen, paints it
  // before returning.
  void Refresh();
  // Selects from `anchor` to `caret`, which stands at `caret`; clamped to the text.
  void SetSel(std::size_t anchor, std::size_t caret);

 protected:
  void Setup() override;
  HBRUSH OnCtlColor(UINT message, HDC dc) override;

 private:
  explicit HEdit(Settings settings);
  LRESULT Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  // Lets the platform's edit procedure handle the message, then tells the model what it did.
  LRESULT ByPlatform(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void Report();
  // Shows the action's text and, with `select`, its selection; writes; moves the focus.
  void Apply(const kit::EditAction& action, bool select = true);
  void Write(const kit::FieldValue& value);
  kit::FieldValue Bound() const;
  std::string WindowText() const;
  std::unique_ptr<kit::EditModel> MakeModel() const;
  bool IsResultsBox() const;

  kit::FieldValue value_;
  Binding bound_;
  Action gotFocus_;
  std::optional<COLORREF> textColor_;
  std::optional<COLORREF> background_;
  kit::GdiOwner<HBRUSH> backgroundBrush_;
  std::unique_ptr<kit::EditModel> model_;
  WNDPROC platformProc_ = nullptr;
  bool mouseDown_ = false;
};
