#include "fDataImportEditor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleSession.h"
#include "cPreference.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fFormThread.h"
#include "libErrorDlg.h"
#include "uFileUtils.h"
#include "uForms.h"
#include "uRealizeMainFormInterfaces.h"
#include "uTavnUtils.h"
#include "uToolbar.h"

namespace exchange {

namespace {

// The schools whose packages this installation received, one row each. Every search value is
// bound; an empty one filters nothing.
const char kListSQL[] =
    "select 0 is_del_school_new, 0 is_del_school_old, ds.school_id, ds.school_name, "
    "ds.school_number, dr.region_id, dr.region_name, dd.district_id, dd.district_name, "
    "ds.post_index_id, ds.rowid "
    "from dict_school ds "
    "left join dict_district dd on dd.district_id = ds.district_id "
    "left join dict_region dr on dr.region_id = coalesce(dd.region_id, ds.region_id) "
    "where exists (select 1 from ds_package p where p.school_id = ds.school_id) "
    "and (cast(:school_name as varchar) is null or ds.school_name like :school_name) "
    "and (cast(:school_number as varchar) is null or ds.school_number = :school_number) "
    "and (cast(:district_id as integer) is null or dd.district_id = :district_id) "
    "and (cast(:post_index_id as varchar) is null or ds.post_index_id = :post_index_id) "
    "order by ds.school_name, ds.school_id";

// One school's data, then what the installation accepted from it. The change logs record a
// department's own edits of the schools' data; a removal is none, so the server's removal
// switches them off while the school's data goes and on again after it.
const char kDeleteDataSQL[] =
    "begin pck_crypto.delete_table_cascade_by_school(i_school_id => :school_id); end;";
const char kDeletePackagesSQL[] =
    "begin pck_package.package_delete_by_school(i_school_id => :school_id); end;";

constexpr int kNoDistrict = 0;
constexpr int kAllDistricts = -3;
constexpr int kImageRefresh = 52;

const char kMarkField[] = "IS_DEL_SCHOOL_NEW";

QString cleanedField(const QLineEdit* edit) { return CleanSearchText(edit->text()); }

} // namespace

QString CleanSearchText(const QString& text) {
  static const QString kCyrillicExtra = QStringLiteral("ЄЇІієїҐґ№");
  QString cleaned;
  cleaned.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == '*') {
      cleaned += u'%';
    } else if (u == '?') {
      cleaned += u'_';
    } else if (u == ' ' || u == '"' || u == ',' || u == '-' || u == '.' || u == '\'' ||
               (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
               (u >= 0x0410 && u <= 0x044F) || kCyrillicExtra.contains(c)) {
      cleaned += c;
    }
  }
  return cleaned;
}

TfrmDataImportEditor::TfrmDataImportEditor(QWidget* parent)
    : forms::TfrmTemplatePBOkTavn(parent) {
  setObjectName("frmDataImportEditor");
  setWindowTitle("Видалення даних по навчальних закладах");
  resize(760, 500);
  setMinimumSize(680, 460);
  pnlFooter()->setVisible(false);

  odsDataImport_ = std::make_unique<ora::TOracleDataSet>();
  odsDataImport_->setObjectName("odsDataImport");
  odsDataImport_->Session = dmMain ? dmMain->ossnMain : nullptr;
  odsDataImport_->SQL = QStringList{kListSQL};
  odsDataImport_->DeclareVariable("school_name", ora::VarType::String);
  odsDataImport_->DeclareVariable("school_number", ora::VarType::String);
  odsDataImport_->DeclareVariable("district_id", ora::VarType::Integer);
  odsDataImport_->DeclareVariable("post_index_id", ora::VarType::String);
  // The marks are the window's own until "Видалити": nothing of them is written back.
  odsDataImport_->CachedUpdates = true;
  // A mark ticked or cleared counts one up or down (never below nothing).
  connect(odsDataImport_.get(), &ora::TOracleDataSet::FieldChanged, this,
          [this](ora::TField* field) {
            if (marking_ || !field ||
                field->FieldName.compare(kMarkField, Qt::CaseInsensitive) != 0)
              return;
            markedCount_ = std::max(0, markedCount_ + (field->AsInteger() == 1 ? 1 : -1));
            showMarked();
            // The mark is kept at once: moving on to the next row must not lose it.
            QTimer::singleShot(0, this, [this] {
              if (odsDataImport_->state() == ora::TOracleDataSet::dsEdit) odsDataImport_->Post();
            });
          });
  buildControls();
}

