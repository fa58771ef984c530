/*
 * Fills a memory file with the answer, seals it, then wraps it as message parts.
 */
#include "desktop/page_channel/answer_file.hpp"

#include <unistd.h>

#include "base/json_text.hpp"
#include "desktop/page_channel/text_file.hpp"

namespace tessel::page_channel {

bool ascii_json_message_parts(std::string_view text, GVariant** parameters, GUnixFDList** fds) {
  const int fd = new_text_file();
  if (fd < 0) return false;
  if (!write_json_as_ascii(text, [fd](std::string_view piece) { return append_text(fd, piece); }) ||
      !seal_text_file(fd)) {
    // On failure the descriptor is closed here and both out parameters stay untouched.
    close(fd);
    return false;
  }
  file_message_parts(fd, parameters, fds);
  return true;
}

}  // namespace tessel::page_channel
