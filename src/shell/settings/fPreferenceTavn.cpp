#include "fPreferenceTavn.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Klarn.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleSession.h"
#include "cExceptions.h"
#include "cPreferenceBinder.h"
#include "cPreferenceTavn.h"
#include "cStrings.h"
#include "cVarsShared.h"
#include "dmMain.h"
#include "fAskString.h"
#include "OracleQuery.h"
#include "libDOA.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"
#include "uRealizeMainFormInterfaces.h"
#include "uToolbar.h"

namespace shell {

namespace {

constexpr int kMaxLessons = 14;

QLabel* caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

QGroupBox* group(const QString& name, const QString& title, QWidget* page) {
  auto* box = new QGroupBox(title, page);
  box->setObjectName(name);
  page->layout()->addWidget(box);
  return box;
}

QSpinBox* spin(const QString& name, int low, int high, QWidget* parent) {
  auto* edit = new QSpinBox(parent);
  edit->setObjectName(name);
  edit->setRange(low, high);
  return edit;
}

QCheckBox* check(const QString& name, const QString& text, QWidget* parent) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  return box;
}

QComboBox* list(const QString& name, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  return box;
}

QLabel* text(const QString& name, const QString& content, QWidget* page) {
  auto* label = new QLabel(content, page);
  label->setObjectName(name);
  label->setWordWrap(true);
  page->layout()->addWidget(label);
  return label;
}

int keyOf(const QComboBox* box) { return TPreferenceBinder::ListKey(box).toInt(); }

// Every window control of the widget, itself included.
QList<QObject*> withChildren(QWidget* widget) {
  QList<QObject*> all{widget};
  for (QWidget* child : widget->findChildren<QWidget*>()) {
    if (!child->objectName().startsWith(QStringLiteral("qt_"))) all << child;
  }
  return all;
}

const char* const kDirectories[][2] = {
    {"Лог-файли", "LOG_DIRECTORY"},         {"Excel-файли", "EXCEL_DIRECTORY"},
    {"Звіти", "REPORT_DIRECTORY"},          {"Плагіни", "PLUGIN_DIRECTORY"},
    {"Пакети передачі даних", "EXPORT_IMPORT_DIRECTORY"},
    {"Резервні копії", "BACKUP_DIRECTORY"}};

const char kCheckRules[] =
    "select c.checker_id, c.checker_name, e.check_essence_id, e.check_essence_name, "
    "t.check_message_type_id, t.check_message_type_name, "
    "case when u.checker_id is null then 1 else 0 end as opt_enable, "
    "case when u.checker_id is null then 1 else 0 end as opt_enable_static "
    "from dict_checker c cross join dict_check_essence e cross join dict_check_message_type t "
    "left join dict_setting_uncheck u on u.checker_id = c.checker_id "
    "and u.check_essence_id = e.check_essence_id "
    "and u.check_message_type_id = t.check_message_type_id "
    "where c.checker_id = :checker_id and not exists (select null from dict_check_exclude x "
    "where x.checker_id = c.checker_id and x.check_essence_id = e.check_essence_id "
    "and x.check_message_type_id = t.check_message_type_id) "
    "order by c.checker_id, e.check_essence_id, t.check_message_type_id, opt_enable";

} // namespace

// ---- read-only policies --------------------------------------------------------------------------

TPrefTavnROControls::TPrefTavnROControls(TfrmPreferenceTavn& dialog) : dialog_(dialog) {}

void TPrefTavnROControls::Apply() {
  QList<QObject*> components;
  for (QWidget* control : std::as_const(controls_)) components << withChildren(control);
  dialog_.SetReadOnly(components, true);
  // Buttons that would change a locked value (a folder's "...") do nothing either.
  for (QObject* component : std::as_const(components)) {
    if (auto* button = qobject_cast<QToolButton*>(component)) button->setEnabled(false);
  }
}

TPrefTavnROControlsAdmin::TPrefTavnROControlsAdmin(TfrmPreferenceTavn& dialog)
    : TPrefTavnROControls(dialog) {
  Add(dialog.edCity);
  Add(dialog.edDistrict);
  Add(dialog.dbgVersion);
  Add(dialog.seFirstStart);
  Add(dialog.seFirstCount);
}

TPrefTavnROControlsUser::TPrefTavnROControlsUser(TfrmPreferenceTavn& dialog)
    : TPrefTavnROControlsAdmin(dialog) {
  Add(dialog.tsParams);
  Add(dialog.tsDirectories);
  Add(dialog.dbcbSecurity);
  for (QLineEdit* edit : std::as_const(dialog.customFieldEdits)) Add(edit);
}

// ---- the window ----------------------------------------------------------------------------------

TfrmPreferenceTavn::TfrmPreferenceTavn(QWidget* parent) : TfrmPreference(parent) {
  setObjectName(QStringLiteral("frmPreferenceTavn"));
  HelpContext = 19;
  setMinimumHeight(550);
  resize(width(), 550);
  rgIconSize->setTitle(QStringLiteral(" Розмір кнопок панелей інструментів "));
  buildPages();
}

TfrmPreferenceTavn::~TfrmPreferenceTavn() = default;

