#pragma once
#include <optional>
#include <string>

#include "kit/control.h"

// A left-aligned text label (STATIC with SS_NOTIFY) that sizes itself to its text: the text it has
// when its dialog is activated (measured before the window is made, which then comes at that size)
// and every later setting make it the text's width + 2 by its height in the label's font, left and
// top kept.
class HStatic : public HControl {
 public:
  struct Settings {
    HDialog* parent = nullptr;  // null: the default parent
    int id = 0;                 // 0: the next free id of the dialog
    DWORD style = 0;
    int x = 0, y = 0, width = 0, height = 0;
    std::string text;
    HFont* font = nullptr;
    std::optional<COLORREF> background;  // opaque in this colour; none: the dialog's own colours
  };

  static HStatic* New(Settings settings);

  void SetText(const std::string& text);
  const std::string& GetText() const { return text_; }

 protected:
  void Prepare() override;
  void Setup() override;
  HBRUSH OnCtlColor(UINT message, HDC dc) override;

 private:
  explicit HStatic(Settings settings);
  void AutoSize();

  std::string text_;
  std::optional<COLORREF> background_;
  kit::GdiOwner<HBRUSH> brush_;
};
