// The timetable editors' footer: the lists of load, teachers, disciplines, cabinets, a class's
// groups and classes, their filters, the buildings and floors of the cabinets, and the
// classes' group page.
#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "DBSchGrid.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "SchStringGrid.h"
#include "cExceptions.h"
#include "fTimetableParent.h"
#include "libDOA.h"
#include "uDB.h"
#include "uToolbar.h"

namespace timetable {

namespace {

const char kUnknownList[] = "Невідомий об'єкт! Неможливо визначити активну закладку підвалу.";

QString fieldText(ora::TOracleDataSet* ds, const char* field) {
  const ora::TField* f = ds->FindField(QString::fromLatin1(field));
  return f ? f->AsString() : QString();
}

} // namespace

// ---- master and detail lists ---------------------------------------------------------------

TMasterDetailLists::TMasterDetailLists(ora::TOracleDataSet* dataSet, QComboBox* masters,
                                       QComboBox* details)
    : dataSet_(dataSet), masters_(masters), details_(details) {}

void TMasterDetailLists::Load(const QString& masterKey) {
  if (!RefreshOnce || loadCount_ == 0) {
    dataSet_->Close();
    if (BeforeOpen) BeforeOpen(dataSet_);
    dataSet_->Open();
  }
  if (!dataSet_->FindField("MASTER_ID") || !dataSet_->FindField("MASTER_NAME"))
    throw EUkrException(
        QStringLiteral("Некоректно складено запит. Відсутні поля master_id та master_name!"));
  masterKeys_.clear();
  const QSignalBlocker block(masters_);
  masters_->clear();
  for (int row = 0; row < dataSet_->RecordCountRead(); ++row) {
    const QString key =
        dataSet_->RecordValue(row, dataSet_->FieldByName("MASTER_ID")->Index()).toString();
    if (masterKeys_.contains(key)) continue;
    masterKeys_ << key;
    masters_->addItem(
        dataSet_->RecordValue(row, dataSet_->FieldByName("MASTER_NAME")->Index()).toString(),
        key);
  }
  currentMaster_ = masterKey.isEmpty() ? masterKeys_.value(0) : masterKey;
  ++loadCount_;
  LoadDetails();
}

void TMasterDetailLists::LoadDetails() {
  detailKeys_.clear();
  const QSignalBlocker block(details_);
  details_->clear();
  if (loadCount_ == 0 || currentMaster_.isEmpty()) return;
  if (!dataSet_->FindField("MASTER_ID") || !dataSet_->FindField("DETAIL_ID") ||
      !dataSet_->FindField("DETAIL_NAME"))
    throw EUkrException(QStringLiteral(
        "Невірно складено запит. Повинні бути присутні поля detail_id та detail_name!"));
  const int master = dataSet_->FieldByName("MASTER_ID")->Index();
  const int id = dataSet_->FieldByName("DETAIL_ID")->Index();
  const int name = dataSet_->FieldByName("DETAIL_NAME")->Index();
  for (int row = 0; row < dataSet_->RecordCountRead(); ++row) {
    if (dataSet_->RecordValue(row, master).toString() != currentMaster_) continue;
    const QString key = dataSet_->RecordValue(row, id).toString();
    if (detailKeys_.contains(key)) continue;
    detailKeys_ << key;
    details_->addItem(dataSet_->RecordValue(row, name).toString(), key);
  }
  details_->setCurrentIndex(-1);
}

void TMasterDetailLists::ChooseMaster(int index) {
  if (index < 0 || index >= masters_->count()) return;
  currentMaster_ = masters_->itemData(index).toString();
  LoadDetails();
}

// ---- the footer's controls -------------------------------------------------------------------

TSchStringGrid* TfrmTimetableParent::makeFooterList(QWidget* page, const QString& name,
                                                     int width, int height) {
  auto* list = new TSchStringGrid(page);
  list->setObjectName(name);
  list->DefaultColWidth = width;
  if (height > 0) list->verticalHeader()->setDefaultSectionSize(height);
  list->installEventFilter(this);
  return list;
}

void TfrmTimetableParent::buildFooter() {
  auto* footer = new QHBoxLayout(pnlFooterAll);
  footer->setContentsMargins(0, 0, 0, 0);
  footer->setSpacing(0);
  pnlBottomMenu = new QWidget(pnlFooterAll);
  pnlBottomMenu->setObjectName("pnlBottomMenu");
  auto* menu = new QVBoxLayout(pnlBottomMenu);
  menu->setContentsMargins(1, 1, 1, 1);
  actFilterAll = new QAction(this);
  actFilterAll->setObjectName("actFilterAll");
  actFilterAll->setShortcut(QKeySequence("Ctrl+F"));
  actFilterAll->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  actToGroup = new QAction(this);
  actToGroup->setObjectName("actToGroup");
  actToGroup->setShortcut(QKeySequence("Ctrl+E"));
  actToGroup->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(actFilterAll);
  addAction(actToGroup);
  sbtnFiltrAll = new QToolButton(pnlBottomMenu);
  sbtnFiltrAll->setObjectName("sbtnFiltrAll");
  sbtnFiltrAll->setToolTip("Застосовувати фільтр");
  sbtnFiltrAll->setText("Ф");
  sbtnFiltrAll->setCheckable(true);
  sbtnToGroup = new QToolButton(pnlBottomMenu);
  sbtnToGroup->setObjectName("sbtnToGroup");
  sbtnToGroup->setToolTip("Показати групи");
  sbtnToGroup->setText("Г");
  sbtnToGroup->setCheckable(true);
  menu->addWidget(sbtnFiltrAll);
  menu->addWidget(sbtnToGroup);
  menu->addStretch(1);
  footer->addWidget(pnlBottomMenu);
  connect(sbtnFiltrAll, &QToolButton::clicked, this, [this] { sbtnFiltrAllClick(); });
  connect(sbtnToGroup, &QToolButton::clicked, this, [this] { sbtnToGroupClick(); });
  connect(actFilterAll, &QAction::triggered, this, [this] {
    if (!sbtnFiltrAll->isEnabled()) return;
    sbtnFiltrAll->setChecked(!sbtnFiltrAll->isChecked());
    sbtnFiltrAllClick();
  });
  connect(actToGroup, &QAction::triggered, this, [this] {
    if (!sbtnToGroup->isEnabled()) return;
    sbtnToGroup->setChecked(!sbtnToGroup->isChecked());
    sbtnToGroupClick();
  });

  pcFooter = new QTabWidget(pnlFooterAll);
  pcFooter->setObjectName("pcFooter");
  pcFooter->setDocumentMode(true);
  pcFooter->setTabPosition(QTabWidget::South);
  footer->addWidget(pcFooter, 1);
  const auto page = [this](const char* name, const QString& caption) {
    auto* p = new QWidget(pcFooter);
    p->setObjectName(QString::fromLatin1(name));
    pcFooter->addTab(p, caption);
    auto* layout = new QVBoxLayout(p);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return p;
  };
  tsTeachingLoad = page("tsTeachingLoad", "Навантаження");
  ssgLoad = makeFooterList(tsTeachingLoad, "ssgLoad", 100, 40);
  tsTeachingLoad->layout()->addWidget(ssgLoad);
  tsTeacher = page("tsTeacher", "Викладачі");
  ssgTeacher = makeFooterList(tsTeacher, "ssgTeacher", 100, 0);
  tsTeacher->layout()->addWidget(ssgTeacher);
  tsDiscipline = page("tsDiscipline", "Дисципліни");
  ssgDiscipline = makeFooterList(tsDiscipline, "ssgDiscipline", 100, 0);
  tsDiscipline->layout()->addWidget(ssgDiscipline);
  tsCabinet = page("tsCabinet", "Кабінети");
  pnlCabinet = new QWidget(tsCabinet);
  pnlCabinet->setObjectName("pnlCabinet");
  auto* cabinet = new QHBoxLayout(pnlCabinet);
  cabinet->setContentsMargins(2, 1, 2, 1);
  auto* lblCorpus = new QLabel("Корпус", pnlCabinet);
  cbCorpus = new QComboBox(pnlCabinet);
  cbCorpus->setObjectName("cbCorpus");
  for (int i = 1; i <= 4; ++i) cbCorpus->addItem(QString::number(i), QString::number(i));
  cbCorpus->setEnabled(false);
  lblCorpus->setBuddy(cbCorpus);
  auto* lblFloor = new QLabel("Поверх", pnlCabinet);
  cbFloor = new QComboBox(pnlCabinet);
  cbFloor->setObjectName("cbFloor");
  cbFloor->setEnabled(false);
  lblFloor->setBuddy(cbFloor);
  cabinet->addWidget(lblCorpus);
  cabinet->addWidget(cbCorpus, 1);
  cabinet->addWidget(lblFloor);
  cabinet->addWidget(cbFloor, 1);
  tsCabinet->layout()->addWidget(pnlCabinet);
  ssgCabinet = makeFooterList(tsCabinet, "ssgCabinet", 100, 0);
  tsCabinet->layout()->addWidget(ssgCabinet);
  tsGroup = page("tsGroup", "Групи");
  ssgGroup = makeFooterList(tsGroup, "ssgGroup", 100, 40);
  tsGroup->layout()->addWidget(ssgGroup);
  tsClass = page("tsClass", "Класи");
  ssgClass = makeFooterList(tsClass, "ssgClass", 100, 40);
  tsClass->layout()->addWidget(ssgClass);
  pcFooter->setTabVisible(pcFooter->indexOf(tsGroup), false);
  connect(pcFooter, &QTabWidget::currentChanged, this, [this] { footerPageChanged(); });
  connect(cbCorpus, &QComboBox::activated, this, [this] { cbCorpusChange(); });
  connect(cbFloor, &QComboBox::activated, this, [this] { cbFloorChange(); });

  // Regions of the items: load in two halves; the cabinet's name over its floor and building.
  ssgLoad->SetCellRegion(TCellRegion{1, 0, 1, 1});
  ssgCabinet->SetCellRegion(TCellRegion{1, 1, 1, 2});
  for (TSchStringGrid* list : {ssgTeacher, ssgDiscipline, ssgGroup, ssgClass})
    list->SetCellRegion(TCellRegion{0, 0, 0, 0});
  ssgLoad->OnCreateNewUserObjectDraw = [this] { return CreateLoadDrawer(); };
}

TSchStringGrid* TfrmTimetableParent::FooterList(QWidget* page) const {
  if (page == tsTeachingLoad) return ssgLoad;
  if (page == tsTeacher) return ssgTeacher;
  if (page == tsDiscipline) return ssgDiscipline;
  if (page == tsCabinet) return ssgCabinet;
  if (page == tsGroup) return ssgGroup;
  if (page == tsClass) return ssgClass;
  return nullptr;
}

int TfrmTimetableParent::FooterPageOf(TSchStringGrid* list) const {
  for (QWidget* page : {tsTeachingLoad, tsTeacher, tsDiscipline, tsCabinet, tsGroup, tsClass})
    if (FooterList(page) == list) return pcFooter->indexOf(page);
  throw EUkrException(QString::fromUtf8(kUnknownList));
}

ora::TOracleDataSet* TfrmTimetableParent::FooterDataSet(TSchStringGrid* list) const {
  if (list == ssgLoad) return odsPress;
  if (list == ssgTeacher) return odsTeacher;
  if (list == ssgDiscipline) return odsDiscipline;
  if (list == ssgCabinet) return odsCabinet;
  if (list == ssgGroup) return odsGroup;
  if (list == ssgClass) return odsClass;
  return nullptr;
}

bool TfrmTimetableParent::FooterFilterDown(TSchStringGrid* list) const {
  return footerFilterDown_.value(list, false);
}

std::unique_ptr<TCubePressDraw> TfrmTimetableParent::CreateLoadDrawer() {
  return std::make_unique<TCubePressDraw>(8);
}

bool TfrmTimetableParent::LocateFooterRow(ora::TOracleDataSet* dataSet, const QString& id) {
  return dataSet && dataSet->Active() && dataSet->Locate("ROWNUM", {id});
}

void TfrmTimetableParent::fillFooterCell(TSchStringGrid* list, bool first, QString& id,
                                         TSchGridCell* cell) {
  ora::TOracleDataSet* ds = FooterDataSet(list);
  if (!ds || !ds->Active()) return;
  if (first) fillRow_ = 0;
  if (fillRow_ >= ds->RecordCount()) return;
  ds->SetCurrentIndex(fillRow_++);
  id = fieldText(ds, "ROWNUM");
  if (list == ssgLoad) {
    if (controller_) controller_->FillLoadCell(cell);
  } else if (list == ssgTeacher) {
    cell->RegionOne()->SetText(fieldText(ds, "PIB"));
  } else if (list == ssgDiscipline) {
    cell->RegionOne()->SetText(fieldText(ds, "DISCIPLINE_NAME"));
  } else if (list == ssgCabinet) {
    cell->RegionTop()->SetText(fieldText(ds, "CABINET_NAME"));
    cell->RegionBottomLeft()->SetText("Пов." + fieldText(ds, "FLOOR_NUMBER"));
    cell->RegionBottomRight()->SetText(fieldText(ds, "BUILDING_NAME"));
  } else {
    cell->RegionOne()->SetText(fieldText(ds, "STUDY_GROUP_NAME"));
  }
}

QString TfrmTimetableParent::footerHint(TSchStringGrid* list, const QString& id) {
  ora::TOracleDataSet* ds = FooterDataSet(list);
  if (!ds || !LocateFooterRow(ds, id)) return QString();
  if (list == ssgTeacher) return fieldText(ds, "PIB");
  if (list == ssgDiscipline) return fieldText(ds, "DISCIPLINE_NAME");
  if (list == ssgCabinet)
    return fieldText(ds, "CABINET_NAME") + ", \n" + fieldText(ds, "FLOOR_NUMBER") +
           "поверх, \n" + fieldText(ds, "BUILDING_NAME");
  if (list == ssgClass) return fieldText(ds, "STUDY_GROUP_NAME");
  return QString();
}

void TfrmTimetableParent::wireFooterLists() {
  for (TSchStringGrid* list : {ssgLoad, ssgTeacher, ssgDiscipline, ssgCabinet, ssgGroup, ssgClass}) {
    list->OnGetCellsCount = [this, list](quint32& count) {
      ora::TOracleDataSet* ds = FooterDataSet(list);
      count = ds && ds->Active() ? quint32(ds->RecordCount()) : 0;
    };
    list->OnGetDataCell = [this, list](bool first, QString& id, TSchGridCell* cell) {
      fillFooterCell(list, first, id, cell);
    };
    if (list != ssgLoad && list != ssgGroup)
      list->OnShowCellHint = [this, list](const QString& id, QString& hint) {
        hint = footerHint(list, id);
      };
    connect(list, &QTableWidget::cellDoubleClicked, this, [this, list] { footerChosen(list); });
  }
}

bool TfrmTimetableParent::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && !alignOnShow_.isEmpty())
    if (auto* grid = qobject_cast<TDBSchGrid*>(watched); grid && alignOnShow_.remove(grid))
      alignGrid(grid, true);
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    auto* list = qobject_cast<TSchStringGrid*>(watched);
    if (list) {
      if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier &&
          list == FooterList(pcFooter->currentWidget())) {
        footerChosen(list);
        return true;
      }
      if (list == ssgClass && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
          key->modifiers() == Qt::ControlModifier) {
        ShowGroupPage();
        return true;
      }
      if (list == ssgGroup && key->key() == Qt::Key_Escape) {
        HideGroupPage();
        return true;
      }
    }
    auto* grid = qobject_cast<TDBSchGrid*>(watched);
    if (grid && grid != dbgWeekSchedule && key->key() == Qt::Key_Space &&
        key->modifiers() == Qt::NoModifier) {
      gridDoubleClick();
      return true;
    }
  }
  return TfrmTemplateEditorTavn::eventFilter(watched, event);
}

