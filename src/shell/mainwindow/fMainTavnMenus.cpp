// The menu tree of the product's main window: the modules (menu and toolbar "Модулі"), the
// administration menu, the rules by the kind of organisation and the administrator's flag, the
// items that work only in a school, and the small actions the items run themselves
// (statistics, the data checks, the recalculation of the program's date).
#include "fMainTavn.h"

#include <QMenu>

#include "Klarn.h"
#include "OracleSession.h"
#include "cPreference.h"
#include "dmImages.h"
#include "fBaseCheckProtocol.h"
#include "fFormThread.h"
#include "uBaseCheckProtocolTavn.h"
#include "uDictionaryMenu.h"
#include "uOpeners.h"
#include "uOracleDOA.h"
#include "uUtils.h"

namespace shell {

namespace {

const char kSchoolOnlyMessage[] = "Доступне тільки для школи";
// Items the design keeps hidden: no rule ever shows them.
const char kHiddenProperty[] = "TavnHiddenItem";

forms::TTBItem* moduleItem(const char* name, const char* caption, int image, QObject* owner,
                           const char* opener = nullptr, QKeySequence key = {}) {
  auto* item = new forms::TTBItem(QString::fromLatin1(name), QString::fromUtf8(caption), image,
                                  owner);
  if (!key.isEmpty()) item->setShortcut(key);
  if (opener) BindOpener(item, QString::fromLatin1(opener));
  return item;
}

forms::TTBSubmenuItem* submenu(const char* name, const char* caption, int image,
                               QObject* owner) {
  return new forms::TTBSubmenuItem(QString::fromLatin1(name), QString::fromUtf8(caption), image,
                                   owner);
}

void keepHidden(QAction* item) {
  item->setProperty(kHiddenProperty, true);
  item->setVisible(false);
  item->setEnabled(false);
}

bool keptHidden(const QAction* item) { return item->property(kHiddenProperty).toBool(); }

QAction* asAction(QAction* item) { return item; }

} // namespace

// ---- the modules -------------------------------------------------------------------------------

void TfrmMainTavn::buildModuleMenu() {
  biPupil = moduleItem("biPupil", "Учні", imgPupil, this, "PupilTreeExecute", Qt::Key_F2);
  biEmployee = moduleItem("biEmployee", "Співробітники", imgEmployee, this,
                          "EmployeeTreeAdvExecute", Qt::Key_F3);
  biStudyPlan = moduleItem("biStudyPlan", "Навчальні плани", imgStudyPlan, this,
                           "StudyPlanTreeExecute", Qt::Key_F5);
  tbsiTestResultGroup = submenu("tbsiTestResultGroup", "Успішність учнів", imgTestResult, this);
  biTestResult = moduleItem("biTestResult", "Успішність учнів", imgTestResult, this,
                            "TestResultExecute", Qt::Key_F6);
  biHistTestResult = moduleItem("biHistTestResult", "Історія успішності учнів", imgHistory,
                                this, "HistTestResultExecute");
  tbsiTestResultGroup->Add(biTestResult);
  tbsiTestResultGroup->Add(biHistTestResult);
  biAttestation = moduleItem("biAttestation", "Атестації вчителів", imgAttestation, this,
                             "AtestationTreeExecute", Qt::Key_F7);
  biAttestation->setToolTip(QStringLiteral("Атестаціі вчителів"));
  tbsiSchedule = submenu("tbsiSchedule", "Розклад уроків", imgSchedule, this);
  biScheduleCatalog = moduleItem("biScheduleCatalog", "Каталог розкладу уроків", imgSchedule,
                                 this, "SchCatalogTreeExecute", Qt::Key_F8);
  biSchAutoProcClick = moduleItem("biSchAutoProcClick", "Процес складання розкладу",
                                  imgSchedule, this, "SchAutoProgressExecute");
  tbsiSchedule->Add(biScheduleCatalog);
  tbsiSchedule->Add(biSchAutoProcClick);
  biTeachingLoad = moduleItem("biTeachingLoad", "Навантаження", imgTeachingLoad, this, nullptr,
                              Qt::Key_F9);
  BindOpenerChoice(biTeachingLoad,
                   {QStringLiteral("TeachingLoadWizardExecute"),
                    QStringLiteral("TeachingLoadExecute")},
                   [this] {
                     bool wizard = false;
                     try {
                       wizard = Preference() && Preference()->GetBoolParamByName(
                                                    QStringLiteral("SHOW_SCHEDULE_WIZARD"));
                     } catch (const ora::Exception&) {
                       wizard = false;  // settings not read: the window itself
                     }
                     const QString name = wizard ? QStringLiteral("TeachingLoadWizardExecute")
                                                 : QStringLiteral("TeachingLoadExecute");
                     return OpenerRegistered(name) ? name : QStringLiteral("TeachingLoadExecute");
                   });
  biMicroregion = moduleItem("biMicroregion", "Мікрорайон", imgMicroregion, this,
                             "AlienTreeExecute", Qt::Key_F10);
  tbsiOrderGroupOperation = submenu("tbsiOrderGroupOperation", "Накази", imgOrders, this);
  biOrders = moduleItem("biOrders", "Накази", imgOrders, this, "OrderTreeExecute");
  biHeaderFooter = moduleItem("biHeaderFooter", "Заголовок/Підвал наказу", imgOrders, this,
                              "OrderHeaderFooterTreeExecute");
  biTemplParagraph = moduleItem("biTemplParagraph", "Шаблони параграфів", imgOrders, this,
                                "TemplParagraphTreeExecute");
  biOrderNumerator = moduleItem("biOrderNumerator", "Нумератор", imgOrders, this,
                                "OrderNumeratorTreeExecute");
  // Shown in a school installation once logged on (ApplySchoolOnlyItems).
  biOrderNumerator->setVisible(false);
  for (QAction* item : {asAction(biOrders), asAction(biHeaderFooter), asAction(biTemplParagraph),
                        asAction(biOrderNumerator)})
    tbsiOrderGroupOperation->Add(item);
  bsiSz = submenu("bsiSz", "Редаговані звіти", imgSz, this);
  biSzItemZnz1 = moduleItem("biSzItemZnz1", "ЗНЗ-1", imgSz, this, "SzItemTreeZnz1Execute");
  biSzItemZnz2 = moduleItem("biSzItemZnz2", "ЗНЗ-2", imgSz, this);
  keepHidden(biSzItemZnz2);
  biSzItemRvk = moduleItem("biSzItemRvk", "83-РВК", imgSz, this, "SzItemTreeRVKExecute");
  biSzZnzSelection = moduleItem("biSzZnzSelection", "Вибірки по ЗНЗ-1", imgSz, this,
                                "ZnzSelectorExecute");
  for (QAction* item : {asAction(biSzItemZnz1), asAction(biSzItemZnz2), asAction(biSzItemRvk),
                        asAction(biSzZnzSelection)})
    bsiSz->Add(item);

  for (QAction* item :
       {asAction(biPupil), asAction(biEmployee), asAction(biStudyPlan),
        asAction(tbsiTestResultGroup), asAction(biAttestation), asAction(tbsiSchedule),
        asAction(biTeachingLoad), asAction(biMicroregion), asAction(tbsiOrderGroupOperation),
        asAction(bsiSz)})
    bicModule->Add(item);
}

void TfrmMainTavn::SetModuleItemsDisabled(bool disabled) {
  if (forms::ApplicationMainForm() != this) return;
  bsiModule->setEnabled(!disabled);
  for (QAction* item :
       {asAction(biPupil), asAction(biEmployee), asAction(biOrders), asAction(biStudyPlan),
        asAction(tbsiTestResultGroup), asAction(biAttestation), asAction(tbsiSchedule),
        asAction(biTeachingLoad), asAction(biMicroregion), asAction(tbsiOrderGroupOperation)})
    item->setEnabled(!disabled && !OpenerMissing(item));
  // The module items of the submenus follow their windows.
  for (QAction* sub : {asAction(tbsiTestResultGroup), asAction(tbsiSchedule),
                       asAction(tbsiOrderGroupOperation), asAction(bsiSz)}) {
    for (QAction* item : sub->menu()->actions()) {
      if (item != biOrders && !keptHidden(item)) item->setEnabled(!OpenerMissing(item));
    }
  }
}

// ---- "Адміністрування" -------------------------------------------------------------------------

void TfrmMainTavn::buildAdministrationMenu() {
  bsiDictionaries = BuildDictionaryMenu(this, [this](QObject* item) {
    auto* action = qobject_cast<QAction*>(item);
    if (action && !SchoolOnlyClickAllowed(action)) return;
    miPreferencesDictionariesClick(item);
  });

  bsiDataTransfer = submenu("bsiDataTransfer", "Передача даних", -1, this);
  biExport = moduleItem("biExport", "Експорт даних", -1, this, "ShowDataExportWizard");
  biImport = moduleItem("biImport", "Імпорт даних", -1, this, "ShowDataImport");
  biImportEditor = moduleItem("biImportEditor", "Видалення даних", -1, this,
                              "ShowDataImportEditor");
  biNodes = moduleItem("biNodes", "Вузли", -1, this, "ShowNodeTree");
  biExportKX7000 = moduleItem("biExportKX7000", "Експорт в KX7000", -1, this);
  BindOpenerChoice(biExportKX7000, {QStringLiteral("ShowKX7ExportWizard")}, [this] {
    if (OrganizationKind() == 2) return QStringLiteral("ShowKX7ExportWizard");
    klarn::MessageDlg(QStringLiteral("Імпорт даних в програму КХ7000 доступний тільки для школи"),
                      klarn::mtError, {klarn::mbOK});
    return QString();
  });
  for (QAction* item : {asAction(biExport), asAction(biImport), asAction(biImportEditor),
                        asAction(biNodes), asAction(biExportKX7000)})
    bsiDataTransfer->Add(item);

  bsiDataBackupRestore = submenu("bsiDataBackupRestore", "Збереження/відновлення бази", -1, this);
  biBackUpDatabase = moduleItem("biBackUpDatabase", "Зробити резервну копію бази...", -1, this,
                                "BkpBackupWizardExecute");
  biRestoreDatabase = moduleItem("biRestoreDatabase", "Відновити базу з резервної копії...", -1,
                                 this, "BkpRestoreWizardExecute");
  bsiDataBackupRestore->Add(biBackUpDatabase);
  bsiDataBackupRestore->Add(biRestoreDatabase);

  bsiLogReport = submenu("bsiLogReport", "Системні журнали", -1, this);

  bsiServProg = submenu("bsiServProg", "Службові програми", -1, this);
  biDeleteLoad = moduleItem("biDeleteLoad", "Очистка навантаження", -1, this,
                            "TeachingLoadDeleteWizardExecute");
  biDeleteScdl = moduleItem("biDeleteScdl", "Очистка побажань класів до розкладу", -1, this,
                            "DepartmentScdlPrefDeleteWizardExecute");
  biAnalyzeTables = moduleItem("biAnalyzeTables", "Збір статистики", imgStatistics, this);
  biCheckEmpAnk = moduleItem("biCheckEmpAnk", "Перевірка історії співробітників", imgCheck,
                             this);
  biCheckParalelGrow = moduleItem("biCheckParalelGrow", "Перевірка переходів з класу в клас",
                                  imgCheck, this);
  for (QAction* item : {asAction(biDeleteLoad), asAction(biDeleteScdl), asAction(biAnalyzeTables),
                        asAction(biCheckEmpAnk), asAction(biCheckParalelGrow)})
    bsiServProg->Add(item);
  connect(biAnalyzeTables, &QAction::triggered, this, [this] { biAnalyzeTablesClick(); });
  connect(biCheckEmpAnk, &QAction::triggered, this, [this] { biCheckEmpAnkClick(); });
  connect(biCheckParalelGrow, &QAction::triggered, this, [this] { biCheckParalelGrowClick(); });

  biPreferences->setText(QStringLiteral("Налаштування"));
  biPreferences->setToolTip(QStringLiteral("Налаштування"));
  biPreferences->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_1));
  BindOpener(biPreferences, QStringLiteral("PreferenceTavnExecute"));

  biSchoolPassport = moduleItem("biSchoolPassport", "Паспорт школи", imgPassport, this);
  BindOpenerChoice(biSchoolPassport,
                   {QStringLiteral("SchoolPassportEditorExecute"),
                    QStringLiteral("SchoolPassportTreeExecute")},
                   [this] {
                     return OrganizationKind() == 2 ? QStringLiteral("SchoolPassportEditorExecute")
                                                    : QStringLiteral("SchoolPassportTreeExecute");
                   });
  biRecalcActualDate = moduleItem("biRecalcActualDate", "Визначення актуальної дати", -1, this);
  biRecalcActualDate->setVisible(false);
  connect(biRecalcActualDate, &QAction::triggered, this, [this] { biRecalcActualDateClick(); });

  // The menu in its order; the separators the first levels made are used again.
  QMenu* menu = bsiAdministration->menu();
  for (QAction* item : menu->actions()) menu->removeAction(item);
  bsiAdministration->Add(biUsersManagerAccess);
  bsiAdministration->Add(biAdministrationSep1);
  bsiAdministration->Add(bsiDictionaries);
  biAdministrationSep2 = bsiAdministration->AddSeparator();
  biAdministrationSep2->setObjectName(QStringLiteral("biAdministrationSep2"));
  for (QAction* item : {asAction(bsiDataTransfer), asAction(bsiDataBackupRestore),
                        asAction(bsiLogReport), asAction(bsiServProg)})
    bsiAdministration->Add(item);
  biAdministrationSep3 = bsiAdministration->AddSeparator();
  biAdministrationSep3->setObjectName(QStringLiteral("biAdministrationSep3"));
  bsiAdministration->Add(biPreferences);
  bsiAdministration->Add(biSchoolPassport);
  biAdministrationSep4 = bsiAdministration->AddSeparator();
  biAdministrationSep4->setObjectName(QStringLiteral("biAdministrationSep4"));
  biAdministrationSep4->setVisible(false);
  bsiAdministration->Add(biRecalcActualDate);
  // The administration menu shows its items as text only.
  for (QAction* item : bsiAdministration->SubItems()) item->setIconVisibleInMenu(false);
}