void TfrmPreferenceTavn::buildPages() {
  // "Реквізити"
  tsProperties = NewPage(QStringLiteral("tsProperties"));
  lblOrganizationKind = text(QStringLiteral("lblOrganizationKind"), QString(), tsProperties);
  auto* place = new QWidget(tsProperties);
  auto* placeGrid = new QGridLayout(place);
  placeGrid->setContentsMargins(0, 0, 0, 0);
  edCity = new QLineEdit(place);
  edCity->setObjectName(QStringLiteral("edCity"));
  edCity->setReadOnly(true);
  edDistrict = new QLineEdit(place);
  edDistrict->setObjectName(QStringLiteral("edDistrict"));
  edDistrict->setReadOnly(true);
  lblDistrict = caption(QStringLiteral("Район"), place);
  placeGrid->addWidget(caption(QStringLiteral("Місто"), place), 0, 0);
  placeGrid->addWidget(edCity, 0, 1);
  placeGrid->addWidget(lblDistrict, 1, 0);
  placeGrid->addWidget(edDistrict, 1, 1);
  tsProperties->layout()->addWidget(place);

  // "Параметри"
  tsParams = NewPage(QStringLiteral("tsParams"));
  QGroupBox* other = group(QStringLiteral("gbOther"), QStringLiteral("Інші параметри"), tsParams);
  auto* otherLayout = new QVBoxLayout(other);
  dbcbShowScheduleWarning = check(
      QStringLiteral("dbcbShowScheduleWarning"),
      QStringLiteral("Показувати попередження перед видаленням з навантаження,  розкладу"), other);
  dbcbShowScheduleWizard =
      check(QStringLiteral("dbcbShowScheduleWizard"),
            QStringLiteral("Відкривати розклад та навантаження за допомогою майстра"), other);
  otherLayout->addWidget(dbcbShowScheduleWarning);
  otherLayout->addWidget(dbcbShowScheduleWizard);
  QGroupBox* defaults = group(QStringLiteral("gbDefaults"),
                              QStringLiteral(" Параметри за замовчуванням "), tsParams);
  auto* defaultsGrid = new QGridLayout(defaults);
  dblcStudyYear = list(QStringLiteral("dblcStudyYear"), defaults);
  dblcParallel = list(QStringLiteral("dblcParallel"), defaults);
  dbdeYearEnding = new QDateEdit(defaults);
  dbdeYearEnding->setObjectName(QStringLiteral("dbdeYearEnding"));
  dbdeYearEnding->setCalendarPopup(true);
  dbcbExistsGraduate12 = check(QStringLiteral("dbcbExistsGraduate12"),
                               QStringLiteral("Випуск з 12 класу"), defaults);
  defaultsGrid->addWidget(caption(QStringLiteral("Навчальний рік"), defaults), 0, 0);
  defaultsGrid->addWidget(dblcStudyYear, 0, 1);
  defaultsGrid->addWidget(caption(QStringLiteral("Паралель"), defaults), 1, 0);
  defaultsGrid->addWidget(dblcParallel, 1, 1);
  defaultsGrid->addWidget(caption(QStringLiteral("Закінчення навчального року"), defaults), 2, 0);
  defaultsGrid->addWidget(dbdeYearEnding, 2, 1);
  defaultsGrid->addWidget(dbcbExistsGraduate12, 3, 0, 1, 2);
  gbSchedule = group(QStringLiteral("gbSchedule"), QStringLiteral(" Розклад "), tsParams);
  auto* scheduleGrid = new QGridLayout(gbSchedule);
  dblcJobMode = list(QStringLiteral("dblcJobMode"), gbSchedule);
  dbseWeekQuantity = spin(QStringLiteral("dbseWeekQuantity"), 1, 2, gbSchedule);
  // Chosen with the buttons only: the count is one of two.
  if (auto* text = dbseWeekQuantity->findChild<QLineEdit*>()) text->setReadOnly(true);
  scheduleGrid->addWidget(caption(QStringLiteral("Режим роботи"), gbSchedule), 0, 0);
  scheduleGrid->addWidget(dblcJobMode, 0, 1);
  scheduleGrid->addWidget(caption(QStringLiteral("Кількість тижнів"), gbSchedule), 1, 0);
  scheduleGrid->addWidget(dbseWeekQuantity, 1, 1);
  QGroupBox* shifts = group(QStringLiteral("gbSession"), QStringLiteral("Характеристики  зміни "),
                            tsParams);
  auto* shiftsLayout = new QVBoxLayout(shifts);
  auto* sessionRow = new QHBoxLayout();
  dblcLessonSession = list(QStringLiteral("dblcLessonSession"), shifts);
  sessionRow->addWidget(caption(QStringLiteral("Зміна"), shifts));
  sessionRow->addWidget(dblcLessonSession, 1);
  shiftsLayout->addLayout(sessionRow);
  const auto shiftRow = [shifts, shiftsLayout](const QString& name, const QString& title,
                                               QSpinBox*& start, QSpinBox*& count,
                                               const QString& startName,
                                               const QString& countName) {
    auto* row = new QWidget(shifts);
    row->setObjectName(name);
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    start = spin(startName, 7, 14, row);
    count = spin(countName, 1, 8, row);
    grid->addWidget(caption(title, row), 0, 0, 2, 1);
    grid->addWidget(caption(QStringLiteral("Номер початкового уроку"), row), 0, 1);
    grid->addWidget(start, 0, 2);
    grid->addWidget(caption(QStringLiteral("Кількість уроків"), row), 1, 1);
    grid->addWidget(count, 1, 2);
    shiftsLayout->addWidget(row);
    return row;
  };
  pnlFirstShift = shiftRow(QStringLiteral("pnlFirstShift"), QStringLiteral("1-а зміна:"),
                           seFirstStart, seFirstCount, QStringLiteral("seFirstStart"),
                           QStringLiteral("seFirstCount"));
  seFirstStart->setReadOnly(true);
  seFirstCount->setReadOnly(true);
  pnlSecondShift = shiftRow(QStringLiteral("pnlSecondShift"), QStringLiteral("2-а зміна:"),
                            seSecondStart, seSecondCount, QStringLiteral("seSecondStart"),
                            QStringLiteral("seSecondCount"));

  // "Відображення даних"
  tsDataMapping = NewPage(QStringLiteral("tsDataMapping"));
  QGroupBox* mapping = group(QStringLiteral("gbDataMapping"),
                             QStringLiteral(" Не відображати раніше за "), tsDataMapping);
  auto* mappingRow = new QHBoxLayout(mapping);
  dblcStudyYearFilter = list(QStringLiteral("dblcStudyYearFilter"), mapping);
  mappingRow->addWidget(caption(QStringLiteral("Дані"), mapping));
  mappingRow->addWidget(dblcStudyYearFilter, 1);

  // "Каталоги"
  tsDirectories = NewPage(QStringLiteral("tsDirectories"));
  QGroupBox* folders = group(QStringLiteral("gbDirectories"), QStringLiteral(" Каталоги "),
                             tsDirectories);
  auto* foldersGrid = new QGridLayout(folders);
  for (int i = 0; i < int(std::size(kDirectories)); ++i) {
    const QString key = QString::fromLatin1(kDirectories[i][1]);
    auto* edit = new QLineEdit(folders);
    edit->setObjectName(QStringLiteral("dbe") + key);
    edit->setReadOnly(true);
    auto* button = new QToolButton(folders);
    button->setObjectName(QStringLiteral("btn") + key);
    button->setText(QStringLiteral("..."));
    foldersGrid->addWidget(caption(QString::fromUtf8(kDirectories[i][0]), folders), i, 0);
    foldersGrid->addWidget(edit, i, 1);
    foldersGrid->addWidget(button, i, 2);
    directoryEdits << edit;
    connect(button, &QToolButton::clicked, this, [this, edit] {
      edit->setText(SelectDirectory(edit->text()));
      edit->setFocus();
    });
  }

  // "Друк"
  tsPrint = NewPage(QStringLiteral("tsPrint"));
  QGroupBox* printer = group(QStringLiteral("gbPrinter"), QStringLiteral(" Принтер "), tsPrint);
  auto* printerGrid = new QGridLayout(printer);
  dbcbPrinter = list(QStringLiteral("dbcbPrinter"), printer);
  dbcbShowPrintDialog = check(QStringLiteral("dbcbShowPrintDialog"),
                              QStringLiteral("Попередній перегляд"), printer);
  printerGrid->addWidget(caption(QStringLiteral("Принтер"), printer), 0, 0);
  printerGrid->addWidget(dbcbPrinter, 0, 1);
  printerGrid->addWidget(dbcbShowPrintDialog, 1, 0, 1, 2);

  // "Колір": the product's colours beside the base's.
  AddColour(findChild<QGroupBox*>(QStringLiteral("gbForm")), QStringLiteral("Поля для читання"),
            QStringLiteral("CL_READ_ONLY"), 1);
  QGroupBox* wishes = group(QStringLiteral("gbWishes"), QStringLiteral(" Побажання до розкладу "),
                            tsColor);
  new QGridLayout(wishes);
  AddColour(wishes, QStringLiteral("Бажано"), QStringLiteral("CL_SCDL_PREFER_DESIRABLE"), 0);
  AddColour(wishes, QStringLiteral("Не бажано"), QStringLiteral("CL_SCDL_PREFER_UNDESIRABLE"), 1);
  AddColour(wishes, QStringLiteral("Неможливо"), QStringLiteral("CL_SCDL_PREFER_IMPOSSIBLE"), 2);
  QGroupBox* pupils = group(QStringLiteral("gbPupils"), QString(), tsColor);
  new QGridLayout(pupils);
  AddColour(pupils, QStringLiteral("Активний статус учня"),
            QStringLiteral("CL_ANKETA_ACTIVE_STATUS"), 0);
  QGroupBox* timetable = group(QStringLiteral("gbTimetable"), QStringLiteral("Розклад"), tsColor);
  new QGridLayout(timetable);
  AddColour(timetable, QStringLiteral("Заміна"), QStringLiteral("CL_SCDL_SUBST"), 0);
  AddColour(timetable, QStringLiteral("Видалення групи"), QStringLiteral("CL_SCDL_DEL_GROUP"), 1);
  AddColour(timetable, QStringLiteral("Індивідуальні уроки"), QStringLiteral("CL_SCDL_IND_LESSON"),
            2);
  AddColour(timetable, QStringLiteral("Декілька уроків"),
            QStringLiteral("CL_SCDL_LOT_OF_LESSON"), 3);

  // "Поля користувача"
  tsCustomFields = NewPage(QStringLiteral("tsCustomFields"));
  for (const QString& prefix : {QStringLiteral("PUPIL"), QStringLiteral("EMP")}) {
    QGroupBox* card = group(QStringLiteral("gb") + prefix,
                            prefix == QStringLiteral("PUPIL") ? QStringLiteral(" Анкета учня ")
                                                              : QStringLiteral(" Анкета співробітника "),
                            tsCustomFields);
    auto* grid = new QGridLayout(card);
    const QStringList names{QStringLiteral("Перше поле"), QStringLiteral("Друге поле"),
                            QStringLiteral("Третє поле")};
    for (int i = 0; i < names.size(); ++i) {
      auto* edit = new QLineEdit(card);
      edit->setObjectName(QStringLiteral("dbe%1_CST_FLD_%2").arg(prefix).arg(i + 1));
      edit->setMaxLength(20);
      grid->addWidget(caption(names.at(i), card), i, 0);
      grid->addWidget(edit, i, 1);
      customFieldEdits << edit;
    }
  }

  // "Перевірка коректності"
  tsGeneralChecker = NewPage(QStringLiteral("tsGeneralChecker"));
  text(QStringLiteral("lblGeneralChecker"),
       QStringLiteral("Програма перевіряє розклад і навантаження та повідомляє про знайдені "
                      "помилки й зауваження. Окремі перевірки можна вимкнути: виберіть "
                      "\"Розклад\" або \"Навантаження\" і зніміть позначку \"Перевіряти\" з тих "
                      "перевірок, повідомлення яких вам не потрібні."),
       tsGeneralChecker);
  const auto checkerPage = [this](const QString& page, const QString& grid,
                                  const QString& dataSet, int checker,
                                  grids::TDBGridComboEh*& view, ora::TOracleDataSet*& rules) {
    QWidget* widget = NewPage(page);
    rules = new ora::TOracleDataSet(this);
    rules->setObjectName(dataSet);
    rules->SQL = QStringList{QString::fromUtf8(kCheckRules)};
    rules->DeclareVariable(QStringLiteral("checker_id"), ora::VarType::Integer);
    rules->SetVariable(QStringLiteral("checker_id"), checker);
    rules->CachedUpdates = true;
    rules->OnApplyRecord = [this](ora::TOracleDataSet* dataSet, QChar, bool& applied, QString&) {
      applyCheckRule(dataSet, applied);
    };
    rules->AfterPost = [this](ora::TOracleDataSet*) { MarkChanged(); };
    view = new grids::TDBGridComboEh(widget);
    view->setObjectName(grid);
    view->SetDataSet(rules);
    view->SetColumns({grids::TColumn(QStringLiteral("CHECKER_NAME"))
                          .Title(QStringLiteral("Назва перевірки")).ReadOnly(),
                      grids::TColumn(QStringLiteral("CHECK_ESSENCE_NAME"))
                          .Title(QStringLiteral("Назва сутності")).ReadOnly(),
                      grids::TColumn(QStringLiteral("CHECK_MESSAGE_TYPE_NAME"))
                          .Title(QStringLiteral("Тип повідомлення")).ReadOnly(),
                      grids::TColumn(QStringLiteral("OPT_ENABLE"))
                          .Title(QStringLiteral("Перевіряти")).CheckBox()});
    widget->layout()->addWidget(view);
    qobject_cast<QVBoxLayout*>(widget->layout())->setStretchFactor(view, 1);
    return widget;
  };
  tsScheduleChecker = checkerPage(QStringLiteral("tsScheduleChecker"),
                                  QStringLiteral("dbgScheduleChecker"),
                                  QStringLiteral("odsCheckEssenceSchedule"), 1, dbgScheduleChecker,
                                  odsCheckEssenceSchedule);
  tsLoadChecker = checkerPage(QStringLiteral("tsLoadChecker"), QStringLiteral("dbgLoadChecker"),
                              QStringLiteral("odsCheckEssenceLoad"), 100, dbgLoadChecker,
                              odsCheckEssenceLoad);

  // "Параметри наказів"
  tsOrders = NewPage(QStringLiteral("tsOrders"));
  QGroupBox* orders = group(QStringLiteral("gbOrders"), QStringLiteral(" Реквізити "), tsOrders);
  auto* ordersRow = new QHBoxLayout(orders);
  dbseOrderParamsEditChar = spin(QStringLiteral("dbseOrderParamsEditChar"), 0, 100, orders);
  ordersRow->addWidget(
      caption(QStringLiteral("Кількість редагованих символів з кінця слова"), orders));
  ordersRow->addWidget(dbseOrderParamsEditChar);

  // "Безпека відновлення"
  tsSecurity = NewPage(QStringLiteral("tsSecurity"));
  text(QStringLiteral("lblSecurity"),
       QStringLiteral("Можливість відновлення бази з резервної копії (меню Адміністрування | "
                      "Збереження/відновлення бази | Відновити базу з резервної копії) "
                      "рекомендується захищати паролем, оскільки при відновленні знищуються усі "
                      "дані, що містяться в базі на цей момент."),
       tsSecurity);
  dbcbSecurity = check(QStringLiteral("dbcbSecurity"),
                       QStringLiteral("Запитувати пароль перед відновленням бази з резервної "
                                      "копії"),
                       tsSecurity);
  tsSecurity->layout()->addWidget(dbcbSecurity);
  connect(dbcbSecurity, &QCheckBox::clicked, this, [this] { securityClicked(); });

  // "Адміністрування"
  tsUserManagement = NewPage(QStringLiteral("tsUserManagement"));
  QGroupBox* admin = group(QStringLiteral("gbAdminColour"), QStringLiteral(" Колір  "),
                           tsUserManagement);
  new QGridLayout(admin);
  AddColour(admin, QStringLiteral("Адміністратор"), QStringLiteral("CL_UM_ADMIN"), 0);

  // "Передача даних"
  tsExportImport = NewPage(QStringLiteral("tsExportImport"));
  text(QStringLiteral("lblExportImport"),
       QStringLiteral("    Ідентифікатор закладу, який допомогає розрізняти в Райво/Міськво "
                      "транспортні файли. Цей ідентифікатор додається до назви транспортного "
                      "файлу і зазвичай може містити номер чи скорочену назву школи або назву "
                      "района (для Райво)\nМаксимальна довжина ідентифікатора 7 символів"),
       tsExportImport);
  auto* identifier = new QWidget(tsExportImport);
  auto* identifierRow = new QHBoxLayout(identifier);
  identifierRow->setContentsMargins(0, 0, 0, 0);
  dbeShortOrgIdentifier = new QLineEdit(identifier);
  dbeShortOrgIdentifier->setObjectName(QStringLiteral("dbeShortOrgIdentifier"));
  dbeShortOrgIdentifier->setMaxLength(10);
  identifierRow->addWidget(caption(QStringLiteral(" Ідентифікатор закладу"), identifier));
  identifierRow->addWidget(dbeShortOrgIdentifier, 1);
  tsExportImport->layout()->addWidget(identifier);

  // The tree: the product's topics before the base's, the rest after them.
  const QList<QTreeWidgetItem*> base{Node(1), Node(2), Node(999)};
  for (QTreeWidgetItem* node : base) tvTools->takeTopLevelItem(tvTools->indexOfTopLevelItem(node));
  AddTopic(QStringLiteral("Реквізити"), 3, tsProperties);
  AddTopic(QStringLiteral("Параметри"), 4, tsParams);
  AddTopic(QStringLiteral("Відображення даних"), 5, tsDataMapping);
  AddTopic(QStringLiteral("Каталоги"), 6, tsDirectories);
  AddTopic(QStringLiteral("Друк"), 7, tsPrint);
  for (QTreeWidgetItem* node : base) tvTools->addTopLevelItem(node);
  AddTopic(QStringLiteral("Поля користувача"), 9, tsCustomFields);
  QTreeWidgetItem* checks = AddTopic(QStringLiteral("Перевірка коректності"), 10, tsGeneralChecker);
  AddTopic(QStringLiteral("Розклад"), 101, tsScheduleChecker, checks);
  AddTopic(QStringLiteral("Навантаження"), 102, tsLoadChecker, checks);
  AddTopic(QStringLiteral("Параметри наказів"), 11, tsOrders);
  AddTopic(QStringLiteral("Безпека відновлення"), 12, tsSecurity);
  AddTopic(QStringLiteral("Адміністрування"), 13, tsUserManagement);
  AddTopic(QStringLiteral("Передача даних"), 14, tsExportImport);

  // Changes of the timetable's shape are asked about first.
  connect(dblcJobMode, &QComboBox::activated, this, [this] {
    const int chosen = keyOf(dblcJobMode);
    if (loading_ || chosen == previousJobMode_) return;
    if (previousJobMode_ == 6 &&
        !askTimetableChange(QStringLiteral("Увага! Після зміни режиму роботи на п'ятиденний \r\n"
                                           "відбудуться зміни в розкладі і навантаженні. "
                                           "Продовжити?"))) {
      loading_ = true;
      dblcJobMode->setCurrentIndex(dblcJobMode->findData(QString::number(previousJobMode_),
                                                         Qt::UserRole + 1));
      loading_ = false;
      return;
    }
    previousJobMode_ = chosen;
  });
  connect(dblcLessonSession, &QComboBox::activated, this, [this] {
    const int chosen = keyOf(dblcLessonSession);
    if (loading_ || chosen == previousLessonSession_) return;
    if (!askTimetableChange(QStringLiteral("Увага! Після зміни режиму роботи відбудуться\r\n"
                                           "зміни в розкладі і навантаженні. Продовжити?"))) {
      loading_ = true;
      dblcLessonSession->setCurrentIndex(dblcLessonSession->findData(
          QString::number(previousLessonSession_), Qt::UserRole + 1));
      loading_ = false;
      return;
    }
    previousLessonSession_ = chosen;
    ShowShiftEditors();
  });
  connect(dbseWeekQuantity, &QSpinBox::valueChanged, this, [this](int weeks) {
    if (loading_ || weeks == previousWeekQuantity_) return;
    if (previousWeekQuantity_ == 2 &&
        !askTimetableChange(QStringLiteral("Увага! Після зміни режиму роботи на однотижневий\r\n"
                                           "відбудуться зміни в розкладі і навантаженні. А також"
                                           "\r\nбудуть втрачені побажання співробітників і\r\n"
                                           "навчальних класів на другий тиждень. Продовжити?"))) {
      loading_ = true;
      dbseWeekQuantity->setValue(previousWeekQuantity_);
      loading_ = false;
      return;
    }
    previousWeekQuantity_ = weeks;
  });
  connect(seSecondStart, &QSpinBox::valueChanged, this, [this] {
    if (!loading_) applyCountRule();
  });
  connect(seSecondCount, &QSpinBox::valueChanged, this, [this] {
    if (!loading_) applyCountRule();
  });
}

