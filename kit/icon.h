#pragma once
#include <string>

#include "kit/win.h"

// An icon of the program's resources, in a process-wide list under its name (the number as text):
// a second request gives the same object. The list owns the icons.
class HIcon {
 public:
  // Loads icon group `id` at the size stored in the resource. Without such a resource the
  // handle is null and windows keep the platform's default icon; nothing is reported.
  static HIcon* AddResource(int id);

  HICON handle() const { return handle_; }
  const std::string& name() const { return name_; }

  ~HIcon();
  HIcon(const HIcon&) = delete;
  HIcon& operator=(const HIcon&) = delete;

 private:
  HIcon(std::string name, HICON handle) : name_(std::move(name)), handle_(handle) {}

  std::string name_;
  HICON handle_;
};