void TfrmMainTavn::ApplyAccessToMenus() {
  const bool admin = IsAdministrator();
  ShowMenuItem(biUsersManagerAccess, admin);
  biAdministrationSep1->setVisible(admin && biUsersManagerAccess->isVisible());
  ShowMenuItem(bsiLogReport, admin);
  ApplyOrgKindMenus(OrganizationKind());
  ShowMenuItem(bsiDataTransfer, admin);
  ShowMenuItem(biAnalyzeTables, admin);
  updateDictionaryMenu();
  updateSubmenus();
}

void TfrmMainTavn::ApplyOrgKindMenus(int kind) {
  const bool admin = IsAdministrator();
  for (QAction* item : {asAction(biDeleteLoad), asAction(biDeleteScdl), asAction(biCheckEmpAnk)})
    ShowMenuItem(item, kind == 2 && admin);
  // The moves of classes are checked where there are classes: once the installation is set up.
  ShowMenuItem(biCheckParalelGrow, kind != -1);
  ShowMenuItem(biExport, kind == 1 || kind == 2);
  ShowMenuItem(biExportKX7000, kind == 2);
  ShowMenuItem(biImport, kind == 0 || kind == 1);
  ShowMenuItem(biImportEditor, kind == 0 || kind == 1);
  // The exchange nodes belong to the installation's school: once it is set up.
  ShowMenuItem(biNodes, kind != -1);
  switch (kind) {
    case 0:
      biExport->setText(QStringLiteral("Експорт даних"));
      biImport->setText(QStringLiteral("Імпорт даних з райво (школи)"));
      break;
    case 1:
      biExport->setText(QStringLiteral("Експорт даних в райво (міськво)"));
      biImport->setText(QStringLiteral("Імпорт даних зі школи"));
      break;
    case 2:
      biExport->setText(QStringLiteral("Експорт даних в райво"));
      break;
    default:
      break;
  }
}

