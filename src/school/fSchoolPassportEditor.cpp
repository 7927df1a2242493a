#include "fSchoolPassportEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

#include "OraErrors.h"
#include "OracleDataSet.h"
#include "cDBCheckListBoxAdv.h"
#include "cDBControls.h"
#include "cMakerJPEGImage.h"
#include "cPictures.h"
#include "cPreference.h"
#include "cStrings.h"
#include "cVarsShared.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "libDOA.h"
#include "libDialogs.h"
#include "uFileDialogs.h"
#include "uForms.h"
#include "uOraExceptions.h"
#include "uToolbar.h"
#include "uUnsavedChanges.h"

namespace school {

namespace {

// The passport of a school: its settings row over its entry in the register. A school of the
// register without a settings row shows the register's values, and its first save makes the
// row.
const char kPassportSQL[] =
    "select ds.school_id, ds.school_name, dss.school_kod_kopfg, dss.school_kod_kved, "
    "dss.school_kod_zkgng, coalesce(dss.school_address, ds.address) as school_address, "
    "dss.school_telephone, dss.school_icon, dss.place_type_id, "
    "coalesce(dss.school_kind_id, ds.school_kind_id) as school_kind_id, "
    "coalesce(dss.ownership_type_id, ds.ownership_type_id) as ownership_type_id, "
    "coalesce(dss.accreditation_level_id, ds.accreditation_level_id) as accreditation_level_id, "
    "coalesce(dss.post_index_id, ds.post_index_id) as post_index_id, "
    "coalesce(dss.school_kod_edrpou, pck_setting_tavn.edrpou_of(ds.school_kod_edrpou)) "
    "as school_kod_edrpou, pck_setting.get_school_director(ds.school_id) as school_director, "
    "coalesce(dss.is_day_night_school, 0) as is_day_night_school, "
    "coalesce(dss.is_orphan_day_night_school, 0) as is_orphan_day_night_school, "
    "coalesce(dss.is_special_day_night_school, 0) as is_special_day_night_school, "
    "coalesce(dss.is_less_fifty_pupil, 0) as is_less_fifty_pupil, "
    "coalesce(dss.is_school_kindergarten, 0) as is_school_kindergarten, "
    "dss.xmin::text row_version "
    "from dict_school ds left join dict_setting_tavn dss on dss.school_id = ds.school_id "
    "where ds.school_id = :school_id";

const char kPassportUpsert[] =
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
    "i_is_school_kindergarten => :is_school_kindergarten, "
    "i_row_version => :old_row_version, o_row_version => :row_version); end;";

const char kLinkSQL[] =
    "select zlds.defect_id, zlds.school_id, zlds.rowid from znz_link_defect_school zlds "
    "where zlds.school_id = :school_id";
const char kLinkInsert[] =
    "begin pck_znz.znz_link_defect_school_ins(o_doa__rowid => :o_doa__rowid, "
    "i_defect_id => :defect_id, i_school_id => :school_id); end;";
const char kLinkDelete[] =
    "begin pck_znz.znz_link_defect_school_del(i_defect_id => :defect_id, "
    "i_school_id => :school_id); end;";

const char kDefectTypeSQL[] =
    "select defect_type_id, defect_type_id as znz_defect_type_id, defect_type_name "
    "from dict_znz_defect_type order by defect_type_id";
const char kDefectSQL[] =
    "select dzd.znz_defect_id, dzd.znz_defect_name, dzd.subgroup_id from dict_znz_defect dzd "
    "where znz_defect_type_id = :znz_defect_type_id order by dzd.znz_defect_id";
const char kAccreditationLevelSQL[] =
    "select dal.accreditation_level_id, dal.accreditation_level_name "
    "from dict_accreditation_level dal where dal.accreditation_level_id in (0,1,2,10,11,12,17) "
    "order by dal.accreditation_level_id";
const char kSchoolKindSQL[] =
    "select dsk.school_kind_id, dsk.school_kind_name from dict_school_kind dsk "
    "where exists (select 1 from dict_school ds where ds.school_kind_id = dsk.school_kind_id "
    "and ds.accreditation_level_id in (0,1,2,10,11,12,17)) order by dsk.school_kind_name";

// The kind of a school-kindergarten.
const QString kKindergartenKind = QStringLiteral("84");
const QString kPostIndexError = QStringLiteral("Поштовий індекс складається з 5 цифр");

ora::TOracleDataSet* readOnlySet(QObject* owner, const char* name, const char* sql) {
  auto* ds = new ora::TOracleDataSet(owner);
  ds->setObjectName(QString::fromLatin1(name));
  ds->ReadOnly = true;
  ds->SQL = QStringList{QString::fromUtf8(sql)};
  return ds;
}

void fillFromStrings(QComboBox* combo, const TStrings& strings) {
  combo->clear();
  for (int i = 0; i < strings.Count(); ++i)
    combo->addItem(strings.Strings(i), strings.Objects(i).toString());
}

} // namespace

TfrmSchoolPassportEditor::TfrmSchoolPassportEditor(QWidget* parent)
    : TfrmTemplateEditorTavn(parent) {
  setObjectName("frmSchoolPassportEditor");
  setWindowTitle("Паспорт школи");
  resize(640, 470);
  ConfirmSave = true;
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };

