#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace tessel::update {

// Why a release signature was refused. The texts travel to the log and to the page as is.
enum class SignatureError {
  InvalidEncoding,  // not Base64, or not a key / signature file of the expected shape
  UnsupportedAlgorithm,
  KeyIdMismatch,     // signed with another key than the one this build trusts
  InvalidSignature,  // the bytes or the trusted comment were changed
};

std::string signature_error_text(SignatureError error);

struct PublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct Signature {
  bool prehashed = false;  // the bytes are signed through their BLAKE2b-512 digest
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;  // without its "trusted comment: " prefix
  std::array<std::uint8_t, 64> global_signature{};
};

// `text` is the Base64 of a whole public-key file (comment line, then the key line).
Expected<PublicKey, SignatureError> read_public_key(std::string_view text);
// `text` is the Base64 of a whole signature file (four lines).
Expected<Signature, SignatureError> read_signature(std::string_view text);

// Checks the algorithm, the key id, the signature over `data` and the global signature over the
// trusted comment, and answers that comment, which only now may be read. Nothing downloaded is
// accepted unless this succeeds.
Expected<std::string, SignatureError> verify_release(std::span<const std::uint8_t> data,
                                                     std::string_view public_key_text,
                                                     std::string_view signature_text);

}  // namespace tessel::update