// ---- filters -------------------------------------------------------------------------------

void TfrmTimetableParent::FilterFooter() {
  // The load page's rows may still have to be read: not while the session is in a long call
  // (the timer that calls this runs in its local event loop); the timer comes back.
  if (SessionInCall()) {
    tmrBottomGrids->start();
    return;
  }
  tmrBottomGrids->stop();
  if (!odsAllWeek->Active()) return;
  QWidget* page = pcFooter->currentWidget();
  if (page == tsTeachingLoad) ReadLoadFooter();
  TSchStringGrid* list = FooterList(page);
  ora::TOracleDataSet* ds = FooterDataSet(list);
  if (!ds) return;
  const QString row = !odsAllWeek->IsEmpty() && odsAllWeek->FindField("MAIN_FILTER")
                          ? odsAllWeek->FieldByName("MAIN_FILTER")->AsString()
                          : QString();
  bool set = false, on = false;
  ora::TOracleDataSet::RecordFilter filter;
  if (page == tsDiscipline) {
    const QString employee = FooterFilterDown(ssgDiscipline) ? row : QStringLiteral("0");
    filter = [employee](const ora::TOracleDataSet::RecordView& r) {
      return r.Text("EMPLOYEE_ID") == employee;
    };
    set = on = true;
  } else if (page == tsCabinet) {
    on = FooterFilterDown(ssgCabinet) && ds->HasFilter();
  } else if (page == tsTeachingLoad) {
    filter = [row](const ora::TOracleDataSet::RecordView& r) {
      return r.Text("EMPLOYEE_ID") == row;
    };
    set = on = true;
  } else if (page == tsTeacher) {
    on = sbtnFiltrAll->isVisible() && FooterFilterDown(ssgTeacher) && ds->HasFilter();
  } else if (page == tsGroup) {
    return;
  }
  if (ds->Active() && ds->state() == ora::TOracleDataSet::dsBrowse) {
    if (set) ds->SetFilter(filter);
    ds->SetFiltered(on);
  }
  list->Refresh();
  emit FooterFiltered();
}

