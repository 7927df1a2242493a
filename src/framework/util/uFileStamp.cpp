#include "uFileStamp.h"

#include <QFile>

#include <sys/stat.h>

namespace util::detail {

bool FileStamp::operator==(const FileStamp& o) const {
  return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
         modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
         changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
}

FileStamp StampOf(const QString& fileName) {
  FileStamp stamp;
  struct stat st {};
  if (::stat(QFile::encodeName(fileName).constData(), &st) != 0) return stamp;
  stamp.exists = true;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  stamp.modified = st.st_mtim;
  stamp.changed = st.st_ctim;
  return stamp;
}

bool Settled(const FileStamp& stamp) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const qint64 age = (qint64(now.tv_sec) - stamp.modified.tv_sec) * 1000 +
                     (qint64(now.tv_nsec) - stamp.modified.tv_nsec) / 1000000;
  return age > 100;
}

}  // namespace util::detail