// ---- creation ------------------------------------------------------------------------------------

void TfrmPreferenceTavn::FormCreate() {
  // The server's settings as they stand now, which a save of them checks against.
  if (auto* current = Preference()) current->ReloadServerSettings();
  TfrmPreference::FormCreate();
  auto* preference = qobject_cast<TPreferenceTavn*>(Preference());
  if (preference) {
    try {
      organizationKind_ = preference->GetIntParamByNam(QStringLiteral("ORGANIZATION_KIND"));
    } catch (const ora::Exception&) {
      organizationKind_ = -1;
    }
    binder_ = new TPreferenceBinder(preference, this);
    // A value the user changed on a page makes saving possible at once.
    connect(binder_, &TPreferenceBinder::Written, this, [this] { MarkChanged(); });
    binder_->BindCheck(dbcbShowScheduleWarning, QStringLiteral("SHOW_SCHEDULE_WARNING"));
    binder_->BindCheck(dbcbShowScheduleWizard, QStringLiteral("SHOW_SCHEDULE_WIZARD"));
    binder_->BindDate(dbdeYearEnding, QStringLiteral("YEAR_ENDING"));
    binder_->BindCheck(dbcbExistsGraduate12, QStringLiteral("EXISTS_GRADUATE_12"));
    binder_->BindNumber(dbseWeekQuantity, QStringLiteral("SCHEDULE_WEEK_QUANTITY"));
    for (int i = 0; i < int(std::size(kDirectories)); ++i)
      binder_->BindEdit(directoryEdits.at(i), QString::fromLatin1(kDirectories[i][1]));
    binder_->BindCheck(dbcbShowPrintDialog, QStringLiteral("SHOW_PRINT_DIALOG"));
    for (QLineEdit* edit : std::as_const(customFieldEdits))
      binder_->BindEdit(edit, edit->objectName().mid(3));
    binder_->BindNumber(dbseOrderParamsEditChar, QStringLiteral("ORDER_PARAMS_EDIT_CHAR"));
    binder_->BindEdit(dbeShortOrgIdentifier, QStringLiteral("SHORT_ORG_IDENTIFIER"));
    if (preference->IsAdministrator()) {
      readOnly_ = std::make_unique<TPrefTavnROControlsAdmin>(*this);
    } else {
      readOnly_ = std::make_unique<TPrefTavnROControlsUser>(*this);
    }
    restorePasswordSet_ = preference->HasRestorePassword();
  }
  // Lists of the dictionaries are filled by LoadLists (run by the base's creation).
  openCheckRules(odsCheckEssenceSchedule);
  openCheckRules(odsCheckEssenceLoad);
  loadShifts();
  dbcbSecurity->setChecked(restorePasswordSet_);
}

