// Internal to the util library: what tells one state of a file from another, for the stores
// that keep what they read of a file (the ini files, the registry's keys) and read it again
// only when it changed.
#pragma once

#include <QString>

#include <sys/types.h>
#include <time.h>

namespace util::detail {

// A write replaces the file (a new inode) or changes its size or times.
struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{}, changed{};
  bool operator==(const FileStamp& o) const;
};

FileStamp StampOf(const QString& fileName);

// The file system keeps its times in coarse steps: a file changed again within the same step,
// in place and to the same size, would look unchanged. A stamp is trusted only once the
// file's change is older than any step.
bool Settled(const FileStamp& stamp);

}  // namespace util::detail
