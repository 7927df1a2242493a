#include "fPupilTree.h"

#include <memory>

#include <QAction>
#include <QKeySequence>

#include "DBGridEh.h"
#include "OraErrors.h"
#include "OracleQuery.h"
#include "cPreference.h"
#include "dmAlienPupil.h"
#include "dmMain.h"
#include "isTree.h"
#include "isTreePipelineDOA.h"
#include "libDialogs.h"
#include "uForms.h"
#include "uOracleDOA.h"
#include "uTavnUtils.h"
#include "uToolbar.h"
#include "uUMShared.h"

namespace pupils {

const QString TfrmPupilTree::kAbsentHidden = QStringLiteral(
    " hps.pupil_state_id in (/*Active states:*/1, 6, 7, 8, 14, 15,/*Graduated states:*/ 5, 18) ");
const QString TfrmPupilTree::kAbsentShown = QStringLiteral(" 1 = 1 ");

namespace {

// The pupil's current state is the latest dated not after now: a pupil enrolled from tomorrow
// is not listed yet. A pupil without a class (-1) is listed whatever the years filtered. The
// state is one descent of the state key's index per pupil (a lateral join), and the
// read-only mark is the server's rule over the row's own school and state: a correlated
// max() over the states and a routine that looked both up again per row made the list of a
// school of 100 000 pupils take seconds.
const char kListSQL[] =
    "select * from (select p.pupil_id, hps.pupil_state_id, dps.pupil_state_name, "
    "concat_ws(' ', p.last_name, p.first_name, p.middle_name) pupil_name, "
    "coalesce(p.department_id, '-1') department_id, p.school_id, p.passport_number, "
    "p.passport_series, p.passport_organ, p.passport_date, p.date_of_birth, p.anketa_code, "
    "p.pupil_ticket_series, p.pupil_ticket_number, p.address_of_location, p.postal_code, "
    "p.phone, p.e_mail, p.identification_code, d.department_name, d.study_year_id, "
    "case when p.photo is null then 0 else 1 end is_photo_exists, "
    "case when mc.pupil_id is null then 0 else 1 end is_also_child, "
    "mc.mc_alien_id alien_anketa, (select ma.xmin::text from mc_alien ma "
    "where ma.mc_alien_id = mc.mc_alien_id) alien_version, ds.district_id, "
    "pck_pupil.read_only_mark((select pck_pupil.can_edit_pupils()), "
    "(select pck_pupil.own_school_id()), p.school_id, hps.pupil_state_id) read_only, p.rowid "
    "from pupil p "
    "left join department d on d.department_id = p.department_id "
    "join dict_school ds on ds.school_id = p.school_id "
    "join lateral (select hps1.pupil_state_id from hist_pupil_state hps1 "
    "where hps1.pupil_id = p.pupil_id and hps1.actual_from <= localtimestamp "
    "order by hps1.actual_from desc limit 1) hps on true "
    "join dict_pupil_state dps on dps.pupil_state_id = hps.pupil_state_id "
    "left join mc_child mc on mc.pupil_id = p.pupil_id "
    "where (d.study_year_id between coalesce(:study_year_filter, 0) and 3000 "
    "or d.department_id is null) "
    "and hps.pupil_state_id not in (case when :not_show_pupil_finish_10 = 0 then -1 else 5 end, "
    "case when :not_show_pupil_finish_12 = 0 then -1 else 18 end) "
    "and :not_show_pupil_absent :doesnt_live_in_microregion) pl";

// The tree's base statement: the same pupils without their names and the register. A new
// level of the tree must also be matched by the statements of the pupil search, so that a
// node's pupils can be searched.
const char kTreeSQL[] =
    "select * from (select p.pupil_id, hps.pupil_state_id, "
    "coalesce(p.department_id, '-1') department_id, p.school_id, ds.district_id, p.rowid, "
    "d.study_year_id "
    "from pupil p "
    "left join department d on d.department_id = p.department_id "
    "join dict_school ds on ds.school_id = p.school_id "
    "join lateral (select hps1.pupil_state_id from hist_pupil_state hps1 "
    "where hps1.pupil_id = p.pupil_id and hps1.actual_from <= localtimestamp "
    "order by hps1.actual_from desc limit 1) hps on true "
    "where (d.study_year_id between coalesce(:STUDY_YEAR_FILTER, 0) and 3000 "
    "or d.department_id is null) "
    "and hps.pupil_state_id not in (case when :NOT_SHOW_PUPIL_FINISH_10 = 0 then -1 else 5 end, "
    "case when :NOT_SHOW_PUPIL_FINISH_12 = 0 then -1 else 18 end) "
    "and :NOT_SHOW_PUPIL_ABSENT) pl";

// The states in which a pupil studies: only such a pupil can be expelled.
bool isStudying(int state) {
  return state == 1 || state == 6 || state == 7 || state == 8 || state == 14 || state == 15;
}

constexpr int kImageAdd = 0;
constexpr int kImageEdit = 1;

} // namespace

TPupilWindows& PupilWindows() {
  static TPupilWindows windows;
  return windows;
}

TfrmPupilTree::TfrmPupilTree(QWidget* parent) : shell::TfrmTemplateTreeGridDatasetTavn(parent) {
  setObjectName("frmPupilTree");
  setWindowTitle("Учні");
  setToolTip("Учні");
  setMinimumSize(300, 300);
  FormKey = "2LZHYJD5Z0LR";
  ftFilterTree()->SetTreeID(100);
  ftFilterTree()->SQLBaseTableAlias = "pl";
  ftFilterTree()->SetSQL({kTreeSQL});
  isTreePipelineDOA()->SetVariable("STUDY_YEAR_FILTER", QVariant());
  isTreePipelineDOA()->SetVariable("NOT_SHOW_PUPIL_FINISH_10", 0);
  isTreePipelineDOA()->SetVariable("NOT_SHOW_PUPIL_FINISH_12", 0);
  isTreePipelineDOA()->SetVariable("NOT_SHOW_PUPIL_ABSENT",
                                   QVariant::fromValue(ora::SqlFragment{kAbsentShown}));

  ora::TOracleDataSetEx* list = odsList();
  list->SQL = {kListSQL, ":filter_str", ":order_by"};
  list->DeclareVariable("study_year_filter", ora::VarType::Integer);
  list->DeclareVariable("not_show_pupil_finish_10", ora::VarType::Integer);
  list->DeclareVariable("not_show_pupil_finish_12", ora::VarType::Integer);
  list->DeclareVariable("not_show_pupil_absent", ora::VarType::Substitution);
  list->DeclareVariable("doesnt_live_in_microregion", ora::VarType::Substitution);
  list->SetVariable("not_show_pupil_finish_10", 0);
  list->SetVariable("not_show_pupil_finish_12", 0);
  list->SetVariable("not_show_pupil_absent", QVariant::fromValue(ora::SqlFragment{kAbsentShown}));
  list->SetVariable("doesnt_live_in_microregion", QVariant::fromValue(ora::SqlFragment{""}));
  list->SetVariable("order_by", QVariant::fromValue(ora::SqlFragment{"order by pupil_name"}));
  list->ReadOnly = true;
  list->CachedUpdates = true;
  list->AfterScroll = [this](ora::TOracleDataSet*) { odsListAfterScroll(); };

  dbgMain()->SetColumns(
      {grids::TColumn("PUPIL_NAME").Title("П.І.Б.").Width(151),
       grids::TColumn("IS_PHOTO_EXISTS").Title("Фото").Width(41).CheckBox("1", "0"),
       grids::TColumn("DEPARTMENT_NAME").Title("Навчальний клас").Width(70),
       grids::TColumn("PUPIL_STATE_NAME").Title("Стан учня").Width(56),
       grids::TColumn("PASSPORT_NUMBER").Title("Паспорт|номер").Hidden(),
       grids::TColumn("PASSPORT_SERIES").Title("Паспорт|серія").Hidden(),
       grids::TColumn("PASSPORT_ORGAN").Title("Паспорт|орган").Hidden(),
       grids::TColumn("PUPIL_TICKET_NUMBER").Title("Учнівський|номер").Hidden(),
       grids::TColumn("PUPIL_TICKET_SERIES").Title("Учнівський|серія").Hidden(),
       grids::TColumn("ANKETA_CODE").Title("Код анкети").Width(54),
       grids::TColumn("DATE_OF_BIRTH").Title("Дата народження").Hidden(),
       grids::TColumn("E_MAIL").Title("E-mail").Width(36),
       grids::TColumn("IDENTIFICATION_CODE").Title("І.П.Н.").Hidden(),
       grids::TColumn("PHONE").Title("Телефон").Hidden(),
       grids::TColumn("ADDRESS_OF_LOCATION").Title("Адреса").Width(43),
       grids::TColumn("POSTAL_CODE").Title("Індекс").Width(39),
       grids::TColumn("IS_ALSO_CHILD").Title("Мешкає в мікрорайоні").Width(20).CheckBox("1", "0"),
       grids::TColumn("DISTRICT_ID").Hidden()});
  dbgMain()->SetFooterRowCount(1);
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) { dbgMainDblClick(); };

