#include "fOrderNumeratorEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleSession.h"
#include "cDBControls.h"
#include "cOrderNumeratorTavn.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "libDOA.h"
#include "uForms.h"
#include "uOracleDOA.h"
#include "uOrderRights.h"
#include "uToolbar.h"

namespace orders {

namespace {

const char kNumeratorSQL[] =
    "select don.order_numerator_id, don.order_numerator_name, don.order_numerator_mask, "
    "don.mask_counter_position, don.leading_nulls, don.counter_year_reset, "
    "don.simbols_count, don.counter_cur_value, don.is_used, don.rowid, "
    "don.xmin::text row_version from dict_order_numerator don "
    "where don.order_numerator_id = :order_numerator_id";

const char kNumeratorInsertSQL[] =
    "begin pck_order_numerator.order_numerator_insert(o_doa__rowid => :o_doa__rowid, "
    "i_order_numerator_id => :order_numerator_id, "
    "i_order_numerator_name => :order_numerator_name, "
    "i_order_numerator_mask => :order_numerator_mask, "
    "i_mask_counter_position => :mask_counter_position, i_leading_nulls => :leading_nulls, "
    "i_counter_year_reset => :counter_year_reset, i_simbols_count => :simbols_count, "
    "i_counter_cur_value => :counter_cur_value, i_is_used => :is_used, "
    "o_row_version => :row_version); end;";

const char kNumeratorUpdateSQL[] =
    "begin pck_order_numerator.order_numerator_update("
    "i_order_numerator_id => :order_numerator_id, "
    "i_order_numerator_name => :order_numerator_name, "
    "i_order_numerator_mask => :order_numerator_mask, "
    "i_mask_counter_position => :mask_counter_position, i_leading_nulls => :leading_nulls, "
    "i_counter_year_reset => :counter_year_reset, i_simbols_count => :simbols_count, "
    "i_counter_cur_value => :counter_cur_value, i_is_used => :is_used, "
    "i_row_version => :old_row_version, o_row_version => :row_version); end;";

const char kNumeratorDeleteSQL[] =
    "begin pck_order_numerator.order_numerator_delete("
    "i_order_numerator_id => :order_numerator_id, i_row_version => :old_row_version); end;";

const char kReservedSQL[] =
    "select crn.reserved_number_id, crn.reserved_number_val, crn.order_numerator_id, rowid "
    "from counter_reserved_number crn where crn.order_numerator_id = :order_numerator_id "
    "order by crn.reserved_number_val";

const char kReservedInsertSQL[] =
    "begin pck_order_numerator.counter_reserved_number_ins(o_doa__rowid => :o_doa__rowid, "
    "i_reserved_number_id => :reserved_number_id, "
    "i_reserved_number_val => :reserved_number_val, "
    "i_order_numerator_id => :order_numerator_id); end;";

const char kReservedUpdateSQL[] =
    "begin pck_order_numerator.counter_reserved_number_upd("
    "i_reserved_number_id => :reserved_number_id, "
    "i_reserved_number_val => :reserved_number_val, "
    "i_order_numerator_id => :order_numerator_id); end;";

const char kReservedDeleteSQL[] =
    "begin pck_order_numerator.counter_reserved_number_del("
    "i_reserved_number_id => :old_reserved_number_id); end;";

const char kExistsSQL[] =
    "select nvl((select 1 from dict_order_numerator don "
    "where don.order_numerator_id = :ORDER_NUMERATOR_ID),0) IS_EXISTS from dual";

const char kReservedLabel[] = "Резервні номери";

struct FieldLabel {
  const char* name;
  const char* label;
};
const FieldLabel kNumeratorFields[] = {
    {"ORDER_NUMERATOR_NAME", "Назва нумератора"},
    {"ORDER_NUMERATOR_MASK", "Маска нумератора наказу"},
    {"MASK_COUNTER_POSITION", "Маска позиції лічильника"},
    {"LEADING_NULLS", "Відображати нулі попереду"},
    {"COUNTER_YEAR_RESET", "Обнулювати щорічно"},
    {"SIMBOLS_COUNT", "Кількість символів"},
    {"COUNTER_CUR_VALUE", "Поточне значення"},
    {"IS_USED", "Чи використовується"},
};

bool editing(const ora::TOracleDataSet* ds) {
  return ds->state() == ora::TOracleDataSet::dsEdit ||
         ds->state() == ora::TOracleDataSet::dsInsert;
}

} // namespace

TfrmOrderNumeratorEditor::TfrmOrderNumeratorEditor(QWidget* parent)
    : forms::TfrmTemplatePBOkTavn(parent) {
  setObjectName("frmOrderNumeratorEditor");
  setWindowTitle("Нумератор");
  resize(500, 318);
  setMinimumSize(500, 290);
  OnCloseQuery = [this](bool& canClose) {
    dbgReservedNum_->CommitEditor();
    FormCloseQuery(canClose);
  };
  ora::TOracleSession* session = dmMain ? dmMain->ossnMain : nullptr;

  odsNumerator_ = std::make_unique<ora::TOracleDataSetEx>();
  odsNumerator_->setObjectName("odsNumerator");
  odsNumerator_->Session = session;
  odsNumerator_->SQL = QStringList{kNumeratorSQL};
  odsNumerator_->CachedUpdates = true;
  odsNumerator_->SQLInsert = kNumeratorInsertSQL;
  odsNumerator_->SQLUpdate = kNumeratorUpdateSQL;
  odsNumerator_->SQLDelete = kNumeratorDeleteSQL;
  keptUpdateSQL_ = odsNumerator_->SQLUpdate;
  odsNumerator_->AfterOpen = [](ora::TOracleDataSet* ds) {
    for (const FieldLabel& column : kNumeratorFields) {
      ora::TField* field = ds->FieldByName(column.name);
      field->DisplayLabel = QString::fromUtf8(column.label);
      field->Required = true;
    }
  };

  odsReservedNum_ = std::make_unique<ora::TOracleDataSetEx>();
  odsReservedNum_->setObjectName("odsReservedNum");
  odsReservedNum_->Session = session;
  odsReservedNum_->SQL = QStringList{kReservedSQL};
  odsReservedNum_->CachedUpdates = true;
  odsReservedNum_->SQLInsert = kReservedInsertSQL;
  odsReservedNum_->SQLUpdate = kReservedUpdateSQL;
  odsReservedNum_->SQLDelete = kReservedDeleteSQL;
  odsReservedNum_->AfterOpen = [](ora::TOracleDataSet* ds) {
    ora::TField* value = ds->FieldByName("RESERVED_NUMBER_VAL");
    value->DisplayLabel = QString::fromUtf8(kReservedLabel);
    value->Required = true;
    ds->FieldByName("ORDER_NUMERATOR_ID")->Required = true;
  };
  odsReservedNum_->AfterInsert = [this](ora::TOracleDataSet*) {
    if (numerator_) numerator_->InitReservedNumber();
  };
  // A reserved number without its value is not posted; a save says which field it is, once.
  odsReservedNum_->BeforePost = [this](ora::TOracleDataSet* ds) {
    if (!ds->FieldByName("RESERVED_NUMBER_VAL")->IsNull()) return;
    if (saving_ && !reservedReported_) {
      reservedReported_ = true;
      klarn::MessageDlg(QString("Поле \"%1\" не заповнене").arg(QString::fromUtf8(kReservedLabel)),
                        klarn::mtError, {klarn::mbOK});
    }
    throw ora::EAbort(QStringLiteral("reserved number without a value"));
  };

  for (ora::TOracleDataSetEx* ds : {odsNumerator_.get(), odsReservedNum_.get()}) {
    ds->OnIsModifiedChange = [this](ora::TOracleDataSetEx*) { RefreshItemsState(); };
    connect(ds, &ora::TOracleDataSet::StateChanged, this, [this] { RefreshItemsState(); });
  }
  odsReservedNum_->AfterScroll = [this](ora::TOracleDataSet*) { RefreshItemsState(); };
  connect(odsReservedNum_.get(), &ora::TOracleDataSet::DataSetReset, this,
          [this] { RefreshItemsState(); });
  connect(odsNumerator_.get(), &ora::TOracleDataSet::FieldChanged, this,
          [this](ora::TField* field) {
            if (field && field->FieldName.compare("ORDER_NUMERATOR_MASK", Qt::CaseInsensitive) == 0)
              showMask();
            if (field && field->FieldName.compare("ORDER_NUMERATOR_NAME", Qt::CaseInsensitive) == 0)
              SetSubCaption(field->AsString());
            RefreshItemsState();
          });
  connect(odsNumerator_.get(), &ora::TOracleDataSet::DataSetReset, this, [this] { showMask(); });
  buildControls();
}

TfrmOrderNumeratorEditor::~TfrmOrderNumeratorEditor() {
  // The grid goes before the dataset it shows.
  delete dbgReservedNum_;
  dbgReservedNum_ = nullptr;
}

void TfrmOrderNumeratorEditor::buildControls() {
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
  biSaveNumerator_ = item("biSaveNumerator", "Зберігти нумератор", forms::kImageSave);
  biSaveNumerator_->setEnabled(false);
  biReservedNumAdd_ = item("biReservedNumAdd", "Додати резервний номер", forms::kImageAdd);
  biReservedNumAdd_->setShortcut(QKeySequence(Qt::Key_Insert));
  biReservedNumDelete_ =
      item("biReservedNumDelete", "Видалити резервний номер", forms::kImageDelete);
  biReservedNumDelete_->setShortcut(QKeySequence(Qt::Key_Delete));
  connect(biSaveNumerator_, &QAction::triggered, this, [this] { biSaveNumeratorClick(); });
  connect(biReservedNumAdd_, &QAction::triggered, this, [this] { biReservedNumAddClick(); });
  connect(biReservedNumDelete_, &QAction::triggered, this,
          [this] { biReservedNumDeleteClick(); });

  QWidget* area = ClientArea();
  auto* layout = new QVBoxLayout(area);
  auto* top = new QGridLayout();
  layout->addLayout(top);
  top->setColumnStretch(1, 1);
  edName_ = new QLineEdit(area);
  edName_->setObjectName("edName");
  edMask_ = new QLineEdit(area);
  edMask_->setObjectName("edMask");
  edMask_->installEventFilter(this);
  btnAddCounter_ = new QToolButton(area);
  btnAddCounter_->setObjectName("btnAddCounter");
  btnAddCounter_->setText("@+");
  btnAddCounter_->setToolTip("Додати лічильник");
  btnDelCounter_ = new QToolButton(area);
  btnDelCounter_->setObjectName("btnDelCounter");
  btnDelCounter_->setText("@−");
  btnDelCounter_->setToolTip("Видалити лічильник");
  setCounterButtons(false);
  auto* maskRow = new QHBoxLayout();
  maskRow->addWidget(edMask_, 1);
  maskRow->addWidget(btnAddCounter_);
  maskRow->addWidget(btnDelCounter_);
  auto* nameLabel = new QLabel("Назва нумератора *", area);
  nameLabel->setBuddy(edName_);
  auto* maskLabel = new QLabel("Маска нумератора наказу *", area);
  maskLabel->setBuddy(edMask_);
  top->addWidget(nameLabel, 0, 0);
  top->addWidget(edName_, 0, 1);
  top->addWidget(maskLabel, 1, 0);
  top->addLayout(maskRow, 1, 1);

  auto* counter = new QGroupBox("Лічильник", area);
  counter->setObjectName("gbCounter");
  auto* counterRow = new QHBoxLayout(counter);
  auto* counterForm = new QGridLayout();
  counterRow->addLayout(counterForm);
  cbLeadingNulls_ = new QCheckBox("Відображати нулі попереду *", counter);
  cbLeadingNulls_->setObjectName("cbLeadingNulls");
  cbYearReset_ = new QCheckBox("Обнулювати щорічно *", counter);
  cbYearReset_->setObjectName("cbYearReset");
  seSimbolsCount_ = new QSpinBox(counter);
  seSimbolsCount_->setObjectName("seSimbolsCount");
  seSimbolsCount_->setRange(1, 18);
  seCurValue_ = new QSpinBox(counter);
  seCurValue_->setObjectName("seCurValue");
  seCurValue_->setRange(0, 999999999);
  edMaskCounterPosition_ = new QLineEdit(counter);
  edMaskCounterPosition_->setObjectName("edMaskCounterPosition");
  edMaskCounterPosition_->setReadOnly(true);
  edMaskCounterPosition_->hide();
  counterForm->addWidget(cbLeadingNulls_, 0, 0, 1, 2);
  counterForm->addWidget(cbYearReset_, 1, 0, 1, 2);
  counterForm->addWidget(new QLabel("Кількість символів *", counter), 2, 0);
  counterForm->addWidget(seSimbolsCount_, 2, 1);
  counterForm->addWidget(new QLabel("Поточне значення *", counter), 3, 0);
  counterForm->addWidget(seCurValue_, 3, 1);
  counterForm->setRowStretch(4, 1);
  dbgReservedNum_ = new grids::TDBGridComboEh(counter);
  dbgReservedNum_->setObjectName("dbgReservedNum");
  dbgReservedNum_->SetDataSet(odsReservedNum_.get());
  dbgReservedNum_->SetColumns(
      {grids::TColumn("RESERVED_NUMBER_VAL").Title(QString::fromUtf8(kReservedLabel)).Width(140)});
  dbgReservedNum_->installEventFilter(this);
  counterRow->addWidget(dbgReservedNum_, 1);
  layout->addWidget(counter, 1);

  // The column has no list; digits only (Tab and Enter are keys, not typed characters).
  dbgReservedNum_->OnCanShowComboBox = [](const QString&, const QVariant&, bool& accept) {
    accept = false;
  };
  dbgReservedNum_->OnKeyColumnFilter = [](int, QChar key, bool& accept) {
    accept = key.isDigit() && key.unicode() < 128;
  };
  dbgReservedNum_->OnUpdateData = [](grids::TDBGridComboEh*, int, const QString& text, QVariant&,
                                     bool&) {
    if (text.trimmed().isEmpty()) {
      klarn::MessageDlg(QString("Необхідно заповнити поле \"%1\"")
                            .arg(QString::fromUtf8(kReservedLabel)),
                        klarn::mtError, {klarn::mbOK});
      throw ora::EAbort(QStringLiteral("empty reserved number"));
    }
  };

  ora::TOracleDataSet* ds = odsNumerator_.get();
  controls::BindLineEdit(edName_, ds, "ORDER_NUMERATOR_NAME");
  controls::BindLineEdit(edMaskCounterPosition_, ds, "MASK_COUNTER_POSITION");
  // The mask is written by the editor itself (its counter's places first).
  BindControlToField(edMask_, ds, "ORDER_NUMERATOR_MASK");
  BindControlToField(seSimbolsCount_, ds, "SIMBOLS_COUNT");
  BindControlToField(seCurValue_, ds, "COUNTER_CUR_VALUE");
  controls::BindCheckBox(cbLeadingNulls_, ds, "LEADING_NULLS");
  controls::BindCheckBox(cbYearReset_, ds, "COUNTER_YEAR_RESET");
  bindSpin(seSimbolsCount_, "SIMBOLS_COUNT");
  bindSpin(seCurValue_, "COUNTER_CUR_VALUE");
  connect(edMask_, &QLineEdit::textEdited, this, [this](const QString& text) { takeMask(text); });
  connect(btnAddCounter_, &QToolButton::clicked, this, [this] { btnAddCounterClick(); });
  connect(btnDelCounter_, &QToolButton::clicked, this, [this] { btnDelCounterClick(); });
}

void TfrmOrderNumeratorEditor::bindSpin(QSpinBox* spin, const QString& field) {
  auto show = [this, spin, field] {
    const QSignalBlocker quiet(spin);
    if (odsNumerator_->Active() && !odsNumerator_->IsEmpty())
      spin->setValue(odsNumerator_->FieldByName(field)->AsInteger());
  };
  connect(odsNumerator_.get(), &ora::TOracleDataSet::DataSetReset, spin, show);
  connect(odsNumerator_.get(), &ora::TOracleDataSet::FieldChanged, spin,
          [show, field](ora::TField* changed) {
            if (changed && changed->FieldName.compare(field, Qt::CaseInsensitive) == 0) show();
          });
  connect(spin, &QSpinBox::valueChanged, this, [this, field](int value) {
    if (!odsNumerator_->Active() || odsNumerator_->IsEmpty()) return;
    ora::TField* target = odsNumerator_->FieldByName(field);
    if (target->IsNull() || target->AsInteger() != value) target->SetValue(value);
  });
}

void TfrmOrderNumeratorEditor::showMask() {
  if (!odsNumerator_->Active() || odsNumerator_->IsEmpty()) return;
  ora::TField* field = odsNumerator_->FieldByName("ORDER_NUMERATOR_MASK");
  if (field->Size > 0) edMask_->setMaxLength(field->Size);
  const QString mask = field->AsString();
  if (edMask_->text() != mask) {
    const QSignalBlocker quiet(edMask_);
    edMask_->setText(mask);
  }
}

void TfrmOrderNumeratorEditor::takeMask(const QString& text) {
  if (!odsNumerator_->Active() || odsNumerator_->IsEmpty()) return;
  ora::TField* bits = odsNumerator_->FieldByName("MASK_COUNTER_POSITION");
  // The counter's places are stored before the mask itself.
  bits->SetValue(CharPositionsToBits(bits->IsNull() ? 0 : bits->Value().toLongLong(), text,
                                     QChar('@')));
  odsNumerator_->FieldByName("ORDER_NUMERATOR_MASK")
      ->SetValue(text.isEmpty() ? QVariant() : QVariant(text));
}

void TfrmOrderNumeratorEditor::setCounterButtons(bool enabled) {
  btnAddCounter_->setEnabled(enabled && !ViewOnly());
  btnDelCounter_->setEnabled(enabled && !ViewOnly());
}

void TfrmOrderNumeratorEditor::btnAddCounterClick() {
  const QString text = InsertCharAt(edMask_->cursorPosition() + 1, edMask_->text(), QChar('@'));
  if (edMask_->maxLength() >= text.size()) {
    const int caret = edMask_->cursorPosition() + 1;
    edMask_->setText(text);
    edMask_->setCursorPosition(caret);
    takeMask(text);
  }
  setCounterButtons(false);
}

void TfrmOrderNumeratorEditor::btnDelCounterClick() {
  const QString text = RemoveAllChars(edMask_->text(), QChar('@'));
  edMask_->setText(text);
  takeMask(text);
  setCounterButtons(false);
}

bool TfrmOrderNumeratorEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edMask_) {
    if (event->type() == QEvent::FocusIn) {
      setCounterButtons(true);
    } else if (event->type() == QEvent::FocusOut) {
      QWidget* next = QApplication::focusWidget();
      if (next != btnAddCounter_ && next != btnDelCounter_) setCounterButtons(false);
    }
  } else if (watched == dbgReservedNum_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool plain = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
    if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                  key->key() == Qt::Key_Down)) {
      const bool enter = key->key() != Qt::Key_Down;
      if (editing(odsReservedNum_.get())) {
        if (dbgReservedNum_->CommitEditor()) {
          try {
            odsReservedNum_->Post();
          } catch (const ora::EAbort&) {
            return true;
          }
        }
      }
      if (enter) return true;
    } else if (plain && key->key() == Qt::Key_Tab) {
      dbgReservedNum_->CommitEditor();
      const int last = odsReservedNum_->RecordCount() - 1;
      if (odsReservedNum_->CurrentIndex() >= last) {
        focusNextChild();
        return true;
      }
    }
  }
  return forms::TfrmTemplatePBOkTavn::eventFilter(watched, event);
}