  odsSchoolProperties_ = new ora::TOracleDataSetEx(this);
  odsSchoolProperties_->setObjectName("odsSchoolProperties");
  odsSchoolProperties_->CachedUpdates = true;
  odsSchoolProperties_->SQL = QStringList{kPassportSQL};
  odsSchoolProperties_->SQLUpdate = kPassportUpsert;
  odsSchoolProperties_->AllowOperations = ora::TOracleDataSetEx::OpUpdate;
  odsSchoolProperties_->DeclareVariable("school_id", ora::VarType::Integer);

  odsLinkDefectSchool_ = new ora::TOracleDataSetEx(this);
  odsLinkDefectSchool_->setObjectName("odsLinkDefectSchool");
  odsLinkDefectSchool_->CachedUpdates = true;
  odsLinkDefectSchool_->SQL = QStringList{kLinkSQL};
  odsLinkDefectSchool_->SQLInsert = kLinkInsert;
  odsLinkDefectSchool_->SQLDelete = kLinkDelete;
  odsLinkDefectSchool_->AllowOperations =
      ora::TOracleDataSetEx::OpInsert | ora::TOracleDataSetEx::OpDelete;
  odsLinkDefectSchool_->DeclareVariable("school_id", ora::VarType::Integer);
  // A new profile of the school takes the school of the passport.
  odsLinkDefectSchool_->OnNewRecord = [this](ora::TOracleDataSet* ds) {
    ds->FieldByName("SCHOOL_ID")->SetValue(schoolId_);
  };

  odsDefectType_ = readOnlySet(this, "odsDefectType", kDefectTypeSQL);
  odsDefect_ = readOnlySet(this, "odsDefect", kDefectSQL);
  odsDefect_->DeclareVariable("znz_defect_type_id", ora::VarType::Integer);
  odsSchoolKind_ = readOnlySet(this, "odsSchoolKind", kSchoolKindSQL);
  odsAccreditationLevel_ = readOnlySet(this, "odsAccreditationLevel", kAccreditationLevelSQL);

  // The toolbar: merged into the main window while the window is its active child.
  bicPassport_ = new forms::TTBItemContainer("bicPassport", this);
  bicPassport_->SetImages(forms::dmImagesShared().ilMain);
  biTavnPassportSave_ = new forms::TTBItem("biTavnPassportSave", "Зберегти зміни", 3, bicPassport_);
  biTavnPassportSave_->setShortcut(QKeySequence("Ctrl+S"));
  biEditLogo_ = new forms::TTBItem("biEditLogo", "Змінити логотип", 22, bicPassport_);
  biDelLogo_ = new forms::TTBItem("biDelLogo", "Видалити логотип", 6, bicPassport_);
  for (forms::TTBItem* item : {biTavnPassportSave_, biEditLogo_, biDelLogo_}) {
    bicPassport_->Add(item);
    addAction(item);
  }
  connect(biTavnPassportSave_, &QAction::triggered, this, [this] { isSaveChanges(); });
  connect(biEditLogo_, &QAction::triggered, this, [this] { biEditLogoClick(); });
  connect(biDelLogo_, &QAction::triggered, this, [this] { biDelLogoClick(); });
  tbtPassport_ = new forms::TTBToolbar("tbtPassport", this);
  tbtPassport_->SetImages(forms::dmImagesShared().ilMain);
  tbtPassport_->ShowItems(bicPassport_);
  FormLayout()->insertWidget(0, tbtPassport_);

  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  pcMain_ = new QTabWidget(ClientArea());
  pcMain_->setObjectName("pcMain");
  layout->addWidget(pcMain_);