TfrmDataImportEditor::~TfrmDataImportEditor() {
  // The grid goes before the dataset it shows.
  delete dbgDataImport_;
  dbgDataImport_ = nullptr;
}

void TfrmDataImportEditor::buildControls() {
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
  biRefresh_ = item("biRefresh", "Поновити", kImageRefresh);
  biRefresh_->setShortcut(QKeySequence(Qt::Key_F5));
  biDelete_ = item("biDelete", "Видалити", forms::kImageDelete);
  connect(biRefresh_, &QAction::triggered, this, [this] { RefreshList(); });
  connect(biDelete_, &QAction::triggered, this, [this] { DeleteMarked(); });

  QWidget* area = ClientArea();
  auto* layout = new QVBoxLayout(area);
  auto* search = new QGroupBox(" Параметри пошуку ", area);
  search->setObjectName("gbSearch");
  auto* form = new QGridLayout(search);
  cbDistrict_ = new QComboBox(search);
  cbDistrict_->setObjectName("cbDistrict");
  cbDistrict_->setMinimumContentsLength(30);
  edSchoolName_ = new QLineEdit(search);
  edSchoolName_->setObjectName("edSchoolName");
  edSchoolName_->setMaxLength(251);
  edPostIndex_ = new QLineEdit(search);
  edPostIndex_->setObjectName("edPostIndex");
  edPostIndex_->setMaxLength(5);
  edPostIndex_->setValidator(
      new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), edPostIndex_));
  edSchoolNumber_ = new QLineEdit(search);
  edSchoolNumber_->setObjectName("edSchoolNumber");
  edSchoolNumber_->setMaxLength(10);
  edSchoolNumber_->setValidator(
      new QRegularExpressionValidator(QRegularExpression("[0-9]{0,10}"), edSchoolNumber_));
  const std::pair<const char*, QWidget*> rows[] = {
      {"Район", cbDistrict_},
      {"Назва навчального закладу:", edSchoolName_},
      {"Поштовий індекс:", edPostIndex_},
      {"Номер:", edSchoolNumber_}};
  int row = 0;
  for (const auto& [caption, editor] : rows) {
    auto* label = new QLabel(QString::fromUtf8(caption), search);
    label->setBuddy(editor);
    form->addWidget(label, row, 0);
    form->addWidget(editor, row, 1);
    editor->installEventFilter(this);
    ++row;
  }
  form->setColumnStretch(1, 1);
  layout->addWidget(search);
  chbDeleteAll_ = new QCheckBox("Видалити усі", area);
  chbDeleteAll_->setObjectName("chbDeleteAll");
  layout->addWidget(chbDeleteAll_);
  connect(chbDeleteAll_, &QCheckBox::clicked, this,
          [this](bool checked) { markAll(checked); });

  dbgDataImport_ = new grids::TDBGridComboEh(area);
  dbgDataImport_->setObjectName("dbgDataImport");
  dbgDataImport_->SetDataSet(odsDataImport_.get());
  dbgDataImport_->SetColumns(
      {grids::TColumn(kMarkField).Title("Видалити").Width(70).CheckBox(),
       grids::TColumn("SCHOOL_NAME").Title("Назва").Width(280).ReadOnly(),
       grids::TColumn("SCHOOL_NUMBER").Title("Номер").Width(60).ReadOnly(),
       grids::TColumn("REGION_NAME").Title("Регіон").Width(120).ReadOnly(),
       grids::TColumn("DISTRICT_NAME").Title("Район").Width(140).ReadOnly(),
       grids::TColumn("POST_INDEX_ID").Title("Поштовий індекс").Width(110).ReadOnly()});
  dbgDataImport_->AllowInsert = false;
  layout->addWidget(dbgDataImport_, 1);
}