bool TfrmOrderNumeratorEditor::HandleShortCut(const QKeyEvent& key) {
  if (key.key() != Qt::Key_Delete) return false;
  QWidget* focused = QApplication::focusWidget();
  if (!focused || focused == dbgReservedNum_ || !dbgReservedNum_->isAncestorOf(focused) ||
      !focused->isVisible())
    return false;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, key.modifiers());
  QApplication::sendEvent(focused, &press);
  return true;
}

void TfrmOrderNumeratorEditor::FormCreate() {
  forms::TfrmTemplatePBOkTavn::FormCreate();
  SetButtonsKind(11);
  SetBaseCaption("Нумератор");
}

void TfrmOrderNumeratorEditor::FormActivate() {
  forms::TfrmTemplatePBOkTavn::FormActivate();
  RefreshItemsState();
}

void TfrmOrderNumeratorEditor::Open(const QString& numeratorId) {
  isNew_ = numeratorId.isEmpty();
  numerator_ = std::make_unique<TOrderNumeratorTavn>(numeratorId, odsNumerator_.get(),
                                                     odsReservedNum_.get());
  numerator_->Load();
  if (!isNew_ && odsNumerator_->IsEmpty())
    throw ora::Exception("Нумератор не знайдено: його видалено іншим користувачем. Оновіть дані.");
  if (isNew_) {
    odsNumerator_->FieldByName("LEADING_NULLS")->SetValue(0);
    odsNumerator_->FieldByName("COUNTER_YEAR_RESET")->SetValue(0);
    odsNumerator_->FieldByName("MASK_COUNTER_POSITION")->SetValue(0);
    odsNumerator_->FieldByName("SIMBOLS_COUNT")->SetValue(3);
    odsNumerator_->FieldByName("COUNTER_CUR_VALUE")->SetValue(0);
  } else {
    InstanceKey = numerator_->NumeratorId();
  }
  showMask();
  for (QSpinBox* spin : {seSimbolsCount_, seCurValue_}) {
    const QSignalBlocker quiet(spin);
    spin->setValue(odsNumerator_->FieldByName(spin == seSimbolsCount_ ? "SIMBOLS_COUNT"
                                                                      : "COUNTER_CUR_VALUE")
                       ->AsInteger());
  }
  SetSubCaption(odsNumerator_->FieldByName("ORDER_NUMERATOR_NAME")->AsString());
  RefreshItemsState();
}