void TfrmPreferenceTavn::openCheckRules(ora::TOracleDataSet* dataSet) {
  dataSet->Session = dmMain ? dmMain->ossnMain : nullptr;
  if (dataSet->Session && !dataSet->Active()) dataSet->Open();
}

void TfrmPreferenceTavn::LoadLists() {
  TfrmPreference::LoadLists();
  dict::TDictVarCollection* dictionaries = forms::GetDictVarCollection();
  if (!binder_ || !dictionaries) return;
  binder_->BindList(dblcStudyYear, QStringLiteral("STUDY_YEAR"),
                    dictionaries->GetDictionary(QStringLiteral("STUDY_YEAR")));
  binder_->BindList(dblcStudyYearFilter, QStringLiteral("STUDY_YEAR_FILTER"),
                    dictionaries->GetDictionary(QStringLiteral("STUDY_YEAR")));
  binder_->BindList(dblcParallel, QStringLiteral("PARALLEL"),
                    dictionaries->GetDictionary(QStringLiteral("PARALLEL_EDITOR")));
  binder_->BindList(dblcLessonSession, QStringLiteral("LESSON_SESSION_ID"),
                    dictionaries->GetDictionary(QStringLiteral("LESSON_SESSION")));
  binder_->BindList(dblcJobMode, QStringLiteral("JOB_MODE_ID"),
                    dictionaries->GetDictionary(QStringLiteral("JOB_MODE")));
}

