#pragma once
// A fuzzer's input read front to back as a stream of choices, so that a seed file can be
// written by hand; past its end every read gives zeros.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool Done() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  char Char() { return static_cast<char>(Byte()); }
  unsigned Pick(unsigned n) { return Byte() % n; }

  // `bytes` bytes, least significant first.
  std::uint64_t Bits(int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(Byte()) << (8 * i);
    return v;
  }
  std::int32_t Int() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Bits(4))); }
  long long Number() { return static_cast<long long>(Bits(8)); }

  // A length byte, then that many bytes (fewer at the end of the input).
  std::string Text() {
    std::size_t n = Byte();
    if (n > size_ - at_) n = size_ - at_;
    std::string s(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Bytes as a C string literal would write them, for the report of a broken rule.
inline std::string Escaped(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out + '"';
}

// Ends the run with the rule that broke, so libFuzzer keeps the input as a crash.
[[noreturn]] inline void Broken(std::string_view rule, const std::string& detail = {}) {
  std::fprintf(stderr, "\ninvariant broken: %.*s\n%s\n", static_cast<int>(rule.size()), rule.data(), detail.c_str());
  std::abort();
}

inline void Require(bool holds, std::string_view rule, const std::string& detail = {}) {
  if (!holds) Broken(rule, detail);
}

}  // namespace fuzz
