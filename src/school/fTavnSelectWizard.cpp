#include "fTavnSelectWizard.h"

#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "cDBControls.h"
#include "cPreference.h"
#include "dmMain.h"
#include "fRegistrySchoolTree.h"
#include "fSchoolPassportEditor.h"
#include "libDialogs.h"
#include "uForms.h"
#include "uOpeners.h"
#include "uRealizeMainFormInterfaces.h"

namespace school {

namespace {

const char* const kKindNames[] = {"Міськво", "Райво", "Школа"};

const char kCitySQL[] = "select city_name, city_id from dict_city order by city_name";
const char kDistrictSQL[] =
    "select dd.district_name, dd.district_id from dict_district dd where dd.city_id = :city_id "
    "order by dd.district_name";

// The school's settings row over its entry in the register: a school registered for the first
// time takes the register's values.
const char kDictSchoolSQL[] =
    "select ds.school_id, ds.school_name, dss.school_kod_kopfg, dss.school_kod_kved, "
    "dss.school_kod_zkgng, coalesce(dss.school_address, ds.address) as school_address, "
    "dss.school_telephone, dss.school_icon, dss.place_type_id, "
    "coalesce(dss.school_kind_id, ds.school_kind_id) as school_kind_id, "
    "coalesce(dss.ownership_type_id, ds.ownership_type_id) as ownership_type_id, "
    "coalesce(dss.accreditation_level_id, ds.accreditation_level_id) as accreditation_level_id, "
    "lpad(coalesce(dss.post_index_id, ds.post_index_id), 5, '0') as post_index_id, "
    "coalesce(dss.school_kod_edrpou, pck_setting_tavn.edrpou_of(ds.school_kod_edrpou)) "
    "as school_kod_edrpou, pck_setting.get_school_director(ds.school_id) as school_director, "
    "coalesce(dss.is_day_night_school, 0) as is_day_night_school, "
    "coalesce(dss.is_orphan_day_night_school, 0) as is_orphan_day_night_school, "
    "coalesce(dss.is_special_day_night_school, 0) as is_special_day_night_school, "
    "coalesce(dss.is_less_fifty_pupil, 0) as is_less_fifty_pupil, "
    "case when coalesce(dss.school_kind_id, ds.school_kind_id) = 84 then 1 else 0 end "
    "as is_school_kindergarten, dss.xmin::text row_version "
    "from dict_school ds left join dict_setting_tavn dss on dss.school_id = ds.school_id "
    "where ds.school_id = :school_id";

const char kDictSetting[] =
    "begin pck_setting_tavn.setting_tavn_upsert(i_school_id => :school_id, "
    "i_school_kod_kopfg => :school_kod_kopfg, i_school_kod_kved => :school_kod_kved, "
    "i_school_kod_zkgng => :school_kod_zkgng, i_school_address => :school_address, "
    "i_school_telephone => :school_telephone, i_school_icon => :school_icon, "
    "i_place_type_id => :place_type_id, i_school_kind_id => :school_kind_id, "
    "i_ownership_type_id => :ownership_type_id, "
    "i_accreditation_level_id => :accreditation_level_id, i_post_index_id => :post_index_id, "
    "i_school_kod_edrpou => :school_kod_edrpou, i_is_day_night_school => :is_day_night_school, "
    "i_is_orphan_day_night_school => :is_orphan_day_night_school, "
    "i_is_special_day_night_school => :is_special_day_night_school, "
    "i_is_less_fifty_pupil => :is_less_fifty_pupil, "
    "i_is_school_kindergarten => :is_school_kindergarten, i_row_version => :row_version, "
    "o_row_version => :new_version); end;";

const char* const kSettingFields[] = {
    "SCHOOL_ID", "SCHOOL_KOD_KOPFG", "SCHOOL_KOD_KVED", "SCHOOL_KOD_ZKGNG", "SCHOOL_ADDRESS",
    "SCHOOL_TELEPHONE", "SCHOOL_ICON", "PLACE_TYPE_ID", "SCHOOL_KIND_ID", "OWNERSHIP_TYPE_ID",
    "ACCREDITATION_LEVEL_ID", "POST_INDEX_ID", "SCHOOL_KOD_EDRPOU", "IS_DAY_NIGHT_SCHOOL",
    "IS_ORPHAN_DAY_NIGHT_SCHOOL", "IS_SPECIAL_DAY_NIGHT_SCHOOL", "IS_LESS_FIFTY_PUPIL",
    "IS_SCHOOL_KINDERGARTEN", "ROW_VERSION"};

QLabel* title(QWidget* page, const QString& text) {
  auto* label = new QLabel(text, page);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  label->setWordWrap(true);
  return label;
}

void fillCombo(ora::TOracleDataSet* ds, const char* textField, const char* keyField,
               QComboBox* combo) {
  FillComboBoxEhFromDataSet(ds, textField, keyField, true, combo);
  combo->setCurrentIndex(-1);
}

} // namespace

TfrmTavnSelectWizard::TfrmTavnSelectWizard(QWidget* parent) : TfrmTemplateWizardLarge(parent) {
  setObjectName("frmTavnSelectWizard");
  setWindowTitle("Майстер реєстрації");

  // The start page.
  auto* start = new QVBoxLayout(tsStart());
  start->addWidget(title(tsStart(), "Майстер реєстрації зареєструє ваш навчальний заклад чи орган "
                                    "освіти для подальшого використання його реквізитів "
                                    "програмою"));
  // A label breaks lines at line feeds only.
  auto* summary = new QLabel("Сумарна інформація, яку вибирає майстер: \n   - вид організації;\n"
                             "   - місто і/або район і/або школу, адресу, телефон.",
                             tsStart());
  summary->setWordWrap(true);
  start->addWidget(summary);
  start->addStretch(1);
  cbShowConnParam_ = new QCheckBox("Показати параметри після реєстрації", tsStart());
  cbShowConnParam_->setObjectName("cbShowConnParam");
  start->addWidget(cbShowConnParam_);

  tsOrganization_ = AddPage("tsOrganization");
  auto* organization = new QVBoxLayout(tsOrganization_);
  organization->addWidget(title(tsOrganization_, "Виберіть вид організації"));
  auto kindButton = [this, organization](const char* name, const char* caption, int kind) {
    auto* button = new QPushButton(QString::fromUtf8(caption), tsOrganization_);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumHeight(40);
    organization->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, kind] { kindButtonClick(kind); });
    return button;
  };
  sbGorono_ = kindButton("sbGorono", "Міськво", 0);
  sbRayono_ = kindButton("sbRayono", "Райво", 1);
  sbSchool_ = kindButton("sbSchool", "Школа", 2);
  organization->addStretch(1);

  tsGorono_ = AddPage("tsGorono");
  auto* gorono = new QFormLayout(tsGorono_);
  gorono->addRow(title(tsGorono_, "Введіть параметри міськво"));
  dbcobCityGorono_ = new QComboBox(tsGorono_);
  dbcobCityGorono_->setObjectName("dbcobCityGorono");
  gorono->addRow("Місто", dbcobCityGorono_);

  tsRayono_ = AddPage("tsRayono");
  auto* rayono = new QFormLayout(tsRayono_);
  rayono->addRow(title(tsRayono_, "Введіть параметри райво"));
  dbcobCityRayono_ = new QComboBox(tsRayono_);
  dbcobCityRayono_->setObjectName("dbcobCityRayono");
  dbcobRayon_ = new QComboBox(tsRayono_);
  dbcobRayon_->setObjectName("dbcobRayon");
  rayono->addRow("Місто", dbcobCityRayono_);
  rayono->addRow("Район", dbcobRayon_);

  tsSchool_ = AddPage("tsSchool");
  auto* schoolPage = new QFormLayout(tsSchool_);
  schoolPage->addRow(title(tsSchool_, "Введіть параметри школи"));
  auto* schoolRow = new QHBoxLayout();
  dbeSchoolID_ = new QLineEdit(tsSchool_);
  dbeSchoolID_->setObjectName("dbeSchoolID");
  dbeSchoolID_->setReadOnly(true);
  btnSchool_ = new QToolButton(tsSchool_);
  btnSchool_->setObjectName("btnSchool");
  btnSchool_->setText("...");
  schoolRow->addWidget(dbeSchoolID_, 1);
  schoolRow->addWidget(btnSchool_);
  schoolPage->addRow("Школа", schoolRow);
  dbeAddressSchool_ = new QLineEdit(tsSchool_);
  dbeAddressSchool_->setObjectName("dbeAddressSchool");
  dbeAddressSchool_->setMaxLength(200);
  dbeTelephone_ = new QLineEdit(tsSchool_);
  dbeTelephone_->setObjectName("dbeTelephone");
  dbeTelephone_->setMaxLength(50);
  schoolPage->addRow("Адреса", dbeAddressSchool_);
  schoolPage->addRow("Телефон", dbeTelephone_);

  auto* finish = new QVBoxLayout(tsFinish());
  finish->addWidget(title(tsFinish(), "Завершення роботи майстра"));
  lblResult_ = new QLabel("Перевірка", tsFinish());
  lblResult_->setObjectName("lblResult");
  lblResult_->setWordWrap(true);
  finish->addWidget(lblResult_);
  finish->addStretch(1);

  auto* result = new QVBoxLayout(tsResult());
  result->addWidget(title(tsResult(), "Результат роботи майстра"));
  memResult_ = new QPlainTextEdit(tsResult());
  memResult_->setObjectName("memResult");
  memResult_->setReadOnly(true);
  result->addWidget(memResult_);

  odsCity_ = new ora::TOracleDataSet(this);
  odsCity_->setObjectName("odsCity");
  odsCity_->ReadOnly = true;
  odsCity_->SQL = QStringList{kCitySQL};
  odsDistrict_ = new ora::TOracleDataSet(this);
  odsDistrict_->setObjectName("odsDistrict");
  odsDistrict_->ReadOnly = true;
  odsDistrict_->SQL = QStringList{kDistrictSQL};
  odsDistrict_->DeclareVariable("city_id", ora::VarType::Integer);
  odsDictSchool_ = new ora::TOracleDataSetEx(this);
  odsDictSchool_->setObjectName("odsDictSchool");
  odsDictSchool_->CachedUpdates = true;
  odsDictSchool_->SQL = QStringList{kDictSchoolSQL};
  odsDictSchool_->DeclareVariable("school_id", ora::VarType::Integer);
  oqDictSetting_ = new ora::TOracleQuery(nullptr, this);
  oqDictSetting_->setObjectName("oqDictSetting");
  oqDictSetting_->SQL = QStringList{kDictSetting};
  controls::BindLineEdit(dbeSchoolID_, odsDictSchool_, "SCHOOL_NAME");
  controls::BindLineEdit(dbeAddressSchool_, odsDictSchool_, "SCHOOL_ADDRESS");
  controls::BindLineEdit(dbeTelephone_, odsDictSchool_, "SCHOOL_TELEPHONE");

  connect(dbcobCityRayono_, &QComboBox::currentIndexChanged, this, [this] { cityChange(); });
  for (QComboBox* combo : {dbcobCityGorono_, dbcobCityRayono_, dbcobRayon_})
    connect(combo, &QComboBox::currentIndexChanged, this, [this] { RefreshButtons(); });
  connect(btnSchool_, &QToolButton::clicked, this, [this] { schoolButtonClick(); });
  // The registration asks in its own words before it is given up.
  bbtnCancel()->disconnect(this);
  connect(bbtnCancel(), &QPushButton::clicked, this, [this] { cancelClick(); });
}