void TfrmMainTavn::updateSubmenus() {
  // A submenu stands while it has an item to show (the administrator's ones only for him).
  const bool admin = IsAdministrator();
  for (QAction* sub : {asAction(tbsiTestResultGroup), asAction(tbsiSchedule),
                       asAction(tbsiOrderGroupOperation), asAction(bsiSz)})
    sub->setVisible(HasVisibleItems(sub));
  bsiDataTransfer->setVisible(admin && HasVisibleItems(bsiDataTransfer));
  bsiServProg->setVisible(HasVisibleItems(bsiServProg));
  UpdateModuleMenu();
}

void TfrmMainTavn::updateDictionaryMenu() {
  // The dictionary items stand while there is an editor to open them; the orders' own
  // dictionaries only where the installation serves a school.
  const bool editor = bool(DictionaryOpener());
  for (QAction* item : DictionaryItems(bsiDictionaries)) ShowMenuItem(item, editor);
  for (QAction* sub : bsiDictionaries->SubItems()) {
    if (sub->objectName() == QLatin1StringView("bsiOrder"))
      sub->setVisible(OrganizationKind() == 2 && HasVisibleItems(sub));
    else if (!sub->menu() || sub->menu()->actions().isEmpty())
      continue;
    else
      sub->setVisible(HasVisibleItems(sub));
  }
  bsiDictionaries->setVisible(HasVisibleItems(bsiDictionaries));
}

