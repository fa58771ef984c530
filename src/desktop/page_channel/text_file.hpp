#pragma once

// A call's or an answer's text handed between the window and its web process as a memory
// file: the message carries only its descriptor, so megabytes are written and read once
// instead of being copied through the messages' own channel. Shared by the program and the
// extension; plain POSIX, nothing else of ours.

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

#include <gio/gunixfdlist.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessel::page_channel {

// A new, empty memory file, or -1.
inline int new_text_file() { return memfd_create("tessel-page-channel", MFD_CLOEXEC | MFD_ALLOW_SEALING); }

// Seals the file against any further change of its size or bytes, so that the reader may map
// it: a mapped file that shrank under its reader would stop it with a bus error.
inline bool seal_text_file(int fd) {
  return fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) == 0;
}

// Whether the file can no longer shrink, and so can be mapped and read safely.
inline bool text_file_sealed(int fd) {
  const int seals = fcntl(fd, F_GET_SEALS);
  return seals >= 0 && (seals & F_SEAL_SHRINK) != 0;
}

// Appends `text` to the file; false when it could not be written whole.
inline bool append_text(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

// The size of the plain file `fd`, or false when it is something else (a pipe, a device or a
// socket handed over instead is refused unread) or holds more than `limit` bytes.
inline bool plain_file_size(int fd, std::size_t limit, std::size_t& size) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
      static_cast<std::size_t>(info.st_size) > limit)
    return false;
  size = static_cast<std::size_t>(info.st_size);
  return true;
}

// The file's first `size` bytes into `out`; false when fewer could be read.
inline bool read_file_bytes(int fd, char* out, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = pread(fd, out + done, size - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

// The whole file's text into `out`, with `spare` bytes of room after it (a parser may read
// past the end); false when it cannot be read or holds more than `limit` bytes. The text is a
// copy: the other side may still change its file, never what is read here.
inline bool read_text_file(int fd, std::size_t limit, std::size_t spare, std::string& out) {
  std::size_t size = 0;
  if (!plain_file_size(fd, limit, size)) return false;
  out.clear();
  out.reserve(size + spare);
  out.resize(size);
  return read_file_bytes(fd, out.data(), size);
}

// The descriptor of the memory file a message carries (a copy the caller closes), or -1.
inline int message_text_descriptor(GVariant* parameters, GUnixFDList* fds) {
  if (!parameters || !fds || !g_variant_is_of_type(parameters, G_VARIANT_TYPE_HANDLE)) return -1;
  const gint32 index = g_variant_get_handle(parameters);
  if (index < 0 || index >= g_unix_fd_list_get_length(fds)) return -1;
  return g_unix_fd_list_get(fds, index, nullptr);
}

// A message's parameters and descriptors carrying the memory file `fd`, which they take.
// The caller owns both.
inline void file_message_parts(int fd, GVariant** parameters, GUnixFDList** fds) {
  *fds = g_unix_fd_list_new_from_array(&fd, 1);  // takes the descriptor
  *parameters = g_variant_ref_sink(g_variant_new_handle(0));
}

// The text a message's parameters and descriptors carry, as read_text_file reads it.
inline bool text_of_message(GVariant* parameters, GUnixFDList* fds, std::size_t limit, std::size_t spare,
                            std::string& out) {
  const int fd = message_text_descriptor(parameters, fds);
  if (fd < 0) return false;
  const bool read = read_text_file(fd, limit, spare, out);
  close(fd);
  return read;
}

}  // namespace tessel::page_channel
