#include "fOrderHFEditor.h"

#include <QActionGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleSession.h"
#include "RichViewEditLayout.h"
#include "cDBControls.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "libDOA.h"
#include "uForms.h"
#include "uOrderRights.h"
#include "uRealizeMainFormInterfaces.h"
#include "uTavnUtils.h"
#include "uToolbar.h"

namespace orders {

namespace {

const char kSelectSQL[] =
    "select rowid, dhf.header_footer_id, dhf.header_footer_name, "
    "dhf.header_footer_date CREATE_DATE_PART, dhf.is_header part_id, dhf.header_footer_text, "
    "0 is_insert, dhf.xmin::text row_version from DICT_ORDER_HEADER_FOOTER dhf "
    "where dhf.header_footer_id = :id_header_footer";

// A new text and a changed one are written by the one routine; IS_INSERT tells them apart.
const char kUpsertSQL[] =
    "begin pck_order.Upsert_Header_Footer_Orders(o_doa__rowid => :o_doa__rowid, "
    "i_header_footer_id => :header_footer_id, i_header_footer_name => :header_footer_name, "
    "i_header_footer_text => :header_footer_text, i_is_header => :part_id, "
    "i_header_footer_date => :create_date_part, i_is_insert => :is_insert, "
    "i_row_version => :old_row_version, o_row_version => :row_version); end;";

struct FieldLabel {
  const char* name;
  const char* label;
};
const FieldLabel kRequired[] = {
    {"HEADER_FOOTER_NAME", "Найменування заголовку/підвалу"},
    {"CREATE_DATE_PART", "Дата створення"},
    {"PART_ID", "тип заголовок/підвал"},
};

} // namespace

TfrmOrderHFEditor::TfrmOrderHFEditor(QWidget* parent) : grids::TfrmTemplateEditorTavn(parent) {
  setObjectName("frmOrderHFEditor");
  setWindowTitle("Заголовок/підвал наказу");
  resize(700, 480);
  setMinimumSize(600, 400);
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };

  odsList_ = std::make_unique<ora::TOracleDataSetEx>();
  odsList_->setObjectName("odsList");
  odsList_->Session = dmMain ? dmMain->ossnMain : nullptr;
  odsList_->SQL = QStringList{kSelectSQL};
  odsList_->DeclareVariable("id_header_footer", ora::VarType::String);
  odsList_->CachedUpdates = true;
  odsList_->QueryAllRecords = false;
  odsList_->SQLInsert = kUpsertSQL;
  odsList_->SQLUpdate = kUpsertSQL;
  odsList_->AllowOperations = ora::TOracleDataSetEx::Operations(
      ora::TOracleDataSetEx::OpInsert | ora::TOracleDataSetEx::OpUpdate);
  odsList_->AfterOpen = [](ora::TOracleDataSet* ds) {
    for (const FieldLabel& column : kRequired) {
      ora::TField* field = ds->FieldByName(column.name);
      field->DisplayLabel = QString::fromUtf8(column.label);
      field->Required = true;
    }
    ds->FieldByName("HEADER_FOOTER_TEXT")->DisplayLabel =
        QStringLiteral("Текст заголовку/підвалу");
  };
  odsList_->OnIsModifiedChange = [this](ora::TOracleDataSetEx*) { RefreshItemsState(); };
  connect(odsList_.get(), &ora::TOracleDataSet::StateChanged, this,
          [this] { RefreshItemsState(); });
  connect(odsList_.get(), &ora::TOracleDataSet::FieldChanged, this, [this](ora::TField* field) {
    if (field && field->FieldName.compare("CREATE_DATE_PART", Qt::CaseInsensitive) == 0)
      showDate();
    RefreshItemsState();
  });
  connect(odsList_.get(), &ora::TOracleDataSet::DataSetReset, this, [this] { showDate(); });
  buildControls();
}

TfrmOrderHFEditor::~TfrmOrderHFEditor() {
  // The text control goes before the dataset it shows.
  delete dbrelText_;
  dbrelText_ = nullptr;
}