  auto item = [this](const char* name, const char* caption, int image) {
    auto* created = new forms::TTBItem(QString::fromUtf8(name), QString::fromUtf8(caption),
                                       image, bicContainer());
    created->setEnabled(false);
    bicContainer()->Add(created);
    return created;
  };
  biAddPupilAnketa_ = item("biAddPupilAnketa", "Додати анкету учня", kImageAdd);
  biAddPupilAnketa_->setShortcut(QKeySequence(Qt::Key_Insert));
  biAddPupilAlien_ = item("biAddPupilAlien",
                          "Додати анкету учня, що мешкає у мікрорайоні школи", kImageAdd);
  biPupilEdit_ = item("biPupilEdit", "Редагувати анкету учня", kImageEdit);
  biPupilEdit_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
  biSerachPupil_ = item("biSerachPupil", "Пошук анкети учня", -1);
  biSerachPupil_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  biHistoryPupil_ = item("biHistoryPupil", "Історія редагування анкети учня", -1);
  biHistoryPupil_->setToolTip("Історія по учню");
  biShowPupilReportCard_ = item("biShowPupilReportCard", "Табель учня", -1);
  biShowPupilReportCard_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  bicContainer()->AddSeparator();
  biPupilGroupOperation_ =
      item("biPupilGroupOperation", "Майстер призначення іноземної мови", -1);
  biFirePupil_ = item("biFirePupil", "Майстер відрахування учнів", -1);
  biPupilTransfer_ = item("biPupilTransfer", "Майстер переведення учнів", -1);
  bicContainer()->AddSeparator();
  biAlien_ = item("biAlien", "Реєстрація проживання в мікрорайоні", -1);
  biAlienNot_ = item("biAlienNot", "Зняття з реєстрації проживання в мікрорайоні", -1);
  for (forms::TTBItem* shortcutItem :
       {biAddPupilAnketa_, biPupilEdit_, biSerachPupil_, biShowPupilReportCard_})
    shortcutItem->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addActions({biAddPupilAnketa_, biPupilEdit_, biSerachPupil_, biShowPupilReportCard_});

