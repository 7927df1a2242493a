#include "fAlienAnketa.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cDBControls.h"
#include "cPreference.h"
#include "cVarsShared.h"
#include "dmAlienPupil.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fPupilTree.h"
#include "fRegistrySchoolTree.h"
#include "libDOA.h"
#include "libErrorDlg.h"
#include "uDBDateEdit.h"
#include "uForms.h"
#include "uNames.h"
#include "uOraExceptions.h"
#include "uRealizeMainFormInterfaces.h"
#include "uRecordKey.h"
#include "uTavnUtils.h"
#include "uToolbar.h"

namespace pupils {

namespace {

const char kAlienSQL[] =
    "select ma.mc_alien_id, ma.last_name, ma.first_name, ma.middle_name, ma.street_id, "
    "ma.house_and_appt_name, ma.sex_id, ma.date_of_birth, ma.parent_last_name, "
    "ma.parent_first_name, ma.parent_middle_name, ma.date_of_register, ma.date_of_depart, "
    "ma.where_departed, mc.pupil_id, p.last_name as pupil_last_name, "
    "p.first_name as pupil_first_name, ma.rowid, ma.xmin::text row_version "
    "from mc_alien ma join mc_child mc on mc.mc_alien_id = ma.mc_alien_id "
    "left join pupil p on p.pupil_id = mc.pupil_id "
    "where ma.mc_alien_id = :mc_alien_id";

const char kAlienInsert[] =
    "begin pck_child.mc_alien_insert("
    "i_mc_alien_id => :mc_alien_id, i_last_name => :last_name, i_first_name => :first_name, "
    "i_middle_name => :middle_name, i_street_id => :street_id, "
    "i_house_and_appt_name => :house_and_appt_name, i_sex_id => :sex_id, "
    "i_date_of_birth => :date_of_birth, i_parent_last_name => :parent_last_name, "
    "i_parent_first_name => :parent_first_name, i_parent_middle_name => :parent_middle_name, "
    "i_date_of_register => :date_of_register, i_date_of_depart => :date_of_depart, "
    "i_where_departed => :where_departed, "
    "o_row_version => :row_version); end;";
const char kAlienUpdate[] =
    "begin pck_child.mc_alien_update("
    "i_mc_alien_id => :mc_alien_id, i_last_name => :last_name, i_first_name => :first_name, "
    "i_middle_name => :middle_name, i_street_id => :street_id, "
    "i_house_and_appt_name => :house_and_appt_name, i_sex_id => :sex_id, "
    "i_date_of_birth => :date_of_birth, i_parent_last_name => :parent_last_name, "
    "i_parent_first_name => :parent_first_name, i_parent_middle_name => :parent_middle_name, "
    "i_date_of_register => :date_of_register, i_date_of_depart => :date_of_depart, "
    "i_where_departed => :where_departed, "
    "i_row_version => :old_row_version, o_row_version => :row_version); end;";

const char kInterviewSQL[] =
    "select mi.mc_interview_id, mi.mc_child_id, mi.study_year_id, mi.study_school_id, "
    "ds.school_name, mi.form_number, mi.why_not_study_id, mi.note, mi.rowid, "
    "mi.xmin::text row_version "
    "from mc_interview mi left join dict_school ds on ds.school_id = mi.study_school_id "
    "where mi.mc_child_id = :mc_child_id order by mi.study_year_id";

const char kInterviewInsert[] =
    "begin pck_child.mc_interview_insert("
    "i_mc_interview_id => :mc_interview_id, i_mc_child_id => :mc_child_id, "
    "i_study_year_id => :study_year_id, i_study_school_id => :study_school_id, "
    "i_form_number => :form_number, i_why_not_study_id => :why_not_study_id, i_note => :note, "
    "o_row_version => :row_version); end;";
const char kInterviewUpdate[] =
    "begin pck_child.mc_interview_update("
    "i_mc_interview_id => :mc_interview_id, i_mc_child_id => :mc_child_id, "
    "i_study_year_id => :study_year_id, i_study_school_id => :study_school_id, "
    "i_form_number => :form_number, i_why_not_study_id => :why_not_study_id, i_note => :note, "
    "i_row_version => :old_row_version, o_row_version => :row_version); end;";
const char kInterviewDelete[] =
    "begin pck_child.mc_interview_delete(i_mc_interview_id => :old_mc_interview_id, "
    "i_row_version => :old_row_version); end;";

const char kNoPupil[] = "Ця дитина не має анкети учня нашої школи";
const char kNoSession[] = "Сесію не відкритo!";

struct FieldLabel {
  const char* name;
  const char* label;
  bool required;
};
const FieldLabel kAlienFields[] = {
    {"LAST_NAME", "Прізвище", true},
    {"FIRST_NAME", "Ім'я", true},
    {"MIDDLE_NAME", "По батькові", false},
    {"STREET_ID", "Вулиця", true},
    {"HOUSE_AND_APPT_NAME", "Будинок/квартира", true},
    {"SEX_ID", "Стать", true},
    {"DATE_OF_BIRTH", "Дата народження", true},
    {"DATE_OF_REGISTER", "Дата прибуття на облік", true},
};

bool editing(const ora::TOracleDataSet* ds) {
  return ds->state() == ora::TOracleDataSet::dsEdit ||
         ds->state() == ora::TOracleDataSet::dsInsert;
}

void editRow(ora::TOracleDataSet* ds) {
  if (editing(ds)) return;
  if (ds->IsEmpty())
    ds->Append();
  else
    ds->Edit();
}

// A date typed as "dd.mm.yyyy", written into its field when the user leaves the edit: the card
// puts its row into edit state itself, appending the row when it has none yet, and an edit
// the card has disabled writes nothing.
void bindDate(QLineEdit* edit, ora::TOracleDataSet* ds, const QString& field) {
  TDateEditOptions options;
  options.rowEdit = TDateEditOptions::TRowEdit::EditOrAppend;
  options.ignoreWithoutRow = false;
  options.mayWrite = [edit] { return edit->isEnabled(); };
  BindDateEdit(edit, ds, field, options);
}

void fillKeys(const QString& dictionary, QStringList& keys, QStringList& names) {
  keys.clear();
  names.clear();
  dict::TDictVarCollection* dictionaries = forms::GetDictVarCollection();
  if (!dictionaries) return;
  const TStrings& list = dictionaries->GetDictionary(dictionary);
  for (int i = 0; i < list.Count(); ++i) {
    keys << list.Objects(i).toString();
    names << list.Strings(i);
  }
}

} // namespace

TfrmAlienAnketa::TfrmAlienAnketa(QWidget* parent) : grids::TfrmTemplateEditorTavn(parent) {
  setObjectName("frmAlienAnketa");
  setWindowTitle("Дитина мікрорайону");
  setToolTip("Дитина мікрорайону");
  resize(720, 560);
  setMinimumSize(640, 480);
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  ora::TOracleSession* session = dmMain ? dmMain->ossnMain : nullptr;

  odsMcAlien_ = std::make_unique<ora::TOracleDataSetEx>();
  odsMcAlien_->setObjectName("odsMcAlien");
  odsMcAlien_->Session = session;
  odsMcAlien_->SQL = QStringList{kAlienSQL};
  odsMcAlien_->DeclareVariable("mc_alien_id", ora::VarType::String);
  odsMcAlien_->CachedUpdates = true;
  odsMcAlien_->CommitOnPost = false;
  odsMcAlien_->SQLInsert = kAlienInsert;
  odsMcAlien_->SQLUpdate = kAlienUpdate;
  odsMcAlien_->AllowOperations = ora::TOracleDataSetEx::Operations(
      ora::TOracleDataSetEx::OpInsert | ora::TOracleDataSetEx::OpUpdate);
  odsMcAlien_->AfterOpen = [](ora::TOracleDataSet* ds) {
    for (const FieldLabel& column : kAlienFields) {
      ora::TField* field = ds->FieldByName(column.name);
      field->DisplayLabel = QString::fromUtf8(column.label);
      field->Required = column.required;
    }
  };
  odsMcAlien_->OnNewRecord = [](ora::TOracleDataSet* ds) {
    ds->FieldByName("MC_ALIEN_ID")->SetValue(tavn::GenerateRecordKey(12));
    ds->FieldByName("DATE_OF_REGISTER")->SetValue(QDate::currentDate());
  };

  odsMcInterview_ = std::make_unique<ora::TOracleDataSetEx>();
  odsMcInterview_->setObjectName("odsMcInterview");
  odsMcInterview_->Session = session;
  odsMcInterview_->SQL = QStringList{kInterviewSQL};
  odsMcInterview_->DeclareVariable("mc_child_id", ora::VarType::String);
  odsMcInterview_->CachedUpdates = true;
  odsMcInterview_->CommitOnPost = false;
  odsMcInterview_->SQLInsert = kInterviewInsert;
  odsMcInterview_->SQLUpdate = kInterviewUpdate;
  odsMcInterview_->SQLDelete = kInterviewDelete;
  odsMcInterview_->AfterOpen = [](ora::TOracleDataSet* ds) {
    ora::TField* year = ds->FieldByName("STUDY_YEAR_ID");
    year->DisplayLabel = "На 01.09 року";
    year->Required = true;
    ds->FieldByName("STUDY_SCHOOL_ID")->DisplayLabel = "Код школи";
    ds->FieldByName("WHY_NOT_STUDY_ID")->DisplayLabel = "Причина невідвідування";
  };
  odsMcInterview_->OnNewRecord = [this](ora::TOracleDataSet* ds) {
    ds->FieldByName("MC_INTERVIEW_ID")->SetValue(tavn::GenerateRecordKey(12));
    if (odsMcAlien_->Active() && !odsMcAlien_->IsEmpty())
      ds->FieldByName("MC_CHILD_ID")->SetValue(odsMcAlien_->FieldByName("MC_ALIEN_ID")->AsString());
    if (const prefs::TPreference* preference = GetPreference()) {
      try {
        ds->FieldByName("STUDY_YEAR_ID")->SetValue(preference->GetIntParamByNam("STUDY_YEAR"));
      } catch (const ora::Exception&) {
        // No current study year set: the user chooses one.
      }
    }
    odsMcInterview_->SetModified(true);
  };
  odsMcInterview_->BeforePost = [](ora::TOracleDataSet* ds) {
    if (!editing(ds)) return;
    if (ds->FieldByName("STUDY_SCHOOL_ID")->IsNull() &&
        ds->FieldByName("WHY_NOT_STUDY_ID")->IsNull()) {
      klarn::MessageDlg("Одночасно не вказано ні школу, ні причину невідвідування.",
                        klarn::mtConfirmation, {klarn::mbOK});
      throw ora::EAbort();
    }
  };

  for (ora::TOracleDataSetEx* ds : {odsMcAlien_.get(), odsMcInterview_.get()}) {
    ds->OnIsModifiedChange = [this](ora::TOracleDataSetEx*) { RefreshItemsState(); };
    connect(ds, &ora::TOracleDataSet::StateChanged, this, [this] { RefreshItemsState(); });
    connect(ds, &ora::TOracleDataSet::FieldChanged, this, [this] {
      if (!loading_) changed_ = true;
      RefreshItemsState();
    });
  }
  odsMcInterview_->AfterScroll = [this](ora::TOracleDataSet*) { RefreshItemsState(); };

  buildControls();
}

TfrmAlienAnketa::~TfrmAlienAnketa() {
  // The grid goes before the dataset it shows.
  delete dbgInterview_;
  dbgInterview_ = nullptr;
  if (moduleAcquired_) ReleaseDmAlienPupil();
}

void TfrmAlienAnketa::buildControls() {
  bicContainer_ = new forms::TTBItemContainer("bicContainer", this);
  bicContainer_->SetImages(forms::dmImagesShared().ilMain);
  auto item = [this](const char* name, const char* caption, int image, const char* keys) {
    auto* created = new forms::TTBItem(QString::fromUtf8(name), QString::fromUtf8(caption),
                                       image, bicContainer_);
    if (keys) {
      created->setShortcut(QKeySequence(QString::fromUtf8(keys)));
      created->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      addAction(created);
    }
    bicContainer_->Add(created);
    return created;
  };
  biAlienSave_ = item("biAlienSave", "Зберегти", 3, "Ctrl+S");
  biAlienSave_->setEnabled(false);
  biInsert_ = item("biInsert", "Додати запис про опитування", 0, nullptr);
  biDelete_ = item("biDelete", "Видалити запис про опитування(Del)", forms::kImageDelete, nullptr);
  bicContainer_->AddSeparator();
  biPupilEdit_ = item("biPupilEdit", "Редагувати анкету учня", 1, nullptr);
  biPupilCopyAlien_ = item("biPupilCopyAlien", "Копіювати спільні поля з анкети учня", -1, nullptr);
  biPupilEdit_->setEnabled(false);
  biPupilCopyAlien_->setEnabled(false);
  connect(biAlienSave_, &QAction::triggered, this, [this] { isSaveChanges(); });
  connect(biInsert_, &QAction::triggered, this, [this] { biInsertClick(); });
  connect(biDelete_, &QAction::triggered, this, [this] { biDeleteClick(); });
  connect(biPupilEdit_, &QAction::triggered, this, [this] { biPupilEditClick(); });
  connect(biPupilCopyAlien_, &QAction::triggered, this, [this] { biPupilCopyAlienClick(); });

  QWidget* area = ClientArea();
  auto* layout = new QVBoxLayout(area);
  auto edit = [area](const char* name, int length) {
    auto* created = new QLineEdit(area);
    created->setObjectName(name);
    if (length > 0) created->setMaxLength(length);
    return created;
  };
  auto group = [area](const char* caption, QGridLayout*& grid) {
    auto* box = new QGroupBox(QString::fromUtf8(caption), area);
    grid = new QGridLayout(box);
    return box;
  };
  auto place = [area](QGridLayout* grid, int row, int column, const char* caption,
                      QWidget* control) {
    auto* label = new QLabel(QString::fromUtf8(caption), area);
    label->setBuddy(control);
    grid->addWidget(label, row, column);
    grid->addWidget(control, row, column + 1);
  };

  QGridLayout* grid = nullptr;
  auto* top = new QHBoxLayout();
  layout->addLayout(top);
  QGroupBox* pupilBox = group("Анкета учня", grid);
  edtPupilLastName_ = edit("edtPupilLastName", 0);
  edtPupilFirstName_ = edit("edtPupilFirstName", 0);
  for (QLineEdit* shown : {edtPupilLastName_, edtPupilFirstName_}) {
    shown->setReadOnly(true);
    shown->setEnabled(false);
  }
  place(grid, 0, 0, "Прізвище учня", edtPupilLastName_);
  place(grid, 1, 0, "Ім'я учня", edtPupilFirstName_);
  top->addWidget(pupilBox);

  QGroupBox* commonBox = group("Загальні", grid);
  auto* sexBox = new QGroupBox("Стать *", area);
  auto* sexRow = new QHBoxLayout(sexBox);
  rbMale_ = new QRadioButton("Чоловік", sexBox);
  rbMale_->setObjectName("rbMale");
  rbFemale_ = new QRadioButton("Жінка", sexBox);
  rbFemale_->setObjectName("rbFemale");
  sexRow->addWidget(rbMale_);
  sexRow->addWidget(rbFemale_);
  grid->addWidget(sexBox, 0, 0, 1, 2);
  dbeDateOfBirth_ = edit("dbeDateOfBirth", 10);
  dbeLastName_ = edit("dbeLastName", 50);
  dbcbFirstName_ = new QComboBox(area);
  dbcbFirstName_->setObjectName("dbcbFirstName");
  dbcbMiddleName_ = new QComboBox(area);
  dbcbMiddleName_->setObjectName("dbcbMiddleName");
  place(grid, 1, 0, "Дата народження *", dbeDateOfBirth_);
  place(grid, 2, 0, "Прізвище *", dbeLastName_);
  place(grid, 3, 0, "Ім'я *", dbcbFirstName_);
  place(grid, 4, 0, "По батькові", dbcbMiddleName_);
  top->addWidget(commonBox, 1);

  auto* middle = new QHBoxLayout();
  layout->addLayout(middle);
  QGroupBox* addressBox = group("Адреса", grid);
  dbcbStreet_ = new QComboBox(area);
  dbcbStreet_->setObjectName("dbcbStreet");
  dbcbStreet_->setMaxVisibleItems(20);
  dbeHouse_ = edit("dbeHouse", 80);
  place(grid, 0, 0, "Вулиця*", dbcbStreet_);
  place(grid, 1, 0, "Будинок/квартира *", dbeHouse_);
  middle->addWidget(addressBox, 1);

  QGroupBox* parentBox = group("Відомості про родичів", grid);
  dbeParentLastName_ = edit("dbeParentLastName", 50);
  dbeParentFirstName_ = edit("dbeParentFirstName", 50);
  dbeParentMiddleName_ = edit("dbeParentMiddleName", 50);
  place(grid, 0, 0, "Прізвище", dbeParentLastName_);
  place(grid, 1, 0, "Ім'я", dbeParentFirstName_);
  place(grid, 2, 0, "По батькові", dbeParentMiddleName_);
  middle->addWidget(parentBox, 1);

  QGroupBox* registerBox = group("Відомості про прийняття на облік та вибуття", grid);
  dbeDateOfRegister_ = edit("dbeDateOfRegister", 10);
  dbeDateOfDepart_ = edit("dbeDateOfDepart", 10);
  dbeWhereDeparted_ = edit("dbeWhereDeparted", 120);
  place(grid, 0, 0, "Дата прибуття на облік *", dbeDateOfRegister_);
  place(grid, 0, 2, "Дата вибуття", dbeDateOfDepart_);
  place(grid, 1, 0, "Куди вибув", dbeWhereDeparted_);
  layout->addWidget(registerBox);

  auto* interviewBox = new QGroupBox("Місце навчання учня за даними опитування", area);
  auto* interviewLayout = new QVBoxLayout(interviewBox);
  btnSchoolRegistry_ = new QToolButton(interviewBox);
  btnSchoolRegistry_->setObjectName("btnSchoolRegistry");
  btnSchoolRegistry_->setText("Школа з реєстру...");
  btnSchoolRegistry_->setToolTip("Вибрати навчальний заклад, якого немає в списку");
  interviewLayout->addWidget(btnSchoolRegistry_, 0, Qt::AlignLeft);
  dbgInterview_ = new grids::TDBGridComboEh(interviewBox);
  dbgInterview_->setObjectName("dbgInterview");
  dbgInterview_->SetDataSet(odsMcInterview_.get());
  dbgInterview_->SetEditing(true);
  dbgInterview_->SetMultiSelect(true);
  dbgInterview_->DropDownRows = 20;
  interviewLayout->addWidget(dbgInterview_, 1);
  layout->addWidget(interviewBox, 1);
  dbgInterview_->installEventFilter(this);
  connect(btnSchoolRegistry_, &QToolButton::clicked, this, [this] { btnSchoolRegistryClick(); });

  ora::TOracleDataSet* ds = odsMcAlien_.get();
  controls::BindLineEdit(dbeLastName_, ds, "LAST_NAME");
  controls::BindTextCombo(dbcbFirstName_, ds, "FIRST_NAME", true);
  controls::BindTextCombo(dbcbMiddleName_, ds, "MIDDLE_NAME", true);
  bindDate(dbeDateOfBirth_, ds, "DATE_OF_BIRTH");
  controls::BindComboBox(dbcbStreet_, ds, "STREET_ID");
  controls::BindLineEdit(dbeHouse_, ds, "HOUSE_AND_APPT_NAME");
  controls::BindLineEdit(dbeParentLastName_, ds, "PARENT_LAST_NAME");
  controls::BindLineEdit(dbeParentFirstName_, ds, "PARENT_FIRST_NAME");
  controls::BindLineEdit(dbeParentMiddleName_, ds, "PARENT_MIDDLE_NAME");
  bindDate(dbeDateOfRegister_, ds, "DATE_OF_REGISTER");
  bindDate(dbeDateOfDepart_, ds, "DATE_OF_DEPART");
  controls::BindLineEdit(dbeWhereDeparted_, ds, "WHERE_DEPARTED");
  controls::BindLineEdit(edtPupilLastName_, ds, "PUPIL_LAST_NAME");
  controls::BindLineEdit(edtPupilFirstName_, ds, "PUPIL_FIRST_NAME");
  controls::BindRadioGroup(rbMale_->parentWidget(), {{rbMale_, 1}, {rbFemale_, 0}}, ds,
                           "SEX_ID");
  // The name lists follow the sex the user chose.
  for (QRadioButton* rb : {rbMale_, rbFemale_})
    connect(rb, &QRadioButton::clicked, this, [this] { refillNames(); });
}

void TfrmAlienAnketa::LoadPickLists() {
  QStringList keys, names;
  QList<ora::GridColumn> columns;
  fillKeys("STUDY_YEAR", keys, names);
  columns << grids::TColumn("STUDY_YEAR_ID").Title("На 01.09 року").Width(90).Keys(keys, names);
  fillKeys("NEAR_SCHOOL", keys, names);
  columns << grids::TColumn("STUDY_SCHOOL_ID").Title("Найменування НЗ").Width(200).Keys(keys,
                                                                                        names);
  fillKeys("PARALLEL", keys, names);
  columns << grids::TColumn("FORM_NUMBER").Title("Клас").Width(50).Keys(keys, names);
  fillKeys("WHY_NOT_STUDY", keys, names);
  columns << grids::TColumn("WHY_NOT_STUDY_ID").Title("Причина невідвідування").Width(180).Keys(
      keys, names);
  columns << grids::TColumn("NOTE").Title("Примітка").Width(160);
  dbgInterview_->SetColumns(columns);
  {
    const QSignalBlocker quiet(dbcbStreet_);
    controls::FillComboFromDictionary(dbcbStreet_, "STREET");
    dbcbStreet_->setCurrentIndex(-1);
  }
}

void TfrmAlienAnketa::FormCreate() {
  grids::TfrmTemplateEditorTavn::FormCreate();
  SetButtonsKind(11);
  SetBaseCaption("Дитина мікрорайону");
  LoadPickLists();
}

void TfrmAlienAnketa::FormClose() {
  if (moduleAcquired_) {
    moduleAcquired_ = false;
    ReleaseDmAlienPupil();
  }
  grids::TfrmTemplateEditorTavn::FormClose();
}

void TfrmAlienAnketa::refillNames() {
  const bool female = rbFemale_->isChecked();
  const QString first = dbcbFirstName_->currentText();
  const QString middle = dbcbMiddleName_->currentText();
  const QSignalBlocker quietFirst(dbcbFirstName_);
  const QSignalBlocker quietMiddle(dbcbMiddleName_);
  FillNameLists(dbcbFirstName_, dbcbMiddleName_, female);
  dbcbFirstName_->setEditText(first);
  dbcbMiddleName_->setEditText(middle);
}

QString TfrmAlienAnketa::pupilId() const {
  if (!odsMcAlien_->Active() || odsMcAlien_->IsEmpty()) return {};
  return odsMcAlien_->FieldByName("PUPIL_ID")->AsString();
}

void TfrmAlienAnketa::setSubCaptionFromNames() {
  if (!odsMcAlien_->Active() || odsMcAlien_->IsEmpty()) {
    SetSubCaption(QString());
    return;
  }
  QStringList parts;
  for (const char* name : {"LAST_NAME", "FIRST_NAME", "MIDDLE_NAME"}) {
    const QString part = odsMcAlien_->FieldByName(name)->AsString();
    if (!part.isEmpty()) parts << part;
  }
  SetSubCaption(parts.join(' '));
}

void TfrmAlienAnketa::OpenCard(const QString& alienId) {
  const QString id = alienId.left(12);
  loading_ = true;
  struct TDone {
    bool& flag;
    ~TDone() { flag = false; }
  } done{loading_};
  odsMcAlien_->Close();
  odsMcAlien_->SetVariable("mc_alien_id", id.isEmpty() ? QVariant() : QVariant(id));
  odsMcAlien_->Open();
  if (!id.isEmpty() && odsMcAlien_->IsEmpty())
    throw ora::Exception("Анкету дитини не знайдено: її видалено іншим користувачем. "
                         "Оновіть дані.");
  const bool linked = !pupilId().isEmpty();
  biPupilEdit_->setEnabled(linked);
  biPupilCopyAlien_->setEnabled(linked);
  odsMcInterview_->Close();
  odsMcInterview_->SetVariable("mc_child_id", id.isEmpty() ? QVariant() : QVariant(id));
  odsMcInterview_->Open();
  if (id.isEmpty()) odsMcAlien_->Append();
  // Items stay as loading set them; view-only clears them below.
  if (shell::IsNotSchool()) SetViewOnly(true);
  {
    const QSignalBlocker quiet(this);
    refillNames();
  }
  // The names after the refill: the lists do not hold every name.
  dbcbFirstName_->setEditText(odsMcAlien_->FieldByName("FIRST_NAME")->AsString());
  dbcbMiddleName_->setEditText(odsMcAlien_->FieldByName("MIDDLE_NAME")->AsString());
  odsMcAlien_->SetModified(false);
  changed_ = false;
  RefreshItemsState();
  setSubCaptionFromNames();
  if (!moduleAcquired_) {
    AcquireDmAlienPupil();
    moduleAcquired_ = true;
  }
}

void TfrmAlienAnketa::RefreshItemsState() {
  if (!biAlienSave_) return;
  // A new card is no change until the user enters something.
  const bool modified = odsMcAlien_->IsModified() || odsMcInterview_->IsModified() || changed_;
  if (ViewOnly()) {
    for (forms::TTBItem* item :
         {biAlienSave_, biInsert_, biPupilEdit_, biPupilCopyAlien_, biDelete_})
      item->setEnabled(false);
    btnSchoolRegistry_->setEnabled(false);
    dbgInterview_->SetEditing(false);
  } else {
    biAlienSave_->setEnabled(modified);
    biDelete_->setEnabled(odsMcInterview_->Active() && !odsMcInterview_->IsEmpty());
  }
  ConfirmSave = biAlienSave_->isEnabled();
}

void TfrmAlienAnketa::biInsertClick() {
  if (ViewOnly()) return;
  dbgInterview_->CommitEditor();
  if (editing(odsMcInterview_.get())) odsMcInterview_->Post();
  odsMcInterview_->Append();
  dbgInterview_->setFocus();
}

void TfrmAlienAnketa::biDeleteClick() {
  if (ViewOnly() || !odsMcInterview_->Active() || odsMcInterview_->IsEmpty()) return;
  const QList<ora::TOracleDataSet::Bookmark> selected = dbgInterview_->SelectedRows();
  QString question;
  if (selected.size() < 2)
    question = "Ви справді хочете видалити запис \r\nза " +
               odsMcInterview_->FieldByName("STUDY_YEAR_ID")->AsString() + " навчальний рік?";
  else
    question = "Ви справді хочете видалити записи за кілька навчальних років?";
  if (klarn::MessageDlg(question, klarn::mtWarning, {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
    return;
  if (editing(odsMcInterview_.get()) && odsMcInterview_->state() == ora::TOracleDataSet::dsInsert) {
    odsMcInterview_->Cancel();
    if (selected.size() < 2) return;
  }
  if (selected.size() < 2) {
    odsMcInterview_->Delete();
  } else {
    for (ora::TOracleDataSet::Bookmark mark : selected)
      if (odsMcInterview_->BookmarkValid(mark) && odsMcInterview_->GotoBookmark(mark))
        odsMcInterview_->Delete();
    dbgInterview_->ClearRowSelection();
  }
  odsMcInterview_->SetModified(true);
  RefreshItemsState();
}

void TfrmAlienAnketa::biPupilEditClick() {
  const QString pupil = pupilId();
  if (pupil.isEmpty()) {
    klarn::MessageDlg(kNoPupil, klarn::mtConfirmation, {klarn::mbOK});
    return;
  }
  if (PupilWindows().Anketa) PupilWindows().Anketa(pupil, QString(), biPupilEdit_);
}

void TfrmAlienAnketa::biPupilCopyAlienClick() {
  const QString pupil = pupilId();
  if (pupil.isEmpty()) {
    klarn::MessageDlg(kNoPupil, klarn::mtConfirmation, {klarn::mbOK});
    return;
  }
  // The copy is committed at once: left for a later commit, the rollback of any other
  // window's failed save on the same session would undo it.
  TdmAlienPupil* module = GetDmAlienPupil();
  try {
    module->oqryPupilCopyAlien()->SetVariable("pupil_id", pupil);
    module->oqryPupilCopyAlien()->Execute();
    module->Session()->Commit();
  } catch (const std::exception& e) {
    module->Session()->Rollback();
    if (HandleCommonExceptions(this, e)) return;
    throw;
  }
  // The card row as the server has it now; the interviews keep what the user changed.
  loading_ = true;
  odsMcAlien_->CancelUpdates();
  odsMcAlien_->Close();
  odsMcAlien_->Open();
  dbcbFirstName_->setEditText(odsMcAlien_->FieldByName("FIRST_NAME")->AsString());
  dbcbMiddleName_->setEditText(odsMcAlien_->FieldByName("MIDDLE_NAME")->AsString());
  odsMcAlien_->SetModified(false);
  changed_ = odsMcInterview_->IsModified();
  loading_ = false;
  setSubCaptionFromNames();
  RefreshItemsState();
  klarn::MessageDlg("Копіювання полів з анкети учня в анкету дитини мікрорайону пройшло успішно",
                    klarn::mtInformation, {klarn::mbOK});
}

void TfrmAlienAnketa::btnSchoolRegistryClick() {
  if (ViewOnly() || !odsMcInterview_->Active()) return;
  editRow(odsMcInterview_.get());
  int schoolId = 0;
  QString schoolName;
  if (!shell::SelectSchoolFromRegistry(schoolId, schoolName)) return;
  const int column = dbgInterview_->FindColumn("STUDY_SCHOOL_ID");
  if (column >= 0) {
    ora::GridColumn& schools = dbgInterview_->Column(column);
    const QString key = QString::number(schoolId);
    if (!schools.keyList.contains(key)) {
      schools.keyList << key;
      schools.pickList << schoolName;
      dbgInterview_->ColumnsChanged();
      dict::NotifyDictionaryChanged("NEAR_SCHOOL");
    }
  }
  editRow(odsMcInterview_.get());
  odsMcInterview_->FieldByName("STUDY_SCHOOL_ID")->SetValue(schoolId);
  odsMcInterview_->FieldByName("SCHOOL_NAME")->SetValue(schoolName);
}

bool TfrmAlienAnketa::save() {
  if (!odsMcAlien_->Active() && !odsMcInterview_->Active()) return true;
  dbgInterview_->CommitEditor();
  QString label;
  QWidget* control = nullptr;
  if (odsMcAlien_->Active() && !odsMcAlien_->IsEmpty() &&
      FindEmptyRequiredField(this, odsMcAlien_.get(), label, control)) {
    klarn::MessageDlg(QString("Необхідно заповнити поле \"%1\"").arg(label), klarn::mtError,
                      {klarn::mbOK});
    if (control) control->setFocus();
    return false;
  }
  if (editing(odsMcAlien_.get())) odsMcAlien_->Post();
  if (editing(odsMcInterview_.get())) {
    try {
      odsMcInterview_->Post();
    } catch (const ora::EAbort&) {
      return false;
    }
  }
  try {
    // The card before its interviews, in one transaction: a failure rolls both back and the
    // changes stay in the window for another try.
    ApplyDataSetUpdates({odsMcAlien_.get(), odsMcInterview_.get()}, true, true);
  } catch (const ora::EAbort&) {
    throw;
  } catch (const std::exception& e) {
    QString message;
    const bool expected = GetSuspectedErrorMessage(
        e,
        {QStringLiteral("AK_MC_ALIEN_AVOID_DOUBLES"), QStringLiteral("CH_MC_IV_SCH_OR_WHY_NOTNULL"),
         QStringLiteral("AK_CHILD_ID_STUDY_YEAR"),
         QVariantList{QStringLiteral("FK_STUDY_YEAR_MC_INT"), 2291}},
        message);
    odsMcAlien_->Session->Rollback();
    if (!expected && HandleCommonExceptions(this, e)) return false;
    if (!expected) throw;
    klarn::MessageDlg(message, klarn::mtError, {klarn::mbOK});
    return false;
  }
  odsMcAlien_->SetModified(false);
  odsMcInterview_->SetModified(false);
  changed_ = false;
  // A new card keeps its key: the window now stands for that child.
  InstanceKey = odsMcAlien_->FieldByName("MC_ALIEN_ID")->AsString();
  return true;
}

bool TfrmAlienAnketa::isSaveChanges() {
  if (ViewOnly()) return true;
  bool saved = false;
  try {
    saved = save();
  } catch (...) {
    setSubCaptionFromNames();
    RefreshItemsState();
    throw;
  }
  setSubCaptionFromNames();
  RefreshItemsState();
  return saved;
}

bool TfrmAlienAnketa::CloseQueryYes() {
  isSaveChanges();
  const bool saved = !biAlienSave_->isEnabled();
  if (saved) ConfirmSave = false;
  return saved;
}

bool TfrmAlienAnketa::IsShowConfirmSaveDlg() {
  return grids::TfrmTemplateEditorTavn::IsShowConfirmSaveDlg() && biAlienSave_->isEnabled();
}

bool TfrmAlienAnketa::eventFilter(QObject* watched, QEvent* event) {
  if (watched == dbgInterview_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier &&
        biDelete_->isEnabled()) {
      biDeleteClick();
      return true;
    }
    if (key->key() == Qt::Key_Insert && biInsert_->isEnabled()) {
      biInsertClick();
      return true;
    }
  }
  return grids::TfrmTemplateEditorTavn::eventFilter(watched, event);
}

// ---- opener ----------------------------------------------------------------------------------

TfrmAlienAnketa* AlienAnketaExecute(const QString& alienId, QAction* item) {
  const QString id = alienId.left(12);
  // A new card has no key to look for: several may be open at once.
  if (!id.isEmpty() && ShowOpenedForm(id)) return nullptr;
  if (!dmMain || !dmMain->ossnMain->Connected()) {
    klarn::MessageDlg(kNoSession, klarn::mtError, {klarn::mbOK});
    return nullptr;
  }
  std::unique_ptr<TfrmAlienAnketa> form(forms::CreateForm<TfrmAlienAnketa>());
  form->InstanceKey = id;
  try {
    if (item) forms::LoadItemIcon(form.get(), item);
    form->OpenCard(id);
  } catch (const std::exception& e) {
    form.reset();
    klarn::ShowError("Помилка", "Помилка при спробі відкрити анкету учня.",
                            QString::fromUtf8(e.what()));
    return nullptr;
  }
  TfrmAlienAnketa* shown = form.release();
  shown->SetFormStyle(forms::fsMDIChild);
  return shown;
}

} // namespace pupils
