#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kit {

// The eight attributes that make two font requests the same font.
struct FontKey {
  std::string face;
  int width = 0;
  int height = 0;
  int weight = 0;
  int charset = 0;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  bool operator==(const FontKey&) const = default;
};

// A list of shared fonts: a request equal in all eight attributes to a listed font gets that font
// and counts one more user. The list owns its fonts; callers borrow them.
template <class Font>
class FontList {
 public:
  // make(key) creates the font on first use and returns a std::unique_ptr<Font>.
  template <class Make>
  Font& Add(const FontKey& key, Make make) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
    if (it == entries_.end()) {
      entries_.push_back({key, make(key), 0});
      it = entries_.end() - 1;
    }
    ++it->users;
    return *it->font;
  }

  // One user less; the font is destroyed with its last user. False for a font not in the list.
  bool Release(const Font& font) {
    auto it = Find(font);
    if (it == entries_.end()) return false;
    if (--it->users == 0) entries_.erase(it);
    return true;
  }

  int Users(const Font& font) const {
    auto it = Find(font);
    return it == entries_.end() ? 0 : it->users;
  }

  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    FontKey key;
    std::unique_ptr<Font> font;
    int users;
  };

  auto Find(const Font& font) {
    return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.font.get() == &font; });
  }
  auto Find(const Font& font) const {
    return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.font.get() == &font; });
  }

  std::vector<Entry> entries_;
};

}  // namespace kit
