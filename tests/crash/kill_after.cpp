// Preloaded into a child process by the crash-safety tests. Counts the calls through which a
// process changes files (creating, writing, syncing, renaming, linking, removing) and kills
// the process with SIGKILL just before the Nth one, so a test can stop a restore or a backup
// at every step it takes, in order, without any help from the program itself.
//
//   TESSEL_KILL_AT=N       kill before the Nth counted call (unset or 0: never)
//   TESSEL_COUNT_FILE=f    on a normal exit, write the number of counted calls to f
//   TESSEL_KILL_NAMES=1    count only the calls that create, rename, link or remove names,
//                          the steps where a swap can be caught half done

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>

namespace {

std::atomic<long> counted{0};

long kill_at() {
  static const long n = [] {
    const char* v = getenv("TESSEL_KILL_AT");
    return v != nullptr ? atol(v) : 0L;
  }();
  return n;
}

bool names_only() {
  static const bool only = getenv("TESSEL_KILL_NAMES") != nullptr;
  return only;
}

// A call that changes what is stored in a file, not which names exist.
void content_step() {
  if (names_only()) return;
  const long n = ++counted;
  if (kill_at() > 0 && n == kill_at()) kill(getpid(), SIGKILL);
}

void step() {
  const long n = ++counted;
  if (kill_at() > 0 && n == kill_at()) kill(getpid(), SIGKILL);
}

template <class F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool changes_files(int flags) { return (flags & (O_CREAT | O_TRUNC)) != 0; }

__attribute__((destructor)) void report() {
  const char* file = getenv("TESSEL_COUNT_FILE");
  if (file == nullptr) return;
  static auto real_open = next<int (*)(const char*, int, ...)>("open");
  static auto real_write = next<ssize_t (*)(int, const void*, size_t)>("write");
  const int fd = real_open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  char text[32];
  const int len = snprintf(text, sizeof text, "%ld\n", counted.load());
  (void)real_write(fd, text, static_cast<size_t>(len));
  close(fd);
}

}  // namespace

extern "C" {

#define TESSEL_FORWARD(ret, name, params, args)    \
  ret name params {                                \
    static auto real = next<ret(*) params>(#name); \
    step();                                        \
    return real args;                              \
  }

#define TESSEL_FORWARD_CONTENT(ret, name, params, args) \
  ret name params {                                     \
    static auto real = next<ret(*) params>(#name);      \
    content_step();                                     \
    return real args;                                   \
  }

TESSEL_FORWARD_CONTENT(ssize_t, write, (int fd, const void* buf, size_t n), (fd, buf, n))
TESSEL_FORWARD_CONTENT(ssize_t, pwrite, (int fd, const void* buf, size_t n, off_t at), (fd, buf, n, at))
TESSEL_FORWARD_CONTENT(ssize_t, pwrite64, (int fd, const void* buf, size_t n, off64_t at), (fd, buf, n, at))
TESSEL_FORWARD_CONTENT(ssize_t, writev, (int fd, const struct iovec* v, int n), (fd, v, n))
TESSEL_FORWARD_CONTENT(int, fsync, (int fd), (fd))
TESSEL_FORWARD_CONTENT(int, fdatasync, (int fd), (fd))
TESSEL_FORWARD_CONTENT(int, ftruncate, (int fd, off_t size), (fd, size))
TESSEL_FORWARD_CONTENT(int, ftruncate64, (int fd, off64_t size), (fd, size))
TESSEL_FORWARD(int, rename, (const char* a, const char* b), (a, b))
TESSEL_FORWARD(int, renameat, (int da, const char* a, int db, const char* b), (da, a, db, b))
TESSEL_FORWARD(int, renameat2, (int da, const char* a, int db, const char* b, unsigned f), (da, a, db, b, f))
TESSEL_FORWARD(int, link, (const char* a, const char* b), (a, b))
TESSEL_FORWARD(int, linkat, (int da, const char* a, int db, const char* b, int f), (da, a, db, b, f))
TESSEL_FORWARD(int, unlink, (const char* p), (p))
TESSEL_FORWARD(int, unlinkat, (int d, const char* p, int f), (d, p, f))
TESSEL_FORWARD(int, mkdir, (const char* p, mode_t m), (p, m))
TESSEL_FORWARD_CONTENT(ssize_t, sendfile, (int out, int in, off_t* at, size_t n), (out, in, at, n))
TESSEL_FORWARD_CONTENT(ssize_t, copy_file_range, (int in, off64_t* ai, int out, off64_t* ao, size_t n, unsigned f),
                       (in, ai, out, ao, n, f))

#define TESSEL_FORWARD_OPEN(name, params, fixed_args, flags_var)  \
  int name params {                                               \
    static auto real = next<int (*)(PARAMS_WITH_VARARGS)>(#name); \
    mode_t mode = 0;                                              \
    if ((flags_var & (O_CREAT | O_TMPFILE)) != 0) {               \
      va_list ap;                                                 \
      va_start(ap, flags_var);                                    \
      mode = static_cast<mode_t>(va_arg(ap, int));                \
      va_end(ap);                                                 \
    }                                                             \
    if (changes_files(flags_var)) step();                         \
    return real fixed_args;                                       \
  }

#define PARAMS_WITH_VARARGS const char*, int, ...
TESSEL_FORWARD_OPEN(open, (const char* p, int flags, ...), (p, flags, mode), flags)
TESSEL_FORWARD_OPEN(open64, (const char* p, int flags, ...), (p, flags, mode), flags)
#undef PARAMS_WITH_VARARGS
#define PARAMS_WITH_VARARGS int, const char*, int, ...
TESSEL_FORWARD_OPEN(openat, (int d, const char* p, int flags, ...), (d, p, flags, mode), flags)
TESSEL_FORWARD_OPEN(openat64, (int d, const char* p, int flags, ...), (d, p, flags, mode), flags)
#undef PARAMS_WITH_VARARGS

}  // extern "C"