// ---- shifts --------------------------------------------------------------------------------------

void TfrmPreferenceTavn::loadShifts() {
  ora::TOracleSession* session = dmMain ? dmMain->ossnMain : nullptr;
  if (!session || !session->Connected()) return;
  const auto sessions = OraQueryOpen(
      QStringLiteral("select lesson_session_id, first_lesson, lesson_quantity, xmin::text "
                     "from dict_lesson_session where lesson_session_id in (1, 2) "
                     "order by lesson_session_id"),
      {}, session, {});
  QHash<int, QPair<int, int>> shifts;
  // The shifts' version as read ("1:version,2:version"), which their save sends back.
  QStringList versions;
  for (; !sessions->Eof(); sessions->Next()) {
    versions << sessions->Field(0).toString() + ':' + sessions->Field(3).toString();
    const auto number = [&sessions](int column, int fallback) {
      bool ok = false;
      const int value = sessions->Field(column).toString().trimmed().toInt(&ok);
      return ok ? value : fallback;
    };
    shifts.insert(sessions->Field(0).toInt(), qMakePair(number(1, 1), number(2, 1)));
  }
  shiftsVersion_ = versions.join(QLatin1Char(','));
  TAVN_DEVELOPER_CHECK(shifts.contains(1), QStringLiteral("Відсутня перша зміна"));
  TAVN_DEVELOPER_CHECK(shifts.contains(2), QStringLiteral("Відсутня друга зміна"));
  loading_ = true;
  seFirstStart->setRange(1, kMaxLessons);
  seFirstCount->setRange(1, kMaxLessons);
  seFirstStart->setValue(shifts[1].first);
  seFirstCount->setValue(shifts[1].second);
  // The second shift starts at the earliest with the first one and at the latest right after it.
  seSecondStart->setRange(shifts[1].first, std::min(kMaxLessons, shifts[1].first + shifts[1].second));
  seSecondCount->setRange(1, kMaxLessons);
  storedSecondStart_ = shifts[2].first;
  storedSecondCount_ = shifts[2].second;
  seSecondStart->setValue(storedSecondStart_);
  seSecondCount->setValue(storedSecondCount_);
  loading_ = false;
  applyCountRule();
}

