#include "libReportBase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QUrl>

#include "Fields.h"
#include "Klarn.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "cExceptions.h"
#include "cPreference.h"
#include "cReportLayout.h"
#include "cReportRenderer.h"
#include "cWorkbook.h"
#include "fReportPreview.h"
#include "fReportPrompt.h"
#include "libReportGrid.h"
#include "uRealizeMainFormInterfaces.h"
#include "uTemplateFill.h"
#include "uXlsxRead.h"
#include "uXlsxWrite.h"

namespace reports {

namespace {

int instances = 0;

const char kFieldProperty[] = "pipelineName";

// A name after "&" in a statement's text: the whole identifier.
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }

// The value as the prompt shows it and as a text variable holds it.
QString valueText(const QVariant& value) {
  if (value.metaType().id() == QMetaType::QDate) return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
  if (value.metaType().id() == QMetaType::QDateTime)
    return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy"));
  return value.toString();
}

// An array of texts in PostgreSQL's form, each element quoted.
QString arrayLiteral(const QStringList& keys) {
  QStringList quoted;
  for (QString k : keys) quoted.append(u'"' + k.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\"")) + u'"');
  return u'{' + quoted.join(u',') + u'}';
}

// The keys of a check list's answer ('A1','B2') back as a list.
QStringList keysOfAnswer(const QString& answer) {
  QStringList keys;
  static const QRegularExpression quoted(QStringLiteral("'((?:[^']|'')*)'"));
  for (auto m = quoted.globalMatch(answer); m.hasNext();) {
    const QString key = m.next().captured(1).replace(QStringLiteral("''"), QStringLiteral("'"));
    if (!key.isEmpty()) keys.append(key);
  }
  return keys;
}

// A pipeline of the engine over a data set of the reporter's data module; a detail reads its
// records anew for its master's current record, binding its variables named after the
// master's fields.
class TDataSetPipeline : public TReportPipeline {
 public:
  TDataSetPipeline(ora::TOracleDataSet* dataSet, QString name, ora::TOracleDataSet* master)
      : ds_(dataSet), name_(std::move(name)), master_(master) {}
  QString Name() const override { return name_; }
  bool First() override {
    if (!ds_->Active()) ds_->Open();
    ds_->First();
    return !ds_->Eof();
  }
  bool Next() override {
    ds_->Next();
    if (!ds_->Eof()) return true;
    return false;
  }
  bool Prior() override {
    if (ds_->RecNo() <= 1) return false;
    ds_->Prior();
    return true;
  }
  QVariant Value(const QString& field) const override {
    if (!ds_->Active() || ds_->IsEmpty()) return {};
    ora::TField* f = ds_->FindField(field);
    return f ? f->Value() : QVariant();
  }
  int RecordCount() override {
    if (!ds_->Active()) ds_->Open();
    ds_->FetchAll();
    return ds_->RecordCount();
  }
  void OpenForMaster() override {
    if (!master_) return;
    ds_->Close();
    for (const QString& name : ds_->Names()) {
      ora::TField* f = master_->Active() ? master_->FindField(name) : nullptr;
      if (f) ds_->SetVariable(name, f->Value());
    }
    ds_->Open();
  }

 private:
  ora::TOracleDataSet* ds_;
  QString name_;
  ora::TOracleDataSet* master_;
};

} // namespace

QString MakeFileNameFromText(const QString& text) {
  static const QRegularExpression separators(QStringLiteral("[\\t\\n\\r \"*/:?\\\\|]+"));
  QString name = text;
  name.replace(separators, QStringLiteral(" "));
  name = name.trimmed();
  if (name.isEmpty()) throw ora::Exception(QStringLiteral("Resulting FileName was empty Input string was: ") + text);
  return name;
}

TReporterBase::TReporterBase() { ++instances; }

TReporterBase::~TReporterBase() {
  --instances;
  delete prompt_.data();
  if (grid_) delete grid_.data();
  if (preview_) preview_->disconnect(this);
}

int TReporterBase::InstanceCount() { return instances; }

// ---- variables ---------------------------------------------------------------------------------

bool TReporterBase::SetVariable(const QString& name, const QVariant& value) {
  for (auto& [n, v] : variables_) {
    if (n != name) continue;
    if (v == value && v.metaType() == value.metaType()) return true;
    v = value;
    return false;
  }
  variables_.append({name, value});
  return false;
}

QVariant TReporterBase::Variable(const QString& name) const {
  for (const auto& [n, v] : variables_)
    if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
  return {};
}

