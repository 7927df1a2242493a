#include "fAlienTree.h"

#include <memory>

#include <QAction>
#include <QKeySequence>

#include "DBGridEh.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "dmAlienPupil.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fAlienAnketa.h"
#include "fAlienImportWizard.h"
#include "fAlienPupilMismatchesWizard.h"
#include "fAlienSearch.h"
#include "fPupilTree.h"
#include "isTree.h"
#include "isTreePipelineDOA.h"
#include "libDOA.h"
#include "libDialogs.h"
#include "uForms.h"
#include "uTavnUtils.h"
#include "uToolbar.h"

namespace pupils {

namespace {

// Each child with the latest interview (none for a child never asked): the list and the tree
// below read the same columns, so that every condition of the tree applies to the list.
const char kListSQL[] =
    "select * from (select ma.mc_alien_id, mi.study_year_id, "
    "concat_ws(' ', ma.last_name, ma.first_name, ma.middle_name) as pib, "
    "concat_ws(', ', dst.street_name, ma.house_and_appt_name) as adr, dsx.sex_name, "
    "ma.date_of_birth, pck_child.mc_age(ma.date_of_birth) as age, "
    "pck_child.mc_year(ma.date_of_birth) as year, ma.school_id, mi.study_school_id, "
    "dsc1.district_id, mi.why_not_study_id, ma.street_id, "
    "concat_ws(' ', coalesce(ma.parent_last_name, ''), coalesce(ma.parent_first_name, ''), "
    "coalesce(ma.parent_middle_name, '')) as parent, "
    "concat(coalesce(mns.psevdo || ' ', dsc.school_name || ' ', ''), "
    "'(' || ltrim(dp.parallel_name) || ')') as formschool, "
    "dwns.why_not_study_name as whynot, mi.note, "
    "case when mc.pupil_id is null then 0 else 1 end as is_also_pupil, ma.rowid, "
    "ma.xmin::text as row_version "
    "from mc_alien ma "
    "join dict_street dst on dst.street_id = ma.street_id "
    "join dict_school dsc1 on dsc1.school_id = ma.school_id "
    "join mc_child mc on mc.mc_alien_id = ma.mc_alien_id "
    "left join dict_sex dsx on dsx.sex_id = ma.sex_id "
    "left join lateral (select mi1.study_year_id, mi1.study_school_id, mi1.form_number, "
    "mi1.why_not_study_id, mi1.note from mc_interview mi1 "
    "where mi1.mc_child_id = mc.mc_child_id order by mi1.study_year_id desc limit 1) mi on true "
    "left join dict_school dsc on dsc.school_id = mi.study_school_id "
    "left join mc_near_school mns on mns.mc_near_school_id = mi.study_school_id "
    "left join dict_parallel dp on dp.parallel_id = mi.form_number "
    "left join dict_why_not_study dwns on dwns.why_not_study_id = mi.why_not_study_id "
    "where 1 = 1 :is_only_alien) al";

const char kTreeSQL[] =
    "select * from (select dst.street_id, pck_child.mc_age(ma.date_of_birth) as age, "
    "pck_child.mc_year(ma.date_of_birth) as year, mi.why_not_study_id, "
    "mi.study_school_id, ma.school_id, dsc1.district_id "
    "from mc_alien ma "
    "join dict_street dst on dst.street_id = ma.street_id "
    "join dict_school dsc1 on dsc1.school_id = ma.school_id "
    "join mc_child mc on mc.mc_alien_id = ma.mc_alien_id "
    "left join lateral (select mi1.study_school_id, mi1.why_not_study_id from mc_interview mi1 "
    "where mi1.mc_child_id = mc.mc_child_id order by mi1.study_year_id desc limit 1) mi on true"
    ") al";

const char kEveryChild[] = "and 1=1";
const char kOnlyAlien[] = "and mc.pupil_id is null";

bool sessionOpen() {
  if (dmMain && dmMain->ossnMain->Connected()) return true;
  klarn::MessageDlg("Сесію не відкритo!", klarn::mtError, {klarn::mbOK});
  return false;
}

} // namespace

TfrmAlienTree::TfrmAlienTree(QWidget* parent) : shell::TfrmTemplateTreeGridDatasetTavn(parent) {
  setObjectName("frmAlienTree");
  setWindowTitle("Діти мікрорайону");
  setToolTip("Діти мікрорайону");
  setMinimumSize(640, 480);
  FormKey = "GW6JYA0LOQ9K";
  ftFilterTree()->SetTreeID(1850);
  ftFilterTree()->SQLBaseTableAlias = "al";
  ftFilterTree()->SetSQL({kTreeSQL});

  ora::TOracleDataSetEx* list = odsList();
  list->SQL = {kListSQL, ":filter_str", ":order_by"};
  list->DeclareVariable("is_only_alien", ora::VarType::Substitution);
  list->SetVariable("is_only_alien", QVariant::fromValue(ora::SqlFragment{kEveryChild}));
  list->SetVariable("order_by", QVariant::fromValue(ora::SqlFragment{"order by pib"}));
  list->CachedUpdates = true;
  list->CommitOnPost = false;
  list->AllowOperations = ora::TOracleDataSetEx::Operations(ora::TOracleDataSetEx::OpDelete);
  list->SQLDelete = "begin pck_child.mc_alien_delete(i_mc_alien_id => :old_mc_alien_id, "
                    "i_row_version => :old_row_version); end;";
  list->AfterScroll = [this](ora::TOracleDataSet*) { RefreshItemsState(); };

  dbgMain()->SetColumns(
      {grids::TColumn("ADR").Title("Адреса").Width(150),
       grids::TColumn("PIB").Title("П.І.Б.").Width(180),
       grids::TColumn("SEX_NAME").Title("Стать").Width(50),
       grids::TColumn("DATE_OF_BIRTH").Title("Дата народження").Width(80),
       grids::TColumn("PARENT").Title("П.І.Б. одного з батьків").Width(160),
       grids::TColumn("STUDY_YEAR_ID").Title("Станом на").Width(60),
       grids::TColumn("FORMSCHOOL").Title("Навчання").Width(120),
       grids::TColumn("WHYNOT").Title("Причини невідвідування").Width(120),
       grids::TColumn("NOTE").Title("Примітка").Width(120),
       grids::TColumn("IS_ALSO_PUPIL").Title("Анкета учня").Width(50).CheckBox("1", "0")});
  dbgMain()->SetEditing(false);
  dbgMain()->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) { dbgMainDblClick(); };

