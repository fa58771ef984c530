#include <gtest/gtest.h>

#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "desktop/page_channel/text_file.hpp"

namespace tessel::page_channel {
namespace {

TEST(PageChannelText, TextTravelsWholeThroughAMessagesDescriptor) {
  std::string text = "{\"cmd\":\"x\",\"args\":{\"n\":\"ñandú € 𝄞\"}}";
  text += std::string(3 << 20, 'a');  // megabytes, as a document's save call
  GVariant* parameters = nullptr;
  GUnixFDList* fds = nullptr;
  ASSERT_TRUE(text_message_parts(text, &parameters, &fds));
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

}  // namespace
}  // namespace tessel::page_channel