  auto viewItem = [this](const char* name, const char* caption) {
    auto* created = new forms::TTBItem(QString::fromUtf8(name), QString::fromUtf8(caption), -1,
                                       bicView());
    created->setCheckable(true);
    bicView()->Add(created);
    connect(created, &QAction::triggered, this, [this, created] { biShowClick(created); });
    return created;
  };
  bicView()->AddSeparator();
  biShow9_ = viewItem("biShow9", "Сховати тих, що отримали базову середню освіту");
  biShow11_ = viewItem("biShow11", "Сховати тих, що отримали повну середню освіту");
  biShowAbsent_ = viewItem("biShowAbsent", "Сховати учнів, що не навчаються");

  connect(biAddPupilAnketa_, &QAction::triggered, this, [this] { biAddPupilAnketaClick(); });
  connect(biAddPupilAlien_, &QAction::triggered, this, [this] { biAddPupilAlienClick(); });
  connect(biPupilEdit_, &QAction::triggered, this, [this] { biPupilEditClick(); });
  connect(biSerachPupil_, &QAction::triggered, this, [this] { biSerachPupilClick(); });
  connect(biHistoryPupil_, &QAction::triggered, this, [this] { biHistoryPupilClick(); });
  connect(biShowPupilReportCard_, &QAction::triggered, this,
          [this] { biShowPupilReportCardClick(); });
  connect(biPupilGroupOperation_, &QAction::triggered, this,
          [this] { biPupilGroupOperationClick(); });
  connect(biFirePupil_, &QAction::triggered, this, [this] { biFirePupilClick(); });
  connect(biPupilTransfer_, &QAction::triggered, this, [this] { biPupilTransferClick(); });
  connect(biAlien_, &QAction::triggered, this, [this] { biAlienClick(); });
  connect(biAlienNot_, &QAction::triggered, this, [this] { biAlienNotClick(); });
}

TfrmPupilTree::~TfrmPupilTree() = default;

