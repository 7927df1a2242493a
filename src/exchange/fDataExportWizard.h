// The export wizard ("Експорт даних"): a package of the installation's data made by the
// loader kernel (structure document from the database's setting, rows signed with the
// installation's key, encrypted with the package key) and put into the chosen folder as
// "<name>.SDPA". An education department chooses the schools whose data go with it.
#pragma once

#include <memory>

#include "fTemplateWizardLarge.h"
#include "uLoaderTypes.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace ora {
class TOracleDataSet;
}
namespace grids {
class TDBGridComboEh;
}

namespace exchange {

struct TcXMLFileParams;

class TfrmDataExportWizard : public wizards::TfrmTemplateWizardLarge,
                             public tavn::exchange::IShowInfo,
                             public tavn::exchange::ILoaderClient {
  Q_OBJECT

 public:
  explicit TfrmDataExportWizard(QWidget* parent = nullptr);
  ~TfrmDataExportWizard() override;

  QWidget* tsSchoolCheck() const { return tsSchoolCheck_; }
  QWidget* tsZipData() const { return tsZipData_; }
  QLineEdit* edFolder() const { return edFolder_; }
  QToolButton* btnFolder() const { return btnFolder_; }
  QLineEdit* edFileName() const { return edFileName_; }
  QCheckBox* chbPhoto() const { return chbPhoto_; }
  QCheckBox* chbLogo() const { return chbLogo_; }
  QGroupBox* gbExportWhat() const { return gbExportWhat_; }
  QCheckBox* chbAllSchools() const { return chbAllSchools_; }
  grids::TDBGridComboEh* dbgSchools() const { return dbgSchools_; }
  ora::TOracleDataSet* odsImportedSchools() const { return odsImportedSchools_.get(); }
  QPlainTextEdit* memFinish() const { return memFinish_; }
  QPlainTextEdit* memResult() const { return memResult_; }
  int OrganizationKind() const { return organizationKind_; }
  bool UserCancelled() const { return userCancelled_; }

  // The ticked schools' ids (or names) as the structure (or the summary) wants them.
  QString GetTickedSchools(bool asNames) const;
  // The run; true when the package is in the folder.
  bool Export();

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
  void DoImportRowError(const QString&, const std::exception&, bool&) override {}
  void DoExportStart(tavn::crypto::TPackParamsStorage&, bool&, QString&) override {}
  void DoExportFinish(tavn::crypto::TPackParamsStorage&, bool&, QString&) override {}
  void DoExportRowError(const QString&, const std::exception&, bool&) override {}
  void RequestPackCryptKey(tavn::crypto::TPackParamsStorage& params, QString& key) override;
  void GetSmartCard(tavn::crypto::TSmartCard*&) override {}
  void GetUseSmartCard(bool& use) override { use = false; }

 protected:
  void FormCreate() override;
  void showEvent(QShowEvent* event) override;
  int GetNextPage(int index) override;
  int GetPreviousPage(int index) override;
  void RefreshButtons() override;
  void FinishWizard() override;
  void bbtnCancelClick() override;

 private:
  bool isSchool() const { return organizationKind_ == 2; }
  QString folder() const;
  QString packagePath() const;
  void fillSummary();
  void fillXmlFileParams(TcXMLFileParams& params) const;
  void ensureSigningKey();
  int tickedCount() const;

  QWidget* tsSchoolCheck_;
  QWidget* tsZipData_;
  QLineEdit* edFolder_;
  QToolButton* btnFolder_;
  QLineEdit* edFileName_;
  QGroupBox* gbExportWhat_;
  QCheckBox* chbPhoto_;
  QCheckBox* chbLogo_;
  QCheckBox* chbAllSchools_;
  grids::TDBGridComboEh* dbgSchools_ = nullptr;
  QPlainTextEdit* memFinish_;
  QPlainTextEdit* memResult_;
  QGroupBox* gbProgress_;
  QProgressBar* prgbDetail_;
  QProgressBar* prgbTotal_;
  std::unique_ptr<ora::TOracleDataSet> odsImportedSchools_;
  int organizationKind_ = 2;
  bool noTavnApplication_ = false;
  bool userCancelled_ = false;
  bool stopAsked_ = false;
  bool running_ = false;
};

// "Експорт даних": the wizard, unless the installation has no organisation identifier.
void ShowDataExportWizard(QAction* item);

} // namespace exchange