  // "Загальні"
  QWidget* general = page("tsGeneral", "Загальні");
  auto* form = new QFormLayout(general);
  auto edit = [general](const char* name, int length) {
    auto* e = new QLineEdit(general);
    e->setObjectName(QString::fromLatin1(name));
    if (length > 0) e->setMaxLength(length);
    return e;
  };
  auto combo = [general](const char* name) {
    auto* c = new QComboBox(general);
    c->setObjectName(QString::fromLatin1(name));
    return c;
  };
  dbeSchoolName_ = edit("dbeSchoolName", 251);
  dbeAddress_ = edit("dbeAddress", 200);
  dbeDirector_ = edit("dbeDirector", 4000);
  dbeDirector_->setToolTip("Редагується в розподілі посадових окладів");
  dbeTelephone_ = edit("dbeTelephone", 50);
  dbcbSchoolKind_ = combo("dbcbSchoolKind");
  dbcbOwnershipType_ = combo("dbcbOwnershipType");
  dbeZkgng_ = edit("dbeZkgng", 5);
  dbeKved_ = edit("dbeKved", 7);
  dbeKopfg_ = edit("dbeKopfg", 3);
  dbcbAccreditationLevel_ = combo("dbcbAccreditationLevel");
  dbePostIndex_ = edit("dbePostIndex", 5);
  dbeEdrpou_ = edit("dbeEdrpou", 8);
  dbcbPlaceType_ = combo("dbcbPlaceType");
  bdchbIsLessFiftyPupil_ = new QCheckBox("Кількість учнів до 50", general);
  bdchbIsLessFiftyPupil_->setObjectName("bdchbIsLessFiftyPupil");
  bdchbIsSchoolKindergarten_ = new QCheckBox("Школа - садок", general);
  bdchbIsSchoolKindergarten_->setObjectName("bdchbIsSchoolKindergarten");
  form->addRow("Школа", dbeSchoolName_);
  form->addRow("Адреса школи", dbeAddress_);
  form->addRow("П.І.Б. директора", dbeDirector_);
  form->addRow("Телефон школи", dbeTelephone_);
  form->addRow("Тип закладу", dbcbSchoolKind_);
  form->addRow("Тип власності  (КФВ)", dbcbOwnershipType_);
  form->addRow("ЗКГНГ", dbeZkgng_);
  form->addRow("КВЕД", dbeKved_);
  form->addRow("КОПФГ", dbeKopfg_);
  form->addRow("Ступінь закладу", dbcbAccreditationLevel_);
  form->addRow("Поштовий індекс", dbePostIndex_);
  form->addRow("ЄДРПОУ", dbeEdrpou_);
  form->addRow("Тип місцевості", dbcbPlaceType_);
  form->addRow(QString(), bdchbIsLessFiftyPupil_);
  form->addRow(QString(), bdchbIsSchoolKindergarten_);

  // "Логотип"
  QWidget* logo = page("tsLogo", "Логотип");
  auto* logoLayout = new QVBoxLayout(logo);
  dbiSchoolLogo_ = new forms::TumDBImage(logo);
  dbiSchoolLogo_->setObjectName("dbiSchoolLogo");
  dbiSchoolLogo_->setToolTip("Клікніть, щоб змінити логотип");
  dbiSchoolLogo_->SetPictureTypes(forms::ptJPEG | forms::ptGIF | forms::ptBMP);
  dbiSchoolLogo_->SetDataSource(odsSchoolProperties_);
  dbiSchoolLogo_->SetDataField("SCHOOL_ICON");
  dbiSchoolLogo_->installEventFilter(this);
  logoLayout->addWidget(dbiSchoolLogo_);