void TfrmTimetableParent::applyCabinetFilter() {
  cbCorpus->setEnabled(buildingFloors_ && buildingFloors_->DetailsExist());
  cbFloor->setEnabled(cbCorpus->isEnabled() && buildingFloors_->MastersExist());
  const QString building = cbCorpus->currentIndex() >= 0
                               ? cbCorpus->currentData().toString()
                               : QString();
  const QString floor = cbFloor->currentIndex() >= 0 ? cbFloor->currentData().toString()
                                                     : QString();
  ora::TOracleDataSet::RecordFilter filter;
  if (!building.isEmpty() || !floor.isEmpty()) {
    const QString b = building.isEmpty() ? QStringLiteral("-1") : building;
    if (floor.isEmpty()) {
      filter = [b](const ora::TOracleDataSet::RecordView& r) {
        return r.Text("BUILDING_ID") == b;
      };
    } else {
      filter = [b, floor](const ora::TOracleDataSet::RecordView& r) {
        return r.Text("BUILDING_ID") == b && r.Text("FLOOR_ID") == floor;
      };
    }
  }
  if (odsCabinet->Active() && odsCabinet->state() != ora::TOracleDataSet::dsBrowse) return;
  odsCabinet->SetFilter(filter);
  odsCabinet->SetFiltered(FooterFilterDown(ssgCabinet) && bool(filter));
  ssgCabinet->Refresh();
}