bool TfrmOrderNumeratorEditor::stored() const { return !isNew_; }

bool TfrmOrderNumeratorEditor::unsaved() const {
  return odsNumerator_->Active() &&
         (odsNumerator_->IsModified() || editing(odsNumerator_.get()) ||
          odsReservedNum_->IsModified() || editing(odsReservedNum_.get()));
}

void TfrmOrderNumeratorEditor::RefreshItemsState() {
  if (!biSaveNumerator_) return;
  biSaveNumerator_->setEnabled(!ViewOnly() && unsaved());
  biReservedNumAdd_->setEnabled(!ViewOnly() && odsReservedNum_->Active());
  biReservedNumDelete_->setEnabled(!ViewOnly() && odsReservedNum_->Active() &&
                                   !odsReservedNum_->IsEmpty());
  ConfirmSave = biSaveNumerator_->isEnabled();
}

void TfrmOrderNumeratorEditor::biReservedNumAddClick() {
  if (ViewOnly() || !odsReservedNum_->Active()) return;
  dbgReservedNum_->setFocus();
  if (editing(odsReservedNum_.get())) {
    try {
      odsReservedNum_->Post();
    } catch (const ora::EAbort&) {
      return;
    }
  }
  odsReservedNum_->Append();
  RefreshItemsState();
}