  auto item = [this](const char* name, const char* caption, int image, QKeySequence keys) {
    auto* created = new forms::TTBItem(QString::fromUtf8(name), QString::fromUtf8(caption),
                                       image, bicContainer());
    created->setEnabled(false);
    if (!keys.isEmpty()) {
      created->setShortcut(keys);
      created->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      addAction(created);
    }
    bicContainer()->Add(created);
    return created;
  };
  biInsert_ = item("biInsert", "Додати анкету дитини", 0, QKeySequence(Qt::Key_Insert));
  biUpdate_ = item("biUpdate", "Редагувати анкету  дитини", 1,
                   QKeySequence(Qt::CTRL | Qt::Key_Return));
  biDelete_ = item("biDelete", "Видалити анкету дитини", forms::kImageDelete,
                   QKeySequence(Qt::Key_Delete));
  biAlienSearch_ = item("biAlienSearch", "Пошук анкети дитини", -1,
                        QKeySequence(Qt::CTRL | Qt::Key_F));
  bicContainer()->AddSeparator();
  biPupil_ = item("biPupil", "Пов'язати з учнем школи", -1, QKeySequence());
  biImport_ = item("biImport", "Імпорт з текстового файлу", -1, QKeySequence());
  connect(biInsert_, &QAction::triggered, this, [this] { biInsertClick(); });
  connect(biUpdate_, &QAction::triggered, this, [this] { biUpdateClick(); });
  connect(biDelete_, &QAction::triggered, this, [this] { biDeleteClick(); });
  connect(biAlienSearch_, &QAction::triggered, this, [this] { biAlienSearchClick(); });
  connect(biPupil_, &QAction::triggered, this, [this] { biPupilClick(); });
  connect(biImport_, &QAction::triggered, this, [this] { biImportClick(); });
}

TfrmAlienTree::~TfrmAlienTree() = default;

void TfrmAlienTree::FormCreate() {
  shell::TfrmTemplateTreeGridDatasetTavn::FormCreate();
  SetBaseCaption("Діти мікрорайону");
}

