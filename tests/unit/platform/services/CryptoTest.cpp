#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <set>

#include "platform/services/Crypto.h"
#include "platform/services/HtmlEntities.h"
#include "platform/services/PortableCrypto.h"

namespace lv {
namespace {

TEST(Crypto, Md5KnownVectors) {
  // RFC 1321, appendix A.5, plus a UTF-8 text.
  const std::pair<std::string, std::string> rows[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
  };
  for (const auto& [in, out] : rows) {
    EXPECT_EQ(crypto::Md5Hex(in), out) << in;
    EXPECT_EQ(crypto::portable::Md5Hex(in), out) << in;  // the browser build's
  }
  // Inputs across the one- and two-block tails, and over many blocks, as OpenSSL digests them.
  std::string text;
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(crypto::portable::Md5Hex(text), crypto::Md5Hex(text)) << text.size();
    text.push_back(static_cast<char>(i * 37));
  }
}

TEST(Crypto, PortableSha256MatchesOpenSsl) {
  // FIPS 180-2's examples and the empty text.
  const std::pair<std::string, std::string> rows[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
  };
  auto hex = [](const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
      out.push_back("0123456789abcdef"[c >> 4]);
      out.push_back("0123456789abcdef"[c & 15]);
    }
    return out;
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(hex(crypto::portable::Sha256(in)), out) << in;
  // Inputs across the one- and two-block tails, and over many blocks, as OpenSSL digests them.
  std::string text;
  for (int i = 0; i < 300; ++i) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    EXPECT_EQ(crypto::portable::Sha256(text),
              std::string(reinterpret_cast<const char*>(digest), sizeof digest))
        << text.size();
    text.push_back(static_cast<char>(i * 37));
  }
}

TEST(Crypto, Base64KnownVectorsAndRoundTrip) {
  // RFC 4648, section 10.
  const std::pair<std::string, std::string> rows[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"http://127.0.0.1:5170/graph/1/picture?type=normal&width=128",
       "aHR0cDovLzEyNy4wLjAuMTo1MTcwL2dyYXBoLzEvcGljdHVyZT90eXBlPW5vcm1hbCZ3aWR0aD0xMjg="},
  };
  for (const auto& [plain, encoded] : rows) {
    EXPECT_EQ(crypto::Base64Encode(plain), encoded);
    EXPECT_EQ(crypto::Base64Decode(encoded), plain);
    EXPECT_EQ(crypto::portable::Base64Encode(plain), encoded);
    EXPECT_EQ(crypto::portable::Base64Decode(encoded), plain);
  }
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  EXPECT_EQ(crypto::Base64Decode(crypto::Base64Encode(all)), all);
  EXPECT_EQ(crypto::portable::Base64Encode(all), crypto::Base64Encode(all));
  EXPECT_EQ(crypto::portable::Base64Decode(crypto::Base64Encode(all)), all);
}

TEST(Crypto, Base64DecodeLeniencyAndRejection) {
  for (auto decode : {crypto::Base64Decode, crypto::portable::Base64Decode}) {
    EXPECT_EQ(decode("Zm9vYg"), "foob");            // padding left off
    EXPECT_EQ(decode("Zm9v\nYmFy\r\n"), "foobar");  // line breaks
    for (const char* bad : {"Zm9v!", "Z", "Zm9=v", "Zg=", "Zm9vY", "====", "Zg==="})
      EXPECT_FALSE(decode(bad).has_value()) << bad;
  }
}

TEST(Crypto, RandomBytesAreFreshEachCall) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const std::string hex = crypto::RandomHex(16);
    ASSERT_EQ(hex.size(), 32u);
    seen.insert(hex);
  }
  EXPECT_EQ(seen.size(), 100u);
  EXPECT_EQ(crypto::RandomBytes(0).size(), 0u);
  EXPECT_EQ(crypto::RandomBytes(1000).size(), 1000u);
}

TEST(HtmlDecode, EntityTable) {
  const std::pair<std::string, std::string> rows[] = {
      {"&ccedil;&ouml;&uuml;&Ccedil;&Ouml;&Uuml;", "çöüÇÖÜ"},
      {"&acirc;&icirc;&ucirc;&Acirc;", "âîûÂ"},
      {"&gbreve;&Gbreve;&scedil;&Scedil;&Idot;&inodot;&imath;", "ğĞşŞİıı"},
      {"a&nbsp;b", "a\u00A0b"},
      {"&amp;&lt;b&gt;&quot;&apos;", "&<b>\"'"},
      {"&lsquo;x&rsquo; &ldquo;y&rdquo;&hellip;", "\u2018x\u2019 \u201Cy\u201D\u2026"},
      {"1&ndash;2&mdash;3", "1\u20132\u20143"},
      {"&eacute;&egrave;&agrave;&szlig;&ntilde;&euro;&deg;", "éèàßñ€°"},
      {"&#231;&#xE7;&#XE7;&#x11F;", "ççç\u011F"},
      {"&#128512;", "\U0001F600"},
      {"&#146;s", "\u2019s"},  // read as Windows-1252, as browsers do
      {"&#0;&#xD800;&#x110000;&#99999999999;", "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"&#65 &#66", "A B"},    // numeric without ';'
      {"&amp;amp;", "&amp;"},  // decoded once only
      {"AT&T &unknown; &amp &; & &#; &#x;", "AT&T &unknown; &amp &; & &#; &#x;"},
      {"trailing &", "trailing &"},
      {"<b>kelime</b> &ndash; a&ccedil;&#305;klama", "<b>kelime</b> \u2013 açıklama"},
      {"", ""},
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(HtmlDecode(in), out) << in;
}

}  // namespace
}  // namespace lv