void TfrmOrderNumeratorEditor::biReservedNumDeleteClick() {
  if (ViewOnly() || !odsReservedNum_->Active() || odsReservedNum_->IsEmpty()) return;
  if (!dbgReservedNum_->hasFocus() && !dbgReservedNum_->isAncestorOf(QApplication::focusWidget()))
    return;
  if (odsReservedNum_->state() == ora::TOracleDataSet::dsInsert)
    odsReservedNum_->Cancel();
  else
    odsReservedNum_->Delete();
  RefreshItemsState();
}

TfrmOrderNumeratorEditor::SaveResult TfrmOrderNumeratorEditor::saveNumerator() {
  const bool numeratorPending = odsNumerator_->IsModified() || editing(odsNumerator_.get());
  const bool reservedPending = odsReservedNum_->IsModified() || editing(odsReservedNum_.get());
  if (stored() && (numeratorPending || reservedPending)) {
    const QVariant exists = OraQueryGetValue(kExistsSQL, {"IS_EXISTS"}, odsNumerator_->Session,
                                             {numerator_->NumeratorId()}, {"ORDER_NUMERATOR_ID"});
    if (exists.toInt() != 0) {
      if (odsNumerator_->SQLUpdate != keptUpdateSQL_) odsNumerator_->SQLUpdate = keptUpdateSQL_;
    } else {
      if (klarn::MessageDlg("Даний нумератор був видалений іншим користувачем.\r\nЗбереження "
                            "змін неможливе. Бажаєте створити аналогічний\r\nнумератор?",
                            klarn::mtWarning, {klarn::mbYes, klarn::mbNo}) != klarn::mrYes) {
        CancelDataSetUpdates({odsNumerator_.get(), odsReservedNum_.get()}, true);
        return SaveResult::Dropped;
      }
      // Written anew under its key: the numerator and each of its reserved numbers, changed
      // or not.
      odsNumerator_->SQLUpdate = odsNumerator_->SQLInsert;
      ora::TField* used = odsNumerator_->FieldByName("IS_USED");
      const QVariant usedValue = used->Value();
      used->SetValue(QVariant());
      used->SetValue(usedValue);
      odsNumerator_->Post();
      if (editing(odsReservedNum_.get())) odsReservedNum_->Post();
      for (odsReservedNum_->First(); !odsReservedNum_->Eof(); odsReservedNum_->Next()) {
        ora::TField* value = odsReservedNum_->FieldByName("RESERVED_NUMBER_VAL");
        const QVariant kept = value->Value();
        value->SetValue(QVariant());
        value->SetValue(kept);
        odsReservedNum_->Post();
      }
    }
  }
  setFocus();
  dbgReservedNum_->CommitEditor();
  QString label;
  QWidget* control = nullptr;
  if (FindEmptyRequiredField(this, odsNumerator_.get(), label, control)) {
    klarn::MessageDlg(QString("Необхідно заповнити поле \"%1\"").arg(label), klarn::mtError,
                      {klarn::mbOK});
    if (control) FocusControlOnPage(control);
    return SaveResult::Failed;
  }
  saving_ = true;
  reservedReported_ = false;
  bool saved = false;
  try {
    saved = numerator_->Save();
  } catch (const ora::EAbort&) {
    saved = false;
  } catch (...) {
    saving_ = false;
    throw;
  }
  saving_ = false;
  if (saved) {
    isNew_ = false;
    InstanceKey = numerator_->NumeratorId();
  }
  return saved ? SaveResult::Saved : SaveResult::Failed;
}