void TfrmPreferenceTavn::applyCountRule() {
  const int largest = MaxSecondCount(seSecondStart->value());
  loading_ = true;
  seSecondCount->setMaximum(largest);
  if (seSecondCount->text().trimmed().isEmpty() || seSecondCount->value() > largest)
    seSecondCount->setValue(largest);
  loading_ = false;
  if (seSecondStart->value() != storedSecondStart_ || seSecondCount->value() != storedSecondCount_)
    MarkChanged();
}

void TfrmPreferenceTavn::ShowShiftEditors() {
  const int session = keyOf(dblcLessonSession);
  pnlFirstShift->setVisible(session == 1 || session == 3);
  pnlSecondShift->setVisible(session == 2 || session == 3);
}

bool TfrmPreferenceTavn::askTimetableChange(const QString& question) {
  return klarn::MessageDlg(question, klarn::mtWarning, {klarn::mbYes, klarn::mbCancel}) ==
         klarn::mrYes;
}

bool TfrmPreferenceTavn::studyModeChanged() const {
  prefs::TPreference* preference = Preference();
  if (!preference) return false;
  for (const QString& key : {QStringLiteral("JOB_MODE_ID"), QStringLiteral("LESSON_SESSION_ID"),
                             QStringLiteral("SCHEDULE_WEEK_QUANTITY")}) {
    prefs::TStoredField* field = preference->FieldByName(key);
    if (field->Value() != field->OldValue()) return true;
  }
  return seSecondStart->value() != storedSecondStart_ ||
         seSecondCount->value() != storedSecondCount_;
}

// ---- showing -------------------------------------------------------------------------------------

void TfrmPreferenceTavn::FormShow() {
  TfrmPreference::FormShow();
  applyOrganizationKind();
  fillPrinters();
  if (binder_) binder_->Refresh();
  loading_ = true;
  previousJobMode_ = keyOf(dblcJobMode);
  previousLessonSession_ = keyOf(dblcLessonSession);
  previousWeekQuantity_ = dbseWeekQuantity->value();
  loading_ = false;
  ShowShiftEditors();
  if (readOnly_) readOnly_->Apply();
  // What the controls showed is no change of the user's: saving starts disabled.
  if (prefs::TPreference* preference = Preference()) {
    if (preference->state() != prefs::TDataSetObject::dsBrowse) preference->Post();
    preference->SetModified(false);
  }
  SetChanged(false);
  tvTools->expandAll();
}