bool TfrmDataImportEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        (watched == cbDistrict_ || watched == edSchoolName_ || watched == edPostIndex_ ||
         watched == edSchoolNumber_)) {
      RefreshList();
      return true;
    }
  }
  return forms::TfrmTemplatePBOkTavn::eventFilter(watched, event);
}

void TfrmDataImportEditor::Open() {
  for (const char* name : {"school_name", "school_number", "district_id", "post_index_id"})
    odsDataImport_->SetVariable(name, QVariant());
  odsDataImport_->Close();
  odsDataImport_->Open();
  odsDataImport_->FetchAll();
  buildDistricts();
  countRows();
  RefreshItemsState();
}

void TfrmDataImportEditor::buildDistricts() {
  // District name (region name) by district, sorted by the text, without repeats.
  std::map<int, QString> districts;
  util::ForEachRecord(odsDataImport_.get(), [this, &districts] {
    ora::TField* id = odsDataImport_->FieldByName("DISTRICT_ID");
    if (id->IsNull()) return;
    districts[id->AsInteger()] = odsDataImport_->FieldByName("DISTRICT_NAME")->AsString() +
                                 " (" + odsDataImport_->FieldByName("REGION_NAME")->AsString() +
                                 ")";
  });
  std::vector<std::pair<QString, int>> entries{{QString(), kNoDistrict},
                                               {QStringLiteral("Всі"), kAllDistricts}};
  for (const auto& [id, text] : districts) entries.emplace_back(text, id);
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return QString::localeAwareCompare(a.first, b.first) < 0;
  });
  const QSignalBlocker quiet(cbDistrict_);
  cbDistrict_->clear();
  for (const auto& [text, id] : entries) cbDistrict_->addItem(text, id);
  cbDistrict_->setCurrentIndex(cbDistrict_->findData(kNoDistrict));
}

void TfrmDataImportEditor::countRows() {
  rowCount_ = odsDataImport_->Active() ? odsDataImport_->RecordCount() : 0;
  markedCount_ = 0;
}

void TfrmDataImportEditor::recountMarks() {
  if (!odsDataImport_->Active()) return;
  if (odsDataImport_->state() == ora::TOracleDataSet::dsEdit) odsDataImport_->Post();
  int marked = 0;
  util::ForEachRecord(odsDataImport_.get(), [this, &marked] {
    if (odsDataImport_->FieldByName(kMarkField)->AsInteger() == 1) ++marked;
  });
  markedCount_ = marked;
  showMarked();
}

void TfrmDataImportEditor::showMarked() {
  // "Видалити усі" stands ticked while every row is marked.
  chbDeleteAll_->setChecked(rowCount_ > 0 && markedCount_ >= rowCount_);
  RefreshItemsState();
}

void TfrmDataImportEditor::markAll(bool marked) {
  if (!odsDataImport_->Active() || odsDataImport_->IsEmpty()) {
    RefreshItemsState();
    return;
  }
  marking_ = true;
  const int flag = marked ? 1 : 0;
  try {
    if (odsDataImport_->state() == ora::TOracleDataSet::dsEdit) odsDataImport_->Post();
    util::ForEachRecord(odsDataImport_.get(), [this, flag] {
      ora::TField* mark = odsDataImport_->FieldByName(kMarkField);
      if (mark->AsInteger() == flag) return;
      odsDataImport_->Edit();
      mark->SetValue(flag);
      odsDataImport_->Post();
    });
  } catch (...) {
    marking_ = false;
    throw;
  }
  marking_ = false;
  markedCount_ = marked ? rowCount_ : 0;
  RefreshItemsState();
}

