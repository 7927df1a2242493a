// The import screen ("Імпорт даних"): one exchange package file received into the database.
// The file is copied into the run's private work folder, its headers checked, the structure
// document of its kind made from the database's setting, and the loader kernel receives it in
// the progress window with the change logs off; below, the packages received so far.
#pragma once

#include <memory>

#include <QString>

#include "fTemplatePBOkTavn.h"
#include "uLoaderTypes.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QTemporaryDir;

namespace ora {
class TOracleDataSet;
}
namespace grids {
class TDBGridComboEh;
class TfrmProgress;
}

namespace exchange {

class TfrmDataImport : public forms::TfrmTemplatePBOkTavn,
                       public tavn::exchange::IShowInfo,
                       public tavn::exchange::ILoaderClient {
  Q_OBJECT

 public:
  explicit TfrmDataImport(QWidget* parent = nullptr);
  ~TfrmDataImport() override;

  QPlainTextEdit* mmPackageInfo() const { return mmPackageInfo_; }
  grids::TDBGridComboEh* dbgPackage() const { return dbgPackage_; }
  ora::TOracleDataSet* odsPackage() const { return odsPackage_.get(); }
  const QString& ImportFile() const { return importFile_; }
  bool UserCancelled() const { return userCancelled_; }

  // The chosen package: named in the memo.
  void SetImportFile(const QString& fileName);
  // One import; true when the package was received (and committed by the kernel).
  bool Import();
  // "Імпортувати": the import, then its message; one per opening.
  void ImportClicked();
  // The question whether the administrator trusts a key the installation has not accepted
  // from the package's school (its fingerprint shown); true for "Так".
  bool AskTrust(const QString& agent, const QString& key);

  // IShowInfo
  void InfoStart(const QString&) override {}
  void InfoLine(const QString&) override {}
  void InfoError(const QString& text) override;
  void InfoProgress(const QString& caption, int stagePercent, int totalPercent,
                    bool& cancel) override;
  // ILoaderClient
  void GetSettingsFileName(QString& fileName) override { fileName.clear(); }
  void DoImportStart(tavn::crypto::TPackParamsStorage&, bool&, QString&) override {}
  void DoImportFinish(tavn::crypto::TPackParamsStorage&, bool&, QString&) override {}
  void DoImportRowError(const QString& tableName, const std::exception& error,
                        bool& skip) override;
  void DoExportStart(tavn::crypto::TPackParamsStorage&, bool&, QString&) override {}
  void DoExportFinish(tavn::crypto::TPackParamsStorage&, bool&, QString&) override {}
  void DoExportRowError(const QString&, const std::exception&, bool&) override {}
  void RequestPackCryptKey(tavn::crypto::TPackParamsStorage& params, QString& key) override;
  void GetSmartCard(tavn::crypto::TSmartCard*&) override {}
  void GetUseSmartCard(bool& use) override { use = false; }

 protected:
  void FormCreate() override;
  void showEvent(QShowEvent* event) override;

 private:
  void setLogging(bool on);

  QPlainTextEdit* mmPackageInfo_;
  grids::TDBGridComboEh* dbgPackage_ = nullptr;
  std::unique_ptr<ora::TOracleDataSet> odsPackage_;
  grids::TfrmProgress* progress_ = nullptr;
  QString importFile_;
  QString lastError_;
  bool importResult_ = true;
  bool userCancelled_ = false;
};

// "Імпорт даних": the package file asked for, then the screen shown modally; no file, no
// screen.
void ShowDataImport(QAction* item);

// The tables of a structure document whose rows reach the database but that no signature
// rule covers (the signatures' own table aside): a package is received only when there are
// none.
QStringList UnsignedTables(const QString& structureFile);

} // namespace exchange
