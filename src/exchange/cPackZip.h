// The package archive: on export the temporary table files are packed into one zip in the work
// folder (then encrypted); on import the decrypted archive is unpacked into the temporary
// tables' folder. TArhivator is the loader stage (IArhivator) that drives TPackZip.
#pragma once

#include <functional>
#include <memory>

#include <QMap>
#include <QString>
#include <QStringList>

#include "uLoaderTypes.h"

namespace tavn::exchange {

class IDataStructure;
class ITmpTable;

class EPackZipException : public ELoaderError {
 public:
  EPackZipException(const QString& message, unsigned char kind)
      : ELoaderError(message), ErrorKind(kind) {}
  unsigned char ErrorKind;
};

// The error texts by kind; %1 is the archive or the folder where the kind names one.
QString PackZipErrorText(unsigned char kind);

class TPackZip {
 public:
  using ProgressEvent = std::function<void(int percent)>;
  TPackZip(std::shared_ptr<IDataStructure> structure, std::shared_ptr<ITmpTable> tmpTable,
           ProgressEvent progress = {});
  virtual ~TPackZip() = default;

  // Kept with a trailing "/"; made with its parents when missing (kind 3 when it cannot be).
  void SetDirName(const QString& folder);
  const QString& DirName() const { return dirName_; }
  // Its folder is made when missing.
  void SetZipFileName(const QString& path);
  const QString& ZipFileName() const { return zipFileName_; }

  void Zip();
  // Unpacks only flat entries that are the structure's table files (their names compared with
  // ASCII letter case only, each written under the structure's spelling), within the size
  // limits; refuses the whole archive (kind 0) before writing anything otherwise.
  void UnZip();
  void GetTmpTableNameList(QStringList& list);
  void CheckZipContentAccordingToTableList(const QString& zipName);

  virtual EPackZipException CreatePackZipError(unsigned char kind, const QString& method,
                                               const QString& detail) const;
  virtual QString GetStateText() const;

  // Limits of what an archive may unpack to.
  qint64 MaxEntrySize = 1024LL * 1024 * 1024;
  qint64 MaxTotalSize = 4LL * 1024 * 1024 * 1024;

 private:
  // The structure's table files by their ASCII upper case.
  QMap<QString, QString> allowedEntries();
  std::shared_ptr<IDataStructure> structure_;
  std::shared_ptr<ITmpTable> tmpTable_;
  ProgressEvent progress_;
  QString dirName_, zipFileName_;
};

class TArhivator : public TInterfacedBase, public IArhivator {
 public:
  explicit TArhivator(std::shared_ptr<IShowInfo> showInfo);
  bool Zip() override;
  bool UnZip() override;
};

} // namespace tavn::exchange
