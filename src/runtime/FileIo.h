#pragma once
// What the runtime's two ways of writing a file share (the atomic replace in Files.cpp,
// the in-place rewrite in SafeRewrite.cpp): open files owned by a scope, whole reads and
// writes that go straight to the file, and the replace through a temporary file.
#include <sys/types.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <optional>

namespace rt {

// An open file descriptor, closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Closes now; false when the close reports an error (a write that did not make it).
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Writes all of data at offset, unbuffered; false on any error.
bool WriteAll(int fd, const char* data, qsizetype size, off_t offset);
// The whole contents behind an open file, from its start.
std::optional<QByteArray> ReadAll(int fd);

// The folder part of a path; "." when it has none.
QString FolderOf(const QString& path);

// How a replacement made by ReplaceAtomically is made.
struct Replacement {
  mode_t mode = 0;
  // The group the replacement must have; it is abandoned when that cannot be.
  std::optional<gid_t> group;
  // Synced to the disk, its folder entry too.
  bool synced = false;
};

// Puts bytes into a temporary file beside target and renames it over target, which is
// taken as it is (no link followed): a process killed at any moment leaves the old or
// the new file. False, with target untouched, when any step fails.
bool ReplaceAtomically(const QString& target, const QByteArray& bytes, const Replacement& how);

// Removes the temporary files a killed ReplaceAtomically left beside target.
void RemoveStaleTemporaries(const QString& target);

// True while a WriteFileContents runs: whatever ends the process meanwhile must not
// write the file again.
bool FileWriteRunning();

}  // namespace rt
