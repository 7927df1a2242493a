// The registration wizard: which organisation the installation serves (a city education
// department, a district one or a school) and which city, district or school it is. It writes
// the choice into the installation's settings and, for a school, the school's passport row.
#pragma once

#include <QPlainTextEdit>

#include "fTemplateWizardLarge.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace ora {
class TOracleDataSet;
class TOracleDataSetEx;
class TOracleQuery;
} // namespace ora

namespace school {

class TfrmTavnSelectWizard : public wizards::TfrmTemplateWizardLarge {
  Q_OBJECT

 public:
  explicit TfrmTavnSelectWizard(QWidget* parent = nullptr);

  // 0 city department, 1 district department, 2 school; -1 not chosen yet.
  int Kind() const { return kind_; }
  void SetKind(int kind);
  // 1 registered, 2 not registered.
  int ResultCode() const { return resultCode_; }
  // Shows the school of the register as the chosen one (the picker's answer).
  void ChooseSchool(int schoolId);

  int GetNextPage(int index) override;
  int GetPreviousPage(int index) override;
  void RefreshButtons() override;
  void FinishWizard() override;
  void FormCreate() override;

  QCheckBox* cbShowConnParam() const { return cbShowConnParam_; }
  QPushButton* sbGorono() const { return sbGorono_; }
  QPushButton* sbRayono() const { return sbRayono_; }
  QPushButton* sbSchool() const { return sbSchool_; }
  QComboBox* dbcobCityGorono() const { return dbcobCityGorono_; }
  QComboBox* dbcobCityRayono() const { return dbcobCityRayono_; }
  QComboBox* dbcobRayon() const { return dbcobRayon_; }
  QLineEdit* dbeSchoolID() const { return dbeSchoolID_; }
  QToolButton* btnSchool() const { return btnSchool_; }
  QLineEdit* dbeAddressSchool() const { return dbeAddressSchool_; }
  QLineEdit* dbeTelephone() const { return dbeTelephone_; }
  QLabel* lblResult() const { return lblResult_; }
  QPlainTextEdit* memResult() const { return memResult_; }
  QWidget* tsOrganization() const { return tsOrganization_; }
  QWidget* tsGorono() const { return tsGorono_; }
  QWidget* tsRayono() const { return tsRayono_; }
  QWidget* tsSchool() const { return tsSchool_; }

 private:
  int kindPage() const;
  void kindButtonClick(int kind);
  void cityChange();
  void schoolButtonClick();
  void cancelClick();
  void tsFinishShow();
  QString cityText() const;
  void openSchool(int schoolId);

  int kind_ = -1;
  int resultCode_ = 2;
  QCheckBox* cbShowConnParam_;
  QWidget* tsOrganization_;
  QWidget* tsGorono_;
  QWidget* tsRayono_;
  QWidget* tsSchool_;
  QPushButton* sbGorono_;
  QPushButton* sbRayono_;
  QPushButton* sbSchool_;
  QComboBox* dbcobCityGorono_;
  QComboBox* dbcobCityRayono_;
  QComboBox* dbcobRayon_;
  QLineEdit* dbeSchoolID_;
  QToolButton* btnSchool_;
  QLineEdit* dbeAddressSchool_;
  QLineEdit* dbeTelephone_;
  QLabel* lblResult_;
  QPlainTextEdit* memResult_;
  ora::TOracleDataSet* odsCity_;
  ora::TOracleDataSet* odsDistrict_;
  ora::TOracleDataSetEx* odsDictSchool_;
  ora::TOracleQuery* oqDictSetting_;
};

// After a logon: 0 when the installation knows its organisation, else runs the wizard: 1 when
// it registered one, 2 when it did not (the caller disconnects).
int TavnSelectWizardExecute();

} // namespace school
