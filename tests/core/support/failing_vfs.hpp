#pragma once

// A SQLite VFS for tests that behaves like the default one until it is told to fail: from
// then on every write to a file reports a full disk, as a real full disk would. Installed
// as the default VFS for one scope, so the code under test opens its files through it
// unchanged. Tests run as root here, where file permissions stop no write; a failing
// layer under SQLite is the reliable way to make a write fail.

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace tessel::testing {

class FailingWritesVfs {
 public:
  FailingWritesVfs() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "tessel-failing-writes";
    vfs_.szOsFile = static_cast<int>(sizeof(ShimFile)) + real_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = &open;
    vfs_.xDelete = [](sqlite3_vfs* v, const char* name, int sync) { return real(v)->xDelete(real(v), name, sync); };
    vfs_.xAccess = [](sqlite3_vfs* v, const char* name, int flags, int* out) {
      return real(v)->xAccess(real(v), name, flags, out);
    };
    vfs_.xFullPathname = [](sqlite3_vfs* v, const char* name, int n, char* out) {
      return real(v)->xFullPathname(real(v), name, n, out);
    };
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FailingWritesVfs() { sqlite3_vfs_unregister(&vfs_); }
  FailingWritesVfs(const FailingWritesVfs&) = delete;
  FailingWritesVfs& operator=(const FailingWritesVfs&) = delete;

  void fail_writes(bool on) { failing_ = on; }

 private:
  struct ShimFile {
    sqlite3_file base;
    FailingWritesVfs* owner;
    sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };

  static sqlite3_vfs* real(sqlite3_vfs* v) { return static_cast<FailingWritesVfs*>(v->pAppData)->real_; }
  static ShimFile* shim(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f); }
  static sqlite3_file* in(sqlite3_file* f) { return shim(f)->inner(); }

  static int open(sqlite3_vfs* v, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
    auto* self = static_cast<FailingWritesVfs*>(v->pAppData);
    ShimFile* s = shim(file);
    std::memset(s, 0, sizeof(ShimFile));
    s->owner = self;
    const int rc = self->real_->xOpen(self->real_, name, s->inner(), flags, out_flags);
    s->base.pMethods = s->inner()->pMethods ? &methods() : nullptr;
    return rc;
  }

  static const sqlite3_io_methods& methods() {
    static const sqlite3_io_methods m = [] {
      sqlite3_io_methods io{};
      io.iVersion = 3;
      io.xClose = [](sqlite3_file* f) { return in(f)->pMethods->xClose(in(f)); };
      io.xRead = [](sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
        return in(f)->pMethods->xRead(in(f), buf, n, off);
      };
      io.xWrite = [](sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
        if (shim(f)->owner->failing_) return SQLITE_FULL;
        return in(f)->pMethods->xWrite(in(f), buf, n, off);
      };
      io.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) { return in(f)->pMethods->xTruncate(in(f), size); };
      io.xSync = [](sqlite3_file* f, int flags) { return in(f)->pMethods->xSync(in(f), flags); };
      io.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return in(f)->pMethods->xFileSize(in(f), size); };
      io.xLock = [](sqlite3_file* f, int level) { return in(f)->pMethods->xLock(in(f), level); };
      io.xUnlock = [](sqlite3_file* f, int level) { return in(f)->pMethods->xUnlock(in(f), level); };
      io.xCheckReservedLock = [](sqlite3_file* f, int* out) { return in(f)->pMethods->xCheckReservedLock(in(f), out); };
      io.xFileControl = [](sqlite3_file* f, int op, void* arg) {
        return in(f)->pMethods->xFileControl(in(f), op, arg);
      };
      io.xSectorSize = [](sqlite3_file* f) { return in(f)->pMethods->xSectorSize(in(f)); };
      io.xDeviceCharacteristics = [](sqlite3_file* f) { return in(f)->pMethods->xDeviceCharacteristics(in(f)); };
      io.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return in(f)->pMethods->xShmMap(in(f), region, size, extend, out);
      };
      io.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
        return in(f)->pMethods->xShmLock(in(f), offset, n, flags);
      };
      io.xShmBarrier = [](sqlite3_file* f) { in(f)->pMethods->xShmBarrier(in(f)); };
      io.xShmUnmap = [](sqlite3_file* f, int del) { return in(f)->pMethods->xShmUnmap(in(f), del); };
      // No memory-mapped reads: every page then passes through xRead and xWrite.
      io.xFetch = [](sqlite3_file*, sqlite3_int64, int, void** out) {
        *out = nullptr;
        return SQLITE_OK;
      };
      io.xUnfetch = [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; };
      return io;
    }();
    return m;
  }

  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  std::atomic<bool> failing_{false};
};

}  // namespace tessel::testing