void TfrmTavnSelectWizard::FormCreate() {
  TfrmTemplateWizardLarge::FormCreate();
  setWindowTitle("Майстер реєстрації");
  SetBaseCaption("Майстер реєстрації");
  if (dmMain) {
    for (ora::TOracleDataSet* ds :
         {odsCity_, odsDistrict_, static_cast<ora::TOracleDataSet*>(odsDictSchool_)})
      ds->Session = dmMain->ossnMain;
    oqDictSetting_->Session = dmMain->ossnMain;
  }
  const prefs::TPreference* preference = GetPreference();
  if (preference && dmMain && dmMain->ossnMain->Connected()) {
    const int schoolId = preference->GetStrParamByName("SCHOOL_ID").trimmed().toInt();
    if (schoolId > 0) openSchool(schoolId);
    // Both city lists are offered whatever the installation had before.
    fillCombo(odsCity_, "CITY_NAME", "CITY_ID", dbcobCityGorono_);
    fillCombo(odsCity_, "CITY_NAME", "CITY_ID", dbcobCityRayono_);
    const QString district = preference->GetStrParamByName("DISTRICT_ID").trimmed();
    if (!district.isEmpty()) {
      const int city = preference->GetStrParamByName("RAYONO_CITY").trimmed().toInt();
      dbcobCityGorono_->setCurrentIndex(dbcobCityGorono_->findData(city));
      dbcobCityRayono_->setCurrentIndex(dbcobCityRayono_->findData(city));
      dbcobRayon_->setCurrentIndex(dbcobRayon_->findData(district.toInt()));
    }
  }
  SetUseResultPage(true);
  RefreshButtons();
}

