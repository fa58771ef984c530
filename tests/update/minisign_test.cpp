/*
 * Checks verify_release against keys and signatures that ReleaseSigner makes afresh in each test.
 * A good signature must give back its trusted comment, and a bad one must give the particular
 * SignatureError. The table of refusals starts from one good set of data, key and signature and
 * changes a single input per case, so each error can be traced to that input.
 */
#include "lib/update/minisign.hpp"

#include <gtest/gtest.h>

#include "release_signer.hpp"

namespace tessel::update {
namespace {

using testing::ReleaseSigner;
using testing::to_base64;

std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

Expected<std::string, SignatureError> verify(const std::vector<std::uint8_t>& data, const std::string& key,
                                             const std::string& sig) {
  return verify_release(data, key, sig);
}

TEST(Minisign, AcceptsAGoodSignatureInBothAlgorithms) {
  ReleaseSigner signer;
  auto data = bytes("the new program");
  // The last argument of sign picks the algorithm: true signs a digest of the data, false the data
  // itself. The key text is the same for both, so the verifier has to tell them apart from the
  // signature.
  EXPECT_TRUE(verify(data, signer.public_key_text(), signer.sign(data, true)).ok());
  EXPECT_TRUE(verify(data, signer.public_key_text(), signer.sign(data, false)).ok());
  auto verified = verify(data, signer.public_key_text(), signer.sign(data, true, "tessel 1.7.0 linux-x86_64"));
  ASSERT_TRUE(verified.ok());
  EXPECT_EQ(verified.value(), "tessel 1.7.0 linux-x86_64");  // the comment, read once verified
}

TEST(Minisign, RefusesWhatWasNotSignedByTheTrustedKey) {
  ReleaseSigner signer;
  auto data = bytes("the new program");
  std::string good = signer.sign(data);

  struct Case {
    const char* name;
    std::vector<std::uint8_t> data;
    std::string key;
    std::string signature;
    SignatureError expected;
  };
  // This signer differs in both id and key pair. The next one has its own pair but borrows the id,
  // so it gets past the comparison of ids and must fail on the signature itself.
  ReleaseSigner other;
  ReleaseSigner same_id_other_key;
  same_id_other_key.key_id = signer.key_id;
  auto tampered = data;
  // Flips one bit: the leading 't' (0x74) becomes 'u' (0x75).
  tampered[0] ^= 1;

  // A signature whose trusted comment was rewritten after signing.
  std::string file;
  {
    // Decode the good file, rewrite its comment, encode it again.
    std::string decoded(good.size(), '\0');
    // The buffer is as long as the Base64 text, more than the decoded bytes need. len receives the
    // true count, to which the text is then cut.
    std::size_t len = 0;
    sodium_base642bin(reinterpret_cast<unsigned char*>(decoded.data()), decoded.size(), good.data(), good.size(),
                      nullptr, &len, nullptr, sodium_base64_VARIANT_ORIGINAL);
    decoded.resize(len);
    // Both texts have 11 characters, so only the comment's content changes. The signature over the
    // data still holds, and the refusal has to come from the second signature, which covers the
    // comment.
    auto at = decoded.find("file:tessel");
    decoded.replace(at, 11, "file:evil!!");
    file = to_base64(decoded);
  }

  // A foreign key fails on its signature as well, so expecting KeyIdMismatch also fixes the order:
  // ids are compared before signatures.
  const Case cases[] = {
      {"tampered bytes", tampered, signer.public_key_text(), good, SignatureError::InvalidSignature},
      {"wrong key id", data, other.public_key_text(), good, SignatureError::KeyIdMismatch},
      {"same key id, other key", data, same_id_other_key.public_key_text(), good, SignatureError::InvalidSignature},
      {"trusted comment changed", data, signer.public_key_text(), file, SignatureError::InvalidSignature},
      {"empty key", data, "", good, SignatureError::InvalidEncoding},
      {"key not Base64", data, "@@@", good, SignatureError::InvalidEncoding},
      {"key file of one line", data, to_base64(std::string("untrusted comment: x")), good,
       SignatureError::InvalidEncoding},
      {"empty signature", data, signer.public_key_text(), "", SignatureError::InvalidEncoding},
  };
  for (const Case& c : cases) {
    auto result = verify(c.data, c.key, c.signature);
    // Stops here on an unexpected success, because error() may be asked only of a failed result.
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.error(), c.expected) << c.name;
  }
  EXPECT_EQ(signature_error_text(SignatureError::InvalidEncoding), "invalid encoding in minisign data");
}

}  // namespace
}  // namespace tessel::update
