#include "fNodeEditor.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cDBControls.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "libDOA.h"
#include "libDialogs.h"
#include "uForms.h"
#include "uRecordKey.h"
#include "uToolbar.h"

namespace exchange {

namespace {

// The node with its school's register data. The telephone is the installation's setting, and
// only nodes of the installation's school are read.
const char kNodeSQL[] =
    "select n.rowid, n.node_id, n.node_name, n.parent_node, n.node_admin, n.node_status, "
    "n.school_id, ds.school_name, ds.address, "
    "(select t.setting_value from dict_setting t where t.setting_id = 'SCHOOL_TELEPHONE') "
    "school_telephone, dsk.school_kind_name, dr.region_name, dd.district_name, "
    "n.xmin::text row_version "
    "from ds_node n join dict_school ds on ds.school_id = n.school_id "
    "left join dict_school_kind dsk on dsk.school_kind_id = ds.school_kind_id "
    "left join dict_district dd on dd.district_id = ds.district_id "
    "left join dict_region dr on dr.region_id = coalesce(dd.region_id, ds.region_id) "
    "where n.school_id = pck_setting.get_school_id() and n.node_id = :node_id";

// The register data of the installation's school, for a new node.
const char kSchoolSQL[] =
    "select ds.school_id, ds.school_name, ds.address, "
    "(select t.setting_value from dict_setting t where t.setting_id = 'SCHOOL_TELEPHONE') "
    "school_telephone, dsk.school_kind_name, dr.region_name, dd.district_name "
    "from dict_school ds "
    "left join dict_school_kind dsk on dsk.school_kind_id = ds.school_kind_id "
    "left join dict_district dd on dd.district_id = ds.district_id "
    "left join dict_region dr on dr.region_id = coalesce(dd.region_id, ds.region_id) "
    "where ds.school_id = pck_setting.get_school_id()";

// The columns the window does not show go back as they were read.
const char kInsertSQL[] =
    "begin pck_crypto.ds_node_insert(o_doa__rowid => :o_doa__rowid, i_node_id => :node_id, "
    "i_parent_node => :parent_node, i_node_name => :node_name, i_node_admin => :node_admin, "
    "i_node_status => :node_status, i_school_id => :school_id, "
    "o_row_version => :row_version); end;";
const char kUpdateSQL[] =
    "begin pck_crypto.ds_node_update(i_node_id => :old_node_id, i_parent_node => :parent_node, "
    "i_node_name => :node_name, i_node_admin => :node_admin, i_node_status => :node_status, "
    "i_school_id => :school_id, i_row_version => :old_row_version, "
    "o_row_version => :row_version); end;";
const char kDeleteSQL[] =
    "begin pck_crypto.ds_node_delete(i_node_id => :old_node_id, "
    "i_row_version => :old_row_version); end;";

struct FieldLabel {
  const char* name;
  const char* label;
  bool required;
};
// In field order: the save names the first empty one of them.
const FieldLabel kFields[] = {
    {"NODE_ID", "Ідентифікатор вузла", true}, {"NODE_NAME", "Назва", true},
    {"SCHOOL_NAME", "Повна назва", true},      {"ADDRESS", "Адреса", false},
    {"SCHOOL_TELEPHONE", "Телефон", false},    {"SCHOOL_KIND_NAME", "Тип", true},
    {"REGION_NAME", "Регіон", true},           {"DISTRICT_NAME", "Район", true},
};

} // namespace

TfrmNodeEditor::TfrmNodeEditor(QWidget* parent) : grids::TfrmTemplateEditorTavn(parent) {
  setObjectName("frmNodeEditor");
  setWindowTitle("Вузол");
  resize(560, 380);
  setMinimumSize(460, 320);
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };

  odsNode_ = std::make_unique<ora::TOracleDataSetEx>();
  odsNode_->setObjectName("odsNode");
  odsNode_->Session = dmMain ? dmMain->ossnMain : nullptr;
  odsNode_->SQL = QStringList{kNodeSQL};
  odsNode_->DeclareVariable("node_id", ora::VarType::String);
  odsNode_->CachedUpdates = true;
  odsNode_->SQLInsert = kInsertSQL;
  odsNode_->SQLUpdate = kUpdateSQL;
  odsNode_->SQLDelete = kDeleteSQL;
  odsNode_->AfterOpen = [](ora::TOracleDataSet* ds) {
    for (const FieldLabel& column : kFields) {
      ora::TField* field = ds->FieldByName(column.name);
      field->DisplayLabel = QString::fromUtf8(column.label);
      field->Required = column.required;
    }
  };
  odsNode_->OnIsModifiedChange = [this](ora::TOracleDataSetEx*) { RefreshItemsState(); };
  connect(odsNode_.get(), &ora::TOracleDataSet::StateChanged, this,
          [this] { RefreshItemsState(); });
  connect(odsNode_.get(), &ora::TOracleDataSet::FieldChanged, this,
          [this](ora::TField*) { RefreshItemsState(); });
  connect(odsNode_.get(), &ora::TOracleDataSet::DataSetReset, this, [this] { showRow(); });
  buildControls();
}

