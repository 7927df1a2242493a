#include "fPreference.h"

#include <QCollator>
#include <QColorDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QShowEvent>
#include <QVBoxLayout>

#include "Klarn.h"
#include "OraErrors.h"
#include "OracleSession.h"
#include "cExceptions.h"
#include "cPreference.h"
#include "dmMain.h"
#include "uColors.h"
#include "uFormComponents.h"
#include "uOracleDOA.h"
#include "uPluginList.h"
#include "uRealizeMainFormInterfaces.h"

namespace shell {

namespace {

constexpr int kNumberRole = Qt::UserRole + 1;
constexpr int kSystemInfo = 999;
const QString kSystemInfoText = QStringLiteral("Системна інформація");

} // namespace

TfrmPreference::TfrmPreference(QWidget* parent) : TfrmTemplatePBOk(parent) {
  setObjectName(QStringLiteral("frmPreference"));
  setWindowTitle(QStringLiteral("Налаштування"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setMinimumSize(620, 420);
  resize(620, 440);

  auto* clientLayout = new QHBoxLayout(ClientArea());
  clientLayout->setContentsMargins(4, 4, 4, 0);
  splVertical = new QSplitter(Qt::Horizontal, ClientArea());
  splVertical->setObjectName(QStringLiteral("splVertical"));
  splVertical->setChildrenCollapsible(false);
  clientLayout->addWidget(splVertical);

  pnlTree = new QWidget(splVertical);
  pnlTree->setObjectName(QStringLiteral("pnlTree"));
  pnlTree->setMinimumWidth(130);
  auto* treeLayout = new QVBoxLayout(pnlTree);
  treeLayout->setContentsMargins(0, 0, 0, 0);
  tvTools = new QTreeWidget(pnlTree);
  tvTools->setObjectName(QStringLiteral("tvTools"));
  tvTools->setHeaderHidden(true);
  tvTools->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The chosen topic stands out as it always did: white on navy.
  tvTools->setStyleSheet(QStringLiteral(
      "QTreeWidget::item:selected { background: navy; color: white; }"));
  treeLayout->addWidget(tvTools);

  plTools = new QWidget(splVertical);
  plTools->setObjectName(QStringLiteral("plTools"));
  plTools->setMinimumWidth(440);
  auto* toolsLayout = new QVBoxLayout(plTools);
  toolsLayout->setContentsMargins(0, 0, 0, 0);
  stTools = new QLabel(plTools);
  stTools->setObjectName(QStringLiteral("stTools"));
  stTools->setAlignment(Qt::AlignCenter);
  stTools->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  stTools->setMinimumHeight(22);
  toolsLayout->addWidget(stTools);
  pcTools = new QStackedWidget(plTools);
  pcTools->setObjectName(QStringLiteral("pcTools"));
  toolsLayout->addWidget(pcTools, 1);
  splVertical->addWidget(pnlTree);
  splVertical->addWidget(plTools);
  splVertical->setStretchFactor(1, 1);

  // "Вигляд програми"
  tsViewOptions = NewPage(QStringLiteral("tsViewOptions"));
  rgIconSize = new QGroupBox(QStringLiteral(" Розмір малюнків панелей інструментів "),
                             tsViewOptions);
  rgIconSize->setObjectName(QStringLiteral("rgIconSize"));
  auto* iconLayout = new QHBoxLayout(rgIconSize);
  rbIconSmall = new QRadioButton(QStringLiteral("Маленькі"), rgIconSize);
  rbIconSmall->setObjectName(QStringLiteral("rbIconSmall"));
  rbIconLarge = new QRadioButton(QStringLiteral("Великі"), rgIconSize);
  rbIconLarge->setObjectName(QStringLiteral("rbIconLarge"));
  iconLayout->addWidget(rbIconSmall);
  iconLayout->addWidget(rbIconLarge);
  tsViewOptions->layout()->addWidget(rgIconSize);
  connect(rbIconSmall, &QRadioButton::clicked, this, [this] { MarkChanged(); });
  connect(rbIconLarge, &QRadioButton::clicked, this, [this] { MarkChanged(); });

  // "Колір"
  tsColor = NewPage(QStringLiteral("tsColor"));
  auto* table = new QGroupBox(QStringLiteral(" Таблиця "), tsColor);
  table->setObjectName(QStringLiteral("gbTable"));
  new QGridLayout(table);
  AddColour(table, QStringLiteral("Смуги:"), QStringLiteral("CL_GRID_STREAK"), 0);
  AddColour(table, QStringLiteral("Зведена смуга:"), QStringLiteral("CL_FOOTER"), 1);
  tsColor->layout()->addWidget(table);
  auto* form = new QGroupBox(QStringLiteral(" Форма "), tsColor);
  form->setObjectName(QStringLiteral("gbForm"));
  new QGridLayout(form);
  AddColour(form, QStringLiteral("Розділювач:"), QStringLiteral("CL_SPLITTER"), 0);
  tsColor->layout()->addWidget(form);

  // "Системна інформація"
  tsSystemInfo = NewPage(QStringLiteral("tsSystemInfo"));
  auto* date = new QGroupBox(QStringLiteral("Дата"), tsSystemInfo);
  date->setObjectName(QStringLiteral("gbDate"));
  auto* dateLayout = new QHBoxLayout(date);
  dateLayout->addWidget(new QLabel(QStringLiteral("Системний час сервера:"), date));
  lblServerTime = new QLabel(date);
  lblServerTime->setObjectName(QStringLiteral("lblServerTime"));
  dateLayout->addWidget(lblServerTime, 1);
  tsSystemInfo->layout()->addWidget(date);
  auto* versions = new QGroupBox(QStringLiteral("Інформація про версії"), tsSystemInfo);
  versions->setObjectName(QStringLiteral("gbVersions"));
  auto* versionLayout = new QVBoxLayout(versions);
  dbgVersion = new QTableWidget(0, 2, versions);
  dbgVersion->setObjectName(QStringLiteral("dbgVersion"));
  dbgVersion->setHorizontalHeaderLabels({QStringLiteral("Модуль"), QStringLiteral("Номер версії")});
  dbgVersion->setColumnWidth(0, 319);
  dbgVersion->setColumnWidth(1, 73);
  dbgVersion->verticalHeader()->setVisible(false);
  dbgVersion->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbgVersion->setSelectionBehavior(QAbstractItemView::SelectRows);
  versionLayout->addWidget(dbgVersion);
  tsSystemInfo->layout()->addWidget(versions);
  qobject_cast<QVBoxLayout*>(tsSystemInfo->layout())->setStretchFactor(versions, 1);

  tmrSystemTime = new QTimer(this);
  tmrSystemTime->setObjectName(QStringLiteral("tmrSystemTime"));
  tmrSystemTime->setInterval(1000);
  connect(tmrSystemTime, &QTimer::timeout, this, [this] { showServerTime(); });

  AddTopic(QStringLiteral("Вигляд програми"), 1, tsViewOptions);
  AddTopic(QStringLiteral("Колір"), 2, tsColor);
  AddTopic(kSystemInfoText, kSystemInfo, tsSystemInfo);

  connect(tvTools, &QTreeWidget::currentItemChanged, this, [this] { SelectPage(); });
  connect(bbtnSave(), &QPushButton::clicked, this, [this] { Save(); });
  connect(bbtnCancel(), &QPushButton::clicked, this, [this] { CancelChanges(); });
}

TfrmPreference::~TfrmPreference() = default;

QWidget* TfrmPreference::NewPage(const QString& name) {
  auto* page = new QWidget(pcTools);
  page->setObjectName(name);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(6, 6, 6, 6);
  pcTools->addWidget(page);
  return page;
}

QTreeWidgetItem* TfrmPreference::AddTopic(const QString& text, int number, QWidget* page,
                                          QTreeWidgetItem* parent) {
  auto* node = new QTreeWidgetItem(QStringList{text});
  node->setData(0, kNumberRole, number);
  if (parent) {
    parent->addChild(node);
  } else {
    tvTools->addTopLevelItem(node);
  }
  if (page) pages_.insert(number, page);
  return node;
}

QTreeWidgetItem* TfrmPreference::Node(int number) const {
  for (QTreeWidgetItemIterator it(tvTools); *it; ++it) {
    if ((*it)->data(0, kNumberRole).toInt() == number) return *it;
  }
  return nullptr;
}

void TfrmPreference::AddColour(QWidget* parent, const QString& caption, const QString& key,
                               int row) {
  auto* grid = qobject_cast<QGridLayout*>(parent->layout());
  auto* label = new QLabel(caption, parent);
  auto* sample = new QLabel(parent);
  sample->setObjectName(QStringLiteral("dbe") + key);
  sample->setFrameStyle(QFrame::Box | QFrame::Plain);
  sample->setMinimumSize(120, 20);
  sample->setAutoFillBackground(true);
  auto* button = new QToolButton(parent);
  button->setObjectName(QStringLiteral("btn") + key);
  button->setText(QStringLiteral("..."));
  grid->addWidget(label, row, 0);
  grid->addWidget(sample, row, 1);
  grid->addWidget(button, row, 2);
  grid->setColumnStretch(3, 1);
  const TColourChoice choice{key, sample, button};
  colours_ << choice;
  connect(button, &QToolButton::clicked, this, [this, choice] { chooseColour(choice); });
}

// ---- creation and showing ------------------------------------------------------------------------

void TfrmPreference::FormCreate() {
  TfrmTemplatePBOk::FormCreate();
  SetButtonsKind(2);
  bbtnSave()->SetModalResult(klarn::mrNone);
  if (prefs::TPreference* preference = Preference()) {
    modifiedConnection_ = connect(preference, &prefs::TDataSetObject::IsModifiedChange, this,
                                  [this] { UpdateSaveButton(); });
  }
  LoadSystemInfo();
  LoadLists();
  fitPages();
  pnlTree->resize(ReadRegInteger(QStringLiteral("TreeWidth"), 170), pnlTree->height());
  splVertical->setSizes({ReadRegInteger(QStringLiteral("TreeWidth"), 170),
                         width() - ReadRegInteger(QStringLiteral("TreeWidth"), 170)});
  placeSystemInfoLast();
  UpdateSaveButton();
}

// Every page stands at its top and shows its check boxes whole and its wrapped texts at the
// height their width needs: the window grows to what its widest page needs.
void TfrmPreference::fitPages() {
  for (int i = 0; i < pcTools->count(); ++i) {
    auto* column = qobject_cast<QVBoxLayout*>(pcTools->widget(i)->layout());
    if (!column) continue;
    bool stretches = false;
    for (int item = 0; item < column->count(); ++item) stretches |= column->stretch(item) > 0;
    // A page whose list takes the room left needs no filler under its controls.
    if (!stretches) column->addStretch(1);
  }
  plTools->setMinimumWidth(qMax(440, pcTools->minimumSizeHint().width()));
  if (layout()) layout()->invalidate();
  setMinimumSize(minimumSize().expandedTo(minimumSizeHint()));
  resize(size().expandedTo(minimumSize()));
}

void TfrmPreference::placeSystemInfoLast() {
  TAVN_DEVELOPER_CHECK(tvTools->topLevelItemCount() > 0, QStringLiteral("В дереві нема вузлів"));
  QTreeWidgetItem* node = nullptr;
  for (int i = 0; i < tvTools->topLevelItemCount(); ++i) {
    if (tvTools->topLevelItem(i)->text(0) == kSystemInfoText) node = tvTools->topLevelItem(i);
  }
  TAVN_DEVELOPER_CHECK(node != nullptr,
                       QStringLiteral("Відсутній вузол в дереві з текстом \"Системна "
                                      "інформація\""));
  tvTools->addTopLevelItem(tvTools->takeTopLevelItem(tvTools->indexOfTopLevelItem(node)));
  pcTools->removeWidget(tsSystemInfo);
  pcTools->addWidget(tsSystemInfo);
}

void TfrmPreference::showEvent(QShowEvent* event) {
  TfrmTemplatePBOk::showEvent(event);
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TfrmPreference::FormShow() {
  if (prefs::TPreference* preference = Preference()) {
    const QColor splitter = util::ColorToQColor(
        preference->GetIntParamByNam(QStringLiteral("CL_SPLITTER")));
    forms::SetSplitterColor(splVertical, splitter);
  }
  if (QTreeWidgetItem* node = Node(1)) tvTools->setCurrentItem(node);
  if (tvTools->topLevelItemCount() > 0) stTools->setText(tvTools->topLevelItem(0)->text(0));
  tvTools->setFocus();
  BeforeShow();
  LoadColours();
}

void TfrmPreference::FormClose() {
  TfrmTemplatePBOk::FormClose();
  WriteRegInteger(QStringLiteral("TreeWidth"), pnlTree->width());
  tmrSystemTime->stop();
  CancelChanges();
}

void TfrmPreference::FormDestroy() {
  TfrmTemplatePBOk::FormDestroy();
  disconnect(modifiedConnection_);
}

// ---- topics ----------------------------------------------------------------------------------

void TfrmPreference::SelectPage() {
  QTreeWidgetItem* node = tvTools->currentItem();
  if (!node) return;
  if (QWidget* page = Page(node->data(0, kNumberRole).toInt())) {
    pcTools->setCurrentWidget(page);
    page->setVisible(true);
  }
  stTools->setText(node->text(0));
}

// ---- colours ---------------------------------------------------------------------------------

void TfrmPreference::paintSample(QLabel* sample, const QColor& colour) {
  QPalette palette = sample->palette();
  palette.setColor(QPalette::Window, colour);
  sample->setPalette(palette);
  for (const TColourChoice& choice : std::as_const(colours_)) {
    if (choice.sample == sample) sampleColours_.insert(choice.key, colour);
  }
}

QColor TfrmPreference::SampleColour(const QString& key) const {
  return sampleColours_.value(key);
}

void TfrmPreference::LoadColours() {
  prefs::TPreference* preference = Preference();
  if (!preference) return;
  (preference->GetIntParamByNam(QStringLiteral("ICON_SIZE")) != 16 ? rbIconLarge : rbIconSmall)
      ->setChecked(true);
  for (const TColourChoice& choice : std::as_const(colours_))
    paintSample(choice.sample, util::ColorToQColor(preference->GetIntParamByNam(choice.key)));
}

void TfrmPreference::chooseColour(const TColourChoice& choice) {
  prefs::TPreference* preference = Preference();
  if (!preference) return;
  const QColor stored = util::ColorToQColor(preference->GetIntParamByNam(choice.key));
  QColorDialog clDlgDef(SampleColour(choice.key), this);
  clDlgDef.setObjectName(QStringLiteral("clDlgDef"));
  clDlgDef.setOption(QColorDialog::DontUseNativeDialog);
  if (clDlgDef.exec() == QDialog::Accepted) {
    paintSample(choice.sample, clDlgDef.currentColor());
    if (util::QColorToColor(clDlgDef.currentColor()) != util::QColorToColor(stored)) MarkChanged();
  } else {
    paintSample(choice.sample, stored);
  }
  if (choice.key == QStringLiteral("CL_SPLITTER"))
    forms::SetSplitterColor(splVertical, SampleColour(choice.key));
}

void TfrmPreference::StoreColours() {
  prefs::TPreference* preference = Preference();
  if (!preference) return;
  preference->SetIconSize(rbIconLarge->isChecked() ? 24 : 16);
  for (const TColourChoice& choice : std::as_const(colours_)) {
    const qint64 value = util::QColorToColor(SampleColour(choice.key));
    if (value != preference->GetIntParamByNam(choice.key))
      preference->SetIntParamByName(choice.key, int(value));
  }
}

// ---- saving and cancelling -------------------------------------------------------------------

void TfrmPreference::MarkChanged() { SetChanged(true); }

void TfrmPreference::SetChanged(bool changed) {
  changed_ = changed;
  UpdateSaveButton();
}

void TfrmPreference::UpdateSaveButton() {
  prefs::TPreference* preference = Preference();
  bbtnSave()->setEnabled(changed_ || (preference && preference->IsModified()));
}

void TfrmPreference::CancelChanges() {
  prefs::TPreference* preference = Preference();
  if (!preference) return;
  // A value changed on a page holds the record in edit state before it counts as modified.
  const bool editing = preference->state() == prefs::TDataSetObject::dsEdit ||
                       preference->state() == prefs::TDataSetObject::dsInsert;
  if (!editing && !preference->IsModified()) return;
  preference->CancelUpdates();
  preference->ReloadLocalSettings();
}

void TfrmPreference::Save() {
  prefs::TPreference* preference = Preference();
  if (!preference) return;
  if (preference->IniFileIsReadOnly())
    klarn::MessageDlg(QStringLiteral("Файл %1,\rщо зберігає налаштування програми, має атрибут "
                                     "\"Тільки читання\".\rДеякі налаштування не будуть "
                                     "збережені.")
                          .arg(preference->IniFileName()),
                      klarn::mtWarning, {klarn::mbOK});
  try {
    StoreColours();
    preference->SaveSettings(false);
    if (preference->Session && preference->Session->Connected()) preference->Session->Commit();
    preference->WriteLocalSettings();
    preference->CommitUpdates();
    preference->SetModified(false);
    SetChanged(false);
    SetModalResult(klarn::mrOk);
  } catch (const ora::EAbort&) {
    throw;
  } catch (const ora::Exception& e) {
    const auto* oracle = dynamic_cast<const ora::EOracleError*>(&e);
    klarn::ShowError(windowTitle(),
                     QStringLiteral("Увага! При збереженні данних відбувся збій! Нові дані не "
                                    "збереглися!"),
                     oracle ? oracle->fullText() : e.message());
  }
}

QString TfrmPreference::SelectDirectory(const QString& current) {
  QFileDialog dialog(this, QStringLiteral("Виберіть каталог"), current);
  dialog.setObjectName(QStringLiteral("dlgSelectDirectory"));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return current;
  QString folder = dialog.selectedFiles().first();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

// ---- system information ----------------------------------------------------------------------

QList<QPair<QString, QString>> TfrmPreference::VersionSettings() const {
  return {{QStringLiteral("PROGRAM_VERSION"), QStringLiteral("База")},
          {QStringLiteral("PROGRAM_VERSION_DICT"), QStringLiteral("Довідники")},
          {QStringLiteral("PROGRAM_VERSION_RM"), QStringLiteral("Конструктор звітів")}};
}

void TfrmPreference::LoadSystemInfo() {
  ora::TOracleSession* session = dmMain ? dmMain->ossnMain : nullptr;
  QList<QPair<QString, QString>> modules;
  if (session && session->Connected()) {
    QHash<QString, QString> names;
    QStringList ids;
    for (const auto& setting : VersionSettings()) {
      names.insert(setting.first, setting.second);
      ids << setting.first;
    }
    const auto query = OraQueryOpen(
        QStringLiteral("select setting_id, setting_value from dict_setting "
                       "where setting_id = any (string_to_array(:setting_ids, ','))"),
        {QStringLiteral("setting_ids")}, session, {ids.join(QLatin1Char(','))});
    for (; !query->Eof(); query->Next())
      modules << qMakePair(names.value(query->Field(0).toString()), query->Field(1).toString());
    QCollator collator(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
    std::sort(modules.begin(), modules.end(),
              [&collator](const auto& a, const auto& b) { return collator.compare(a.first, b.first) < 0; });
    clockOffset_ = QDateTime::currentDateTime().msecsTo(GetServerDateTime(session));
  }
  // The loaded plug-ins follow the database's parts, as the main window lists them.
  if (auto* plugins = forms::MainFormInterface<forms::IPluginList>()) {
    for (int i = 0; i < plugins->GetCount(); ++i) {
      const forms::IPlugin* plugin = plugins->GetPluginInfo(i);
      forms::TFileVersionInfo info;
      plugin->GetVersionInfo(info);
      modules << qMakePair(QStringLiteral("Плагін: ") + plugin->GetName(), info.FileVersion);
    }
  }
  dbgVersion->setRowCount(int(modules.size()));
  for (int row = 0; row < modules.size(); ++row) {
    dbgVersion->setItem(row, 0, new QTableWidgetItem(modules.at(row).first));
    dbgVersion->setItem(row, 1, new QTableWidgetItem(modules.at(row).second));
  }
  showServerTime();
  tmrSystemTime->start();
}

QString TfrmPreference::ServerTimeText() const {
  return QDateTime::currentDateTime().addMSecs(clockOffset_).toString(
      QStringLiteral("dd.MM.yyyy HH:mm"));
}

void TfrmPreference::showServerTime() { lblServerTime->setText(ServerTimeText()); }

} // namespace shell
