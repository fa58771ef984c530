/*
 * Turns Base64-wrapped minisign key and signature files into fixed-size structs and checks release
 * bytes against them. Each text is decoded twice: once as a whole to recover the file's lines,
 * then again for the lines that hold binary data. verify_release runs both readers, compares the
 * key ids, then checks two Ed25519 signatures with the same key: one over the data and one over
 * the first signature joined with the trusted comment. The first check that fails ends the work
 * with its SignatureError.
 */
#include "lib/update/minisign.hpp"

#include <sodium.h>

#include <cstring>
#include <optional>
#include <vector>

namespace tessel::update {
namespace {

std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
  // sodium_init may be called repeatedly: it answers 1 once the library is ready, so only a
  // negative value is a failure.
  if (sodium_init() < 0) return std::nullopt;
  // Four characters carry three bytes; the extra 3 leave room for an incomplete last group. A key
  // line of 56 characters gets 45 bytes of room and fills 42.
  std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), " \t\r\n", &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  // Given an end pointer, sodium stops at the first character it cannot decode and still reports
  // success, so this comparison is what refuses text followed by something else. Ignored
  // whitespace at the end has been passed over by then.
  if (end != text.data() + text.size()) return std::nullopt;
  out.resize(length);
  return out;
}

// The lines are views into `text`, so its buffer must outlive them. A final newline adds no empty
// line: "a\r\nb\n" gives "a" and "b".
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";

}  // namespace

std::string signature_error_text(SignatureError error) {
  switch (error) {
    case SignatureError::InvalidEncoding: return "invalid encoding in minisign data";
    case SignatureError::UnsupportedAlgorithm: return "unsupported minisign signature algorithm";
    case SignatureError::KeyIdMismatch: return "the release was signed with another key";
    case SignatureError::InvalidSignature: return "the release signature does not verify";
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return "invalid minisign data";
}

Expected<PublicKey, SignatureError> read_public_key(std::string_view text) {
  using R = Expected<PublicKey, SignatureError>;
  auto file = decode_base64(text);
  if (!file) return R::failure(SignatureError::InvalidEncoding);
  std::string_view content(reinterpret_cast<const char*>(file->data()), file->size());
  auto lines = split_lines(content);
  if (lines.size() < 2 || !lines[0].starts_with(kUntrusted)) return R::failure(SignatureError::InvalidEncoding);
  auto raw = decode_base64(lines[1]);
  // Two algorithm bytes, eight of key id and 32 of key make 42. The exact size keeps the fixed
  // copies below within the buffer.
  if (!raw || raw->size() != 2 + 8 + 32) return R::failure(SignatureError::InvalidEncoding);
  if ((*raw)[0] != 'E' || (*raw)[1] != 'd') return R::failure(SignatureError::UnsupportedAlgorithm);
  PublicKey key;
  std::memcpy(key.key_id.data(), raw->data() + 2, 8);
  std::memcpy(key.key.data(), raw->data() + 10, 32);
  return key;
}

Expected<Signature, SignatureError> read_signature(std::string_view text) {
  using R = Expected<Signature, SignatureError>;
  auto file = decode_base64(text);
  if (!file) return R::failure(SignatureError::InvalidEncoding);
  std::string_view content(reinterpret_cast<const char*>(file->data()), file->size());
  auto lines = split_lines(content);
  if (lines.size() < 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted))
    return R::failure(SignatureError::InvalidEncoding);
  auto raw = decode_base64(lines[1]);
  auto global = decode_base64(lines[3]);
  // The first signature has the same ten-byte header before its 64 bytes, 74 in all; the global
  // signature is a bare 64.
  if (!raw || raw->size() != 2 + 8 + 64 || !global || global->size() != 64)
    return R::failure(SignatureError::InvalidEncoding);
  Signature sig;
  if ((*raw)[0] == 'E' && (*raw)[1] == 'd')
    sig.prehashed = false;
  else if ((*raw)[0] == 'E' && (*raw)[1] == 'D')
    sig.prehashed = true;
  else
    return R::failure(SignatureError::UnsupportedAlgorithm);
  std::memcpy(sig.key_id.data(), raw->data() + 2, 8);
  std::memcpy(sig.signature.data(), raw->data() + 10, 64);
  // Copied into a string because the line is a view into `file`, which ends with this function.
  sig.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
  std::memcpy(sig.global_signature.data(), global->data(), 64);
  return sig;
}

Expected<std::string, SignatureError> verify_release(std::span<const std::uint8_t> data,
                                                     std::string_view public_key_text,
                                                     std::string_view signature_text) {
  using S = Expected<std::string, SignatureError>;
  auto key = read_public_key(public_key_text);
  if (!key) return S::failure(key.error());
  auto sig = read_signature(signature_text);
  if (!sig) return S::failure(sig.error());
  // Compared before any signature check, so that a release signed with another key is reported as
  // such and not as altered data.
  if (sig.value().key_id != key.value().key_id) return S::failure(SignatureError::KeyIdMismatch);

  const auto& pk = key.value().key;
  const auto& s = sig.value();
  int rc;
  if (s.prehashed) {
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
    // The null key of length 0 asks for the plain, unkeyed digest; the signature then covers these
    // 64 bytes in place of the data.
    crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
    rc = crypto_sign_verify_detached(s.signature.data(), digest.data(), digest.size(), pk.data());
  } else {
    rc = crypto_sign_verify_detached(s.signature.data(), data.data(), data.size(), pk.data());
  }
  if (rc != 0) return S::failure(SignatureError::InvalidSignature);

  // The trusted comment is bound to this very signature, so it cannot be moved to other bytes.
  std::vector<std::uint8_t> global_message(s.signature.begin(), s.signature.end());
  // The signed message is the 64 signature bytes followed directly by the comment without its
  // prefix: a comment of 26 characters makes 90 bytes.
  global_message.insert(global_message.end(), s.trusted_comment.begin(), s.trusted_comment.end());
  if (crypto_sign_verify_detached(s.global_signature.data(), global_message.data(), global_message.size(), pk.data()) !=
      0)
    return S::failure(SignatureError::InvalidSignature);
  return s.trusted_comment;
}

}  // namespace tessel::update
