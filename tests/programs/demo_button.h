#pragma once
#include <functional>
#include <memory>
#include <string>

#include "kit/control.h"

// Plain push button standing in for the console's owner-drawn button in the test programs.
class DemoButton : public HControl {
 public:
  static DemoButton* New(int x, int y, std::string caption, std::function<void()> click) {
    return Attach(std::unique_ptr<DemoButton>(new DemoButton(x, y, std::move(caption), std::move(click))));
  }

 protected:
  bool OnCommand(WORD code) override {
    if (code != BN_CLICKED) return false;
    click_();
    return true;
  }

 private:
  DemoButton(int x, int y, std::string caption, std::function<void()> click)
      : HControl({.windowClass = "BUTTON",
                  .style = WS_TABSTOP | BS_PUSHBUTTON,
                  .x = x,
                  .y = y,
                  .width = 100,
                  .height = 28,
                  .caption = std::move(caption)}),
        click_(std::move(click)) {}

  std::function<void()> click_;
};