ora::Pairs TReporterBase::BindPairs() const {
  ora::Pairs pairs;
  for (const auto& [name, value] : variables_) {
    if (name.isEmpty()) continue;
    if (checkListNames_.contains(name.toUpper())) pairs.append({name, arrayLiteral(keysOfAnswer(value.toString()))});
    else if (value.metaType().id() == QMetaType::QDateTime) pairs.append({name, value.toDateTime().date()});
    else pairs.append({name, value});
  }
  return pairs;
}

QString TReporterBase::AmpersandsToBinds(const QString& text, bool ignoreCase) const {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // Quoted texts, quoted names and comments are left as they are.
    if (c == u'\'' || c == u'"') {
      const qsizetype end = text.indexOf(c, i + 1);
      const qsizetype stop = end < 0 ? text.size() : end + 1;
      out += text.mid(i, stop - i);
      i = stop - 1;
      continue;
    }
    if (c == u'-' && i + 1 < text.size() && text[i + 1] == u'-') {
      const qsizetype end = text.indexOf(u'\n', i);
      const qsizetype stop = end < 0 ? text.size() : end;
      out += text.mid(i, stop - i);
      i = stop - 1;
      continue;
    }
    if (c == u'&') {
      qsizetype j = i + 1;
      while (j < text.size() && isNameChar(text[j])) ++j;
      const QString name = text.mid(i + 1, j - i - 1);
      bool known = false;
      for (const auto& pair : variables_)
        if (!pair.first.isEmpty() && pair.first.compare(name, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0)
          known = true;
      if (known && !name.isEmpty()) {
        out += u':' + name;
        i = j - 1;
        continue;
      }
    }
    out += c;
  }
  return out;
}

// ---- load --------------------------------------------------------------------------------------

void TReporterBase::LoadReport(QObject* owner, const QString& reportId) {
  reportId_ = reportId.left(12);
  owner_ = owner;
  dataModule_ = new QObject(this);
  dataModule_->setObjectName(QStringLiteral("dm") + reportId_);
  pipelines_ = CreateDataSet(QStringLiteral(
      "select p1.pipeline_id, p1.sql_text, p1.pipeline_name, p1.report_id, p1.pipeline_order, "
      "p1.pipeline_type, p1.master_pipeline_id, p2.pipeline_name as master_pipeline_name "
      "from rm_pipeline p1, rm_pipeline p2 where p1.report_id = :report_id and p2.report_id = "
      ":report_id and p1.master_pipeline_id = p2.pipeline_id union all select pipeline_id, "
      "sql_text, pipeline_name, report_id, pipeline_order, pipeline_type, master_pipeline_id, "
      "null from rm_pipeline where report_id = :report_id and master_pipeline_id is null "
      "order by master_pipeline_id nulls first, pipeline_order"),
                             {{QStringLiteral("report_id"), reportId_}}, dataModule_);
  pipelines_->setObjectName(QStringLiteral("odsPipelines"));
  pipelines_->Open();
  // CreatePipelines: a data set per pipeline, named after it, linked to its master.
  for (pipelines_->First(); !pipelines_->Eof(); pipelines_->Next()) {
    const QString name = pipelines_->FieldByName(QStringLiteral("PIPELINE_NAME"))->AsString();
    ora::TOracleDataSet* ds =
        CreateDataSet(pipelines_->FieldByName(QStringLiteral("SQL_TEXT"))->AsString(), {}, dataModule_);
    ds->setObjectName(QStringLiteral("ods") + name);
    ds->setProperty(kFieldProperty, name);
    BindReportVariables(ds, true);
    const QString master = pipelines_->FieldByName(QStringLiteral("MASTER_PIPELINE_NAME"))->AsString();
    if (!master.isEmpty()) LinkToMaster(ds, master);
  }
  prompt_ = forms::CreateForm<TfrmReportPrompt>(nullptr);
  connect(prompt_->btnRun(), &QPushButton::clicked, this, [this] {
    // A run that stops closes the prompt: the reporter runs once.
    try {
      RunReport();
    } catch (const ora::EAbort&) {
      prompt_->hide();
      Finish();
    } catch (const std::exception& e) {
      prompt_->hide();
      Finish();
      forms::HandleApplicationException(prompt_, e);
    }
  });
  LoadReportDefinition();
  LoadReportQueryVariables();
  // LinkPipelines: a detail whose master came after it is linked now.
  if (pipelines_->RecordCount() > 1)
    for (pipelines_->First(); !pipelines_->Eof(); pipelines_->Next()) {
      const QString master = pipelines_->FieldByName(QStringLiteral("MASTER_PIPELINE_NAME"))->AsString();
      if (master.isEmpty()) continue;
      const QString name = QStringLiteral("ods") + pipelines_->FieldByName(QStringLiteral("PIPELINE_NAME"))->AsString();
      if (auto* ds = dataModule_->findChild<ora::TOracleDataSet*>(name, Qt::FindDirectChildrenOnly))
        LinkToMaster(ds, master);
    }
  if (promptRowCount_ > 0) {
    LoadLayout();
    RefreshPromptData(prompt_);
    ArrangePrompt();
  }
}