void TfrmPupilTree::FormCreate() {
  // The template's creation links the user's registry and restores the view items' checks,
  // whose handlers store what they set; the stored values are read after it.
  shell::TfrmTemplateTreeGridDatasetTavn::FormCreate();
  notShowFinish10_ = ReadRegInteger("NOT_SHOW_PUPIL_FINISH_10", 0) == 1 ? 1 : 0;
  notShowFinish12_ = ReadRegInteger("NOT_SHOW_PUPIL_FINISH_12", 0) == 1 ? 1 : 0;
  // The stored text only chooses one of the two fragments: no SQL is read from the registry.
  const QString absent = ReadRegString("NOT_SHOW_PUPIL_ABSENT", kAbsentShown);
  notShowAbsent_ = absent.trimmed() == kAbsentHidden.trimmed() ? kAbsentHidden : kAbsentShown;
  applyViewVariables();
  QVariant filter;
  if (const prefs::TPreference* preference = GetPreference()) {
    try {
      const int year = preference->GetIntParamByNam("STUDY_YEAR_FILTER");
      if (year > 0) filter = year;
    } catch (const ora::Exception&) {
      // No filter set: every year.
    }
  }
  isTreePipelineDOA()->SetVariable("STUDY_YEAR_FILTER", filter);
  odsList()->SetVariable("study_year_filter", filter);
  SetBaseCaption("Учні");
}

void TfrmPupilTree::applyViewVariables() {
  isTreePipelineDOA()->SetVariable("NOT_SHOW_PUPIL_FINISH_10", notShowFinish10_);
  isTreePipelineDOA()->SetVariable("NOT_SHOW_PUPIL_FINISH_12", notShowFinish12_);
  isTreePipelineDOA()->SetVariable("NOT_SHOW_PUPIL_ABSENT",
                                   QVariant::fromValue(ora::SqlFragment{notShowAbsent_}));
  odsList()->SetVariable("not_show_pupil_finish_10", notShowFinish10_);
  odsList()->SetVariable("not_show_pupil_finish_12", notShowFinish12_);
  odsList()->SetVariable("not_show_pupil_absent",
                         QVariant::fromValue(ora::SqlFragment{notShowAbsent_}));
}

void TfrmPupilTree::biShowClick(forms::TTBItem* item) {
  const bool checked = item->isChecked();
  if (item == biShow9_) {
    notShowFinish10_ = checked ? 1 : 0;
    WriteRegInteger("NOT_SHOW_PUPIL_FINISH_10", notShowFinish10_);
  } else if (item == biShow11_) {
    notShowFinish12_ = checked ? 1 : 0;
    WriteRegInteger("NOT_SHOW_PUPIL_FINISH_12", notShowFinish12_);
  } else if (item == biShowAbsent_) {
    notShowAbsent_ = checked ? kAbsentHidden : kAbsentShown;
    WriteRegString("NOT_SHOW_PUPIL_ABSENT", notShowAbsent_);
  }
  applyViewVariables();
  if (odsList()->Active()) biRefreshTree()->trigger();
}

void TfrmPupilTree::FormClose() { shell::TfrmTemplateTreeGridDatasetTavn::FormClose(); }

void TfrmPupilTree::showEvent(QShowEvent* event) {
  shell::TfrmTemplateTreeGridDatasetTavn::showEvent(event);
  // Only the picker has the footer with its buttons.
  if (IsModal()) {
    pnlFooter()->setVisible(true);
    pnlFooter()->setEnabled(true);
    pnlFooter()->setFixedHeight(41);
  } else {
    pnlFooter()->setVisible(false);
  }
  RefreshItemsState();
}

void TfrmPupilTree::SetOnlyWithoutChildCard(bool value) {
  odsList()->SetVariable("doesnt_live_in_microregion",
                         QVariant::fromValue(ora::SqlFragment{
                             value ? "and mc.mc_alien_id is null" : "and 1=1"}));
}

void TfrmPupilTree::ActivateTree() {
  ftFilterTree()->SetActive(true);
  if (ftFilterTree()->Active()) RestoreTreePosition(ftFilterTree());
  RefreshItemsState();
}

void TfrmPupilTree::OpenList() {
  // The server keeps minors' personal data from users without the right.
  readRefusal_.Read(odsList(), [&] { shell::TfrmTemplateTreeGridDatasetTavn::OpenList(); });
  RefreshItemsState();
}

bool TfrmPupilTree::listEmpty() const { return !odsList()->Active() || odsList()->IsEmpty(); }

