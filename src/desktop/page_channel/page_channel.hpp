#pragma once

// What the window program and its web-process extension (libtessel-page-channel.so) agree on.
// The extension gives our own page one function that carries a call's JSON text to the window
// as one message and hands back the answer's JSON text from the reply: text both ways, parsed
// once on each side, instead of a request body read back in small pieces.

#include <cstddef>

namespace tessel::page_channel {

// The extension's file, written at each start into a folder of its own (the web view loads
// every module in that folder); the program carries it inside itself.
inline constexpr const char* kModuleFile = "libtessel-page-channel.so";

// Bumped whenever the message or the page function changes: an extension left from another
// build of the program gives the page no channel at all instead of a wrong one.
inline constexpr int kProtocol = 5;

// The message a call travels in: its parameters a handle (GVariant "h") to the memory file
// holding the call's JSON text (text_file.hpp); the reply's, a handle to the answer's.
inline constexpr const char* kCallMessage = "tessel.call";

// No answer the window sends is larger than this.
inline constexpr std::size_t kMaxAnswerBytes = std::size_t{1} << 31;

// The function the extension puts on the window of our page's main frame, and only there:
// channel(call, done) calls done(true, answerText), the answer's JSON text (in ASCII), or
// done(false, errorText) when the call could not travel. The call is its JSON
// text, or that text in parts, in order: texts, and Uint8Arrays of UTF-8 bytes, which travel
// as they are (a page that keeps the bytes of a part it sends again converts nothing). The
// page's bridge script takes it and removes the name.
inline constexpr const char* kPageFunction = "__tesselPageChannel";

}  // namespace tessel::page_channel