void TReporterBase::LoadLayout() {
  const QString kindField = QStringLiteral("DFM");
  if (kind_ == rkLayout) {
    // A layout that is not our XML is refused with the engine's message.
    layout_ = std::make_unique<TReportLayout>(
        TReportLayout::FromXml(layoutRow_->FieldByName(kindField)->AsString().toUtf8()));
  } else if (kind_ == rkExcel) {
    templateFile_ = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("xlsXXXXXX.xlsx")));
    if (!templateFile_->open())
      throw ora::Exception(QStringLiteral("Не вдалося створити тимчасовий файл шаблону: %1").arg(templateFile_->errorString()));
    templateFile_->write(layoutRow_->FieldByName(QStringLiteral("EXCEL_TEMPLATE"))->Value().toByteArray());
    templateFile_->flush();
  }
  shortTitle_ = layoutRow_->FieldByName(QStringLiteral("SHORT_TITLE"))->AsString();
  prompt_->setWindowTitle(QStringLiteral("Звіт - ") + shortTitle_);
  const QString title = layoutRow_->FieldByName(QStringLiteral("TITLE"))->AsString();
  SetVariable(QStringLiteral("Назва звіту"), title.isEmpty() ? shortTitle_ : title);
  SetVariable(QStringLiteral("Тип сортування"), layoutRow_->FieldByName(QStringLiteral("MENU_CAPTION"))->AsString());
  SetVariable(QStringLiteral("REPORT_ID"), reportId_);
  SetVariable(QStringLiteral("ORDER_BY"), QString());
  logged_ = layoutRow_->FieldByName(QStringLiteral("IS_LOG"))->AsInteger() == 1;
}

// ---- the prompt --------------------------------------------------------------------------------

