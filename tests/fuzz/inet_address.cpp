// The conversion of the address text, against the inet_addr rules written out here, on any bytes;
// then the first four bytes as an address written in each notation those rules allow.
// Only converts: nothing here opens a socket.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "app/transport/inet.h"
#include "fuzz/fuzz_input.h"

namespace {

using fuzz::Escaped;

std::uint32_t NetworkOrder(std::uint32_t hostValue) {
  const unsigned char bytes[4] = {static_cast<unsigned char>(hostValue >> 24),
                                  static_cast<unsigned char>(hostValue >> 16),
                                  static_cast<unsigned char>(hostValue >> 8), static_cast<unsigned char>(hostValue)};
  std::uint32_t address;
  std::memcpy(&address, bytes, sizeof address);
  return address;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int DigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// The numbers-and-dots rules: one to four parts, each decimal, octal after a leading 0 or
// hexadecimal after 0x; every part but the last one byte, the last one filling the bytes left;
// a white-space character may end the address, and whatever follows it is ignored.
// 255.255.255.255 cannot be told from the failure value.
std::optional<std::uint32_t> Reference(std::string_view text) {
  std::size_t last = text.find_last_not_of(' ');
  text = text.substr(0, last == std::string_view::npos ? 0 : last + 1);
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  std::uint32_t parts[4];
  int count = 0;
  std::size_t i = 0;
  std::uint64_t value = 0;
  for (;;) {
    if (i >= text.size() || !IsDigit(text[i])) return std::nullopt;
    int base = 10;
    if (text[i] == '0') {
      base = 8;
      if (i + 2 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X') && DigitValue(text[i + 2]) < 16) {
        base = 16;
        i += 2;
      }
    }
    value = 0;
    for (; i < text.size() && DigitValue(text[i]) < base; ++i) {
      value = value * base + DigitValue(text[i]);
      if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    if (i < text.size() && text[i] == '.') {
      if (count == 3 || value > 0xFF) return std::nullopt;
      parts[count++] = static_cast<std::uint32_t>(value);
      ++i;
      continue;
    }
    break;
  }
  if (i < text.size() && !IsSpace(text[i])) return std::nullopt;
  const std::uint64_t lastMax[4] = {0xFFFFFFFFu, 0xFFFFFFu, 0xFFFFu, 0xFFu};
  if (value > lastMax[count]) return std::nullopt;
  std::uint32_t host = static_cast<std::uint32_t>(value);
  for (int p = 0; p < count; ++p) host |= parts[p] << (24 - 8 * p);
  if (host == 0xFFFFFFFFu) return std::nullopt;
  return NetworkOrder(host);
}

std::string Hex(std::uint32_t v) {
  char s[16];
  std::snprintf(s, sizeof s, "0x%x", v);
  return s;
}

std::string Octal(std::uint32_t v) {
  char s[16];
  std::snprintf(s, sizeof s, "0%o", v);
  return s;
}

// a.b.c.d written with `parts` parts, each in the notation its bit picks from `style`.
std::string Written(std::uint32_t host, int parts, unsigned style) {
  std::uint32_t pieces[4];
  for (int p = 0; p < parts - 1; ++p) pieces[p] = (host >> (24 - 8 * p)) & 0xFF;
  const int lastBits = 32 - 8 * (parts - 1);
  pieces[parts - 1] = lastBits == 32 ? host : host & ((1u << lastBits) - 1);
  std::string text;
  for (int p = 0; p < parts; ++p) {
    if (p > 0) text += '.';
    switch ((style >> (2 * p)) & 3) {
      case 1: text += Hex(pieces[p]); break;
      case 2: text += Octal(pieces[p]); break;
      default: text += std::to_string(pieces[p]); break;
    }
  }
  return text;
}

void Same(std::string_view text, std::optional<std::uint32_t> expected, const char* rule) {
  std::optional<std::uint32_t> got = inet_address(text);
  if (got == expected) return;
  auto show = [](std::optional<std::uint32_t> a) { return a ? Hex(*a) : std::string("none"); };
  fuzz::Broken(rule, Escaped(text) + " gave " + show(got) + ", expected " + show(expected));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::uint32_t> expected = Reference(text);
  Same(text, expected, "the address differs from the dotted-notation rules");
  Same(text + "    ", expected, "trailing blanks changed the address");

  fuzz::Input in(data, size);
  const std::uint32_t host = static_cast<std::uint32_t>(in.Bits(4));
  const unsigned style = in.Byte();
  if (host == 0xFFFFFFFFu) return 0;
  for (int parts = 1; parts <= 4; ++parts) {
    const std::string written = Written(host, parts, style);
    Same(written, NetworkOrder(host), "an address written in dotted notation did not convert to itself");
    Same(written + "  ", NetworkOrder(host), "an address with trailing blanks did not convert to itself");
  }
  return 0;
}