void TfrmTavnSelectWizard::openSchool(int schoolId) {
  odsDictSchool_->Close();
  odsDictSchool_->SetVariable("school_id", schoolId);
  odsDictSchool_->Open();
  if (odsDictSchool_->IsEmpty()) return;
  // A register without an address or telephone of its own marks them "-1".
  for (const char* field : {"SCHOOL_ADDRESS", "SCHOOL_TELEPHONE"})
    if (odsDictSchool_->FieldByName(field)->AsString() == "-1")
      odsDictSchool_->FieldByName(field)->Clear();
}

void TfrmTavnSelectWizard::ChooseSchool(int schoolId) {
  openSchool(schoolId);
  RefreshButtons();
}

void TfrmTavnSelectWizard::SetKind(int kind) { kind_ = kind; }

int TfrmTavnSelectWizard::kindPage() const {
  switch (kind_) {
    case 0: return pcWizard()->indexOf(tsGorono_);
    case 1: return pcWizard()->indexOf(tsRayono_);
    case 2: return pcWizard()->indexOf(tsSchool_);
    default: throw ora::Exception(QStringLiteral("Не можу визначити тип реєстраціі."));
  }
}

int TfrmTavnSelectWizard::GetNextPage(int index) {
  QWidget* page = pcWizard()->widget(index);
  if (page == tsStart()) return pcWizard()->indexOf(tsOrganization_);
  if (page == tsOrganization_) return kindPage();
  if (page == tsGorono_ || page == tsRayono_ || page == tsSchool_)
    return pcWizard()->indexOf(tsFinish());
  return TfrmTemplateWizardLarge::GetNextPage(index);
}