TfrmNodeEditor::~TfrmNodeEditor() = default;

void TfrmNodeEditor::buildControls() {
  bicContainer_ = new forms::TTBItemContainer("bicContainer", this);
  bicContainer_->SetImages(forms::dmImagesShared().ilMain);
  biSaveData_ = new forms::TTBItem("biSaveData", "Зберегти", forms::kImageSave, bicContainer_);
  bicContainer_->Add(biSaveData_);
  biSaveData_->setToolTip("Збереження");
  biSaveData_->setShortcut(QKeySequence("Ctrl+S"));
  biSaveData_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  biSaveData_->setEnabled(false);
  addAction(biSaveData_);
  connect(biSaveData_, &QAction::triggered, this, [this] { isSaveChanges(); });

  QWidget* area = ClientArea();
  auto* layout = new QVBoxLayout(area);
  auto* group = new QGroupBox(" Вузол ", area);
  group->setObjectName("gbNode");
  layout->addWidget(group);
  layout->addStretch(1);
  auto* form = new QFormLayout(group);
  const auto line = [group](const char* name, bool readOnly) {
    auto* edit = new QLineEdit(group);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(readOnly);
    return edit;
  };
  edNodeName_ = line("edNodeName", false);
  edNodeName_->setMaxLength(200);
  // The school's full name is the register's: the node's save never writes it, so it is
  // shown, not edited.
  mmSchoolName_ = new QPlainTextEdit(group);
  mmSchoolName_->setObjectName("mmSchoolName");
  mmSchoolName_->setReadOnly(true);
  mmSchoolName_->setTabChangesFocus(true);
  mmSchoolName_->setFixedHeight(mmSchoolName_->fontMetrics().lineSpacing() * 3 + 12);
  edAddress_ = line("edAddress", true);
  edTelephone_ = line("edTelephone", true);
  edSchoolKind_ = line("edSchoolKind", true);
  edRegion_ = line("edRegion", true);
  edDistrict_ = line("edDistrict", true);
  const auto row = [form, group](const char* caption, QWidget* control) {
    auto* label = new QLabel(QString::fromUtf8(caption), group);
    label->setBuddy(control);
    form->addRow(label, control);
  };
  row("&Назва:", edNodeName_);
  row("Повна назва:", mmSchoolName_);
  row("Адреса:", edAddress_);
  row("Телефон:", edTelephone_);
  row("Тип:", edSchoolKind_);
  row("Регіон:", edRegion_);
  row("Район:", edDistrict_);
  controls::BindLineEdit(edNodeName_, odsNode_.get(), "NODE_NAME");
}

void TfrmNodeEditor::FormCreate() {
  grids::TfrmTemplateEditorTavn::FormCreate();
  SetButtonsKind(11);
  SetBaseCaption("Вузол");
}

void TfrmNodeEditor::FormClose() {
  odsNode_->Close();
  grids::TfrmTemplateEditorTavn::FormClose();
}

void TfrmNodeEditor::showRow() {
  const bool row = odsNode_->Active() && !odsNode_->IsEmpty();
  const auto text = [&](const char* field) {
    return row ? odsNode_->FieldByName(field)->AsString() : QString();
  };
  mmSchoolName_->setPlainText(text("SCHOOL_NAME"));
  edAddress_->setText(text("ADDRESS"));
  edTelephone_->setText(text("SCHOOL_TELEPHONE"));
  edSchoolKind_->setText(text("SCHOOL_KIND_NAME"));
  edRegion_->setText(text("REGION_NAME"));
  edDistrict_->setText(text("DISTRICT_NAME"));
  for (QLineEdit* edit : {edAddress_, edTelephone_, edSchoolKind_, edRegion_, edDistrict_})
    edit->setCursorPosition(0);
}