void TfrmPreferenceTavn::applyOrganizationKind() {
  if (organizationKind_ == 2) {
    // A school: its parameters; the organisation's properties are a department's.
    tvTools->setCurrentItem(Node(4));
    delete Node(3);
    LoadLists();
    return;
  }
  tvTools->setCurrentItem(Node(3));
  gbSchedule->setVisible(false);
  dbcbExistsGraduate12->setVisible(false);
  prefs::TPreference* preference = Preference();
  const bool district = organizationKind_ == 1;
  lblOrganizationKind->setText(district ? QStringLiteral("Районний відділ освіти")
                                        : QStringLiteral("Міський відділ освіти"));
  lblDistrict->setVisible(district);
  edDistrict->setVisible(district);
  if (district && preference) {
    const auto name = OraQueryOpen(
        QStringLiteral("select t.district_name from dict_district t "
                       "where t.district_id = :district_id"),
        {QStringLiteral("district_id")}, dmMain->ossnMain,
        {preference->GetStrParamByName(QStringLiteral("DISTRICT_ID"))});
    edDistrict->setText(name->Eof() ? QString() : name->Field(0).toString());
  }
  if (!district) delete Node(14);
  if (preference) edCity->setText(preference->GetStrParamByName(QStringLiteral("RAYONO_CITY")));
}

void TfrmPreferenceTavn::fillPrinters() {
  prefs::TPreference* preference = Preference();
  if (!preference || !binder_) return;
  const QStringList printers = QPrinterInfo::availablePrinterNames();
  binder_->BindValues(dbcbPrinter, QStringLiteral("PRINTER_NAME"), printers);
  dbcbPrinter->setEnabled(!printers.isEmpty());
  const QString stored = preference->GetStrParamByName(QStringLiteral("PRINTER_NAME"));
  if (printers.isEmpty()) {
    if (!stored.isEmpty()) preference->SetStrParamByName(QStringLiteral("PRINTER_NAME"), QString());
  } else if (!printers.contains(stored)) {
    preference->SetStrParamByName(QStringLiteral("PRINTER_NAME"), printers.first());
  }
}

void TfrmPreferenceTavn::SelectPage() {
  TfrmPreference::SelectPage();
  QTreeWidgetItem* node = tvTools->currentItem();
  if (!node) return;
  // A check-rule page reads its rules when first shown.
  if (node == Node(101)) openCheckRules(odsCheckEssenceSchedule);
  if (node == Node(102)) openCheckRules(odsCheckEssenceLoad);
}

// ---- colours -------------------------------------------------------------------------------------

void TfrmPreferenceTavn::LoadColours() { TfrmPreference::LoadColours(); }

void TfrmPreferenceTavn::StoreColours() { TfrmPreference::StoreColours(); }

QList<QPair<QString, QString>> TfrmPreferenceTavn::VersionSettings() const {
  return {{QStringLiteral("PROGRAM_VERSION_RM"), QStringLiteral("Конструктор звітів")},
          {QStringLiteral("PROGRAM_VERSION_DICT"), QStringLiteral("Довідники")},
          {QStringLiteral("PROGRAM_VERSION_TAVN"), QStringLiteral("База")},
          {QStringLiteral("PROGRAM_VERSION_CHKR"), QStringLiteral("Чекер")},
          {QStringLiteral("PROGRAM_VERSION_EXC"), QStringLiteral("Обробка помилок")},
          {QStringLiteral("PROGRAM_VERSION_SKD"), QStringLiteral("СКД \"Стравен\"")},
          {QStringLiteral("PROGRAM_VERSION_SR"), QStringLiteral("Статистичні звіти")},
          {QStringLiteral("PROGRAM_VERSION_STNG"), QStringLiteral("Налаштування")}};
}

// ---- check rules ---------------------------------------------------------------------------------

void TfrmPreferenceTavn::applyCheckRule(ora::TOracleDataSet* dataSet, bool& applied) {
  applied = true;
  const int now = dataSet->FieldByName(QStringLiteral("OPT_ENABLE"))->AsInteger();
  const int before = dataSet->FieldByName(QStringLiteral("OPT_ENABLE_STATIC"))->AsInteger();
  // Switched off and on again before the save: nothing to tell the server.
  if (now == before) return;
  const QVariantList rule{dataSet->FieldByName(QStringLiteral("CHECK_ESSENCE_ID"))->AsInteger(),
                          dataSet->FieldByName(QStringLiteral("CHECKER_ID"))->AsInteger(),
                          dataSet->FieldByName(QStringLiteral("CHECK_MESSAGE_TYPE_ID"))->AsInteger()};
  const QStringList names{QStringLiteral("icheck_essence_id"), QStringLiteral("ichecker_id"),
                          QStringLiteral("icheck_message_type_id")};
  if (now < before) {
    OraQueryExecute(QStringLiteral("begin pck_checker.prop_schchecker_exclude_insert("
                                   "icheck_essence_id => :icheck_essence_id, "
                                   "ichecker_id => :ichecker_id, "
                                   "icheck_message_type_id => :icheck_message_type_id); end;"),
                    names, dataSet->Session, rule);
  } else {
    OraQueryExecute(QStringLiteral("begin pck_checker.prop_schchecker_Exclude_delete("
                                   "icheck_essence_id => :icheck_essence_id, "
                                   "ichecker_id => :ichecker_id, "
                                   "icheck_message_type_id => :icheck_message_type_id); end;"),
                    names, dataSet->Session, rule);
  }
}

// ---- the restore password ------------------------------------------------------------------------