QString TfrmPupilTree::currentValue(const QString& field) const {
  if (listEmpty()) return {};
  return odsList()->FieldByName(field)->AsString();
}

QVariant TfrmPupilTree::Pupil_ID() const {
  return listEmpty() ? QVariant(QString()) : QVariant(currentValue("PUPIL_ID"));
}

void TfrmPupilTree::RefreshItemsState() {
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshItemsState();
  if (!biAddPupilAnketa_) return;
  const TPupilWindows& windows = PupilWindows();
  const bool empty = listEmpty();
  const bool viewOnly = ViewOnly();
  const prefs::TPreference* preference = GetPreference();
  const bool administrator = preference && preference->IsAdministrator();
  if (reportCardAllowed_ < 0 && windows.ReportCard && dmMain && dmMain->ossnMain->Connected()) {
    try {
      reportCardAllowed_ = shell::IsOperationAllowed(5) ? 1 : 0;
    } catch (const ora::Exception&) {
      reportCardAllowed_ = 0;
    }
  }
  bool school = false;
  try {
    school = !shell::IsNotSchool();
  } catch (const ora::Exception&) {
    school = false;
  }
  const bool readOnlyRow = currentValue("READ_ONLY") == "1";
  const bool alsoChild = currentValue("IS_ALSO_CHILD") == "1";
  auto set = [](forms::TTBItem* item, bool shown, bool enabled) {
    item->setVisible(shown);
    item->setEnabled(shown && enabled);
  };
  set(biAddPupilAnketa_, bool(windows.Anketa), !viewOnly);
  set(biAddPupilAlien_, windows.Anketa && windows.AlienPicker, !viewOnly);
  set(biPupilEdit_, bool(windows.Anketa), !empty);
  set(biSerachPupil_, bool(windows.Search), true);
  set(biShowPupilReportCard_, bool(windows.ReportCard), reportCardAllowed_ == 1 && !empty);
  set(biHistoryPupil_, windows.History && administrator, !empty);
  set(biPupilTransfer_, bool(windows.Transfer), !viewOnly && !empty);
  set(biPupilGroupOperation_, bool(windows.GroupOperation), !viewOnly && !empty);
  set(biFirePupil_, bool(windows.Fire),
      !empty && !viewOnly && isStudying(currentValue("PUPIL_STATE_ID").toInt()));
  set(biAlien_, true, !alsoChild && school && !readOnlyRow && !empty);
  set(biAlienNot_, true, alsoChild && school && !readOnlyRow && !empty);
}

void TfrmPupilTree::odsListAfterScroll() { RefreshItemsState(); }

void TfrmPupilTree::RefreshTree(tree::TisTree* tree) {
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshTree(tree);
  if (tree == ftFilterTree() && !ftFilterTree()->Selected()) {
    odsList()->Close();
    RefreshItemsState();
  }
}

void TfrmPupilTree::dbgMainDblClick() {
  if (IsModal()) {
    SetModalResult(klarn::mrOk);
    return;
  }
  if (biPupilEdit_->isEnabled()) biPupilEdit_->trigger();
}

void TfrmPupilTree::biAddPupilAnketaClick() {
  if (PupilWindows().Anketa) PupilWindows().Anketa(QString(), QString(), biPupilEdit_);
}

void TfrmPupilTree::biAddPupilAlienClick() {
  const TPupilWindows& windows = PupilWindows();
  if (!windows.Anketa || !windows.AlienPicker) return;
  QString alienId;
  if (windows.AlienPicker(alienId) && !alienId.isEmpty())
    windows.Anketa(QString(), alienId, biPupilEdit_);
}

void TfrmPupilTree::biPupilEditClick() {
  if (listEmpty() || !PupilWindows().Anketa) return;
  PupilWindows().Anketa(currentValue("PUPIL_ID"), QString(), biPupilEdit_);
}

void TfrmPupilTree::biSerachPupilClick() {
  if (!PupilWindows().Search) return;
  QWidget* found = PupilWindows().Search(ftFilterTree()->GetFilterConditionWithValues());
  if (found && ftFilterTree()->Selected())
    found->setWindowTitle(found->windowTitle() +
                          ftFilterTree()->GetNodePath(ftFilterTree()->Selected()));
}

void TfrmPupilTree::biHistoryPupilClick() {
  if (!listEmpty() && PupilWindows().History) PupilWindows().History(currentValue("PUPIL_ID"));
}

