/*
 * Loads each resource icon once and keeps it for the rest of the process in a map keyed by the
 * number as text.
 */
#include "kit/icon.h"

#include <map>
#include <memory>

HIcon::~HIcon() {
  if (handle_) DestroyIcon(handle_);
}

HIcon* HIcon::AddResource(int id) {
  static std::map<std::string, std::unique_ptr<HIcon>> icons;
  std::string name = std::to_string(id);
  std::unique_ptr<HIcon>& icon = icons[name];
  if (!icon) {
    // A failed load is cached as well, so a missing resource is not retried.
    auto handle = static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_ICON, 0, 0, 0));
    icon.reset(new HIcon(name, handle));
  }
  return icon.get();
}
