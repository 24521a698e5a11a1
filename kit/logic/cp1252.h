#pragma once
#include <string>
#include <string_view>

namespace kit {

// Windows code page 1252 to UTF-16, as MultiByteToWideChar(1252) does it: the five bytes the
// code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value.
char16_t Cp1252ToUtf16(unsigned char c);
std::u16string Cp1252ToUtf16(std::string_view text);

}  // namespace kit
