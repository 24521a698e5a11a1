/*
 * Checks InetAddress, which turns text into an IPv4 address or nothing, against a table of
 * accepted and rejected spellings.
 */
#include "transport/transport_fixture.h"

namespace {

// std::nullopt means the text must be rejected.
struct AddressCase {
  std::string_view text;
  std::optional<std::uint32_t> address;
};

// Only converted, never connected to: "1.2.3" is a public address.
TEST(InetAddress, FollowsTheInetAddrRulesAfterDroppingTrailingBlanks) {
  using namespace std::literals;
  // Shortened forms put the last part in all the remaining low bytes, so "127.1.2" gives 127, 1,
  // 0, 2. The 0x and leading-0 prefixes read a part as hex or octal.
  const AddressCase cases[] = {
      {"127.0.0.1", Dotted(127, 0, 0, 1)},
      {"127.0.0.1   ", Dotted(127, 0, 0, 1)},
      {"127.0.0.1 ", Dotted(127, 0, 0, 1)},
      {"127.1", Dotted(127, 0, 0, 1)},
      {"127.1.2", Dotted(127, 1, 0, 2)},
      {"1.2.3", Dotted(1, 2, 0, 3)},
      {"2130706433", Dotted(127, 0, 0, 1)},
      {"0x7f.0.0.1", Dotted(127, 0, 0, 1)},
      {"0177.0.0.1", Dotted(127, 0, 0, 1)},
      {"0.0.0.0", Dotted(0, 0, 0, 0)},
      {"localhost", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"    ", std::nullopt},
      {"127.0.0.256", std::nullopt},
      {"127.0.0.1.1", std::nullopt},
      {"127.0.0.1x", std::nullopt},
      {"127.0.0.1\0junk"sv, std::nullopt},
      {"255.255.255.255", std::nullopt},  // inet_addr cannot tell it from INADDR_NONE
  };
  for (const AddressCase& c : cases) {
    // Quoting the text keeps the blank and empty cases readable in a failure message.
    SCOPED_TRACE(::testing::Message() << '"' << c.text << '"');
    EXPECT_EQ(InetAddress(c.text), c.address);
  }
}

}  // namespace