void TfrmPreferenceTavn::securityClicked() {
  auto* preference = qobject_cast<TPreferenceTavn*>(Preference());
  if (!isVisible() || !preference) return;
  if (restorePasswordSet_) {
    preference->SetRestorePassword(QString());
    restorePasswordSet_ = false;
    MarkChanged();
    dbcbSecurity->setChecked(false);
    return;
  }
  for (;;) {
    QString password;
    QString confirmation;
    if (!controls::AskTwoStrings(QStringLiteral("Зміна паролю"), QStringLiteral("Новий пароль"),
                                 QStringLiteral("Підтвердження"), password, confirmation, {}, {},
                                 nullptr, QLatin1Char('*'))) {
      dbcbSecurity->setChecked(false);
      return;
    }
    if (password != confirmation) {
      klarn::MessageDlg(QStringLiteral("Введені паролі не співпадають"), klarn::mtError,
                        {klarn::mbOK});
    } else if (password.isEmpty()) {
      klarn::MessageDlg(QStringLiteral("Пароль не може бути пустим"), klarn::mtError,
                        {klarn::mbOK});
    } else {
      preference->SetRestorePassword(password);
      restorePasswordSet_ = true;
      MarkChanged();
      dbcbSecurity->setChecked(true);
      return;
    }
  }
}

// ---- saving --------------------------------------------------------------------------------------

void TfrmPreferenceTavn::Save() {
  auto* preference = qobject_cast<TPreferenceTavn*>(Preference());
  if (!preference) return;
  // A value still being typed is taken.
  bbtnSave()->setFocus();
  if (dblcStudyYear->currentIndex() >= 0 && dblcStudyYearFilter->currentIndex() >= 0 &&
      keyOf(dblcStudyYear) < keyOf(dblcStudyYearFilter)) {
    klarn::MessageDlg(QStringLiteral("Увага! Дата параметра \"Не відображати раніше за \"\r\n"
                                     "не може бути більшою за дату параметра \"Навчальний рік\"."
                                     "\r\nЗмініть одну з дат параметрів!"),
                      klarn::mtWarning, {klarn::mbOK});
    return;
  }
  ora::TOracleSession* session = dmMain ? dmMain->ossnMain : nullptr;
  const bool changeStudyMode = preference->IsAdministrator() && studyModeChanged();
  try {
    StoreColours();
    for (ora::TOracleDataSet* rules : {odsCheckEssenceSchedule, odsCheckEssenceLoad}) {
      if (rules->state() == ora::TOracleDataSet::dsEdit) rules->Post();
    }
    QList<ora::TOracleDataSet*> changedRules;
    for (ora::TOracleDataSet* rules : {odsCheckEssenceSchedule, odsCheckEssenceLoad}) {
      if (rules->Active() && rules->UpdatesPending()) changedRules << rules;
    }
    if (!changedRules.isEmpty()) ApplyDataSetUpdates(changedRules, false);
    preference->SaveSettings(false);
    QString newShiftsVersion = shiftsVersion_;
    if (changeStudyMode) {
      ora::TOracleQuery shifts(session);
      shifts.SQL = QStringList{QStringLiteral(
          "begin pck_admin.change_study_mode(i_ses2_first_less => :i_ses2_first_less, "
          "i_ses2_lesson_qnt => :i_ses2_lesson_qnt, i_row_version => :row_version, "
          "o_row_version => :new_version); end;")};
      shifts.DeclareVariable(QStringLiteral("i_ses2_first_less"), ora::VarType::Integer);
      shifts.DeclareVariable(QStringLiteral("i_ses2_lesson_qnt"), ora::VarType::Integer);
      shifts.DeclareVariable(QStringLiteral("row_version"), ora::VarType::String);
      shifts.DeclareVariable(QStringLiteral("new_version"), ora::VarType::String);
      shifts.SetVariable(QStringLiteral("i_ses2_first_less"), seSecondStart->value());
      shifts.SetVariable(QStringLiteral("i_ses2_lesson_qnt"), seSecondCount->value());
      shifts.SetVariable(QStringLiteral("row_version"), shiftsVersion_);
      shifts.Execute();
      newShiftsVersion = shifts.GetVariable(QStringLiteral("new_version")).toString();
    }
    if (session && session->Connected()) session->Commit();
    shiftsVersion_ = newShiftsVersion;
    // Only what the server accepted is kept locally too.
    preference->WriteLocalSettings();
  } catch (...) {
    // Nothing of this save stays on the server, nor in the registry or the ini file; what the
    // user entered stays here for another try.
    if (session && session->Connected() && session->InTransaction()) session->Rollback();
    try {
      throw;
    } catch (const ora::EAbort&) {
      throw;
    } catch (const ora::Exception& e) {
      // A lost connection takes the program's own path.
      const auto* oracle = dynamic_cast<const ora::EOracleError*>(&e);
      if (oracle && ora::IsConnectionLostCode(oracle->ErrorCode())) throw;
      // A setting another administrator changed since it was read: his message; what the
      // user entered stays, and the settings read anew when the window opens again.
      if (HandleCommonExceptions(this, e)) return;
      klarn::ShowError(windowTitle(),
                       QStringLiteral("Увага! При збереженні данних відбувся збій! Нові дані не "
                                      "збереглися!"),
                       oracle ? oracle->fullText() : e.message());
      return;
    }
  }
  preference->CommitUpdates();
  preference->SetModified(false);
  storedSecondStart_ = seSecondStart->value();
  storedSecondCount_ = seSecondCount->value();
  SetChanged(false);
  SetModalResult(klarn::mrOk);
}

void TfrmPreferenceTavn::FormClose() {
  // The base's close drops whatever was not saved.
  TfrmPreference::FormClose();
}

void PreferenceTavnExecute(QAction* item) {
  std::unique_ptr<TfrmPreferenceTavn> dialog(forms::CreateForm<TfrmPreferenceTavn>());
  if (item) dialog->setWindowIcon(item->icon());
  dialog->ShowModal();
}

} // namespace shell