void TReporterBase::LoadReportQueryVariables() {
  prefs::TPreference* preference = forms::GetPreference();
  if (!preference)
    throw EAssertionFailed(QStringLiteral("TReporterBase.LoadReportQueryVariables, not Assigned(vglobalPreference)\r\n"),
                           __FILE__, __LINE__);
  promptRowCount_ = 0;
  std::unique_ptr<ora::TOracleDataSet> rows(CreateQueryVariablesDataSet());
  rows->Open();
  bool previousCheckList = false;
  auto preferenceValue = [&](const QString& name) -> QString {
    const auto* field = preference->FindField(name.toUpper());
    return field ? preference->GetStrParamByName(name.toUpper()) : QString();
  };
  for (rows->First(); !rows->Eof(); rows->Next()) {
    const int type = rows->FieldByName(QStringLiteral("VAR_TYPE"))->AsInteger();
    const QString id = rows->FieldByName(QStringLiteral("VARIABLE_ID"))->AsString();
    const QString field = rows->FieldByName(QStringLiteral("VAR_FIELD"))->AsString();
    const QString fieldList = rows->FieldByName(QStringLiteral("VAR_FIELD_LIST"))->AsString();
    const int digit = rows->FieldByName(QStringLiteral("VAR_VARIANTS_TYPE"))->AsInteger() == 1 ? 1 : 0;
    const QString defaultValue = rows->FieldByName(QStringLiteral("DEFAULT_VALUE"))->AsString();
    const QString sql = rows->FieldByName(QStringLiteral("SQL_TEXT"))->AsString();
    const QString caption = rows->FieldByName(QStringLiteral("CAPTION"))->AsString();
    if (type == 4) {
      // No control: the preference of that name, under both names.
      const QString value = preferenceValue(field);
      if (!value.isEmpty()) {
        SetVariable(field, value);
        SetVariable(caption, value);
      }
      continue;
    }
    ++promptRowCount_;
    // A check list takes four rows.
    if (previousCheckList) promptRowCount_ += 3;
    previousCheckList = false;
    const int row = promptRowCount_;
    prompt_->AddLabel(row, caption);
    auto listOf = [&](QWidget* control) {
      ora::TOracleDataSet* list = CreatePromptDataSet(sql, true);
      list->setObjectName(QStringLiteral("query") + id);
      prompt_->SetListDataSet(control, list);
      prompt_->FillFromList(control);
      return list;
    };
    switch (type) {
      case 0:
        if (field.isEmpty()) {
          auto* combo = new QComboBox;
          combo->setEditable(true);
          combo->setObjectName(QStringLiteral("comb%1%2").arg(digit).arg(id));
          combo->setProperty("textField", fieldList);
          prompt_->AddControl(combo, pcCombo, row, type, digit, id, fieldList);
          ora::TOracleDataSet* list = listOf(combo);
          list->First();
          combo->setEditText(!defaultValue.isEmpty() ? defaultValue
                             : list->IsEmpty()       ? QString()
                                                     : list->FieldByName(fieldList)->AsString());
        } else {
          auto* combo = new QComboBox;
          combo->setObjectName(QStringLiteral("dbcb%1%2").arg(digit).arg(id));
          combo->setProperty("textField", fieldList);
          combo->setProperty("keyField", field);
          prompt_->AddControl(combo, pcLookup, row, type, digit, id, field);
          ora::TOracleDataSet* list = listOf(combo);
          list->First();
          QVariant key;
          if (const QString fromPreference = preferenceValue(field); !fromPreference.isEmpty())
            key = fromPreference;
          else if (!list->IsEmpty() && !list->FieldByName(field)->IsNull())
            key = list->FieldByName(field)->Value();
          if (!defaultValue.isEmpty()) key = defaultValue;
          // The key as the list holds it (a preference is text, the list's key may be a number).
          for (int i = 0; i < combo->count(); ++i)
            if (valueText(combo->itemData(i)) == valueText(key)) key = combo->itemData(i);
          prompt_->SetLookupKey(combo, key);
          connect(combo, &QComboBox::activated, this, [this, combo] {
            prompt_->SetLookupKey(combo, combo->currentData());
            RefreshPromptData(prompt_);
          });
          RefreshPromptData(prompt_);
        }
        break;
      case 1:
      case 2: {
        auto* date = new QDateEdit;
        date->setObjectName(QStringLiteral("date") + id);
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        const QDate value = QDate::fromString(defaultValue.left(10), QStringLiteral("dd.MM.yyyy"));
        date->setDate(value.isValid() ? value : QDate::currentDate());
        prompt_->AddControl(date, pcDate, row, type, digit, id, field);
        connect(date, &QDateEdit::dateChanged, this, [this] { RefreshPromptData(prompt_); });
        break;
      }
      case 3: {
        auto* edit = new QLineEdit(defaultValue);
        edit->setObjectName(QStringLiteral("edit%1%2").arg(digit).arg(id));
        if (digit == 1) edit->setValidator(new QIntValidator(edit));
        prompt_->AddControl(edit, pcEdit, row, type, digit, id, fieldList);
        break;
      }
      case 5: {
        auto* box = new QCheckBox;
        box->setObjectName(QStringLiteral("chkb%1%2").arg(digit).arg(id));
        box->setChecked(defaultValue == u"1");
        prompt_->AddControl(box, pcCheckBox, row, type, digit, id, field);
        break;
      }
      case 6: {
        auto* list = new QListWidget;
        list->setObjectName(QStringLiteral("dbcb%1%2").arg(digit).arg(id));
        list->setProperty("textField", fieldList);
        list->setProperty("keyField", field);
        prompt_->AddControl(list, pcCheckList, row, type, digit, id, field);
        checkListNames_.insert(field.toUpper());
        listOf(list);
        connect(list, &QListWidget::itemChanged, this, [this] { RefreshPromptData(prompt_); });
        previousCheckList = true;
        break;
      }
      default:
        break;  // a label alone
    }
  }
}