void TfrmTimetableParent::cbCorpusChange() {
  buildingFloors_->ChooseMaster(cbCorpus->currentIndex());
  applyCabinetFilter();
}

void TfrmTimetableParent::cbFloorChange() {
  // The floor belongs to the building the lists hold current.
  const int building = cbCorpus->findData(buildingFloors_->CurrentMaster());
  if (building >= 0 && building != cbCorpus->currentIndex()) {
    const QSignalBlocker block(cbCorpus);
    cbCorpus->setCurrentIndex(building);
  }
  applyCabinetFilter();
}

void TfrmTimetableParent::sbtnFiltrAllClick() {
  TSchStringGrid* list = FooterList(pcFooter->currentWidget());
  if (list) footerFilterDown_[list] = sbtnFiltrAll->isChecked();
  FilterFooter();
  if (pcFooter->currentWidget() == tsCabinet) applyCabinetFilter();
}

void TfrmTimetableParent::RefreshFooterData() {
  if (pcFooter->isTabVisible(pcFooter->indexOf(tsDiscipline))) ReopenDataSet(odsDiscipline);
  if (pcFooter->isTabVisible(pcFooter->indexOf(tsCabinet))) ReopenDataSet(odsCabinet);
  odsPress->Close();
  loadFooterUnread_ = false;
  if (pcFooter->isTabVisible(pcFooter->indexOf(tsTeachingLoad))) {
    odsPress->SetVariable("PSCH", GetScheduleVersionId());
    odsPress->SetVariable("PHALFYEAR", bisHalfYear->isVisible() ? HalfYearTag() + 1 : 1);
    // The load of every class and teacher of the version is the longest of the footers'
    // reads: behind another page it is read when that page is shown or a lesson changes.
    loadFooterUnread_ = true;
    if (pcFooter->currentWidget() == tsTeachingLoad) ReadLoadFooter();
  }
  for (TSchStringGrid* list : {ssgLoad, ssgDiscipline, ssgCabinet}) RefreshFooterList(list);
}

