/*
 * Keeps the process-wide font list and makes each font's GDI handle from its key. Add builds the
 * key, and the lambda is how the list makes a font it needs anew. Release hands the counting back
 * to the list.
 */
#include "kit/font.h"

#include <memory>

namespace {

kit::FontList<HFont>& Fonts() {
  static kit::FontList<HFont> fonts;
  return fonts;
}

}  // namespace

// All eight key attributes go to CreateFontA, and a failure leaves the handle null.
HFont::HFont(const kit::FontKey& key)
    : key_(key),
      handle_(CreateFontA(key.height, key.width, 0, 0, key.weight, key.italic, key.underline, key.strikeout,
                          static_cast<DWORD>(key.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_DONTCARE, key.face.c_str())) {}

HFont* HFont::Add(const std::string& face, int width, int height, int weight, int charset, bool italic, bool underline,
                  bool strikeout) {
  kit::FontKey key{face, width, height, weight, charset, italic, underline, strikeout};
  return &Fonts().Add(key, [](const kit::FontKey& k) { return std::unique_ptr<HFont>(new HFont(k)); });
}

void HFont::Release() { Fonts().Release(*this); }