  // "Спецзаклад"
  QWidget* defects = page("tsSchoolDefect", "Спецзаклад");
  auto* defectLayout = new QVBoxLayout(defects);
  dbclbDefect_ = new controls::TDBCheckListBoxAdv(defects);
  dbclbDefect_->setObjectName("dbclbDefect");
  dbclbDefect_->SetDataSetMaster(odsDefectType_);
  dbclbDefect_->SetDataSetDetail(odsDefect_);
  dbclbDefect_->DataSetSource = odsLinkDefectSchool_;
  dbclbDefect_->MasterNameField = "DEFECT_TYPE_NAME";
  dbclbDefect_->DetailIDField = "ZNZ_DEFECT_ID";
  dbclbDefect_->DetailNameField = "ZNZ_DEFECT_NAME";
  dbclbDefect_->DetailGroupField = "SUBGROUP_ID";
  dbclbDefect_->SourceResultField = "DEFECT_ID";
  defectLayout->addWidget(dbclbDefect_);

  // "Інтернат"
  QWidget* boarding = page("tsDayNight", "Інтернат");
  auto* boardingLayout = new QVBoxLayout(boarding);
  bdchbIsDayNightSchool_ = new QCheckBox("Заклад інтернатного типу", boarding);
  bdchbIsDayNightSchool_->setObjectName("bdchbIsDayNightSchool");
  bdchbIsOrphan_ = new QCheckBox(
      "Інтернат для дітей-сиріт і дітей, позбавлених батьківського піклування", boarding);
  bdchbIsOrphan_->setObjectName("bdchbIsOrphanDayNightSchool");
  bdchbIsSpecial_ = new QCheckBox(
      "Спеціалізована (з поглибленим вивченням предметів) школа-інтернат", boarding);
  bdchbIsSpecial_->setObjectName("bdchbIsSpecialDayNightSchool");
  boardingLayout->addWidget(bdchbIsDayNightSchool_);
  boardingLayout->addWidget(bdchbIsOrphan_);
  boardingLayout->addWidget(bdchbIsSpecial_);
  boardingLayout->addStretch(1);

  using controls::BindCheckBox;
  using controls::BindComboBox;
  using controls::BindLineEdit;
  ora::TOracleDataSet* ds = odsSchoolProperties_;
  BindLineEdit(dbeSchoolName_, ds, "SCHOOL_NAME");
  BindLineEdit(dbeAddress_, ds, "SCHOOL_ADDRESS");
  BindLineEdit(dbeDirector_, ds, "SCHOOL_DIRECTOR");
  BindLineEdit(dbeTelephone_, ds, "SCHOOL_TELEPHONE");
  BindComboBox(dbcbSchoolKind_, ds, "SCHOOL_KIND_ID");
  BindComboBox(dbcbOwnershipType_, ds, "OWNERSHIP_TYPE_ID");
  BindLineEdit(dbeZkgng_, ds, "SCHOOL_KOD_ZKGNG");
  BindLineEdit(dbeKved_, ds, "SCHOOL_KOD_KVED");
  BindLineEdit(dbeKopfg_, ds, "SCHOOL_KOD_KOPFG");
  BindComboBox(dbcbAccreditationLevel_, ds, "ACCREDITATION_LEVEL_ID");
  BindLineEdit(dbePostIndex_, ds, "POST_INDEX_ID");
  BindLineEdit(dbeEdrpou_, ds, "SCHOOL_KOD_EDRPOU");
  BindComboBox(dbcbPlaceType_, ds, "PLACE_TYPE_ID");
  BindCheckBox(bdchbIsLessFiftyPupil_, ds, "IS_LESS_FIFTY_PUPIL");
  BindCheckBox(bdchbIsSchoolKindergarten_, ds, "IS_SCHOOL_KINDERGARTEN");
  BindCheckBox(bdchbIsDayNightSchool_, ds, "IS_DAY_NIGHT_SCHOOL");
  BindCheckBox(bdchbIsOrphan_, ds, "IS_ORPHAN_DAY_NIGHT_SCHOOL");
  BindCheckBox(bdchbIsSpecial_, ds, "IS_SPECIAL_DAY_NIGHT_SCHOOL");