int TfrmTavnSelectWizard::GetPreviousPage(int index) {
  QWidget* page = pcWizard()->widget(index);
  if (page == tsOrganization_) return pcWizard()->indexOf(tsStart());
  if (page == tsGorono_ || page == tsRayono_ || page == tsSchool_)
    return pcWizard()->indexOf(tsOrganization_);
  if (page == tsFinish()) return kindPage();
  if (page == tsResult()) return pcWizard()->indexOf(tsOrganization_);
  return TfrmTemplateWizardLarge::GetPreviousPage(index);
}

QString TfrmTavnSelectWizard::cityText() const {
  return kind_ == 0 ? dbcobCityGorono_->currentText() : dbcobCityRayono_->currentText();
}

void TfrmTavnSelectWizard::RefreshButtons() {
  TfrmTemplateWizardLarge::RefreshButtons();
  QWidget* page = ActivePage();
  if (page == tsOrganization_) {
    btnNext()->setEnabled(false);  // the kind buttons move on
  } else if (page == tsGorono_) {
    btnNext()->setEnabled(!dbcobCityGorono_->currentText().isEmpty());
  } else if (page == tsRayono_) {
    btnNext()->setEnabled(!dbcobRayon_->currentText().isEmpty());
  } else if (page == tsSchool_) {
    btnNext()->setEnabled(odsDictSchool_->Active() && !odsDictSchool_->IsEmpty() &&
                          !dbeSchoolID_->text().isEmpty());
  } else if (page == tsStart()) {
    btnNext()->setEnabled(true);
  }
  if (page == tsFinish()) tsFinishShow();
  // The address and telephone are the chosen school's.
  const bool chosen = odsDictSchool_->Active() && !odsDictSchool_->IsEmpty();
  dbeAddressSchool_->setEnabled(chosen);
  dbeTelephone_->setEnabled(chosen);
}