void TfrmPupilTree::biShowPupilReportCardClick() {
  if (!listEmpty() && PupilWindows().ReportCard)
    PupilWindows().ReportCard(currentValue("PUPIL_ID"));
}

void TfrmPupilTree::biPupilGroupOperationClick() {
  if (PupilWindows().GroupOperation) PupilWindows().GroupOperation(currentValue("DEPARTMENT_ID"));
}

void TfrmPupilTree::biFirePupilClick() {
  if (listEmpty() || !PupilWindows().Fire) return;
  dbgMain()->SelectCurrentRow();
  if (PupilWindows().Fire(*this)) RefreshData();
}

void TfrmPupilTree::biPupilTransferClick() {
  if (PupilWindows().Transfer) PupilWindows().Transfer(currentValue("DEPARTMENT_ID"));
}

void TfrmPupilTree::setCurrentValue(const QString& field, const QVariant& value) {
  ora::TOracleDataSetEx* list = odsList();
  // The list writes nothing: the change is logged and the log taken as written at once.
  list->ReadOnly = false;
  list->Edit();
  list->FieldByName(field)->SetValue(value);
  list->Post();
  list->CommitCachedUpdates();
  list->SetModified(false);
  list->ReadOnly = true;
}

void TfrmPupilTree::biAlienClick() {
  if (listEmpty()) return;
  const QString pupilId = currentValue("PUPIL_ID");
  try {
    AcquireDmAlienPupil();
    TdmAlienPupil* module = GetDmAlienPupil();
    try {
      module->oqryPupilRegisterAlien()->SetVariable("pupil_id", pupilId);
      module->oqryPupilRegisterAlien()->Execute();
      module->Session()->Commit();
    } catch (...) {
      module->Session()->Rollback();
      ReleaseDmAlienPupil();
      throw;
    }
    ReleaseDmAlienPupil();
  } catch (...) {
    klarn::MessageDlg("Помилка при реєстрації учня як такого, що проживає в мікрорайоні школи",
                      klarn::mtError, {klarn::mbOK});
    throw;
  }
  setCurrentValue("IS_ALSO_CHILD", 1);
  RefreshItemsState();
}

void TfrmPupilTree::biAlienNotClick() {
  if (listEmpty()) return;
  const QString pupilId = currentValue("PUPIL_ID");
  const QString alien = currentValue("ALIEN_ANKETA");
  bool removed = false;
  if (!alien.isEmpty()) {
    if (DeleteAlienAnketa(alien, currentValue("ALIEN_VERSION")))
      removed = PupilDeRegisterAlien(pupilId);
  } else {
    removed = PupilDeRegisterAlien(pupilId);
  }
  if (!removed) return;
  setCurrentValue("IS_ALSO_CHILD", 0);
  setCurrentValue("ALIEN_ANKETA", QVariant());
  RefreshItemsState();
}

// ---- openers ---------------------------------------------------------------------------------

TfrmPupilTree* PupilTreeExecute(QAction* item) {
  if (!dmMain || !dmMain->ossnMain->Connected()) {
    klarn::MessageDlg("Сесію не відкритo!", klarn::mtError, {klarn::mbOK});
    return nullptr;
  }
  auto* form = forms::CreateForm<TfrmPupilTree>();
  try {
    forms::LoadItemIcon(form, item);
    form->SetFormStyle(forms::fsMDIChild);
    form->ActivateTree();
  } catch (...) {
    delete form;
    throw;
  }
  return form;
}

bool PupilTreeModalExecute(QAction* item, QString& pupilId, QString& pupilName,
                           bool onlyWithoutChildCard) {
  pupilId.clear();
  pupilName.clear();
  std::unique_ptr<TfrmPupilTree> form(forms::CreateForm<TfrmPupilTree>());
  forms::LoadItemIcon(form.get(), item);
  // The list's variables before the tree: its restored node sends the list's read ahead.
  form->SetOnlyWithoutChildCard(onlyWithoutChildCard);
  form->ActivateTree();
  form->SetButtonsKind(2);
  if (form->ShowModal() != klarn::mrOk) return false;
  ora::TOracleDataSetEx* list = form->odsList();
  // Only a chosen pupil is an answer: an empty list gives none.
  if (!list->Active() || list->IsEmpty()) return false;
  pupilId = list->FieldByName("PUPIL_ID")->AsString().left(12);
  pupilName = list->FieldByName("PUPIL_NAME")->AsString();
  return !pupilId.isEmpty();
}

} // namespace pupils