  // The kind's rule runs after the binding has written the chosen kind.
  connect(dbcbSchoolKind_, &QComboBox::activated, this, [this] { applyKindergartenRule(); });
  connect(bdchbIsDayNightSchool_, &QCheckBox::clicked, this,
          [this] { bdchbIsDayNightSchoolClick(); });
  connect(pcMain_, &QTabWidget::currentChanged, this, [this](int index) {
    if (pcMain_->widget(index)->objectName() == "tsSchoolDefect") dbclbDefect_->setFocus();
    RefreshItemsState();
  });
  for (ora::TOracleDataSetEx* dataSet : {odsSchoolProperties_, odsLinkDefectSchool_}) {
    connect(dataSet, &ora::TOracleDataSetEx::IsModifiedChange, this,
            [this] { RefreshItemsState(); });
    connect(dataSet, &ora::TOracleDataSet::StateChanged, this, [this] { RefreshItemsState(); });
    dataSet->OnTranslateMessage = [](ora::TOracleDataSet*, const ora::EOracleError& error,
                                     QString& message) {
      // Constraint names become the server's sentences.
      QString text;
      if (GetSuspectedErrorMessage(error, {error.constraintName()}, text)) message = text;
    };
  }
  connect(odsSchoolProperties_, &ora::TOracleDataSet::FieldChanged, this,
          [this] { RefreshItemsState(); });
  connect(odsSchoolProperties_, &ora::TOracleDataSet::RecordChanged, this,
          [this] { RefreshItemsState(); });
}

QWidget* TfrmSchoolPassportEditor::page(const QString& name, const QString& caption) {
  auto* widget = new QWidget(pcMain_);
  widget->setObjectName(name);
  pcMain_->addTab(widget, caption);
  return widget;
}

void TfrmSchoolPassportEditor::FormCreate() {
  TfrmTemplateEditorTavn::FormCreate();
  for (ora::TOracleDataSet* ds : {static_cast<ora::TOracleDataSet*>(odsSchoolProperties_),
                                  static_cast<ora::TOracleDataSet*>(odsLinkDefectSchool_),
                                  odsDefectType_, odsDefect_, odsSchoolKind_,
                                  odsAccreditationLevel_})
    if (dmMain) ds->Session = dmMain->ossnMain;
}

void TfrmSchoolPassportEditor::showEvent(QShowEvent* event) {
  // A child of the main window has its commands on the main window's toolbar.
  tbtPassport_->setVisible(FormStyle() != forms::fsMDIChild);
  TfrmTemplateEditorTavn::showEvent(event);
}

void TfrmSchoolPassportEditor::fillCombos() {
  if (dict::TDictVarCollection* dictionaries = GetDictVarCollection()) {
    fillFromStrings(dbcbPlaceType_, dictionaries->GetDictionary("PLACE_TYPE"));
    fillFromStrings(dbcbOwnershipType_, dictionaries->GetDictionary("OWNERSHIP_TYPE"));
  }
  FillComboBoxEhFromDataSet(odsSchoolKind_, "SCHOOL_KIND_NAME", "SCHOOL_KIND_ID", false,
                                   dbcbSchoolKind_);
  FillComboBoxEhFromDataSet(odsAccreditationLevel_, "ACCREDITATION_LEVEL_NAME",
                                   "ACCREDITATION_LEVEL_ID", false, dbcbAccreditationLevel_);
  for (QComboBox* combo : {dbcbPlaceType_, dbcbOwnershipType_, dbcbSchoolKind_,
                           dbcbAccreditationLevel_})
    for (int i = 0; i < combo->count(); ++i)
      combo->setItemData(i, combo->itemData(i).toString());
}