void TfrmDataImportEditor::RefreshList() {
  const QString name = cleanedField(edSchoolName_);
  const QString number = cleanedField(edSchoolNumber_);
  const QString postIndex = cleanedField(edPostIndex_);
  const int district = cbDistrict_->currentData().toInt();
  odsDataImport_->Close();
  odsDataImport_->SetVariable("school_name", name.isEmpty() ? QVariant() : QVariant(name + "%"));
  odsDataImport_->SetVariable("school_number", number.isEmpty() ? QVariant() : QVariant(number));
  odsDataImport_->SetVariable("post_index_id",
                              postIndex.isEmpty() ? QVariant() : QVariant(postIndex));
  odsDataImport_->SetVariable(
      "district_id", district == kNoDistrict || district == kAllDistricts ? QVariant()
                                                                          : QVariant(district));
  odsDataImport_->Open();
  odsDataImport_->FetchAll();
  countRows();
  if (rowCount_ == 0) chbDeleteAll_->setChecked(false);
  if (chbDeleteAll_->isChecked()) markAll(true);
  RefreshItemsState();
}

void TfrmDataImportEditor::RefreshItemsState() {
  if (!biDelete_) return;
  const prefs::TPreference* preference = forms::GetPreference();
  const bool admin = preference && preference->IsAdministrator();
  biDelete_->setEnabled(rowCount_ > 0 && markedCount_ > 0 && admin && shell::IsNotSchool());
}

void TfrmDataImportEditor::DeleteMarked() {
  recountMarks();
  if (!biDelete_->isEnabled()) return;
  if (klarn::MessageDlg("Видалити всі дані по вибраних навчальних закладах?",
                        klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
    return;
  QList<int> schools;
  util::ForEachRecord(odsDataImport_.get(), [this, &schools] {
    if (odsDataImport_->FieldByName(kMarkField)->AsInteger() == 1 &&
        odsDataImport_->FieldByName("IS_DEL_SCHOOL_OLD")->AsInteger() == 0)
      schools << odsDataImport_->FieldByName("SCHOOL_ID")->AsInteger();
  });
  ora::TOracleSession* session = odsDataImport_->Session;
  bool deleted = false;
  QString failure;
  {
    forms::TWaitFormScope wait(QStringLiteral("Відбувається видалення даних"));
    try {
      // Every marked school in one transaction: a failure on any of them keeps them all.
      for (const int school : std::as_const(schools)) {
        session->ExecSQL(kDeleteDataSQL, {school});
        session->ExecSQL(kDeletePackagesSQL, {school});
      }
      session->Commit();
      deleted = true;
    } catch (const ora::Exception& e) {
      if (session->InTransaction()) session->Rollback();
      failure = e.message();
    } catch (const std::exception& e) {
      if (session->InTransaction()) session->Rollback();
      failure = QString::fromUtf8(e.what());
    }
  }
  if (deleted) {
    klarn::MessageDlg("Дані були успішно видалені", klarn::mtInformation, {klarn::mbOK});
  } else {
    klarn::ShowError("Помилка", "Помилка при видаленні даних по навчальним закладам", failure);
    klarn::MessageDlg("Дані не були видалені", klarn::mtInformation, {klarn::mbOK});
  }
  RefreshList();
}

TfrmDataImportEditor* ShowDataImportEditor(QAction* item) {
  if (!dmMain || !dmMain->ossnMain->Connected()) {
    klarn::MessageDlg("Сесія не відкрита!", klarn::mtError, {klarn::mbOK});
    return nullptr;
  }
  auto* form = forms::CreateForm<TfrmDataImportEditor>();
  try {
    forms::LoadItemIcon(form, item);
    form->Open();
  } catch (...) {
    delete form;
    throw;
  }
  form->SetFormStyle(forms::fsMDIChild);
  return form;
}

} // namespace exchange
