#include "fSchCatalogEditor.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleSession.h"
#include "cDBControls.h"
#include "cExceptions.h"
#include "dmMain.h"
#include "libDOA.h"
#include "libErrorDlg.h"
#include "uFormComponents.h"
#include "uOraExceptions.h"
#include "uToolbar.h"

namespace timetable {

namespace {

const char kSelect[] =
    "select sc.schedules_catalog_id, sc.schedules_catalog_nm, sc.study_year_id,"
    " sc.xmin::text as row_version from schedules_catalog sc"
    " where sc.schedules_catalog_id = :schedules_catalog_id";

const char kYears[] =
    "select distinct d.study_year_id, dse.study_year_name from department d"
    " join dict_study_year dse on dse.study_year_id = d.study_year_id"
    " where dse.is_used = 1 order by d.study_year_id";

} // namespace

TfrmSchCatalogEditor::TfrmSchCatalogEditor(QWidget* parent)
    : grids::TfrmTemplateEditorTavn(parent) {
  setObjectName("frmSchCatalogEditor");
  setWindowTitle("Параметри розкладу уроків");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint);
  setFixedSize(420, 170);

  odsCatalog_ = std::make_unique<ora::TOracleDataSetEx>();
  odsCatalog_->setObjectName("odsCatalog");
  odsCatalog_->SQL = QStringList{kSelect};
  odsCatalog_->DeclareVariable("SCHEDULES_CATALOG_ID", ora::VarType::String);
  odsCatalog_->CachedUpdates = true;
  odsCatalog_->SQLInsert =
      "begin pck_schedule.schedules_catalog_insert(i_schedules_catalog_id =>"
      " :schedules_catalog_id, i_schedules_catalog_nm => :schedules_catalog_nm,"
      " i_study_year_id => :study_year_id, o_row_version => :row_version); end;";
  odsCatalog_->SQLUpdate =
      "begin pck_schedule.schedules_catalog_edit(i_schedules_catalog_id =>"
      " :schedules_catalog_id, i_schedules_catalog_nm => :schedules_catalog_nm,"
      " i_study_year_id => :study_year_id, i_row_version => :old_row_version,"
      " o_row_version => :row_version); end;";
  odsCatalog_->AllowOperations = ora::TOracleDataSetEx::Operations(
      ora::TOracleDataSetEx::OpInsert | ora::TOracleDataSetEx::OpUpdate);
  odsCatalog_->OnNewRecord = [this](ora::TOracleDataSet* ds) {
    ds->FieldByName("SCHEDULES_CATALOG_ID")->SetValue(versionId_);
  };

  QWidget* area = ClientArea();
  auto* layout = new QVBoxLayout(area);
  auto* form = new QGridLayout;
  edName = new QLineEdit(area);
  edName->setObjectName("edName");
  edName->setMaxLength(200);
  cbYear = new QComboBox(area);
  cbYear->setObjectName("cbYear");
  auto* nameLabel = new QLabel("Назва розкладу *", area);
  nameLabel->setBuddy(edName);
  auto* yearLabel = new QLabel("Рік розкладу *", area);
  yearLabel->setBuddy(cbYear);
  form->addWidget(nameLabel, 0, 0);
  form->addWidget(edName, 0, 1);
  form->addWidget(yearLabel, 1, 0);
  form->addWidget(cbYear, 1, 1);
  form->setColumnStretch(1, 1);
  layout->addLayout(form);
  lblRestore = new QLabel("Запис каталогу даного розкладу був видалений. Для збереження змін "
                          "потрібно відновити запис. ",
                          area);
  lblRestore->setObjectName("lblRestore");
  lblRestore->setWordWrap(true);
  lblRestore->hide();
  layout->addWidget(lblRestore);
  layout->addStretch(1);

  controls::BindLineEdit(edName, odsCatalog_.get(), "SCHEDULES_CATALOG_NM");
  controls::BindComboBox(cbYear, odsCatalog_.get(), "STUDY_YEAR_ID");
  connect(edName, &QLineEdit::textEdited, this, [this] { changed(); });
  connect(cbYear, &QComboBox::activated, this, [this] { changed(); });
}

TfrmSchCatalogEditor::~TfrmSchCatalogEditor() = default;

void TfrmSchCatalogEditor::FormCreate() {
  grids::TfrmTemplateEditorTavn::FormCreate();
  SetButtonsKind(8);
  bbtnSave()->setText("Зберегти");
  bbtnSelectZero()->setText("Зберегти і відкрити");
  // Neither button closes the dialog by itself: a refused save keeps it open.
  for (forms::TBitBtn* button : {bbtnSave(), bbtnSelectZero()}) {
    button->SetModalResult(klarn::mrNone);
    disconnect(button, &QPushButton::clicked, nullptr, nullptr);
  }
  connect(bbtnSave(), &QPushButton::clicked, this, [this] { save(false); });
  connect(bbtnSelectZero(), &QPushButton::clicked, this, [this] { save(true); });
  SetBaseCaption("Параметри розкладу уроків");
}