bool TfrmTimetableParent::SessionInCall() const {
  return dmMain && dmMain->ossnMain && dmMain->ossnMain->Busy();
}

void TfrmTimetableParent::ReadLoadFooter() {
  if (!loadFooterUnread_ || SessionInCall()) return;
  loadFooterUnread_ = false;
  odsPress->Open();
}

void TfrmTimetableParent::RefreshFooterList(TSchStringGrid* list) {
  if (footerFilterFollows_ && list == FooterList(pcFooter->currentWidget())) return;
  list->Refresh();
}

void TfrmTimetableParent::RefreshFooterState() {
  const bool rows = odsAllWeek->Active() && !odsAllWeek->IsEmpty();
  QWidget* page = pcFooter->currentWidget();
  sbtnFiltrAll->setEnabled(rows && (page == tsDiscipline || page == tsCabinet));
  const bool classes = odsClass->Active() && !odsClass->IsEmpty();
  sbtnToGroup->setEnabled(rows && (page == tsClass || page == tsGroup) && classes);
  {
    const QSignalBlocker block(sbtnFiltrAll);
    sbtnFiltrAll->setChecked(FooterFilterDown(FooterList(page)));
  }
  {
    const QSignalBlocker block(sbtnToGroup);
    sbtnToGroup->setChecked(sbtnToGroup->isEnabled() && page == tsGroup);
  }
  for (QWidget* control :
       std::initializer_list<QWidget*>{ssgLoad, ssgTeacher, ssgDiscipline, ssgClass, cbCorpus,
                                       cbFloor, ssgCabinet})
    control->setEnabled(rows);
  if (page == tsCabinet && classes) applyCabinetFilter();
  if (controller_) controller_->RefreshRowFooter();
}

