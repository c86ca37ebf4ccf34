/*
 * Wraps libsodium. make hashes a password with crypto_pwhash_str, using interactive limits, or the
 * minimum ones when the limits variable is "min". verify checks a password against such a hash
 * text, and block derives a digest of the hash text with crypto_generichash, keyed by a constant
 * context string.
 */
#include "outside/userstore/PasswordHash.h"

#include <sodium.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace skarn {

namespace {

void initialise() {
  // The static runs sodium_init once; a failure is remembered, and every later call throws.
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium could not be initialised");
}

bool minimumLimits() {
  const char* value = std::getenv(PasswordHash::kLimitsVariable);
  return value != nullptr && std::strcmp(value, "min") == 0;
}

}  // namespace

std::optional<std::string> PasswordHash::make(std::string_view password) {
  initialise();
  char out[crypto_pwhash_STRBYTES];
  const bool minimum = minimumLimits();
  const unsigned long long ops = minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
  const size_t mem = minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
  if (crypto_pwhash_str(out, password.data(), password.size(), ops, mem) != 0) return std::nullopt;
  return std::string(out);
}

bool PasswordHash::verify(std::string_view hash, std::string_view password) {
  // crypto_pwhash_str_verify reads a zero-terminated text, so hashes that would not fit with a
  // terminator are refused, and the view is copied into a zeroed buffer.
  if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
  initialise();
  char text[crypto_pwhash_STRBYTES] = {};
  hash.copy(text, hash.size());
  return crypto_pwhash_str_verify(text, password.data(), password.size()) == 0;
}

PasswordHash::Block PasswordHash::block(std::string_view hash) {
  Block out{};
  if (hash.empty()) return out;
  initialise();
  static constexpr unsigned char kContext[] = "skarn desktop password block v1";
  crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(hash.data()), hash.size(),
                     kContext, sizeof kContext - 1);
  return out;
}

}  // namespace skarn