void TfrmNodeEditor::OpenNode(const QString& nodeId) {
  nodeId_ = nodeId.left(12);
  odsNode_->Close();
  odsNode_->SetVariable("node_id", nodeId_);
  odsNode_->Open();
  if (odsNode_->IsEmpty())
    throw ora::Exception(QStringLiteral("Вузла \"%1\" немає серед вузлів цієї школи.").arg(nodeId_));
  InstanceKey = nodeId_;
  SetSubCaption(odsNode_->FieldByName("NODE_NAME")->AsString());
  showRow();
  edNodeName_->setFocus();
  RefreshItemsState();
}

bool TfrmNodeEditor::NewNode() {
  ora::TOracleQuery school(dmMain->ossnMain);
  school.SQL = QStringList{kSchoolSQL};
  school.Execute();
  if (school.Eof()) {
    klarn::MessageDlg("Школи цієї установи немає в реєстрі шкіл: вузол не буде до неї "
                      "прив'язаний. Оберіть школу в налаштуваннях організації.",
                      klarn::mtError, {klarn::mbOK});
    return false;
  }
  nodeId_.clear();
  odsNode_->Close();
  odsNode_->SetVariable("node_id", QString());
  odsNode_->Open();
  odsNode_->Insert();
  nodeId_ = tavn::GenerateRecordKey(12);
  odsNode_->FieldByName("NODE_ID")->SetValue(nodeId_);
  for (const char* name : {"SCHOOL_ID", "SCHOOL_NAME", "ADDRESS", "SCHOOL_TELEPHONE",
                           "SCHOOL_KIND_NAME", "REGION_NAME", "DISTRICT_NAME"})
    odsNode_->FieldByName(name)->SetValue(school.Field(school.FieldIndex(name)));
  showRow();
  edNodeName_->setFocus();
  RefreshItemsState();
  return true;
}

bool TfrmNodeEditor::unsaved() const {
  return odsNode_->Active() && (odsNode_->IsModified() ||
                                odsNode_->state() == ora::TOracleDataSet::dsEdit ||
                                odsNode_->state() == ora::TOracleDataSet::dsInsert);
}

void TfrmNodeEditor::RefreshItemsState() {
  if (!biSaveData_) return;
  biSaveData_->setEnabled(!ViewOnly() && unsaved());
  ConfirmSave = biSaveData_->isEnabled();
}

bool TfrmNodeEditor::isSaveChanges() {
  if (ViewOnly() || !odsNode_->Active() || odsNode_->IsEmpty()) return false;
  QString label;
  QWidget* control = nullptr;
  if (FindEmptyRequiredField(this, odsNode_.get(), label, control)) {
    klarn::MessageDlg(QString("Необхідно заповнити поле \"%1\"").arg(label), klarn::mtError,
                      {klarn::mbOK});
    if (!control && label == QStringLiteral("Повна назва")) control = mmSchoolName_;
    if (control) FocusControlOnPage(control);
    return false;
  }
  if (odsNode_->state() != ora::TOracleDataSet::dsBrowse) odsNode_->Post();
  if (!ApplyUpdatesWithMessage({odsNode_.get()}, true, true)) {
    RefreshItemsState();
    return false;
  }
  InstanceKey = nodeId_;
  SetSubCaption(odsNode_->FieldByName("NODE_NAME")->AsString());
  RefreshItemsState();
  return true;
}

bool TfrmNodeEditor::CloseQueryYes() {
  const bool saved = isSaveChanges();
  if (saved) ConfirmSave = false;
  return saved;
}

bool TfrmNodeEditor::IsShowConfirmSaveDlg() {
  return grids::TfrmTemplateEditorTavn::IsShowConfirmSaveDlg() && biSaveData_->isEnabled();
}

TfrmNodeEditor* NodeEditorAddExecute(QAction* item) {
  std::unique_ptr<TfrmNodeEditor> form(forms::CreateForm<TfrmNodeEditor>());
  if (item) forms::LoadItemIcon(form.get(), item);
  if (!form->NewNode()) return nullptr;
  TfrmNodeEditor* shown = form.release();
  shown->SetFormStyle(forms::fsMDIChild);
  return shown;
}

TfrmNodeEditor* NodeEditorExecute(const QString& nodeId, const QIcon& icon) {
  if (ShowOpenedForm(nodeId.left(12))) return nullptr;
  std::unique_ptr<TfrmNodeEditor> form(forms::CreateForm<TfrmNodeEditor>());
  form->setWindowIcon(icon);
  form->OpenNode(nodeId);
  TfrmNodeEditor* shown = form.release();
  shown->SetFormStyle(forms::fsMDIChild);
  return shown;
}

TfrmNodeEditor* NodeEditorExecute(const QString& nodeId, QAction* item) {
  return NodeEditorExecute(nodeId, item ? item->icon() : QIcon());
}

} // namespace exchange
