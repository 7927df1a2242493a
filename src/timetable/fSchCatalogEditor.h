// TfrmSchCatalogEditor ("Параметри розкладу уроків"): one version of the weekly timetable in the
// catalogue, its name and study year (the year only while the version is new). "Зберегти" and
// "Зберегти і відкрити" save it (pck_schedule.schedules_catalog_insert / _edit, the row version
// read); the second also asks its caller to open the version's timetable. The weekly timetable
// keeps one as the holder of its version's id, name and year; it shows it in the restore mode
// when its version's row was deleted meanwhile, to write the row again under the old id.
#pragma once

#include <memory>

#include <QString>

#include "fTemplateEditor.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;

namespace ora {
class TOracleDataSetEx;
} // namespace ora

namespace timetable {

class TfrmSchCatalogEditor : public grids::TfrmTemplateEditorTavn {
  Q_OBJECT

 public:
  explicit TfrmSchCatalogEditor(QWidget* parent = nullptr);
  ~TfrmSchCatalogEditor() override;

  QLineEdit* edName = nullptr;
  QComboBox* cbYear = nullptr;
  QLabel* lblRestore = nullptr;
  ora::TOracleDataSetEx* odsCatalog() const { return odsCatalog_.get(); }

  // Opens the version's row (a new one when isNew) and fills the controls.
  void Setup(const QString& name, const QString& versionId, bool isNew, const QString& yearText);
  // The weekly timetable's mode for a version whose row is gone: written anew, same id.
  void SetRestore(bool restore);
  bool Restore() const { return restore_; }
  bool IsNew() const { return isNew_; }
  // True after "Зберегти і відкрити" saved the row.
  bool OpenAfterSave() const { return openAfterSave_; }
  QString VersionId() const { return versionId_; }
  QString VersionName() const;
  QString YearText() const;

  bool isSaveChanges() override;
  bool IsShowConfirmSaveDlg() override { return false; }
  void FormCreate() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void save(bool open);
  void changed();

  std::unique_ptr<ora::TOracleDataSetEx> odsCatalog_;
  QString versionId_;
  QString name_;
  QString yearText_;
  bool isNew_ = false;
  bool restore_ = false;
  bool openAfterSave_ = false;
  bool filling_ = false;
};

// The editor of a version (see above), or nullptr when it could not be made (the reason
// shown). A new version needs its new id.
TfrmSchCatalogEditor* CreateSchCatalogEditor(QWidget* owner, const QString& name,
                                             const QString& versionId, const QAction* item,
                                             bool isNew, const QString& yearText);

} // namespace timetable