void TfrmTavnSelectWizard::kindButtonClick(int kind) {
  SetKind(kind);
  btnNext()->setEnabled(true);
  btnNextClick();
  btnPrevious()->setVisible(true);
  // The keyboard goes on where the kind's page begins.
  QWidget* first = kind == 0 ? static_cast<QWidget*>(dbcobCityGorono_)
                 : kind == 1 ? static_cast<QWidget*>(dbcobCityRayono_)
                             : static_cast<QWidget*>(btnSchool_);
  first->setFocus();
}

void TfrmTavnSelectWizard::cityChange() {
  dbcobRayon_->clear();
  if (dbcobCityRayono_->currentIndex() < 0) return;
  odsDistrict_->Close();
  odsDistrict_->SetVariable("city_id", dbcobCityRayono_->currentData().toInt());
  fillCombo(odsDistrict_, "DISTRICT_NAME", "DISTRICT_ID", dbcobRayon_);
  RefreshButtons();
}

void TfrmTavnSelectWizard::schoolButtonClick() {
  int schoolId = -1;
  QString schoolName;
  if (!shell::SelectSchoolFromRegistry(schoolId, schoolName)) return;
  ChooseSchool(schoolId);
}

void TfrmTavnSelectWizard::tsFinishShow() {
  if (kind_ < 0 || kind_ > 2) return;
  QString what = kind_ == 2 ? dbeSchoolID_->text() : cityText();
  // A district department is told by its district: the one its schools' packages must come from.
  if (kind_ == 1 && !dbcobRayon_->currentText().isEmpty()) what += ", " + dbcobRayon_->currentText();
  lblResult_->setText(QString("Вибрана рєєстрація: %1. \r\nЩоб зареєструватися, натисніть кнопку "
                              "\"Виконати\".")
                          .arg(QString::fromUtf8(kKindNames[kind_]) + " - " + what));
}