void TfrmSchoolPassportEditor::OpenSchool(int schoolId) {
  schoolId_ = schoolId;
  InstanceKey = QString::number(schoolId);
  fillCombos();
  odsSchoolProperties_->Close();
  odsSchoolProperties_->SetVariable("school_id", schoolId);
  odsSchoolProperties_->Open();
  odsLinkDefectSchool_->Close();
  odsLinkDefectSchool_->SetVariable("school_id", schoolId);
  odsLinkDefectSchool_->Open();
  odsSchoolProperties_->SetModified(false);
  odsLinkDefectSchool_->SetModified(false);
  dbclbDefect_->LoadItems();
  if (dbclbDefect_->count() > 1) dbclbDefect_->setCurrentRow(1);
  applyBoardingRule();
  applyKindergartenRule();
  pcMain_->setCurrentIndex(0);
  const prefs::TPreference* preference = GetPreference();
  SetViewOnly(!(preference && preference->IsAdministrator()));
  SetButtonsKind(11);
  RefreshItemsState();
}

void TfrmSchoolPassportEditor::SetViewOnly(bool value) {
  TfrmTemplateEditorTavn::SetViewOnly(value);
  // The school's name and its head are never edited here.
  SetReadOnly({dbeSchoolName_, dbeDirector_}, true);
  odsSchoolProperties_->ReadOnly = value;
  odsLinkDefectSchool_->ReadOnly = value;
  if (!value) {
    applyBoardingRule();
    applyKindergartenRule();
  }
  RefreshItemsState();
}

void TfrmSchoolPassportEditor::editProperties() {
  if (odsSchoolProperties_->state() == ora::TOracleDataSet::dsBrowse &&
      !odsSchoolProperties_->IsEmpty())
    odsSchoolProperties_->Edit();
}

void TfrmSchoolPassportEditor::applyKindergartenRule() {
  const bool kindergarten = dbcbSchoolKind_->currentData().toString() == kKindergartenKind;
  if (!kindergarten && odsSchoolProperties_->Active() && !odsSchoolProperties_->IsEmpty() &&
      odsSchoolProperties_->FieldByName("IS_SCHOOL_KINDERGARTEN")->AsInteger() == 1 &&
      !ViewOnly()) {
    editProperties();
    odsSchoolProperties_->FieldByName("IS_SCHOOL_KINDERGARTEN")->SetValue(0);
  }
  bdchbIsSchoolKindergarten_->setEnabled(kindergarten && !ViewOnly());
}

void TfrmSchoolPassportEditor::applyBoardingRule() {
  const bool boarding = bdchbIsDayNightSchool_->isChecked();
  bdchbIsOrphan_->setEnabled(boarding && !ViewOnly());
  bdchbIsSpecial_->setEnabled(boarding && !ViewOnly());
}

void TfrmSchoolPassportEditor::bdchbIsDayNightSchoolClick() {
  if (odsSchoolProperties_->Active() && !odsSchoolProperties_->IsEmpty() &&
      !bdchbIsDayNightSchool_->isChecked()) {
    editProperties();
    for (const char* field : {"IS_ORPHAN_DAY_NIGHT_SCHOOL", "IS_SPECIAL_DAY_NIGHT_SCHOOL"})
      if (odsSchoolProperties_->FieldByName(field)->AsInteger() != 0)
        odsSchoolProperties_->FieldByName(field)->SetValue(0);
  }
  applyBoardingRule();
}

bool TfrmSchoolPassportEditor::modified() const {
  // A passport being edited counts from its first changed value, before it is posted (a
  // school's first passport too, whose first value makes its row).
  return HasUnsavedChanges(odsSchoolProperties_) || HasUnsavedChanges(odsLinkDefectSchool_);
}

void TfrmSchoolPassportEditor::RefreshItemsState() {
  if (!biTavnPassportSave_) return;
  const bool logoPage = pcMain_->currentWidget() &&
                        pcMain_->currentWidget()->objectName() == "tsLogo";
  biTavnPassportSave_->setEnabled(modified() && !ViewOnly());
  biEditLogo_->setEnabled(!ViewOnly() && logoPage && odsSchoolProperties_->Active() &&
                          !odsSchoolProperties_->IsEmpty());
  biDelLogo_->setEnabled(biEditLogo_->isEnabled() &&
                         !odsSchoolProperties_->FieldByName("SCHOOL_ICON")->IsNull());
}