void TfrmOrderHFEditor::buildControls() {
  bicContainer_ = new forms::TTBItemContainer("bicContainer", this);
  bicContainer_->SetImages(forms::dmImagesShared().ilMain);
  auto item = [this](const char* name, const char* caption, int image) {
    auto* created = new forms::TTBItem(QString::fromUtf8(name), QString::fromUtf8(caption),
                                       image, bicContainer_);
    bicContainer_->Add(created);
    created->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(created);
    return created;
  };
  biSaveData_ = item("biSaveData", "Зберегти", forms::kImageSave);
  biSaveData_->setToolTip("Збереження");
  biSaveData_->setShortcut(QKeySequence("Ctrl+S"));
  biSaveData_->setEnabled(false);
  bicContainer_->AddSeparator();
  biSetLeft_ = item("biSetLeft", "Вліво", -1);
  biSetCenter_ = item("biSetCenter", "По центру", -1);
  biSetRight_ = item("biSetRight", "Вправо", -1);
  biJustify_ = item("biJustify", "По ширині", -1);
  alignment_ = new QActionGroup(this);
  alignment_->setExclusive(true);
  for (forms::TTBItem* aligned : {biSetLeft_, biSetCenter_, biSetRight_, biJustify_}) {
    aligned->setCheckable(true);
    alignment_->addAction(aligned);
  }
  biSetLeft_->setChecked(true);
  bicContainer_->AddSeparator();
  biFont_ = item("biFont", "Шрифт", -1);

  QWidget* area = ClientArea();
  auto* layout = new QVBoxLayout(area);
  auto* grid = new QGridLayout();
  layout->addLayout(grid);
  grid->setColumnStretch(1, 1);
  edHeaderFooterNm_ = new QLineEdit(area);
  edHeaderFooterNm_->setObjectName("edHeaderFooterNm");
  cbTypeDocument_ = new QComboBox(area);
  cbTypeDocument_->setObjectName("cbTypeDocument");
  cbTypeDocument_->addItem("Заголовок", QStringLiteral("1"));
  cbTypeDocument_->addItem("Підвал", QStringLiteral("0"));
  dbteDate_ = new QDateEdit(area);
  dbteDate_->setObjectName("dbteDate");
  dbteDate_->setDisplayFormat("dd.MM.yyyy");
  dbteDate_->setCalendarPopup(true);
  auto place = [&](int row, const char* caption, QWidget* control) {
    auto* label = new QLabel(QString::fromUtf8(caption), area);
    label->setBuddy(control);
    grid->addWidget(label, row, 0);
    grid->addWidget(control, row, 1);
  };
  place(0, "Найменування заголовку/підвалу наказу", edHeaderFooterNm_);
  place(1, "Тип документу:", cbTypeDocument_);
  place(2, "Дата створення:", dbteDate_);
  dbrelText_ = new TDBRichViewEditLayout(area);
  dbrelText_->setObjectName("dbrelText");
  layout->addWidget(dbrelText_, 1);

  controls::BindLineEdit(edHeaderFooterNm_, odsList_.get(), "HEADER_FOOTER_NAME");
  controls::BindComboBox(cbTypeDocument_, odsList_.get(), "PART_ID");
  dbrelText_->SetDataSource(odsList_.get());
  dbrelText_->SetDataField("HEADER_FOOTER_TEXT");
  connect(dbteDate_, &QDateEdit::userDateChanged, this, [this](const QDate& date) {
    if (ViewOnly() || !odsList_->Active() || odsList_->IsEmpty()) return;
    ora::TField* field = odsList_->FieldByName("CREATE_DATE_PART");
    const QDateTime old = field->Value().toDateTime();
    const QDateTime value(date, old.isValid() ? old.time() : QTime(0, 0));
    if (old != value) field->SetValue(value);
  });

  connect(biSaveData_, &QAction::triggered, this, [this] { isSaveChanges(); });
  connect(biSetLeft_, &QAction::triggered, dbrelText_, &TDBRichViewEditLayout::LeftText);
  connect(biSetCenter_, &QAction::triggered, dbrelText_, &TDBRichViewEditLayout::CenterText);
  connect(biSetRight_, &QAction::triggered, dbrelText_, &TDBRichViewEditLayout::RightText);
  connect(biJustify_, &QAction::triggered, dbrelText_, &TDBRichViewEditLayout::JustifyText);
  connect(biFont_, &QAction::triggered, dbrelText_, &TDBRichViewEditLayout::ShowFontDialog);
  dbrelText_->OnLeftText = [this](TDBRichViewEdit*) { biSetLeft_->setChecked(true); };
  dbrelText_->OnCenterText = [this](TDBRichViewEdit*) { biSetCenter_->setChecked(true); };
  dbrelText_->OnRightText = [this](TDBRichViewEdit*) { biSetRight_->setChecked(true); };
  dbrelText_->OnJustifyText = [this](TDBRichViewEdit*) { biJustify_->setChecked(true); };
}

void TfrmOrderHFEditor::FormCreate() {
  grids::TfrmTemplateEditorTavn::FormCreate();
  SetButtonsKind(11);
  SetBaseCaption("Заголовок/підвал наказу");
  // Texts are written only where the installation serves a school (the server checks it).
  if (forms::ApplicationMainForm() && shell::IsNotSchool()) SetViewOnly(true);
}

