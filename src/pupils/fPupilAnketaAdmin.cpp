#include "fPupilAnketaAdmin.h"

#include <memory>

#include <QAction>
#include <QTabWidget>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cStrings.h"
#include "cVarsShared.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fPupilAnketa.h"
#include "libDOA.h"
#include "libDialogs.h"
#include "libErrorDlg.h"
#include "uDB.h"
#include "uForms.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"
#include "uRealizeMainFormInterfaces.h"
#include "uTavnUtils.h"
#include "uToolbar.h"
#include "uUnsavedChanges.h"

namespace pupils {

namespace {

const char kCaption[] = "Історія редагування анкети учня";
const char kObjectName[] = "Історія редагування учнів";
const char kKeySuffix[] = "PupilAnketaAdmin";

// The columns of a version: the version's own, the pupil's unversioned ones, the plans and the
// class. The card's copy of a version takes them by name, so both statements below keep the
// same list.
const char kVersionColumns[] =
    "p.pupil_id, p.actual_from, p.actual_from as actual_from_old, p.passport_number, "
    "p.passport_series, p.passport_organ, p.passport_date, p.address_of_location, p.last_name, "
    "p.first_name, p.middle_name, "
    "p.last_name || ' ' || p.first_name || '  ' || coalesce(p.middle_name, '') pib, "
    "p.department_id, p.country_id, p.anketa_code, p.pupil_ticket_series, "
    "p.pupil_ticket_number, p.postal_code, p.phone, p.note, p.place_type_id, p.custom1, "
    "p.custom2, p.custom3, p.e_mail, ppl.birth_certificate_series, "
    "ppl.birth_certificate_number, ppl.birth_certificate_organ, ppl.birth_certificate_date, "
    "ppl.date_of_birth, ppl.sex_id, ppl.identification_code, "
    "ppl.school_finish_number_1st_grdt, ppl.educ_commission_id_1st_grdt, "
    "ppl.school_finish_number_2nd_grdt, ppl.educ_commission_id_2nd_grdt, "
    "p_sp.study_plan_id as study_plan_ind_id, d_sp.study_plan_id as study_plan_dep_id, "
    "case when p.study_plan_id is null then 0 else 1 end is_personal_study_plan, "
    "p_sp.study_plan_name as study_plan_ind_name, d_sp.study_plan_name as study_plan_dep_name, "
    "d.department_name, d.study_year_id, d.parallel_id ";

const char kVersionJoins[] =
    "left join study_plan p_sp on p_sp.study_plan_id = p.study_plan_id "
    "left join department d on d.department_id = p.department_id "
    "left join study_plan d_sp on d_sp.study_plan_id = d.study_plan_id ";

QString versionsSQL() {
  return QString::fromUtf8("select p.rowid, p.xmin::text row_version, ") +
         QString::fromUtf8(kVersionColumns) +
         "from hist_pupil p join pupil ppl on ppl.pupil_id = p.pupil_id " +
         QString::fromUtf8(kVersionJoins) +
         "where p.pupil_id = :pupil_id and ppl.pupil_id = :pupil_id :order_by";
}

// The current card as a version dated today.
QString currentSQL() {
  return QString::fromUtf8("select p.rowid, p.xmin::text row_version, ") +
         QString::fromUtf8(kVersionColumns)
             .replace("p.actual_from as actual_from_old", "current_date as actual_from_old")
             .replace("p.actual_from,", "current_date as actual_from,") +
         "from pupil p join pupil ppl on ppl.pupil_id = p.pupil_id " +
         QString::fromUtf8(kVersionJoins) + "where p.pupil_id = :pupil_id :order_by";
}

const char kVersionDelete[] =
    "begin pck_admin_pupil.hist_pupil_delete(i_pupil_id => :pupil_id, "
    "i_actual_from_old => :old_actual_from_old, i_row_version => :old_row_version); end;";

const char kStateSQL[] =
    "select l1.rowid, l1.rowid as row_id, l1.xmin::text row_version, "
    "(select min(l2.actual_from)::date from hist_pupil_state l2 "
    "where l2.actual_from > l1.actual_from and l2.pupil_id = l1.pupil_id) actual_to, "
    "l1.actual_from::date actual_from1, l1.pupil_state_id, l1.note, l1.pupil_id, "
    "l1.actual_from actual_from_old, dps.pupil_state_name "
    "from hist_pupil_state l1, dict_pupil_state dps "
    "where l1.pupil_id = :pupil_id and dps.pupil_state_id = l1.pupil_state_id :order_by";

const char kStateInsert[] =
    "begin pck_admin_pupil.hist_pupil_state_insert(o_doa__rowid => :o_doa__rowid, "
    "i_pupil_id => :pupil_id, i_actual_from => :actual_from1, "
    "i_pupil_state_id => :pupil_state_id, i_note => :note); end;";

const char kStateUpdate[] =
    "begin pck_admin_pupil.hist_pupil_state_update(i_pupil_id => :pupil_id, "
    "i_actual_from => :actual_from1, i_pupil_state_id => :pupil_state_id, i_note => :note, "
    "i_row_id => :row_id, i_row_version => :old_row_version); end;";

const char kStateDelete[] =
    "begin pck_admin_pupil.hist_pupil_state_delete(i_pupil_id => :pupil_id, "
    "i_actual_from => :old_actual_from_old, i_row_id => :old_row_id, "
    "i_row_version => :old_row_version); end;";

const char kCheckPupil[] = "begin pck_pupil.check_pupil_befor_commit(:PUPIL_ID); end;";

// The states a record of this window cannot be given: the ways of leaving the school, which
// their own windows record.
const QStringList kRemovedStates{"2", "17", "10", "4", "9", "3", "16", "13", "11", "12"};

ora::TOracleSession* mainSession() { return dmMain ? dmMain->ossnMain : nullptr; }

ora::TOracleDataSetEx* makeList(QObject* owner, const char* name, const QString& sql,
                                const char* orderBy) {
  auto* ds = new ora::TOracleDataSetEx(owner);
  ds->setObjectName(QString::fromLatin1(name));
  ds->Session = mainSession();
  ds->SQL = QStringList{sql};
  ds->DeclareVariable("pupil_id", ora::VarType::String);
  ds->DeclareVariable("order_by", ora::VarType::Substitution);
  ds->SetVariable("order_by", QVariant::fromValue(ora::SqlFragment{orderBy}));
  ds->CachedUpdates = true;
  ds->CommitOnPost = false;
  return ds;
}

struct Label {
  const char* field;
  const char* label;
  bool required;
};

void labelFields(ora::TOracleDataSet* ds, std::vector<Label> labels,
                 std::function<void(ora::TOracleDataSet*)> then = {}) {
  ds->AfterOpen = [labels = std::move(labels), then](ora::TOracleDataSet* opened) {
    for (const Label& l : labels) {
      ora::TField* field = opened->FindField(QString::fromLatin1(l.field));
      if (!field) continue;
      if (l.label && *l.label) field->DisplayLabel = QString::fromUtf8(l.label);
      field->Required = l.required;
    }
    if (then) then(opened);
  };
}

bool editing(ora::TOracleDataSet* ds) {
  return ds->Active() && (ds->state() == ora::TOracleDataSet::dsEdit ||
                          ds->state() == ora::TOracleDataSet::dsInsert);
}

void dictionaryColumn(const char* dictionary, bool keys, QStringList& ids, QStringList& names) {
  ids.clear();
  names.clear();
  if (dict::TDictVarCollection* dictionaries = forms::GetDictVarCollection()) {
    const TStrings& list = dictionaries->GetDictionary(QString::fromLatin1(dictionary));
    if (keys)
      SplitKeyList(names, ids, list);
    else
      SplitIntIDList(names, ids, list);
  }
}

} // namespace

TfrmPupilAnketaAdmin::TfrmPupilAnketaAdmin(QWidget* parent)
    : grids::TfrmTemplateEditorTavn(parent) {
  setObjectName("frmPupilAnketaAdmin");
  setWindowTitle(kCaption);
  setToolTip(kObjectName);
  resize(760, 420);
  setMinimumSize(500, 350);
  odsPupilAnketa = makeList(this, "odsPupilAnketa", versionsSQL(), "order by actual_from desc");
  odsPupilAnketa->SQLDelete = QString::fromUtf8(kVersionDelete);
  odsPupilAnketa->AllowOperations = ora::TOracleDataSetEx::OpDelete;
  labelFields(odsPupilAnketa, {{"PUPIL_ID", "", true},
                               {"LAST_NAME", "Прізвище", true},
                               {"FIRST_NAME", "Ім'я", true},
                               {"ACTUAL_FROM", "Актуально з", true},
                               {"ACTUAL_FROM_OLD", "", true},
                               {"ANKETA_CODE", "Код анкети", true},
                               {"COUNTRY_ID", "Країна", true},
                               {"PLACE_TYPE_ID", "Тип населеного пункту", true},
                               {"DATE_OF_BIRTH", "", true},
                               {"SEX_ID", "", true},
                               {"IS_PERSONAL_STUDY_PLAN", "Чи персональний навчальний план", false},
                               {"STUDY_PLAN_DEP_ID", "Код навч. плану класу", false},
                               {"STUDY_PLAN_DEP_NAME", "Назва навч. плану класу", false}});
  odsPupilCurrent = makeList(this, "odsPupilCurrent", currentSQL(), "");
  odsPupilCurrent->ReadOnly = true;
  odsPupilState = makeList(this, "odsPupilState", QString::fromUtf8(kStateSQL),
                           "order by actual_from_old desc");
  odsPupilState->SQLInsert = QString::fromUtf8(kStateInsert);
  odsPupilState->SQLUpdate = QString::fromUtf8(kStateUpdate);
  odsPupilState->SQLDelete = QString::fromUtf8(kStateDelete);
  odsPupilState->AllowOperations = ora::TOracleDataSetEx::OpInsert |
                                   ora::TOracleDataSetEx::OpUpdate |
                                   ora::TOracleDataSetEx::OpDelete;
  labelFields(odsPupilState,
              {{"PUPIL_STATE_ID", "Стан", true},
               {"ACTUAL_FROM1", "Актуально з", true},
               {"ACTUAL_TO", "Актуально до", false},
               {"NOTE", "Коментар", false},
               {"PUPIL_ID", "Учень", true}},
              [this](ora::TOracleDataSet*) { keepRemovedStatesShown(); });
  // A record is posted only whole; the save names what is missing, so the post stops silently.
  odsPupilState->BeforePost = [](ora::TOracleDataSet* posted) {
    for (const char* name : {"PUPIL_STATE_ID", "ACTUAL_FROM1", "PUPIL_ID"})
      if (posted->FieldByName(name)->IsNull()) throw ora::EAbort();
  };
  odsPupilState->AfterInsert = [this](ora::TOracleDataSet* ds) {
    ds->FieldByName("PUPIL_ID")->SetValue(pupilId_);
  };
  // The save item follows the list whose modified flag changed last.
  for (ora::TOracleDataSetEx* ds : {odsPupilAnketa, odsPupilState}) {
    ds->OnIsModifiedChange = [this](ora::TOracleDataSetEx* changed) {
      biSaveHistory->setEnabled(changed->IsModified() && !ViewOnly());
    };
    ds->AfterScroll = [this](ora::TOracleDataSet*) { RefreshItemsState(); };
    connect(ds, &ora::TOracleDataSet::DataSetReset, this, [this] { RefreshItemsState(); });
  }
  // A record being typed is a change too, before it is posted: the save posts it (or names
  // what it lacks).
  auto typed = [this] {
    if (!biSaveHistory) return;
    biSaveHistory->setEnabled(!ViewOnly() && (editing(odsPupilState) ||
                                              HasUnsavedChanges(odsPupilState) ||
                                              HasUnsavedChanges(odsPupilAnketa)));
  };
  connect(odsPupilState, &ora::TOracleDataSet::StateChanged, this, typed);
  for (ora::TOracleDataSet* ds : {static_cast<ora::TOracleDataSet*>(odsPupilState),
                                  static_cast<ora::TOracleDataSet*>(odsPupilAnketa)})
    connect(ds, &ora::TOracleDataSet::FieldChanged, this, typed);
  OnCloseQuery = [this](bool& canClose) {
    dbgPupilState->CommitEditor();
    FormCloseQuery(canClose);
    RefreshItemsState();
  };
  buildToolbar();
  buildPages();
}

TfrmPupilAnketaAdmin::~TfrmPupilAnketaAdmin() {
  for (QObject* child : findChildren<QObject*>())
    QObject::disconnect(child, nullptr, this, nullptr);
  for (grids::TDBGridComboEh* grid : findChildren<grids::TDBGridComboEh*>()) delete grid;
}

void TfrmPupilAnketaAdmin::buildToolbar() {
  bicContainer = new forms::TTBItemContainer("bicContainer", this);
  bicContainer->SetImages(forms::dmImagesShared().ilMain);
  auto item = [this](forms::TTBItem*& member, const char* name, const char* caption, int image,
                     const char* key, void (TfrmPupilAnketaAdmin::*handler)()) {
    member = new forms::TTBItem(QString::fromLatin1(name), QString::fromUtf8(caption), image,
                                bicContainer);
    bicContainer->Add(member);
    if (key) {
      member->setShortcut(QKeySequence(QString::fromLatin1(key)));
      member->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      addAction(member);
    }
    member->setEnabled(false);
    forms::TTBItem* source = member;
    connect(member, &QAction::triggered, this, [this, source, handler] {
      if (source->isEnabled()) (this->*handler)();
    });
  };
  item(biRefresh, "biRefresh", "Поновити дані", 4, "Ctrl+R", &TfrmPupilAnketaAdmin::biRefreshClick);
  biSaveHistory = new forms::TTBItem("biSaveHistory", "Зберегти зміни в історії", 3, bicContainer);
  bicContainer->Add(biSaveHistory);
  biSaveHistory->setShortcut(QKeySequence("Ctrl+S"));
  biSaveHistory->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(biSaveHistory);
  biSaveHistory->setEnabled(false);
  connect(biSaveHistory, &QAction::triggered, this, [this] {
    if (biSaveHistory->isEnabled()) isSaveChanges();
  });
  bicContainer->AddSeparator();
  // Insert and Delete serve the page shown: each pair's items are never enabled together.
  item(biAddPupilAnketa, "biAddPupilAnketa", "Додати запис до історії анкет", 0, "Ins",
       &TfrmPupilAnketaAdmin::biAddPupilAnketaClick);
  item(biEditPupilAnketa, "biEditPupilAnketa", "Редагувати запис до історії анкет", 1,
       "Ctrl+Return", &TfrmPupilAnketaAdmin::biEditPupilAnketaClick);
  item(biDeletePupilAnketa, "biDeletePupilAnketa", "Видалити запис з історії анкет",
       forms::kImageDelete, "Del", &TfrmPupilAnketaAdmin::biDeletePupilAnketaClick);
  bicContainer->AddSeparator();
  item(biAddState, "biAddState", "Додати запис до історії станів", 0, "Ins",
       &TfrmPupilAnketaAdmin::biAddStateClick);
  item(biDeleteState, "biDeleteState", "Видалити запис з історії станів", forms::kImageDelete,
       "Del", &TfrmPupilAnketaAdmin::biDeleteStateClick);
}

void TfrmPupilAnketaAdmin::buildPages() {
  auto* layout = new QVBoxLayout(ClientArea());
  pcPupilAdmin = new QTabWidget(ClientArea());
  pcPupilAdmin->setObjectName("pcPupilAdmin");
  pcPupilAdmin->setDocumentMode(true);
  layout->addWidget(pcPupilAdmin, 1);
  auto page = [this](QWidget*& member, const char* name, const char* caption,
                     grids::TDBGridComboEh*& grid, const char* gridName,
                     ora::TOracleDataSetEx* ds) {
    member = new QWidget(pcPupilAdmin);
    member->setObjectName(QString::fromLatin1(name));
    auto* box = new QVBoxLayout(member);
    box->setContentsMargins(0, 0, 0, 0);
    grid = new grids::TDBGridComboEh(member);
    grid->setObjectName(QString::fromLatin1(gridName));
    grid->SetDataSet(ds);
    grid->SetUseMultiTitle(true);
    grid->SetTitleLines(2);
    box->addWidget(grid);
    pcPupilAdmin->addTab(member, QString::fromUtf8(caption));
  };
  page(tsPupilAnketa, "tsPupilAnketa", "Анкета", dbgPupilAnketa, "dbgPupilAnketa", odsPupilAnketa);
  page(tsPupilState, "tsPupilState", "Стан", dbgPupilState, "dbgPupilState", odsPupilState);
  dbgPupilAnketa->SetEditing(false);
  dbgPupilAnketa->AllowInsert = false;
  dbgPupilAnketa->AllowAppend = false;
  dbgPupilAnketa->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgPupilAnketa->OnDblClick = [this](grids::TDBGridComboEh*) {
    if (biEditPupilAnketa->isEnabled()) biEditPupilAnketaClick();
  };
  connect(pcPupilAdmin, &QTabWidget::currentChanged, this, [this] { RefreshItemsState(); });
}

void TfrmPupilAnketaAdmin::buildColumns() {
  using grids::TColumn;
  QStringList ids;
  QStringList names;
  auto listed = [&](const char* field, const char* title, int width, const char* dictionary,
                    bool keys) {
    dictionaryColumn(dictionary, keys, ids, names);
    return TColumn(field).Title(QString::fromUtf8(title)).Width(width).Keys(ids, names);
  };
  dictionaryColumn("PUPIL_STATE", false, ids, names);
  DeleteItemsByID(ids, names, kRemovedStates);
  dbgPupilState->SetColumns(
      {TColumn("PUPIL_STATE_ID").Title("Стан").Width(220).Keys(ids, names),
       TColumn("ACTUAL_FROM1").Title("Актуально|Від").Width(90),
       TColumn("ACTUAL_TO").Title("Актуально|До").Width(90).ReadOnly(),
       TColumn("NOTE").Title("Коментар").Width(220)});
  dbgPupilAnketa->SetColumns(
      {TColumn("LAST_NAME").Title("Прізвище").Width(110),
       TColumn("FIRST_NAME").Title("Ім'я").Width(90),
       TColumn("MIDDLE_NAME").Title("По батькові").Width(110),
       TColumn("ACTUAL_FROM").Title("Актуально з").Width(90),
       TColumn("ANKETA_CODE").Title("Код анкети").Width(80),
       TColumn("PASSPORT_SERIES").Title("Паспорт|Серія").Width(50),
       TColumn("PASSPORT_NUMBER").Title("Паспорт|Номер").Width(70),
       TColumn("PASSPORT_ORGAN").Title("Паспорт|Організація, що видала ").Width(160),
       TColumn("PASSPORT_DATE").Title("Паспорт|Дата видачі").Width(80),
       TColumn("ADDRESS_OF_LOCATION").Title("Адреса проживання").Width(180),
       listed("COUNTRY_ID", "Країна", 110, "COUNTRY", false),
       listed("PLACE_TYPE_ID", "Тип населеного пункту", 100, "PLACE_TYPE", false),
       TColumn("POSTAL_CODE").Title("Поштовий індекс").Width(60),
       TColumn("PHONE").Title("Телефон").Width(90),
       listed("DEPARTMENT_ID", "Навчальний клас", 80, "DEPARTMENT", true),
       listed("STUDY_YEAR_ID", "Рік класу", 80, "STUDY_YEAR", false),
       TColumn("PUPIL_TICKET_SERIES").Title("Учнівський квиток|Серія").Width(50),
       TColumn("PUPIL_TICKET_NUMBER").Title("Учнівський квиток|Номер").Width(70),
       TColumn("NOTE").Title("Примітки").Width(160),
       TColumn("STUDY_PLAN_IND_ID").Title("Код інд. навч. плану").Width(90).Hidden(),
       TColumn("STUDY_PLAN_IND_NAME").Title("Назва інд. навч. плану").Width(160),
       TColumn("E_MAIL").Title("E-mail").Width(120)});
}

// A record that holds a state no longer offered still shows the state's name.
void TfrmPupilAnketaAdmin::keepRemovedStatesShown() {
  if (!dbgPupilState || !odsPupilState->Active() || dbgPupilState->FindColumn("PUPIL_STATE_ID") < 0)
    return;
  const QStringList offered =
      dbgPupilState->Column(dbgPupilState->FindColumn("PUPIL_STATE_ID")).keyList;
  const int idField = odsPupilState->FieldByName("PUPIL_STATE_ID")->Index();
  const int nameField = odsPupilState->FieldByName("PUPIL_STATE_NAME")->Index();
  odsPupilState->FetchAll();
  for (int i = 0; i < odsPupilState->RecordCountRead(); ++i) {
    const QString id = odsPupilState->RecordValue(i, idField).toString();
    if (id.isEmpty() || offered.contains(id)) continue;
    const grids::TColumnKeyPickExceptions* known = dbgPupilState->Exceptions("PUPIL_STATE_ID");
    if (known && known->Keys().contains(id)) continue;
    dbgPupilState->IncludeExceptionFieldData("PUPIL_STATE_ID", id,
                                             odsPupilState->RecordValue(i, nameField).toString(),
                                             0, false);
  }
}

void TfrmPupilAnketaAdmin::FormCreate() {
  grids::TfrmTemplateEditorTavn::FormCreate();
  SetBaseCaption(kCaption);
  SetButtonsKind(11);
  biSaveHistory->setEnabled(false);
  const int page = ReadRegInteger("PAGE_INDEX", 0);
  pcPupilAdmin->setCurrentIndex(page >= 0 && page < pcPupilAdmin->count() ? page : 0);
  buildColumns();
  bool notSchool = true;
  try {
    notSchool = shell::IsNotSchool();
  } catch (const ora::Exception&) {
    notSchool = true;
  }
  if (notSchool) SetViewOnly(true);
  deleted_ = false;
  reload_ = false;
  SetObjectName(kObjectName);
  RefreshItemsState();
}

void TfrmPupilAnketaAdmin::FormClose() {
  grids::TfrmTemplateEditorTavn::FormClose();
  WriteRegInteger("PAGE_INDEX", pcPupilAdmin->currentIndex());
  QList<ora::TOracleDataSet*> lists{odsPupilAnketa, odsPupilState};
  for (ora::TOracleDataSet* ds : lists)
    if (editing(ds)) ds->Cancel();
  CancelDataSetUpdates(lists, true);
  for (ora::TOracleDataSet* ds : lists) ds->Close();
  odsPupilCurrent->Close();
}

void TfrmPupilAnketaAdmin::SetPupil(const QString& pupilId) {
  pupilId_ = pupilId.left(12);
  InstanceKey = pupilId_ + kKeySuffix;
  for (ora::TOracleDataSetEx* ds : {odsPupilAnketa, odsPupilState, odsPupilCurrent}) {
    ds->Close();
    ds->SetVariable("pupil_id", pupilId_);
  }
  odsPupilAnketa->Open();
  odsPupilState->Open();
  RefreshItemsState();
}

QString TfrmPupilAnketaAdmin::PupilName() const {
  if (!empty(odsPupilAnketa)) return odsPupilAnketa->FieldByName("PIB")->AsString();
  if (deleted_) return GetSubCaption();
  if (!odsPupilCurrent->Active()) odsPupilCurrent->Open();
  return odsPupilCurrent->IsEmpty() ? QString() : odsPupilCurrent->FieldByName("PIB")->AsString();
}

void TfrmPupilAnketaAdmin::refreshSubCaption() { SetSubCaption(PupilName()); }

bool TfrmPupilAnketaAdmin::empty(ora::TOracleDataSetEx* ds) {
  return !ds->Active() || ds->IsEmpty();
}

bool TfrmPupilAnketaAdmin::editable(ora::TOracleDataSetEx* ds) const {
  return !ViewOnly() && !ds->ReadOnly;
}

void TfrmPupilAnketaAdmin::RefreshItemsState() {
  if (!biRefresh || !pcPupilAdmin) return;
  const bool anketa = pcPupilAdmin->currentWidget() == tsPupilAnketa;
  const bool state = pcPupilAdmin->currentWidget() == tsPupilState;
  biRefresh->setEnabled(editable(odsPupilAnketa) && editable(odsPupilState));
  biAddPupilAnketa->setEnabled(anketa && editable(odsPupilAnketa) && !deleted_);
  biEditPupilAnketa->setEnabled(anketa && !empty(odsPupilAnketa));
  biDeletePupilAnketa->setEnabled(anketa && !empty(odsPupilAnketa) && editable(odsPupilAnketa));
  biAddState->setEnabled(state && editable(odsPupilState));
  biDeleteState->setEnabled(state && !empty(odsPupilState) && editable(odsPupilState));
  if (ViewOnly()) biSaveHistory->setEnabled(false);
}

bool TfrmPupilAnketaAdmin::IsShowConfirmSaveDlg() {
  return grids::TfrmTemplateEditorTavn::IsShowConfirmSaveDlg() && biSaveHistory->isEnabled();
}

bool TfrmPupilAnketaAdmin::CloseQueryYes() {
  if (!SaveHistory()) return false;
  return grids::TfrmTemplateEditorTavn::CloseQueryYes();
}

// ---- the items -------------------------------------------------------------------------------

void TfrmPupilAnketaAdmin::reopen() {
  for (ora::TOracleDataSetEx* ds : {odsPupilAnketa, odsPupilState}) {
    if (editing(ds)) ds->Cancel();
    CancelDataSetUpdates({ds}, true);
    ds->Close();
  }
  odsPupilCurrent->Close();
  odsPupilAnketa->Open();
  odsPupilState->Open();
  biSaveHistory->setEnabled(false);
}

void TfrmPupilAnketaAdmin::biRefreshClick() {
  // The close question, without closing: unsaved changes are saved or dropped as answered.
  dbgPupilState->CommitEditor();
  const bool confirm = ConfirmSave;
  if (IsShowConfirmSaveDlg()) {
    const int answer = klarn::ConfirmSaveDlg(windowTitle());
    if (answer == klarn::mrCancel) {
      RefreshItemsState();
      return;
    }
    if (answer == klarn::mrYes && !CloseQueryYes()) {
      ConfirmSave = confirm;
      RefreshItemsState();
      return;
    }
    // The pupil is gone with his last version: there is nothing left to read.
    if (answer == klarn::mrYes && deleted_) {
      klarn::MessageDlg("Оскільки анкету було видалено, форму слід закрити", klarn::mtWarning,
                        {klarn::mbOK});
      ConfirmSave = false;
      close();
      return;
    }
  }
  ConfirmSave = confirm;
  reopen();
  reload_ = false;
  refreshSubCaption();
  RefreshItemsState();
}

void TfrmPupilAnketaAdmin::biEditPupilAnketaClick() {
  if (empty(odsPupilAnketa)) return;
  PupilAnketaHistExecute(odsPupilAnketa->FieldByName("PUPIL_ID")->AsString(),
                         odsPupilAnketa->FieldByName("ACTUAL_FROM")->AsDate(), nullptr,
                         odsPupilAnketa, false);
}

void TfrmPupilAnketaAdmin::biAddPupilAnketaClick() {
  if (!empty(odsPupilAnketa)) {
    PupilAnketaHistExecute(QString(), QVariant(), nullptr, odsPupilAnketa, true);
    return;
  }
  // The first version of a pupil who has none is his current card; the saved version shows
  // in this list.
  if (!odsPupilCurrent->Active()) odsPupilCurrent->Open();
  if (odsPupilCurrent->IsEmpty()) return;
  if (TfrmPupilAnketa* card =
          PupilAnketaHistExecute(QString(), QVariant(), nullptr, odsPupilCurrent, true))
    card->SetCallerDataSet(odsPupilAnketa);
}

void TfrmPupilAnketaAdmin::biDeletePupilAnketaClick() {
  if (empty(odsPupilAnketa)) return;
  if (klarn::ConfirmDeleteDlg("запис з історії анкет учня") != klarn::mrYes) return;
  if (HasMoreRecordsThan(odsPupilAnketa, 1)) {
    odsPupilAnketa->Delete();
    RefreshItemsState();
    return;
  }
  if (klarn::MessageDlg("Усі дані, що стосуються даного учня, будуть видалені.", klarn::mtWarning,
                        {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
    return;
  const QString name = odsPupilAnketa->FieldByName("PIB")->AsString();
  if (!forms::TfrmTemplatePBOk::CloseOpenedEditors("TfrmPupilAnketa", pupilId_,
                                                   "Анкету учня " + name))
    return;
  odsPupilAnketa->Delete();
  pcPupilAdmin->setCurrentWidget(tsPupilAnketa);
  pcPupilAdmin->setTabVisible(pcPupilAdmin->indexOf(tsPupilState), false);
  deleted_ = true;
  reload_ = true;
  RefreshItemsState();
}

void TfrmPupilAnketaAdmin::biAddStateClick() {
  dbgPupilState->CommitEditor();
  if (!PostIfEditing(odsPupilState, dbgPupilState)) return;
  odsPupilState->Insert();
  FocusControlOnPage(dbgPupilState);
  RefreshItemsState();
}

void TfrmPupilAnketaAdmin::biDeleteStateClick() {
  if (empty(odsPupilState)) return;
  if (odsPupilState->state() == ora::TOracleDataSet::dsInsert) {
    odsPupilState->Cancel();
    RefreshItemsState();
    return;
  }
  if (!HasMoreRecordsThan(odsPupilState, 1)) {
    klarn::MessageDlg("Увага! Заборонено видаляти останній \r\nзапис зі станом учня",
                      klarn::mtWarning, {klarn::mbOK});
    return;
  }
  if (klarn::ConfirmDeleteDlg("запис про стан учня") != klarn::mrYes) return;
  if (odsPupilState->state() == ora::TOracleDataSet::dsEdit) odsPupilState->Cancel();
  odsPupilState->Delete();
  RefreshItemsState();
}

// ---- saving ---------------------------------------------------------------------------------

QString TfrmPupilAnketaAdmin::HasDuplicateOfValues(ora::TOracleDataSet* dataSet,
                                                   const QString& field,
                                                   const QStringList& values) {
  if (!dataSet || !dataSet->Active()) return {};
  dataSet->FetchAll();
  const int index = dataSet->FieldByName(field)->Index();
  for (const QString& value : values) {
    bool seen = false;
    for (int i = 0; i < dataSet->RecordCountRead(); ++i) {
      const QVariant v = dataSet->RecordValue(i, index);
      if (v.isNull() || v.toString() != value) continue;
      if (seen) return value;
      seen = true;
    }
  }
  return {};
}

QVariantList TfrmPupilAnketaAdmin::SuspectedErrors() {
  return {"cnstErrorCantDeleteBeginState",
          "cnstErrorSameState",
          "cnstErrorStateMoveNumber",
          "cnstErrorDuplicateFieldValue",
          "cnstErrorExternDepartment",
          "cnstErrorExternStudyPlan",
          "ErrorActualSysdate",
          "cnstErrorActualFrom",
          "cnstErrorCantChangeBeginState",
          QVariantList{"FK_PUPIL_IND_LESSON", 2292},
          QVariantList{"FK_PUPIL_TEST_RESULT", 2292},
          QVariantList{"FK_HTR_PUPIL", 2292},
          "cnstErrFathers",
          "cnstErrMothers",
          "cnstErrDenyEditPupilState",
          "cnstErrLessThenOnePupilState"};
}

bool TfrmPupilAnketaAdmin::SaveHistory() {
  // 1: the record being edited is posted whole.
  dbgPupilState->CommitEditor();
  if (!PostIfEditing(odsPupilState, dbgPupilState)) {
    klarn::MessageDlg("Не заповнені всі обов'язкові поля!", klarn::mtError, {klarn::mbOK});
    return false;
  }
  // The states of a pupil about to be deleted go with him: none of their rules apply.
  if (!deleted_) {
    // 2: one state a day.
    if (HasDuplicateValues(odsPupilState, "ACTUAL_FROM1")) {
      klarn::MessageDlg("Дата \"Актуально Від\" повинна бути заповнена, та на одну дату не може "
                        "бути зареєстровано два статуси",
                        klarn::mtError, {klarn::mbOK});
      FocusControlOnPage(dbgPupilState);
      return false;
    }
    // 3: basic and complete secondary education are each finished once.
    const QString twice = HasDuplicateOfValues(odsPupilState, "PUPIL_STATE_ID", {"5", "18"});
    if (!twice.isEmpty()) {
      klarn::MessageDlg(QString("Увага! Не може бути два статуси \"отримав %1 середню освіту\"")
                            .arg(twice == "5" ? "неповну" : "повну"),
                        klarn::mtError, {klarn::mbOK});
      return false;
    }
  }
  // 4: the pupil's open cards close before he is deleted; one kept open keeps him, and the
  // deletion waits in the window.
  if (deleted_ && !forms::TfrmTemplatePBOk::CloseOpenedEditors(
                      "TfrmPupilAnketa", pupilId_, "Анкету учня " + GetSubCaption()))
    return false;
  // 5: one transaction, committed only after the server's check of the pupil.
  ora::TOracleSession* session = odsPupilAnketa->Session;
  const QList<ora::TOracleDataSet*> lists{odsPupilAnketa, odsPupilState};
  try {
    if (deleted_) {
      if (editing(odsPupilState)) odsPupilState->Cancel();
      CancelDataSetUpdates({odsPupilState}, true);
    }
    ApplyDataSetUpdates(lists, false, false);
    if (!deleted_) OraQueryExecute(kCheckPupil, {"PUPIL_ID"}, session, {pupilId_});
    if (session->InTransaction()) session->Commit();
    SetDataSetsModified(lists, false);
  } catch (const ora::EAbort&) {
    if (session->InTransaction()) session->Rollback();
    throw;
  } catch (const std::exception& e) {
    // 6: nothing stays written; the cached changes stay in the window.
    if (session->InTransaction()) session->Rollback();
    // A record another user changed or holds meanwhile is told in the program's words.
    if (!ShowSuspectedError(e, SuspectedErrors()) && !HandleCommonExceptions(this, e)) throw;
    return false;
  }
  biSaveHistory->setEnabled(false);
  reload_ = true;
  return true;
}

bool TfrmPupilAnketaAdmin::isSaveChanges() {
  if (!SaveHistory()) {
    RefreshItemsState();
    refreshSubCaption();
    return false;
  }
  if (deleted_) {
    klarn::MessageDlg("Оскільки анкету було видалено, форму слід закрити", klarn::mtWarning,
                      {klarn::mbOK});
    ConfirmSave = false;
    close();
    return false;
  }
  if (reload_) {
    reopen();
    reload_ = false;
    deleted_ = false;
  }
  refreshSubCaption();
  RefreshItemsState();
  return true;
}

// ---- the opener ------------------------------------------------------------------------------

TfrmPupilAnketaAdmin* PupilAnketaAdminExecute(const QString& pupilId, QAction* item) {
  if (!dmMain || !dmMain->ossnMain->Connected()) {
    klarn::MessageDlg("Сессія не відкрита!", klarn::mtError, {klarn::mbOK});
    return nullptr;
  }
  const QString id = pupilId.left(12);
  if (ShowOpenedForm(id + kKeySuffix)) return nullptr;
  if (!shell::CheckAnketaExists("PUPIL", "PUPIL_ID", id)) return nullptr;
  std::unique_ptr<TfrmPupilAnketaAdmin> form;
  try {
    form.reset(forms::CreateForm<TfrmPupilAnketaAdmin>());
    if (item) forms::LoadItemIcon(form.get(), item);
    form->SetPupil(id);
    form->SetSubCaption(form->PupilName());
    form->RefreshItemsState();
  } catch (const ora::EAbort&) {
    throw;
  } catch (const std::exception& e) {
    form.reset();
    klarn::ShowError("Помилка", "Помилка при спробі відкрити історію анкети учня.",
                     QString::fromUtf8(e.what()));
    return nullptr;
  }
  TfrmPupilAnketaAdmin* shown = form.release();
  shown->SetFormStyle(forms::fsMDIChild);
  return shown;
}

} // namespace pupils