bool TfrmSchoolPassportEditor::isSaveChanges() {
  // The postal index is empty or five digits.
  const QString index = dbePostIndex_->text();
  static const QRegularExpression digits("^[0-9]{5}$");
  if (!index.isEmpty() && !digits.match(index).hasMatch()) {
    klarn::MessageDlg(kPostIndexError, klarn::mtError, {klarn::mbOK});
    FocusControlOnPage(dbePostIndex_);
    return false;
  }
  try {
    if (odsSchoolProperties_->state() == ora::TOracleDataSet::dsEdit ||
        odsSchoolProperties_->state() == ora::TOracleDataSet::dsInsert)
      odsSchoolProperties_->Post();
    ApplyDataSetUpdates({odsSchoolProperties_, odsLinkDefectSchool_}, true, true);
  } catch (const ora::EAbort&) {
    throw;
  } catch (const std::exception& e) {
    // The save rolled back; the changes stay for correction.
    if (!ShowSuspectedError(e, {QStringLiteral("AK_ZNZ_DEFECT_TAVN_SCHOOL_ID")}) &&
        !HandleCommonExceptions(this, e))
      klarn::MessageDlg(QString::fromUtf8(e.what()), klarn::mtError, {klarn::mbOK});
    RefreshItemsState();
    return false;
  }
  RefreshItemsState();
  return true;
}

bool TfrmSchoolPassportEditor::CloseQueryYes() { return isSaveChanges(); }

bool TfrmSchoolPassportEditor::IsShowConfirmSaveDlg() {
  return TfrmTemplateEditorTavn::IsShowConfirmSaveDlg() && biTavnPassportSave_->isEnabled();
}

void TfrmSchoolPassportEditor::FormClose() {
  TfrmTemplateEditorTavn::FormClose();
  odsSchoolProperties_->Close();
}

bool TfrmSchoolPassportEditor::LoadLogo(const QString& fileName) {
  if (ViewOnly() || !odsSchoolProperties_->Active() || odsSchoolProperties_->IsEmpty())
    return false;
  editProperties();
  const bool stored = forms::LoadImageToBlobField(
      fileName, odsSchoolProperties_->FieldByName("SCHOOL_ICON"), 256, true);
  RefreshItemsState();
  return stored;
}

void TfrmSchoolPassportEditor::biEditLogoClick() {
  if (ViewOnly()) return;
  QString fileName;
  if (!controls::PromptForFileName(this, "jpg", "*.jpg|*.jpg", true, fileName,
                                   "Змінити логотип школи", QString()))
    return;
  LoadLogo(fileName);
}

void TfrmSchoolPassportEditor::biDelLogoClick() {
  if (!biDelLogo_->isEnabled()) return;
  if (klarn::ConfirmDeleteDlg(" логотип школи") != klarn::mrYes) return;
  editProperties();
  odsSchoolProperties_->FieldByName("SCHOOL_ICON")->Clear();
  RefreshItemsState();
}

bool TfrmSchoolPassportEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == dbiSchoolLogo_ && event->type() == QEvent::MouseButtonRelease &&
      biEditLogo_->isEnabled()) {
    biEditLogoClick();
    return true;
  }
  return TfrmTemplateEditorTavn::eventFilter(watched, event);
}

TfrmSchoolPassportEditor* SchoolPassportEditorExecute(int schoolId, QAction* item) {
  if (ShowOpenedForm(QString::number(schoolId))) return nullptr;
  auto* form = forms::CreateForm<TfrmSchoolPassportEditor>();
  try {
    forms::LoadItemIcon(form, item);
    form->OpenSchool(schoolId);
  } catch (...) {
    delete form;
    throw;
  }
  form->SetFormStyle(forms::fsMDIChild);
  return form;
}

} // namespace school
