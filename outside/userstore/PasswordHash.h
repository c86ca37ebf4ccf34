// Desktop passwords are kept only as salted hashes made with libsodium's crypto_pwhash_str (the
// algorithm, its limits and the salt are stored inside the hash text). The 32-byte password block
// that callers pass around inside the process is derived from the hash, never from the text.
//
// The limits are libsodium's interactive ones; with SKARN_PWHASH_LIMITS=min (tests) the minimum
// ones, so hashing stays fast.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skarn {

class PasswordHash {
 public:
  static constexpr const char* kLimitsVariable = "SKARN_PWHASH_LIMITS";
  static constexpr size_t kBlockSize = 32;
  using Block = std::array<uint8_t, kBlockSize>;

  // The hash text of a password; nullopt when hashing failed (out of memory).
  static std::optional<std::string> make(std::string_view password);
  // True when the password matches the hash. An empty or malformed hash matches nothing.
  static bool verify(std::string_view hash, std::string_view password);
  // The password block of a hash: a keyed digest of the hash text (all zero for an empty hash).
  static Block block(std::string_view hash);
};

}  // namespace skarn