void TfrmMainTavn::SetMenusEnabled(bool enabled) {
  TfrmMainFormTemplate::SetMenusEnabled(enabled);
  // The administration menu stays open while disconnected: backup and restore need no logon.
  bsiAdministration->setEnabled(true);
  for (QAction* item :
       {asAction(bsiDictionaries), asAction(bsiDataTransfer), asAction(bsiLogReport),
        asAction(bsiServProg), asAction(biPreferences), asAction(biUsersManagerAccess),
        asAction(bsiSz), asAction(biSchoolPassport)})
    item->setEnabled(enabled && !OpenerMissing(item));
  if (!enabled) bsiLogReport->setVisible(false);
}

void TfrmMainTavn::SetDateRecalcMode(bool on) {
  dateRecalcMode_ = on;
  biRecalcActualDate->setEnabled(on);
  biRecalcActualDate->setVisible(on);
  biAdministrationSep4->setVisible(on);
  for (QAction* item : {asAction(bsiDictionaries), asAction(bsiDataTransfer),
                        asAction(bsiDataBackupRestore), asAction(bsiLogReport),
                        asAction(biPreferences)})
    item->setEnabled(!on && !OpenerMissing(item));
  // "Звіти" opens again only for a user who holds the reports' role.
  bsiReport->setEnabled(!on && reportsAllowed_);
}