void TfrmSchCatalogEditor::Setup(const QString& name, const QString& versionId, bool isNew,
                                 const QString& yearText) {
  if (isNew && versionId.trimmed().isEmpty())
    throw EUkrException(QStringLiteral("Помилка ініціалізації! (TfrmSchCatalogEditor.Create)"));
  filling_ = true;
  name_ = name;
  yearText_ = yearText;
  versionId_ = versionId.left(12);
  isNew_ = isNew;
  restore_ = false;
  openAfterSave_ = false;
  ora::TOracleSession* session = dmMain ? dmMain->ossnMain : nullptr;
  odsCatalog_->Session = session;
  {
    const QSignalBlocker block(cbYear);
    cbYear->clear();
    auto years = std::make_unique<ora::TOracleDataSet>();
    years->Session = session;
    years->SQL = QStringList{kYears};
    years->Open();
    for (years->First(); !years->Eof(); years->Next())
      cbYear->addItem(years->FieldByName("STUDY_YEAR_NAME")->AsString(),
                      years->FieldByName("STUDY_YEAR_ID")->AsInteger());
    cbYear->setCurrentIndex(-1);
  }
  odsCatalog_->Close();
  odsCatalog_->SetVariable("SCHEDULES_CATALOG_ID", versionId_);
  odsCatalog_->Open();
  if (odsCatalog_->IsEmpty()) {
    odsCatalog_->Insert();
    if (!isNew) {
      odsCatalog_->FieldByName("SCHEDULES_CATALOG_NM")->SetValue(name_);
      bool ok = false;
      const int year = yearText_.toInt(&ok);
      if (ok) odsCatalog_->FieldByName("STUDY_YEAR_ID")->SetValue(year);
    }
  }
  // The year of a version stays: only a new one chooses it.
  SetReadOnly({cbYear}, !isNew_);
  filling_ = false;
}

void TfrmSchCatalogEditor::SetRestore(bool restore) {
  restore_ = restore;
  lblRestore->setVisible(restore);
  if (restore && odsCatalog_->Active() && odsCatalog_->state() == ora::TOracleDataSet::dsBrowse &&
      !odsCatalog_->IsEmpty()) {
    // The row is gone: it is written anew under the same id.
    const QString name = odsCatalog_->FieldByName("SCHEDULES_CATALOG_NM")->AsString();
    const QVariant year = odsCatalog_->FieldByName("STUDY_YEAR_ID")->Value();
    odsCatalog_->Close();
    odsCatalog_->Open();
    if (odsCatalog_->IsEmpty()) {
      odsCatalog_->Insert();
      odsCatalog_->FieldByName("SCHEDULES_CATALOG_NM")->SetValue(name);
      odsCatalog_->FieldByName("STUDY_YEAR_ID")->SetValue(year);
    }
  }
}

QString TfrmSchCatalogEditor::VersionName() const {
  if (odsCatalog_->Active() && !odsCatalog_->IsEmpty())
    return odsCatalog_->FieldByName("SCHEDULES_CATALOG_NM")->AsString();
  return name_;
}

QString TfrmSchCatalogEditor::YearText() const {
  if (odsCatalog_->Active() && !odsCatalog_->IsEmpty() &&
      !odsCatalog_->FieldByName("STUDY_YEAR_ID")->IsNull())
    return odsCatalog_->FieldByName("STUDY_YEAR_ID")->AsString();
  return yearText_;
}

void TfrmSchCatalogEditor::showEvent(QShowEvent* event) {
  grids::TfrmTemplateEditorTavn::showEvent(event);
  // The caller's view-only setting reaches every control: the year of a version stays locked.
  SetReadOnly({cbYear}, !isNew_ || ViewOnly());
  bbtnSelectZero()->setVisible(!restore_);
  bbtnSelectZero()->setEnabled(false);
  bbtnSave()->setEnabled(restore_);
  lblRestore->setVisible(restore_);
}

void TfrmSchCatalogEditor::changed() {
  if (filling_ || !isVisible()) return;
  bbtnSave()->setEnabled(true);
  bbtnSelectZero()->setEnabled(true);
}

bool TfrmSchCatalogEditor::isSaveChanges() {
  if (!odsCatalog_->Active()) return false;
  if (odsCatalog_->state() == ora::TOracleDataSet::dsBrowse) odsCatalog_->Edit();
  ora::TField* name = odsCatalog_->FieldByName("SCHEDULES_CATALOG_NM");
  if (name->AsString().trimmed().isEmpty()) {
    klarn::MessageDlg("Не введено поле 'Назва розкладу'", klarn::mtError, {klarn::mbOK});
    edName->setFocus();
    return false;
  }
  name->SetValue(name->AsString().trimmed());
  if (odsCatalog_->FieldByName("STUDY_YEAR_ID")->IsNull()) {
    klarn::MessageDlg("Не вибрано поле 'Рік розкладу'", klarn::mtError, {klarn::mbOK});
    cbYear->setFocus();
    return false;
  }
  odsCatalog_->Post();
  try {
    ApplyDataSetUpdates({odsCatalog_.get()}, true, true);
  } catch (const std::exception& e) {
    // The same name in the year: the server's words; the dialog stays open with the edits.
    if (!ShowSuspectedError(e, {QStringLiteral("AK_SCH_CLG_NM_YR")})) ShowSaveError(e);
    return false;
  }
  isNew_ = false;
  restore_ = false;
  ConfirmSave = false;
  return true;
}

void TfrmSchCatalogEditor::save(bool open) {
  if (!isSaveChanges()) return;
  openAfterSave_ = open;
  SetModalResult(klarn::mrOk);
  if (!isModal()) hide();
}

TfrmSchCatalogEditor* CreateSchCatalogEditor(QWidget* owner, const QString& name,
                                             const QString& versionId, const QAction* item,
                                             bool isNew, const QString& yearText) {
  auto* editor = forms::CreateForm<TfrmSchCatalogEditor>(owner);
  if (!dmMain || !dmMain->ossnMain->Connected()) {
    klarn::MessageDlg("Сесію не відкритo!", klarn::mtError, {klarn::mbOK});
    return editor;
  }
  try {
    editor->Setup(name, versionId, isNew, yearText);
    forms::LoadItemIcon(editor, item);
  } catch (const std::exception& e) {
    delete editor;
    klarn::ShowError("Помилка", "Не можу відкрити форму редагування розкладу",
                     QString::fromUtf8(e.what()));
    return nullptr;
  }
  return editor;
}

} // namespace timetable