bool TfrmAlienTree::CardsDisagree() {
  ora::TOracleDataSetEx* differences = GetDmAlienPupil()->odsDifferences();
  differences->Close();
  const bool differ = readRefusal_.Read(differences, [&] { differences->Open(); }) &&
                      !differences->IsEmpty();
  differences->Close();
  return differ;
}

void TfrmAlienTree::OpenList() {
  // The register of the micro-district holds minors' personal data: the server keeps it from
  // users without the right.
  readRefusal_.Read(odsList(), [&] { shell::TfrmTemplateTreeGridDatasetTavn::OpenList(); });
  RefreshItemsState();
}

void TfrmAlienTree::showEvent(QShowEvent* event) {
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

void TfrmAlienTree::SetOnlyAlien(bool onlyAlien) {
  odsList()->SetVariable("is_only_alien",
                         QVariant::fromValue(ora::SqlFragment{onlyAlien ? kOnlyAlien : kEveryChild}));
}

void TfrmAlienTree::ActivateTree() {
  ftFilterTree()->SetActive(true);
  if (ftFilterTree()->Active()) RestoreTreePosition(ftFilterTree());
  RefreshItemsState();
}

bool TfrmAlienTree::listEmpty() const { return !odsList()->Active() || odsList()->IsEmpty(); }

QString TfrmAlienTree::currentValue(const QString& field) const {
  if (listEmpty()) return {};
  return odsList()->FieldByName(field)->AsString();
}

void TfrmAlienTree::RefreshItemsState() {
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshItemsState();
  if (!biInsert_) return;
  const bool empty = listEmpty();
  const bool viewOnly = ViewOnly();
  biAlienSearch_->setEnabled(true);
  biImport_->setEnabled(!viewOnly);
  biInsert_->setEnabled(!viewOnly);
  biUpdate_->setEnabled(!empty);
  biDelete_->setEnabled(!viewOnly && !empty);
  biPupil_->setEnabled(!viewOnly && !empty && currentValue("IS_ALSO_PUPIL") == "0");
}

void TfrmAlienTree::reopenAtSameRow() {
  const QString id = currentValue("MC_ALIEN_ID");
  RefreshData();
  if (!id.isEmpty() && odsList()->Active()) {
    odsList()->FetchAll();
    odsList()->Locate("MC_ALIEN_ID", {id});
  }
  RefreshItemsState();
}

void TfrmAlienTree::dbgMainDblClick() {
  if (IsModal()) {
    SetModalResult(klarn::mrOk);
    return;
  }
  if (!listEmpty()) biUpdateClick();
}

void TfrmAlienTree::biInsertClick() {
  if (ViewOnly()) return;
  AlienAnketaExecute(QString(), biInsert_);
  reopenAtSameRow();
}

void TfrmAlienTree::biUpdateClick() {
  if (listEmpty()) return;
  AlienAnketaExecute(currentValue("MC_ALIEN_ID"), biUpdate_);
  reopenAtSameRow();
}

void TfrmAlienTree::biDeleteClick() {
  if (ViewOnly() || listEmpty()) return;
  const QString question = "Ви справді хочете видалити запис \r\n\"" + currentValue("PIB") +
                           "\"?\r\nЦе призведе до видалення записів \r\nпро місця навчання "
                           "дитини по роках.";
  if (klarn::MessageDlg(question, klarn::mtWarning, {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
    return;
  odsList()->Delete();
  ApplyUpdatesWithMessage({odsList()}, true, true);
  if (listEmpty()) {
    ftFilterTree()->SetActive(false);
    ftFilterTree()->SetActive(true);
    dbgMain()->viewport()->update();
  }
  biRefreshTreeClick();
}

void TfrmAlienTree::biAlienSearchClick() {
  QWidget* found = AlienSearchExecute(ftFilterTree()->GetFilterConditionWithValues(),
                                      biAlienSearch_);
  if (found && ftFilterTree()->Selected())
    found->setWindowTitle(found->windowTitle() +
                          ftFilterTree()->GetNodePath(ftFilterTree()->Selected()));
}

void TfrmAlienTree::biPupilClick() {
  if (ViewOnly() || listEmpty()) return;
  QString pupilId, pupilName;
  if (!PupilTreeModalExecute(biPupil_, pupilId, pupilName, true)) return;
  const QString alienId = currentValue("MC_ALIEN_ID");
  const QString pib = currentValue("PIB");
  AcquireDmAlienPupil();
  TdmAlienPupil* module = GetDmAlienPupil();
  try {
    module->oqryPupilMergeAlien()->SetVariable("mc_alien_id", alienId);
    module->oqryPupilMergeAlien()->SetVariable("pupil_id", pupilId);
    module->oqryPupilMergeAlien()->Execute();
    module->Session()->Commit();
  } catch (...) {
    module->Session()->Rollback();
    ReleaseDmAlienPupil();
    throw;
  }
  ReleaseDmAlienPupil();
  // The list writes nothing here: the mark is logged and the log taken as written.
  ora::TOracleDataSetEx* list = odsList();
  list->Edit();
  list->FieldByName("IS_ALSO_PUPIL")->SetValue(1);
  list->Post();
  list->CommitCachedUpdates();
  list->SetModified(false);
  klarn::MessageDlg("Під'єднання існуючої анкети \r\nдитини мікрорайону " + pib + "\r\nучневі " +
                        pupilName + "\r\nпройшло успішно",
                    klarn::mtInformation, {klarn::mbOK});
  RefreshItemsState();
}

void TfrmAlienTree::biImportClick() {
  if (ViewOnly()) return;
  AlienImportWizardExecute(biImport_);
  reopenAtSameRow();
}

// ---- openers ---------------------------------------------------------------------------------

TfrmAlienTree* AlienTreeExecute(QAction* item) {
  if (!sessionOpen()) return nullptr;
  auto* form = forms::CreateForm<TfrmAlienTree>();
  bool offered = false;
  try {
    form->SetOnlyAlien(false);
    forms::LoadItemIcon(form, item);
    // Cards that disagree with their pupils are offered for mending first, in a school only;
    // whatever the user answers, the list opens.
    AcquireDmAlienPupil();
    try {
      offered = form->CardsDisagree() && !shell::IsNotSchool();
      if (offered) AlienPupilMismatchesWizardExecute(form->biRefreshTree());
    } catch (...) {
      ReleaseDmAlienPupil();
      throw;
    }
    ReleaseDmAlienPupil();
    form->SetFormStyle(forms::fsMDIChild);
    // The wizard took the activation: the list reads its rows only while it is the window
    // the user works in.
    if (offered) {
      form->activateWindow();
      form->ftFilterTree()->setFocus();
    }
    form->ActivateTree();
  } catch (...) {
    delete form;
    throw;
  }
  return form;
}

bool AlienTreeModalExecute(QAction* item, QString& alienId, QString& alienName, bool onlyAlien) {
  alienId.clear();
  alienName.clear();
  std::unique_ptr<TfrmAlienTree> form(forms::CreateForm<TfrmAlienTree>());
  form->SetOnlyAlien(onlyAlien);
  forms::LoadItemIcon(form.get(), item);
  ora::TOracleDataSetEx* list = form->odsList();
  // The list itself is read once the window shows; whether it has a row to offer is asked
  // first, before the tree (whose restored node sends the list's read ahead).
  ora::TOracleQuery any(dmMain->ossnMain);
  any.SQL = QStringList{QString("select count(*) from mc_alien ma join mc_child mc on "
                                "mc.mc_alien_id = ma.mc_alien_id where 1 = 1 ") +
                        (onlyAlien ? kOnlyAlien : kEveryChild)};
  any.Execute();
  if (any.Field(0).toInt() == 0) {
    klarn::MessageDlg("У базі не існує жодного запису про дітей мікрорайону, які не навчаються "
                      "в нашій школі.\r\nОперація неможлива.",
                      klarn::mtWarning, {klarn::mbOK});
    return false;
  }
  form->ActivateTree();
  form->SetButtonsKind(2);
  if (form->ShowModal() != klarn::mrOk) return false;
  if (!list->Active() || list->IsEmpty()) return false;
  alienId = list->FieldByName("MC_ALIEN_ID")->AsString().left(12);
  alienName = list->FieldByName("PIB")->AsString();
  return !alienId.isEmpty();
}

} // namespace pupils