// ---- the items of a school ---------------------------------------------------------------------

void TfrmMainTavn::BuildSchoolOnlyItems() {
  if (schoolOnlyBuilt_) return;
  schoolOnlyBuilt_ = true;
  for (const char* name : {"biTeachingLoad", "tbsiSchedule", "biPrefCabinetDisc",
                           "biPrefGroupTeacherDisc", "biDict_WEEK_EDITOR", "biDiscLink",
                           "biOrders", "biHeaderFooter", "biTemplParagraph", "biOrderNumerator"}) {
    auto* item = findChild<QAction*>(QString::fromLatin1(name));
    if (!item) continue;
    schoolOnlyItems_ << item;
    // The items of a school's submenu are the school's as well.
    if (item->menu()) {
      for (QAction* sub : item->menu()->actions()) schoolOnlyItems_ << sub;
    }
  }
}

void TfrmMainTavn::ApplySchoolOnlyItems() {
  schoolOnlyKind_ = OrganizationKind();
  // The numerators are kept only by a school, and nothing else opens their list.
  biOrderNumerator->setVisible(schoolOnlyKind_ == 2);
}

bool TfrmMainTavn::SchoolOnlyClickAllowed(QAction* item) {
  if (schoolOnlyKind_ == 2 || !schoolOnlyItems_.contains(item)) return true;
  klarn::MessageDlg(QString::fromUtf8(kSchoolOnlyMessage), klarn::mtInformation, {klarn::mbOK});
  return false;
}

// ---- the actions of the items ------------------------------------------------------------------

void TfrmMainTavn::biAnalyzeTablesClick() {
  forms::ShowWaitForm(QStringLiteral("Проводиться збір статистики, чекайте"));
  try {
    util::AnalyzeSchemaTables(Session(), QStringLiteral("TAVN"));
  } catch (const std::exception& e) {
    forms::CloseWaitForm();
    const auto* own = dynamic_cast<const ora::Exception*>(&e);
    klarn::ShowError(QStringLiteral("Помилка"), own ? own->message() : QString::fromUtf8(e.what()),
                     QString());
    return;
  }
  forms::CloseWaitForm();
  klarn::MessageDlg(QStringLiteral("Статистику зібрано"), klarn::mtInformation, {klarn::mbOK});
}

void TfrmMainTavn::biCheckEmpAnkClick() {
  checks::ShowCheckProtocol(std::make_unique<TCheckerManagerTavn>(),
                            QStringLiteral("begin pck_checker.checker_ank_hist; end;"),
                            biCheckEmpAnk->text(), biCheckEmpAnk, Session());
}

void TfrmMainTavn::biCheckParalelGrowClick() {
  checks::ShowCheckProtocol(std::make_unique<TCheckerManagerTavn>(),
                            QStringLiteral("begin pck_checker.checker_paralel_grow; end;"),
                            biCheckParalelGrow->text(), biCheckParalelGrow, Session());
}

void TfrmMainTavn::biRecalcActualDateClick() {
  try {
    OraQueryExecute(
        QStringLiteral("begin\r\n pck_time_control.Recalc_Actual_Program_Date;\r\nend;"), {},
        Session(), {});
    if (Session()->InTransaction()) Session()->Commit();
  } catch (...) {
    if (Session()->InTransaction()) Session()->Rollback();
    throw;
  }
  if (CheckServerDate()) {
    SetDateRecalcMode(false);
    SetModuleItemsDisabled(false);
  }
}

} // namespace shell
