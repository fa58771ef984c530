#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include "desktop/page_channel/answer_file.hpp"
#include "desktop/page_channel/text_file.hpp"

namespace tessel::page_channel {
namespace {

TEST(PageChannelText, TextTravelsWholeThroughAMessagesDescriptor) {
  std::string text = "{\"cmd\":\"x\",\"args\":{\"n\":\"ñandú € 𝄞\"}}";
  text += std::string(3 << 20, 'a');  // megabytes, as a document's save call
  GVariant* parameters = nullptr;
  GUnixFDList* fds = nullptr;
  const int written = new_text_file();
  ASSERT_GE(written, 0);
  ASSERT_TRUE(append_text(written, text));
  file_message_parts(written, &parameters, &fds);
  std::string read;
  ASSERT_TRUE(text_of_message(parameters, fds, text.size(), 64, read));
  EXPECT_EQ(read, text);
  EXPECT_GE(read.capacity() - read.size(), 64u);  // room for a parser that reads past the end
  // One byte over the limit is refused.
  EXPECT_FALSE(text_of_message(parameters, fds, text.size() - 1, 0, read));
  g_variant_unref(parameters);
  g_object_unref(fds);
}

TEST(PageChannelText, AnythingButAPlainFileOrAHandleIntoTheListIsRefused) {
  std::string read;
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], "{}", 2), 2);
  EXPECT_FALSE(read_text_file(ends[0], 1 << 20, 0, read));  // a pipe
  const int null_device = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(null_device, 0);
  EXPECT_FALSE(read_text_file(null_device, 1 << 20, 0, read));  // a device

  GUnixFDList* fds = g_unix_fd_list_new_from_array(ends, 1);  // takes the read end
  close(ends[1]);
  close(null_device);
  GVariant* beyond = g_variant_ref_sink(g_variant_new_handle(1));
  GVariant* not_handle = g_variant_ref_sink(g_variant_new_string("{}"));
  EXPECT_FALSE(text_of_message(beyond, fds, 1 << 20, 0, read));
  EXPECT_FALSE(text_of_message(not_handle, fds, 1 << 20, 0, read));
  EXPECT_FALSE(text_of_message(nullptr, fds, 1 << 20, 0, read));
  g_variant_unref(beyond);
  g_variant_unref(not_handle);
  g_object_unref(fds);
}

// An answer goes to the page in ASCII: the same JSON value, one byte per character.
TEST(PageChannelText, AnAnswerTravelsAsTheSameJsonValueInAscii) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"a":"plain"})", R"({"a":"plain"})"},
      {R"({"n":"ñandú"})", R"({"n":"\u00f1and\u00fa"})"},
      {R"({"e":"€ 𝄞"})", R"({"e":"\u20ac \ud834\udd1e"})"},  // three bytes; four, as a surrogate pair
      {R"({"q":"a\"ó\\"})", R"({"q":"a\"\u00f3\\"})"},     // beside escapes already there
      {"{\"x\":\"\xC3\"}", R"({"x":"\ufffd"})"},                 // a sequence cut short
      {"{\"x\":\"\xE0\x80\xAF\"}", R"({"x":"\ufffd\ufffd\ufffd"})"},  // an overlong form
      {"{\"x\":\"\xED\xA0\x80\"}", R"({"x":"\ufffd\ufffd\ufffd"})"},  // a lone surrogate's bytes
  };
  for (const auto& [text, ascii] : cases) {
    GVariant* parameters = nullptr;
    GUnixFDList* fds = nullptr;
    ASSERT_TRUE(ascii_json_message_parts(text, &parameters, &fds)) << text;
    std::string read;
    ASSERT_TRUE(text_of_message(parameters, fds, 1 << 20, 0, read)) << text;
    EXPECT_EQ(read, ascii) << text;
    g_variant_unref(parameters);
    g_object_unref(fds);
  }
  // Megabytes of accented text come back as the value they were.
  nlohmann::json document = {{"clients", nlohmann::json::array()}};
  for (int i = 0; i < 20000; ++i) document["clients"].push_back({{"name", "Señora Núñez " + std::to_string(i)}, {"notes", "€ 𝄞 ok"}});
  const std::string text = document.dump();
  GVariant* parameters = nullptr;
  GUnixFDList* fds = nullptr;
  ASSERT_TRUE(ascii_json_message_parts(text, &parameters, &fds));
  const int fd = message_text_descriptor(parameters, fds);
  EXPECT_TRUE(text_file_sealed(fd));  // the page maps it, so it may never change again
  EXPECT_EQ(write(fd, "x", 1), -1);
  close(fd);
  std::string read;
  ASSERT_TRUE(text_of_message(parameters, fds, 64 << 20, 0, read));
  EXPECT_TRUE(std::all_of(read.begin(), read.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
  EXPECT_EQ(nlohmann::json::parse(read), document);
  g_variant_unref(parameters);
  g_object_unref(fds);
}

}  // namespace
}  // namespace tessel::page_channel