void TReporterBase::ArrangePrompt() {
  int lowest = 0, labelsRight = 0;
  for (const QPointer<QWidget>& w : prompt_->Rows()) {
    if (!w) continue;
    const int row = TfrmReportPrompt::RowOf(w);
    if (row == 0) continue;
    const bool isLabel = qobject_cast<QLabel*>(w) != nullptr;
    const bool isList = !isLabel && TfrmReportPrompt::ControlKind(w) == pcCheckList;
    w->move(w->x(), row * 30 - (isLabel ? 0 : 3));
    w->resize(w->width(), isList ? 110 : 20);
    lowest = std::max(lowest, row * 30 + w->height());
    if (isLabel) {
      w->move(20, w->y());
      labelsRight = std::max(labelsRight, w->x() + w->width());
    }
  }
  QPushButton* run = prompt_->btnRun();
  QPushButton* back = prompt_->btnBack();
  const int buttonsTop = lowest + 10;
  // The fields are wide enough for the longest text shown in them, at most three quarters of
  // the screen.
  int fieldWidth = 240;
  const QFontMetrics metrics(prompt_->font());
  for (const QPointer<QWidget>& w : prompt_->Rows()) {
    if (!w || qobject_cast<QLabel*>(w)) continue;
    QString text;
    if (auto* combo = qobject_cast<QComboBox*>(w)) text = combo->currentText();
    else if (auto* edit = qobject_cast<QLineEdit*>(w)) text = edit->text();
    fieldWidth = std::max(fieldWidth, metrics.horizontalAdvance(text) + 5 + 30);
  }
  if (QScreen* screen = prompt_->screen() ? prompt_->screen() : QGuiApplication::primaryScreen())
    fieldWidth = std::min(fieldWidth, screen->availableGeometry().width() * 3 / 4);
  const int width = labelsRight + fieldWidth + 60;
  const int height = buttonsTop + run->sizeHint().height() + 40;
  for (const QPointer<QWidget>& w : prompt_->Rows()) {
    if (!w || qobject_cast<QLabel*>(w) || TfrmReportPrompt::RowOf(w) == 0) continue;
    w->setGeometry(labelsRight + 40, w->y(), fieldWidth, w->height());
  }
  const int buttonWidth = std::max(90, std::max(run->sizeHint().width(), back->sizeHint().width()));
  run->setGeometry(width - 2 * buttonWidth - 40, buttonsTop, buttonWidth, run->sizeHint().height());
  back->setGeometry(width - buttonWidth - 20, buttonsTop, buttonWidth, back->sizeHint().height());
  prompt_->setMinimumSize(labelsRight + 300, height);
  prompt_->setMaximumHeight(height);
  // Fields and buttons follow the window's width from now on.
  prompt_->SetFieldsLeft(labelsRight + 40);
  prompt_->resize(std::max(width, prompt_->minimumWidth()), height);
}

void TReporterBase::RefreshPromptData(QObject* container) {
  if (CollectPromptValues() && promptRowCount_ > 0) return;
  const QList<ora::TOracleDataSet*> sets = container->findChildren<ora::TOracleDataSet*>(QString(), Qt::FindDirectChildrenOnly);
  for (ora::TOracleDataSet* ds : sets) {
    if (ds == layoutRow_ || ds == pipelines_ || !ds->Active()) continue;
    BindReportVariables(ds, true);
    if (!ds->Active()) {
      ds->Open();
      ds->First();
      // The controls over it take its rows again.
      for (const QPointer<QWidget>& w : prompt_->Rows())
        if (w && prompt_->ListDataSet(w) == ds) prompt_->FillFromList(w);
    }
  }
  // A lookup stands on its list's current row; a list opened again stands on its first.
  for (const QPointer<QWidget>& w : prompt_->Rows()) {
    if (!w || qobject_cast<QLabel*>(w) || TfrmReportPrompt::ControlKind(w) != pcLookup) continue;
    ora::TOracleDataSet* list = prompt_->ListDataSet(w);
    if (!list || !list->Active() || list->IsEmpty()) continue;
    const QVariant key = list->FieldByName(w->property("keyField").toString())->Value();
    if (!key.isNull() && key != TfrmReportPrompt::LookupKey(w)) prompt_->SetLookupKey(w, key);
  }
}

