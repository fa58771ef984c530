#pragma once

#include <string_view>

#include <gio/gunixfdlist.h>

namespace tessel::page_channel {

// A message's parameters and descriptors carrying the answer's JSON text `text` as the page
// reads it: in ASCII (write_json_as_ascii), in a memory file sealed against any change, which
// the page's engine then takes as a text straight from the file's memory. False when no memory
// file could be made. The caller owns both.
bool ascii_json_message_parts(std::string_view text, GVariant** parameters, GUnixFDList** fds);

}  // namespace tessel::page_channel