void TfrmTimetableParent::footerPageChanged() {
  FilterFooter();
  if (pcFooter->currentWidget() == tsGroup) {
    if (!groupStack_.isEmpty()) {
      odsGroup->Close();
      odsGroup->SetVariable("STUDY_GROUP_ID", groupStack_.last().first);
      odsGroup->Open();
      ssgGroup->Refresh();
    }
  } else {
    groupStack_.clear();
  }
  RefreshFooterState();
  TSchStringGrid* list = FooterList(pcFooter->currentWidget());
  if (list && list != ssgGroup && list != ssgLoad && list->isEnabled()) list->setFocus();
}

// ---- the classes' groups -------------------------------------------------------------------

void TfrmTimetableParent::pushFooterGroup() {
  QWidget* page = pcFooter->currentWidget();
  if (page != tsTeachingLoad && page != tsClass && page != tsGroup)
    throw EUkrException(QStringLiteral("Не визначено активну закладку!"));
  TSchStringGrid* list = FooterList(page);
  ora::TOracleDataSet* ds = FooterDataSet(list);
  if (!ds->Active() || !ds->FindField("ROWNUM") || !ds->FindField("STUDY_GROUP_ID"))
    throw EUkrException(QStringLiteral("Невірно складено запит для %1!").arg(ds->objectName()));
  groupStack_.clear();
  QString id;
  list->GetActiveData(id);
  if (!id.isEmpty() && LocateFooterRow(ds, id))
    groupStack_ << qMakePair(ds->FieldByName("STUDY_GROUP_ID")->AsString(),
                             pcFooter->indexOf(page));
}

void TfrmTimetableParent::ShowGroupPage() {
  if (pcFooter->currentWidget() != tsClass) return;
  pushFooterGroup();
  if (groupStack_.isEmpty()) return;
  const auto stack = groupStack_;
  for (int i = 0; i < pcFooter->count(); ++i) pcFooter->setTabVisible(i, false);
  pcFooter->setTabVisible(pcFooter->indexOf(tsGroup), true);
  groupStack_ = stack;
  pcFooter->setCurrentWidget(tsGroup);
  if (pcFooter->currentWidget() == tsGroup) footerPageChanged();
}

void TfrmTimetableParent::HideGroupPage() {
  if (!pcFooter->isTabVisible(pcFooter->indexOf(tsGroup))) return;
  const int back = groupStack_.isEmpty() ? pcFooter->indexOf(tsClass) : groupStack_.last().second;
  for (int i = 0; i < pcFooter->count(); ++i) pcFooter->setTabVisible(i, true);
  if (controller_) controller_->ShowFooterPages();
  pcFooter->setTabVisible(pcFooter->indexOf(tsGroup), false);
  groupStack_.clear();
  pcFooter->setCurrentIndex(back);
}

void TfrmTimetableParent::sbtnToGroupClick() {
  if (pcFooter->currentWidget() == tsGroup)
    HideGroupPage();
  else if (pcFooter->currentWidget() == tsClass)
    ShowGroupPage();
  RefreshFooterState();
}

} // namespace timetable