void TfrmOrderNumeratorEditor::biSaveNumeratorClick() {
  if (ViewOnly()) return;
  const SaveResult result = saveNumerator();
  RefreshItemsState();
  if (result == SaveResult::Saved) biSaveNumerator_->setEnabled(false);
  if (result == SaveResult::Dropped) {
    ConfirmSave = false;
    close();
  }
}

bool TfrmOrderNumeratorEditor::CloseQueryYes() {
  const SaveResult result = saveNumerator();
  RefreshItemsState();
  if (result == SaveResult::Failed) return false;
  ConfirmSave = false;
  return true;
}

bool TfrmOrderNumeratorEditor::IsShowConfirmSaveDlg() {
  return forms::TfrmTemplatePBOkTavn::IsShowConfirmSaveDlg() && biSaveNumerator_->isEnabled();
}

namespace {

bool sessionOpen() {
  if (dmMain && dmMain->ossnMain->Connected()) return true;
  klarn::MessageDlg("Сессія не відкрита!", klarn::mtError, {klarn::mbOK});
  return false;
}

} // namespace

TfrmOrderNumeratorEditor* OrderNumeratorEditorExecute(const QString& numeratorId, QAction* item) {
  if (!sessionOpen()) return nullptr;
  if (ShowOpenedForm(numeratorId.left(12))) return nullptr;
  std::unique_ptr<TfrmOrderNumeratorEditor> form(forms::CreateForm<TfrmOrderNumeratorEditor>());
  if (item) forms::LoadItemIcon(form.get(), item);
  form->Open(numeratorId);
  if (!OrderRights().prepare) form->SetViewOnly(true);
  TfrmOrderNumeratorEditor* shown = form.release();
  shown->SetFormStyle(forms::fsMDIChild);
  return shown;
}

TfrmOrderNumeratorEditor* OrderNumeratorEditorNewExecute(QAction* item) {
  if (!sessionOpen() || !OrderRights().prepare) return nullptr;
  std::unique_ptr<TfrmOrderNumeratorEditor> form(forms::CreateForm<TfrmOrderNumeratorEditor>());
  if (item) forms::LoadItemIcon(form.get(), item);
  form->Open(QString());
  TfrmOrderNumeratorEditor* shown = form.release();
  shown->SetFormStyle(forms::fsMDIChild);
  return shown;
}

} // namespace orders