void TfrmOrderHFEditor::showDate() {
  const QSignalBlocker quiet(dbteDate_);
  if (odsList_->Active() && !odsList_->IsEmpty())
    dbteDate_->setDate(odsList_->FieldByName("CREATE_DATE_PART")->Value().toDate());
}

void TfrmOrderHFEditor::SetID_Header_Footer(const QString& id, bool isNew) {
  biSaveData_->setEnabled(false);
  id_ = id.left(12);
  odsList_->Close();
  odsList_->SetVariable("id_header_footer", id_);
  odsList_->Open();
  if (odsList_->IsEmpty()) {
    if (!isNew)
      throw ora::Exception("Заголовок/підвал наказу не існує!\r\n"
                           "TfrmOrderHFEditor.SetID_Header_Footer");
    odsList_->Insert();
    odsList_->FieldByName("HEADER_FOOTER_ID")->SetValue(id_);
    odsList_->FieldByName("PART_ID")->SetValue(1);
    odsList_->FieldByName("CREATE_DATE_PART")
        ->SetValue(QDateTime(QDate::currentDate(), QTime::currentTime().addMSecs(
                                                       -QTime::currentTime().msec())));
    odsList_->FieldByName("IS_INSERT")->SetValue(1);
  }
  InstanceKey = id_;
  showDate();
  SetSubCaption(odsList_->FieldByName("HEADER_FOOTER_NAME")->AsString());
  dbrelText_->setFocus();
  dbrelText_->selectAll();
  QTextCursor cursor = dbrelText_->textCursor();
  cursor.clearSelection();
  dbrelText_->setTextCursor(cursor);
  edHeaderFooterNm_->setFocus();
  edHeaderFooterNm_->setCursorPosition(0);
  RefreshItemsState();
}

bool TfrmOrderHFEditor::unsaved() const {
  return odsList_->Active() && (odsList_->IsModified() ||
                                odsList_->state() == ora::TOracleDataSet::dsEdit ||
                                odsList_->state() == ora::TOracleDataSet::dsInsert);
}

void TfrmOrderHFEditor::RefreshItemsState() {
  if (!biSaveData_) return;
  biSaveData_->setEnabled(!ViewOnly() && unsaved());
  ConfirmSave = biSaveData_->isEnabled();
}

bool TfrmOrderHFEditor::isSaveChanges() {
  if (ViewOnly() || !odsList_->Active() || odsList_->IsEmpty()) return false;
  if (odsList_->state() == ora::TOracleDataSet::dsBrowse) odsList_->Edit();
  dbrelText_->UpdateField();
  QString label;
  QWidget* control = nullptr;
  if (FindEmptyRequiredField(this, odsList_.get(), label, control)) {
    klarn::MessageDlg(QString("Поле \"%1\" не заповнене").arg(label), klarn::mtError,
                      {klarn::mbOK});
    if (control) FocusControlOnPage(control);
    return false;
  }
  odsList_->Post();
  if (!ApplyUpdatesWithMessage({odsList_.get()}, true, true)) {
    klarn::MessageDlg("Збереження не відбулося", klarn::mtError, {klarn::mbOK});
    RefreshItemsState();
    return false;
  }
  if (odsList_->FieldByName("IS_INSERT")->AsInteger() == 1) {
    // The text is stored now: the next save updates it.
    odsList_->Edit();
    odsList_->FieldByName("IS_INSERT")->SetValue(0);
    odsList_->Post();
    odsList_->SetModified(false);
  }
  SetSubCaption(odsList_->FieldByName("HEADER_FOOTER_NAME")->AsString());
  RefreshItemsState();
  return true;
}

bool TfrmOrderHFEditor::CloseQueryYes() {
  const bool saved = isSaveChanges();
  if (saved) ConfirmSave = false;
  return saved;
}

bool TfrmOrderHFEditor::IsShowConfirmSaveDlg() {
  return grids::TfrmTemplateEditorTavn::IsShowConfirmSaveDlg() && biSaveData_->isEnabled();
}

TfrmOrderHFEditor* OrderHFEditorExecute(const QString& id, bool isNew, const QIcon& icon) {
  if (ShowOpenedForm(id.left(12))) return nullptr;
  std::unique_ptr<TfrmOrderHFEditor> form(forms::CreateForm<TfrmOrderHFEditor>());
  form->setWindowIcon(icon);
  form->SetID_Header_Footer(id, isNew);
  // The texts are kept by the users who prepare orders; the others read them.
  if (!OrderRights().prepare) {
    if (isNew) return nullptr;
    form->SetViewOnly(true);
  }
  TfrmOrderHFEditor* shown = form.release();
  shown->SetFormStyle(forms::fsMDIChild);
  return shown;
}

} // namespace orders
