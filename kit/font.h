#pragma once
#include <string>

#include "kit/logic/font_list.h"
#include "kit/win.h"

// A font of the process-wide list: Add with the same eight attributes gives the same object and
// counts one more user. The list owns the fonts; windows and controls borrow them.
class HFont {
 public:
  // A font the platform cannot make keeps a null handle: windows then keep their default font.
  static HFont* Add(const std::string& face, int width, int height, int weight = 400, int charset = 0,
                    bool italic = false, bool underline = false, bool strikeout = false);

  // One user less; the last one deletes the font.
  void Release();

  HFONT handle() const { return handle_.get(); }
  const kit::FontKey& key() const { return key_; }

 private:
  explicit HFont(const kit::FontKey& key);

  kit::FontKey key_;
  kit::GdiOwner<HFONT> handle_;
};
