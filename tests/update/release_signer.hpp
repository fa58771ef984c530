/*
 * Builds minisign public keys and signatures as text, each a small file of lines wrapped once more
 * in Base64. The constructor draws a random key pair and id. public_key_text() and sign() both
 * write that id into their output, which lets a verifier match a signature to its key before it
 * checks any cryptography.
 */
#pragma once

// Makes minisign key pairs and signatures in the tests, with libsodium, so that no key is ever
// kept in the repository.

#include <sodium.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tessel::update::testing {

// The library's length includes a terminating zero: 3 bytes need room for 5, which are 4
// characters and the zero. The zero is written into the string and then cut off.
inline std::string to_base64(const std::uint8_t* data, std::size_t size) {
  std::string out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), data, size, sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating zero
  return out;
}
inline std::string to_base64(const std::string& text) {
  return to_base64(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The fields are open to change, so a test can give one signer the id of another and keep the two
// key pairs different.
struct ReleaseSigner {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, crypto_sign_PUBLICKEYBYTES> public_key{};
  std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> secret_key{};

  ReleaseSigner() {
    // sodium_init returns 1 when the library is already set up, so many signers can be made in one
    // program. Only a negative result is a failure.
    if (sodium_init() < 0) std::abort();
    crypto_sign_keypair(public_key.data(), secret_key.data());
    randombytes_buf(key_id.data(), key_id.size());
  }

  // Base64 of the public-key file, as the build option holds it.
  std::string public_key_text() const {
    // The raw key is 2 bytes of algorithm, 8 of id and 32 of key: 42 bytes, or 56 Base64
    // characters. The algorithm reads "Ed" here whichever way the data is signed later.
    std::vector<std::uint8_t> raw{'E', 'd'};
    raw.insert(raw.end(), key_id.begin(), key_id.end());
    raw.insert(raw.end(), public_key.begin(), public_key.end());
    std::string file = "untrusted comment: minisign public key\n" + to_base64(raw.data(), raw.size()) + "\n";
    return to_base64(file);
  }

  // Base64 of the signature file over `data`; `prehashed` signs the BLAKE2b-512 digest.
  std::string sign(const std::vector<std::uint8_t>& data, bool prehashed = true,
                   const std::string& trusted_comment = "timestamp:1700000000\tfile:tessel") const {
    std::array<std::uint8_t, 64> sig{};
    if (prehashed) {
      // The largest digest size is 64 bytes, which is the 512 bits the format asks for.
      std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
      crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
      crypto_sign_detached(sig.data(), nullptr, digest.data(), digest.size(), secret_key.data());
    } else {
      crypto_sign_detached(sig.data(), nullptr, data.data(), data.size(), secret_key.data());
    }
    // The second letter tells the verifier what was signed: 'D' for the digest, 'd' for the data
    // itself. With the id and the signature this makes 74 bytes.
    std::vector<std::uint8_t> raw{'E', static_cast<std::uint8_t>(prehashed ? 'D' : 'd')};
    raw.insert(raw.end(), key_id.begin(), key_id.end());
    raw.insert(raw.end(), sig.begin(), sig.end());
    // The second signature covers the 64 bytes of the first followed by the comment's text,
    // without its "trusted comment: " label or line end. This ties the comment to this one
    // signature, so neither can be exchanged alone.
    std::vector<std::uint8_t> global_message(sig.begin(), sig.end());
    global_message.insert(global_message.end(), trusted_comment.begin(), trusted_comment.end());
    std::array<std::uint8_t, 64> global{};
    crypto_sign_detached(global.data(), nullptr, global_message.data(), global_message.size(), secret_key.data());
    // Four lines: an untrusted comment that no signature covers, the signature, the trusted
    // comment, and the signature over both.
    std::string file = "untrusted comment: signature from tessel release key\n" + to_base64(raw.data(), raw.size()) +
                       "\ntrusted comment: " + trusted_comment + "\n" + to_base64(global.data(), global.size()) + "\n";
    return to_base64(file);
  }
};

}  // namespace tessel::update::testing