void TfrmTavnSelectWizard::FinishWizard() {
  prefs::TPreference* preference = GetPreference();
  if (!preference) throw ora::Exception(QStringLiteral("Налаштування програми не завантажено."));
  if (kind_ < 0 || kind_ > 2) throw ora::Exception(QStringLiteral("Не можу визначити тип реєстраціі."));
  try {
    if (kind_ == 0 || kind_ == 1) {
      // The server keeps the city as its key; a department serves no school of its own.
      preference->SetStrParamByName("RAYONO_CITY",
                                    (kind_ == 0 ? dbcobCityGorono_ : dbcobCityRayono_)
                                        ->currentData()
                                        .toString());
      if (kind_ == 1)
        preference->SetStrParamByName("DISTRICT_ID", dbcobRayon_->currentData().toString());
      preference->SetStrParamByName("SCHOOL_ID", "-1");
    } else {
      if (odsDictSchool_->state() == ora::TOracleDataSet::dsEdit) odsDictSchool_->Post();
      preference->SetStrParamByName(
          "SCHOOL_ID", odsDictSchool_->FieldByName("SCHOOL_ID")->AsString());
      preference->SetStrParamByName("SCHOOL_NAME",
                                    odsDictSchool_->FieldByName("SCHOOL_NAME")->AsString());
    }
    preference->SetStrParamByName("ORGANIZATION_KIND", QString::number(kind_));
    // The server keeps a school's passport only for the school the installation serves: the
    // registration is sent first, in the same transaction as the passport.
    preference->SaveSettings(false);
    if (kind_ == 2) {
      oqDictSetting_->DeleteVariables();
      for (const char* name : kSettingFields) {
        const ora::TField* field = odsDictSchool_->FieldByName(QString::fromLatin1(name));
        const QString variable = QString::fromLatin1(name).toLower();
        oqDictSetting_->DeclareVariable(variable, field->DataType == ora::FieldType::Blob
                                                      ? ora::VarType::Blob
                                                      : ora::VarType::String);
        oqDictSetting_->SetVariable(variable, field->Value());
      }
      oqDictSetting_->DeclareVariable("new_version", ora::VarType::String);
      oqDictSetting_->Execute();
    }
    dmMain->ossnMain->Commit();
    preference->WriteLocalSettings();
  } catch (...) {
    memResult_->clear();
    if (dmMain && dmMain->ossnMain->Connected() && dmMain->ossnMain->InTransaction())
      dmMain->ossnMain->Rollback();
    // The preferences go back to what the server keeps.
    try {
      preference->LoadSettings();
    } catch (const std::exception&) {
      // The registration's own error is the one to show.
    }
    throw;
  }
  IsFinished = true;
  memResult_->setPlainText("Реєстрація пройшла успішно.\r\nНатисніть \"Завершити\" для виходу з "
                           "майстра.");
  resultCode_ = 1;
}

void TfrmTavnSelectWizard::cancelClick() {
  if (klarn::MessageDlg("Бажаєте перервати роботу майстра реєстрації?", klarn::mtConfirmation,
                        {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
    return;
  if (!IsFinished) resultCode_ = 2;
  if (IsModal())
    SetModalResult(klarn::mrCancel);
  else
    close();
}

int TavnSelectWizardExecute() {
  prefs::TPreference* preference = forms::GetPreference();
  if (!preference || preference->GetStrParamByName("ORGANIZATION_KIND").trimmed() != "-1")
    return 0;
  if (!preference->IsAdministrator()) {
    // Only an administrator may register the organisation: the server would refuse the
    // settings of anybody else.
    klarn::MessageDlg("Програму ще не налаштовано: не визначено, яку організацію вона "
                      "обслуговує.\r\nЗареєструвати організацію може лише адміністратор "
                      "програми.",
                      klarn::mtWarning, {klarn::mbOK});
    return 2;
  }
  std::unique_ptr<TfrmTavnSelectWizard> wizard(forms::CreateForm<TfrmTavnSelectWizard>());
  wizard->ShowModal();
  const int code = wizard->ResultCode();
  const int kind = wizard->Kind();
  const bool showParameters = wizard->cbShowConnParam()->isChecked();
  wizard.reset();
  if (code != 2 && showParameters) {
    if (kind == 0 || kind == 1)
      shell::RunOpener("PreferenceTavnExecute");
    else if (kind == 2)
      SchoolPassportEditorExecute(preference->GetStrParamByName("SCHOOL_ID").toInt(), nullptr);
  }
  return code;
}

} // namespace school
