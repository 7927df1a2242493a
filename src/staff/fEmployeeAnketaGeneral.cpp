// The employee card's page "Особові дані": the sex group with the name lists that follow
// it, the citizenship box and the photo.
#include "fEmployeeAnketa.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QRadioButton>

#include "Fields.h"
#include "cDBControls.h"
#include "cEmpAnketa.h"
#include "cMakerJPEGImage.h"
#include "cPictures.h"
#include "uFileDialogs.h"
#include "uNames.h"

namespace staff {

void TfrmEmployeeAnketa::bindSex() {
  controls::BindRadioGroup(dbrgSex, {{rbMale, 1}, {rbFemale, 0}}, anketa_, "SEX_ID");
  for (QRadioButton* button : {rbMale, rbFemale}) button->installEventFilter(this);
  auto follow = [this] { fillNameListsForSex(); };
  connect(anketa_, &ora::TOracleDataSet::CurrentChanged, this, follow);
  connect(anketa_, &ora::TOracleDataSet::DataSetReset, this, follow);
  connect(anketa_, &ora::TOracleDataSet::FieldChanged, this, [follow](ora::TField* f) {
    if (f && f->FieldName.compare("SEX_ID", Qt::CaseInsensitive) == 0) follow();
  });
  fillNameListsForSex();
}

void TfrmEmployeeAnketa::sexGroupEntered() {
  if (!canEdit(anketa_) || !anketa_->Active() || anketa_->IsEmpty()) return;
  ora::TField* sex = anketa_->FieldByName("SEX_ID");
  if (!sex->IsNull()) return;
  editRecord();
  sex->SetValue(1);
}

void TfrmEmployeeAnketa::fillNameListsForSex() {
  ora::TField* f =
      anketa_->Active() && !anketa_->IsEmpty() ? anketa_->FindField("SEX_ID") : nullptr;
  // A sex not chosen yet offers the men's names, as a man is what entering the group picks.
  const int sex = f && !f->IsNull() && f->AsInteger() == 0 ? 0 : 1;
  if (sex == namesSex_) return;
  namesSex_ = sex;
  FillNameLists(dbcbFirstName, dbcbMiddleName, sex == 0);
}

void TfrmEmployeeAnketa::focusSex() {
  if (rbFemale->isChecked())
    rbFemale->setFocus();
  else
    rbMale->setFocus();
}

void TfrmEmployeeAnketa::chbUkrClick() {
  if (!anketa_->Active() || anketa_->IsEmpty() || ViewOnly()) return;
  dbcbCountry->setEnabled(!chbUkr->isChecked());
  ora::TField* country = anketa_->FieldByName("COUNTRY_ID");
  const int wanted = chbUkr->isChecked() ? 380 : 0;
  if (country->IsNull() || country->AsInteger() != wanted) {
    editRecord();
    country->SetValue(wanted);
  }
}

void TfrmEmployeeAnketa::biChangePhotoClick() {
  if (!canEdit(anketa_) || !anketa_->Active() || anketa_->IsEmpty()) return;
  QString file;
  if (!controls::PromptForFileName(this, "jpg",
                                   "*.gif;*.jpg;*.jpeg;*.bmp|*.gif;*.jpg;*.jpeg;*.bmp", true,
                                   file, "Змінити фото співробітника", QString()))
    return;
  editRecord();
  if (forms::LoadImageToBlobField(file, anketa_->FieldByName("PHOTO"), 50, true))
    anketa_->FieldByName("IS_NEW_PHOTO")->SetValue(1);
  RefreshItemsState();
}

void TfrmEmployeeAnketa::biDeletePhotoClick() {
  if (!canEdit(anketa_) || !anketa_->Active() || anketa_->IsEmpty()) return;
  editRecord();
  anketa_->FieldByName("PHOTO")->Clear();
  anketa_->FieldByName("IS_NEW_PHOTO")->SetValue(2);
  RefreshItemsState();
}

} // namespace staff
