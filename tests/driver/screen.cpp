/*
 * Captures a screen rectangle through GDI into a device-independent bitmap, copies its bytes out
 * and turns them into test evidence: a 24-bit BMP file for Screenshot, one colour for Pixel, or a
 * top-down colour list for Colours. CaptureScreen owns all GDI objects and releases them before
 * returning, so callers only ever hold plain bytes; an empty Capture marks a failed capture.
 * ScreenshotPath cleans the name and, when RELAY_SCREENSHOT_DIR is set and not empty, puts the
 * file in that folder.
 */
#include "driver/driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace drv {
namespace {

// A bottom-up DIB of the given bit depth holding the screen rectangle; empty when capturing fails.
struct Capture {
  // The stride is the bytes in one row, padded to a multiple of four as DIB rows are.
  int width = 0, height = 0, stride = 0;
  std::vector<unsigned char> bits;
};

Capture CaptureScreen(int left, int top, int width, int height, WORD bitCount) {
  Capture out;
  HDC screen = GetDC(nullptr);
  if (!screen) return out;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = bitCount;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // The section's pixel memory belongs to the DIB, so the bytes are copied into the Capture before
  // the DIB is deleted.
  HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(screen);
  if (dib && memory) {
    HGDIOBJ old = SelectObject(memory, dib);
    if (BitBlt(memory, 0, 0, width, height, screen, left, top, SRCCOPY | CAPTUREBLT)) {
      // Flushing makes sure the blit has landed in the section memory before it is read.
      GdiFlush();
      out.width = width;
      out.height = height;
      // For example, 3 pixels at 24 bits make 9 bytes, padded to 12; at 32 bits the stride is
      // always width times 4.
      out.stride = (width * bitCount / 8 + 3) & ~3;
      const auto* p = static_cast<const unsigned char*>(bits);
      out.bits.assign(p, p + static_cast<size_t>(out.stride) * height);
    }
    // The old object goes back first, since a bitmap still selected into a DC cannot be deleted.
    SelectObject(memory, old);
  }
  if (memory) DeleteDC(memory);
  if (dib) DeleteObject(dib);
  ReleaseDC(nullptr, screen);
  return out;
}

bool WriteBmp(const std::string& path, const Capture& c) {
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = c.width;
  header.biHeight = c.height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  // The header always says 24 bits, so only captures taken at 24 bits, as Screenshot's are, make a
  // valid file.
  header.biSizeImage = static_cast<DWORD>(c.bits.size());
  // This is the BMP signature, the characters B and M read as a little-endian word.
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof header;
  file.bfSize = file.bfOffBits + header.biSizeImage;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(&file, sizeof file, 1, f) == 1 && std::fwrite(&header, sizeof header, 1, f) == 1 &&
            std::fwrite(c.bits.data(), 1, c.bits.size(), f) == c.bits.size();
  // The result of fclose counts too, because buffered writes can fail only when the file is
  // closed.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

// Every character outside letters, digits, '-' and '_' becomes '_': "a/b c" gives "a_b_c.bmp", or
// "dir\a_b_c.bmp" when the variable is "dir".
std::string ScreenshotPath(const std::string& name) {
  std::string clean = name;
  for (char& c : clean) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) c = '_';
  }
  const char* dir = std::getenv("RELAY_SCREENSHOT_DIR");
  return (dir && *dir ? std::string(dir) + "\\" : std::string()) + clean + ".bmp";
}

// Not through Fail(): a screenshot is what Fail() takes, and a failing capture must not recurse.
void Screenshot(const std::string& name) {
  Capture c = CaptureScreen(GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                            GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN), 24);
  std::string path = ScreenshotPath(name);
  // If the folder already exists, this call fails and nothing changes; any other failure shows up
  // when the write fails.
  if (const char* dir = std::getenv("RELAY_SCREENSHOT_DIR"); dir && *dir) CreateDirectoryA(dir, nullptr);
  if (c.bits.empty() || !WriteBmp(path, c)) {
    ADD_FAILURE() << "could not save the screenshot " << path;
  }
}

COLORREF Pixel(POINT screen) {
  Capture c = CaptureScreen(screen.x, screen.y, 1, 1, 32);
  if (c.bits.empty()) {
    Fail("could not read the screen at " + std::to_string(screen.x) + "," + std::to_string(screen.y));
    return CLR_INVALID;
  }
  // A 32-bit DIB stores blue, green, red, so the bytes are read in reverse order.
  return RGB(c.bits[2], c.bits[1], c.bits[0]);
}

std::vector<COLORREF> Colours(const RECT& screen) {
  const int width = screen.right - screen.left, height = screen.bottom - screen.top;
  Capture c = CaptureScreen(screen.left, screen.top, width, height, 32);
  std::vector<COLORREF> out;
  // The capture is bottom-up, four bytes a pixel: blue, green, red, unused.
  for (int y = height - 1; y >= 0; --y) {
    const unsigned char* row = c.bits.data() + static_cast<std::size_t>(y) * c.stride;
    for (int x = 0; x < width; ++x) out.push_back(RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]));
  }
  return out;
}

}  // namespace drv