bool TReporterBase::ValidatePrompt() {
  if (!prompt_) return true;
  const QHash<QString, QString> titles = VariableTitles();
  QList<QWidget*> dates;
  for (const QPointer<QWidget>& w : prompt_->Rows()) {
    if (!w || qobject_cast<QLabel*>(w)) continue;
    const QString id = w->property("variableId").toString();
    const QString name = w->property("variableName").toString();
    if (TfrmReportPrompt::ControlKind(w) == pcCheckList && TfrmReportPrompt::CheckedKeys(w).isEmpty()) {
      klarn::MessageDlg(QStringLiteral("У списку значень ") + titles.value(id) + u'(' + name + u')' +
                            QStringLiteral("\n\r") + QStringLiteral(" не вибрано жодного елементу!"),
                        klarn::mtWarning, {klarn::mbOK});
      return false;
    }
    if (TfrmReportPrompt::ControlKind(w) == pcDate) dates.append(w);
    // An integer question takes a whole number the integer holds, or nothing: a lone "-" or a
    // number too large would otherwise run the report with 0.
    if (TfrmReportPrompt::ControlKind(w) == pcEdit && w->property("typeDigit").toInt() == 1) {
      const QString text = static_cast<QLineEdit*>(w.data())->text().trimmed();
      bool whole = false;
      text.toInt(&whole);
      if (!text.isEmpty() && !whole) {
        klarn::MessageDlg(QStringLiteral("Параметр ") + titles.value(id) + QStringLiteral(" (") + name +
                              QStringLiteral(") має бути цілим числом від -2147483648 до 2147483647, "
                                             "а введено \"") +
                              text + QStringLiteral("\"."),
                          klarn::mtWarning, {klarn::mbOK});
        static_cast<QLineEdit*>(w.data())->setFocus();
        return false;
      }
    }
  }
  if (!HasVariablesRelationTable()) return true;
  for (QWidget* a : dates)
    for (QWidget* b : dates) {
      const QString idA = a->property("variableId").toString(), idB = b->property("variableId").toString();
      const int relation = VariablesRelation(idA, idB);
      const QDate va = static_cast<QDateEdit*>(a)->date(), vb = static_cast<QDateEdit*>(b)->date();
      QString text;
      if (relation == -2 && !(va <= vb)) text = QStringLiteral(" повинен бути менше \n\r або дорівнювати параметру ");
      else if (relation == -1 && !(va < vb)) text = QStringLiteral(" повинен бути менше параметру ");
      else if (relation == 1 && !(va > vb)) text = QStringLiteral(" повинен бути більше параметру ");
      else if (relation == 2 && !(va >= vb)) text = QStringLiteral(" повинен бути більше \n\r або дорівнювати параметру ");
      if (text.isEmpty()) continue;
      klarn::MessageDlg(QStringLiteral("Невідповідність між параметрами! \n\rПараметр ") + titles.value(idA) + QStringLiteral(" (") +
                            a->property("variableName").toString() + u')' + text + titles.value(idB) +
                            QStringLiteral(" (") + b->property("variableName").toString() + u')',
                        klarn::mtWarning, {klarn::mbOK});
      return false;
    }
  return true;
}

bool TReporterBase::CollectPromptValues() {
  if (!prompt_) return true;
  bool unchanged = true;
  QList<QLabel*> labels;
  for (const QPointer<QWidget>& w : prompt_->Rows())
    if (auto* label = qobject_cast<QLabel*>(w.data())) labels.append(label);
  for (const QPointer<QWidget>& w : prompt_->Rows()) {
    if (!w || qobject_cast<QLabel*>(w)) continue;
    const QString name = w->property("variableName").toString();
    const int digit = w->property("typeDigit").toInt();
    QString display;
    bool hasValue = true;
    switch (TfrmReportPrompt::ControlKind(w)) {
      case pcLookup: {
        const QVariant key = TfrmReportPrompt::LookupKey(w);
        if (key.isNull()) {
          hasValue = false;
          break;
        }
        if (digit == 1) {
          bool ok = false;
          const int number = valueText(key).toInt(&ok);
          if (!ok) {
            klarn::MessageDlg(QStringLiteral("Невірний тип ключового поля \"") + name +
                                  QStringLiteral("\" в параметрах SQL-запитів.\rОчікується \"Число\", отримали \"") +
                                  valueText(key) + u'"',
                              klarn::mtError, {klarn::mbOK});
            throw ora::EAbort();
          }
          unchanged &= SetVariable(name, number);
        } else {
          unchanged &= SetVariable(name, valueText(key));
        }
        display = static_cast<QComboBox*>(w.data())->currentText();
        break;
      }
      case pcCheckBox: {
        const bool on = static_cast<QCheckBox*>(w.data())->isChecked();
        unchanged &= SetVariable(name, on ? 1 : 0);
        display = on ? QStringLiteral("1") : QStringLiteral("0");
        break;
      }
      case pcDate: {
        const QDate date = static_cast<QDateEdit*>(w.data())->date();
        unchanged &= SetVariable(name, date);
        display = date.toString(QStringLiteral("dd.MM.yyyy"));
        break;
      }
      case pcCombo:
        display = static_cast<QComboBox*>(w.data())->currentText();
        unchanged &= SetVariable(name, display);
        break;
      case pcCheckList: {
        QStringList quoted;
        for (QString key : TfrmReportPrompt::CheckedKeys(w))
          quoted.append(u'\'' + key.replace(u'\'', QStringLiteral("''")) + u'\'');
        display = quoted.isEmpty() ? QStringLiteral("''") : quoted.join(u',');
        unchanged &= SetVariable(name, display);
        break;
      }
      case pcEdit: {
        display = static_cast<QLineEdit*>(w.data())->text();
        if (digit == 1) {
          // What is no whole number (refused before a run) is no value, never 0.
          bool whole = false;
          const int number = display.trimmed().toInt(&whole);
          unchanged &= SetVariable(name, whole ? QVariant(number) : QVariant());
        } else {
          unchanged &= SetVariable(name, display);
        }
        break;
      }
    }
    if (!hasValue) continue;
    const int row = TfrmReportPrompt::RowOf(w);
    for (QLabel* label : labels)
      if (TfrmReportPrompt::RowOf(label) == row) {
        unchanged &= SetVariable(label->text(), display);
        break;
      }
  }
  return unchanged;
}

