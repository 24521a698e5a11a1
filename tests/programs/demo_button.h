#pragma once
#include <functional>
#include <memory>
#include <string>

#include "kit/control.h"

// Plain push button standing in for the console's owner-drawn button in the test programs; with
// another button style, such as a check box, the platform's button of that kind (`click` may then
// be empty).
class DemoButton : public HControl {
 public:
  static DemoButton* New(int x, int y, std::string caption, std::function<void()> click, DWORD style = BS_PUSHBUTTON,
                         int width = 100) {
    return Attach(
        std::unique_ptr<DemoButton>(new DemoButton(x, y, std::move(caption), std::move(click), style, width)));
  }

 protected:
  bool OnCommand(WORD code) override {
    if (code != BN_CLICKED) return false;
    if (click_) click_();
    return true;
  }

 private:
  DemoButton(int x, int y, std::string caption, std::function<void()> click, DWORD style, int width)
      : HControl({.windowClass = "BUTTON",
                  .style = WS_TABSTOP | style,
                  .x = x,
                  .y = y,
                  .width = width,
                  .height = 28,
                  .caption = std::move(caption)}),
        click_(std::move(click)) {}

  std::function<void()> click_;
};