// ---- the run -----------------------------------------------------------------------------------

void TReporterBase::Start() {
  if (promptRowCount_ > 0) {
    prompt_->setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    prompt_->ShowModal();
    // Closed without a run ("Повернутися", Esc, the close box): nothing more will happen.
    if (!runDone_ && !finishPosted_ && !grid_ && !preview_) Finish();
    return;
  }
  try {
    RunReport();
  } catch (const ora::EAbort&) {
    Finish();
  } catch (...) {
    Finish();
    throw;
  }
}

void TReporterBase::SubstituteSQLVariables() {
  if (variables_.isEmpty()) return;
  for (ora::TOracleDataSet* ds : dataModule_->findChildren<ora::TOracleDataSet*>(QString(), Qt::FindDirectChildrenOnly)) {
    const QString sql = GetSQLText(ds);
    if (!sql.contains(u'&')) continue;
    SetSQLText(ds, AmpersandsToBinds(sql, true));
  }
}

void TReporterBase::SubstituteLayoutTexts() {
  if (kind_ != rkLayout || !layout_ || variables_.isEmpty()) return;
  layout_->forEachObject([this](TReportObject& o) {
    if (o.kind != TReportObjectKind::Label && o.kind != TReportObjectKind::Memo) return;
    for (const auto& [name, value] : variables_)
      if (!name.isEmpty()) o.text.replace(u'%' + name, valueText(value), Qt::CaseInsensitive);
  });
}

void TReporterBase::ReopenDataSets() {
  for (ora::TOracleDataSet* ds : dataModule_->findChildren<ora::TOracleDataSet*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (ds == layoutRow_ || ds == pipelines_) continue;
    ds->Close();
    BindReportVariables(ds, true);
    ds->Open();
  }
}

void TReporterBase::RunReport() {
  if (!ValidatePrompt()) return;
  QElapsedTimer started;
  started.start();
  // A transaction the run opens (its scripts, its log) is the run's to end: the server ends a
  // session left idle in a transaction. One the user had open before is left to him.
  const bool ownTransaction = !SessionInTransaction();
  auto endTransaction = [this, ownTransaction](bool commit) {
    if (!ownTransaction) return;
    try {
      EndRunTransaction(commit);
    } catch (const ora::Exception&) {
      // The connection is gone: the next statement says so.
    }
  };
  CollectPromptValues();
  SubstituteSQLVariables();
  if (RunScript(1) != 0) {
    // The pre-script failed: its errors were shown; nothing is output, logged or post-scripted,
    // and what its other commands did is undone.
    endTransaction(false);
    if (prompt_) prompt_->hide();
    Finish();
    return;
  }
  double duration = 0;
  try {
    LoadLayout();
    SubstituteLayoutTexts();
    ReopenDataSets();
    // The duration covers the work up to here, not the output.
    duration = started.nsecsElapsed() / 1e9 / 86400.0;
    if (kind_ == rkGrid) RunGrid();
    else if (kind_ == rkExcel) RunExcel();
    else RunLayout();
    if (logged_) LogReportRun(duration);
  } catch (...) {
    endTransaction(false);
    if (prompt_) prompt_->hide();
    throw;
  }
  try {
    RunScript(0);
  } catch (const std::exception& e) {
    const auto* ours = dynamic_cast<const ora::Exception*>(&e);
    klarn::ShowError(QStringLiteral("Помилка"), QStringLiteral("Помилка прі виконнані post-скрипта"),
                     ours ? ours->message() : QString::fromUtf8(e.what()));
  }
  endTransaction(true);
  if (prompt_) prompt_->hide();
  runDone_ = true;
  if (IsFinished()) Finish();
}

void TReporterBase::RunLayout() {
  TReportData data;
  std::vector<std::unique_ptr<TDataSetPipeline>> pipelines;
  for (ora::TOracleDataSet* ds : dataModule_->findChildren<ora::TOracleDataSet*>(QString(), Qt::FindDirectChildrenOnly)) {
    const QString name = ds->property(kFieldProperty).toString();
    if (name.isEmpty()) continue;
    auto* master = qobject_cast<ora::TOracleDataSet*>(ds->property("masterDataSet").value<QObject*>());
    pipelines.push_back(std::make_unique<TDataSetPipeline>(ds, name, master));
    data.Add(pipelines.back().get());
  }
  TRenderedReport report = TReportRenderer(*layout_, data).Render();
  report.title = Variable(QStringLiteral("Назва звіту")).toString();
  auto* preview = forms::CreateForm<TfrmReportPreview>(nullptr);
  preview->InstanceKey = reportId_;
  preview->SetReport(std::move(report), prompt_ ? prompt_->windowTitle() : QStringLiteral("Звіт - ") + shortTitle_);
  preview_ = preview;
  connect(preview, &TfrmReportPreview::PreviewClosed, this, [this] {
    previewClosed_ = true;
    if (IsFinished()) Finish();
  });
  preview->SetFormStyle(forms::fsMDIChild);
  preview->show();
}

void TReporterBase::RunGrid() {
  ora::TOracleDataSet* first = nullptr;
  for (ora::TOracleDataSet* ds : dataModule_->findChildren<ora::TOracleDataSet*>(QString(), Qt::FindDirectChildrenOnly))
    if (!ds->property(kFieldProperty).toString().isEmpty()) {
      first = ds;
      break;
    }
  auto* grid = forms::CreateForm<TfrmReportGrid>(nullptr);
  grid->InstanceKey = reportId_;
  const QString caption = prompt_ ? prompt_->windowTitle() : QStringLiteral("Звіт - ") + shortTitle_;
  grid->ShowDataSet(first, reportId_, caption);
  grid_ = grid;
  if (prompt_) prompt_->btnRun()->setEnabled(false);
  // The grid's data belongs to the reporter, which goes when the grid closes.
  connect(grid, &QObject::destroyed, this, [this] {
    if (prompt_) prompt_->btnRun()->setEnabled(true);
    previewClosed_ = true;
    Finish();
  });
  grid->SetFormStyle(forms::fsMDIChild);
  grid->show();
}

void TReporterBase::RunExcel() {
  prefs::TPreference* preference = forms::GetPreference();
  if (!preference)
    throw EAssertionFailed(QStringLiteral("TReporterBase.RunExcel, not Assigned(vglobalPreference)\r\n"),
                           __FILE__, __LINE__);
  QString folder = preference->GetStrParamByName(QStringLiteral("EXCEL_DIRECTORY"));
  if (folder.isEmpty()) folder = QDir::homePath();
  // The file stays inside the folder whatever the title holds.
  const QString base = QDir(folder).filePath(MakeFileNameFromText(shortTitle_));
  QString file = base + QStringLiteral(".xlsx");
  for (int n = 1; QFile::exists(file); ++n) file = base + QString::number(n) + QStringLiteral(".xlsx");
  Workbook book;
  QString error;
  if (!ReadXlsxFile(templateFile_->fileName(), book, &error)) throw ora::Exception(error);
  TemplateData data;
  for (const auto& [name, value] : variables_)
    if (!name.isEmpty()) data.variables.insert(name, value);
  for (ora::TOracleDataSet* ds : dataModule_->findChildren<ora::TOracleDataSet*>(QString(), Qt::FindDirectChildrenOnly)) {
    const QString name = ds->property(kFieldProperty).toString();
    if (name.isEmpty()) continue;
    TemplateTable table;
    for (ora::TField* f : ds->Fields()) table.fields.append(f->FieldName);
    ds->FetchAll();
    for (ds->First(); !ds->Eof(); ds->Next()) {
      QVariantList row;
      for (ora::TField* f : ds->Fields()) row.append(f->Value());
      table.rows.append(row);
    }
    data.tables.insert(name, table);
  }
  if (!FillTemplate(book, data, &error) || !WriteXlsxFile(book, file, &error)) throw ora::Exception(error);
  excelFile_ = file;
  if (klarn::MessageDlg(QStringLiteral("Файл ") + file + QStringLiteral(" збережено\rВідкрити файл?"),
                        klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo}) == klarn::mrYes)
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
  previewClosed_ = true;
}

bool TReporterBase::IsFinished() const { return runDone_ && previewClosed_ && !finishPosted_; }

void TReporterBase::Finish() {
  if (finishPosted_) return;
  finishPosted_ = true;
  emit Finished();
  // Freed once the handler that finished the run has returned, as a posted message frees it.
  deleteLater();
}

bool TReporterBase::SaveLayout() { return false; }

} // namespace reports
