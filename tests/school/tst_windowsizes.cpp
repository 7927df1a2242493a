// Every window of the program's shell and of the school structure, opened as the program opens
// it at its default size over the demonstration school's data, shows its texts whole: no
// label, check box, button, group or tab title, grid column title, footer or value cut short.
// Each window also has its page in the help. The windows of the pupils, the children of the
// micro-district, the staff, the orders and the exchange nodes likewise, at their default size
// and again made as small as they let themselves be, a page being asked of those that have one.
// With TAVN_SCREENSHOTS naming a folder, each window's picture is kept there.
#include <functional>
#include <map>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

#include "ElisionCheck.h"
#include "MainWindowSupport.h"
#include "OracleDataSet.h"
#include "SchoolTestSupport.h"
#include "ShellTestSupport.h"
#include "TGDTree.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cVarsShared.h"
#include "dmAlienPupil.h"
#include "dmMain.h"
#include "fAddIndivLesWizard.h"
#include "fAddLesSubstWizard.h"
#include "fAddLessonWizard.h"
#include "fAlienAnketa.h"
#include "fAlienDictNearSchool.h"
#include "fAlienImportWizard.h"
#include "fAlienPupilMismatchesWizard.h"
#include "fAlienSearch.h"
#include "fAlienTree.h"
#include "fAtestationEditors.h"
#include "fAtestationTree.h"
#include "fBkpBackupWizard.h"
#include "fBkpRestoreWizard.h"
#include "fCalendar.h"
#include "fChangeState.h"
#include "fChangeUserPassword.h"
#include "fConnParameters.h"
#include "fConnect.h"
#include "fDeleteGroupWizard.h"
#include "fDepTransferWizard.h"
#include "fDepartmentEditor.h"
#include "fDepartmentTree.h"
#include "fCabinetDiscipline.h"
#include "fSchAutoErrors.h"
#include "fSchAutoProgress.h"
#include "fSchAutoWizard.h"
#include "fDepartmentTreeAdv.h"
#include "fGroupTeacherDisc.h"
#include "fDictionary.h"
#include "fDiscLinkEditor.h"
#include "fDivideEditor.h"
#include "fDivisionEditor.h"
#include "fDivisionTree.h"
#include "fDataImportEditor.h"
#include "fKX7ExportWizard.h"
#include "fDivisionWizard.h"
#include "fDocInfoEditor.h"
#include "fEducationalInstitution.h"
#include "fEmpAnketaAdmin.h"
#include "fEmployeeAnketa.h"
#include "fEmployeeFireWizard.h"
#include "fEmployeeTree.h"
#include "fEmployeeTreeAdv.h"
#include "fHistory.h"
#include "fListStaffTree.h"
#include "fMainTavn.h"
#include "fOrder.h"
#include "fOrderApprove.h"
#include "fNodeEditor.h"
#include "fNodeTree.h"
#include "fOrderHFEditor.h"
#include "fOrderHFTree.h"
#include "fOrderNumeratorEditor.h"
#include "fOrderNumeratorTree.h"
#include "fOrderParamForTableEditor.h"
#include "fOrderParagraphEditor.h"
#include "fOrderParamTextEditor.h"
#include "fOrderPrnPreview.h"
#include "fOrderSearch.h"
#include "fOrderTree.h"
#include "fOrderWizard.h"
#include "fParagraphOrderEditor.h"
#include "fParagraphAttributeEditor.h"
#include "fTemplParagraphOrderEditor.h"
#include "fTemplParagraphTree.h"
#include "fPositionEditTree.h"
#include "fPreferenceTavn.h"
#include "fPupilAnketa.h"
#include "fPupilTree.h"
#include "fRegistrySchoolTree.h"
#include "fRestoreEmployeeWizard.h"
#include "fSchCatalogEditor.h"
#include "fSchCatalogTree.h"
#include "fSchCheckProtocol.h"
#include "fSchLoadPropWizard.h"
#include "fSchedule.h"
#include "fScheduleCell.h"
#include "fSchoolPassportEditor.h"
#include "fSchoolPassportTree.h"
#include "fSearchEmployee.h"
#include "fStudyGroupTree.h"
#include "fStudyGroupWizards.h"
#include "fStudyPlanEditor.h"
#include "fStudyPlanTree.h"
#include "fStudyPlanTyp.h"
#include "fTavnSelectWizard.h"
#include "fTeachDiscClassLoadEditor.h"
#include "fTeachingLoad.h"
#include "fTeachingLoadGenerateWizard.h"
#include "fTimetableDeleteWizards.h"
#include "fTip.h"
#include "fUMUserGroupCreateWizard.h"
#include "fUMUserPrivilegesTree.h"
#include "uDictionaryParts.h"
#include "uForms.h"
#include "uHelp.h"
#include "uOrderParts.h"
#include "uPupilParts.h"
#include "uRealizeMainFormInterfaces.h"
#include "uParserSQLResult.h"
#include "uRegistry.h"
#include "uSchoolParts.h"
#include "fSzCorrelation.h"
#include "fSzItemTree.h"
#include "fSzLangEditor.h"
#include "fSzLangTree.h"
#include "fSzRvk.h"
#include "fSzTemplLang.h"
#include "fSzZnz.h"
#include "fSzZnzVisibleParamProperties.h"
#include "fZnzSelector.h"
#include "uStaffParts.h"
#include "uTavnUtils.h"
#include "uUserAdminParts.h"

using namespace school;
using namespace shell;
using namespace tavn::test;

namespace {

// The demonstration school's main version as the catalogue hands it to the weekly timetable.
timetable::TfrmSchCatalogEditor* weeklyVersion() {
  return timetable::CreateSchCatalogEditor(nullptr, "Основний розклад", "DEMOSCHCAT01", nullptr,
                                           false, "2026");
}

// Lets the window lay itself out, and a list read the rows of its tree's node (a node whose
// list the window switches off, its grid disabled, has none to read).
void settle(QWidget* form) {
  QApplication::processEvents();
  if (auto* list = qobject_cast<grids::TfrmTemplateTreeGridDataset*>(form)) {
    if (!QApplication::activeWindow()) QApplication::setActiveWindow(list->window());
    [&] {
      QTRY_VERIFY(!list->tmrRefresh()->isActive() &&
                  (list->odsList()->Active() || !list->dbgMain()->isEnabled()));
    }();
  }
  QApplication::processEvents();
}

// The window's texts, and its picture when pictures are asked for.
QStringList look(QWidget* form, const QString& name) {
  settle(form);
  QWidget* shown = form;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) shown = sub;
  const QString folder = qEnvironmentVariable("TAVN_SCREENSHOTS");
  if (!folder.isEmpty()) {
    QDir().mkpath(folder);
    shown->grab().save(QDir(folder).filePath(name + ".png"));
  }
  return elidedTexts(form);
}

// The help page F1 opens in the window: the one the map gives its class, else the one of its
// own context ("" when it has neither).
QString helpPage(const QWidget* form) {
  const auto* any = qobject_cast<const forms::TfrmAnyForm*>(form);
  const int context = forms::ResolveHelpContext(form, any ? any->HelpContext : 0);
  return context > 0 ? QString("%1.html").arg(context) : QString();
}

// The wizards of backup and restore open only where the database server is installed on the
// computer: one is, in a folder of its own, for as long as this lives.
class LocalServer {
 public:
  LocalServer() { setPath(folder_.path()); }
  ~LocalServer() { setPath(QString()); }
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

 private:
  static void setPath(const QString& folder) {
    util::RegWriteString(util::HKEY_LOCAL_MACHINE,
                         "SOFTWARE\\Kovrel\\InstalledComponents\\SERVER", "PATH", folder, true);
  }
  QTemporaryDir folder_;
};

} // namespace

class TestWindowSizes : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

  // While set, each window is also looked at made as small as it lets itself be.
  bool atLeast_ = false;

  // The window's texts at its least size (nothing when not asked for).
  QStringList atLeast(QWidget* form, const QString& name) {
    if (!atLeast_) return {};
    QWidget* shown = form;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) shown = sub;
    const QSize designed = shown->size();
    shown->resize(shown->minimumSizeHint().expandedTo(shown->minimumSize()));
    QStringList found;
    for (const QString& text : look(form, name + " (найменший)"))
      found << QString("at %1x%2: %3").arg(shown->width()).arg(shown->height()).arg(text);
    shown->resize(designed);
    return found;
  }

  // Opens a window of the main window's area as the opener does and looks at it; the window
  // is closed again, its changes (if any) not saved.
  QStringList child(const QString& name, const std::function<void()>& open,
                    QString* page = nullptr,
                    const std::function<void(QWidget*)>& inspect = nullptr) {
    const QList<QWidget*> before = (*main_)->MdiChildren();
    open();
    QWidget* form = nullptr;
    for (QWidget* c : (*main_)->MdiChildren())
      if (!before.contains(c)) form = c;
    if (!form) return {"no window opened"};
    QStringList found = look(form, name);
    found += atLeast(form, name);
    if (page) *page = helpPage(form);
    if (inspect) inspect(form);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrNo);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) sub->close();
    QApplication::processEvents();
    return found;
  }

  // A dialog made as its opener makes it and shown at its own size.
  template <typename Form, typename... Args>
  QStringList dialog(const QString& name, QString* page, Args&&... args) {
    std::unique_ptr<Form> form(forms::CreateForm<Form>(std::forward<Args>(args)...));
    return shownDialog(name, page, std::move(form));
  }

  // A picker, prepared as its opener prepares it before it is shown.
  template <typename Form>
  QStringList picker(const QString& name, QString* page) {
    std::unique_ptr<Form> form(forms::CreateForm<Form>());
    form->PreparePicker();
    return shownDialog(name, page, std::move(form));
  }

  // A dialog made and prepared as its opener prepares it before it is shown.
  template <typename Form>
  QStringList prepared(const QString& name, QString* page,
                       const std::function<void(Form&)>& prepare) {
    std::unique_ptr<Form> form(forms::CreateForm<Form>());
    prepare(*form);
    return shownDialog(name, page, std::move(form));
  }

  // A window its opener shows modally: looked at while it runs, then closed through its box
  // (any message it shows first is closed too).
  QStringList modal(const QString& name, QString* page, const std::function<void()>& open) {
    QStringList found{"no window opened"};
    ScopedDialogResponder dialogs;
    dialogs.then([&](const klarn::ShownDialog& shown) {
      QDialog* window = shown.window.data();
      if (!qobject_cast<forms::TfrmAnyForm*>(window)) {
        found = {"a message instead of the window: " + shown.text};
        return klarn::DialogReply::close();
      }
      found = look(window, name);
      found += atLeast(window, name);
      if (page) *page = helpPage(window);
      return klarn::DialogReply::close();
    });
    open();
    (*main_)->activateWindow();
    [&] { QVERIFY(QTest::qWaitForWindowActive(main_->form.get())); }();
    return found;
  }

  template <typename Form>
  QStringList shownDialog(const QString& name, QString* page, std::unique_ptr<Form> form) {
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get())) return {"the window does not become active"};
    QStringList found = look(form.get(), name);
    found += atLeast(form.get(), name);
    if (page) *page = helpPage(form.get());
    form->hide();
    (*main_)->activateWindow();
    [&] { QVERIFY(QTest::qWaitForWindowActive(main_->form.get())); }();
    return found;
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    RegisterDictionaryParts();
    RegisterSchoolParts();
    RegisterUserAdminParts();
    pupils::RegisterPupilParts();
    staff::RegisterStaffParts();
    orders::RegisterOrderParts();
    makeDataModules();
    schoolUsers();
    // The administrator reads the pupils' personal data as every administrator does.
    QCOMPARE(TestDatabase::instance().exec("select pck_um_admin_shared.sync_admin_role()"),
             QString());
    // The demonstration school: its names and numbers are what a school sees.
    const QDir demo(TAVN_DEMO_DIR);
    for (const QString& file : demo.entryList({"*.sql"}, QDir::Files, QDir::Name)) {
      QFile sql(demo.filePath(file));
      QVERIFY(sql.open(QIODevice::ReadOnly));
      setUp(QString::fromUtf8(sql.readAll()));
    }
    // The help beside the program, with its map of windows to pages.
    forms::SetApplicationHelpFile(QDir(TAVN_HELP_DIR).filePath("index.html"));
    main_ = newMainWindow(QString());
    (*main_)->resize(1280, 860);
    (*main_)->show();
    logOn(**main_, schoolUsers().admin);
  }

  void cleanupTestCase() { main_.reset(); }

  void windowsShowTheirTexts_data() {
    QTest::addColumn<QString>("window");
    for (const char* name :
         {"головне вікно", "підключення", "параметри підключення", "зміна пароля",
          "порада дня", "історія версій", "реєстр шкіл", "адміністрування доступу",
          "створення користувача", "резервна копія", "відновлення бази", "навчальні класи",
          "навчальний клас", "новий навчальний клас", "перехід класів", "навчальні групи",
          "поділ класу", "поділ за статтю", "поділ за мовою", "ГПД і гуртки", "ГПД", "майстер ГПД",
          "паспорт школи", "паспорти закладів", "навчальні плани", "навчальний план",
          "типовий план", "години", "календар", "зв'язок дисциплін", "реєстрація установки",
          "звіти ЗНЗ-1", "звіти 83-РВК", "протокол перевірки звіту", "мовність і профільність",
          "рядки мовності", "вибірки по ЗНЗ-1", "видимість параметрів вибірок"})
      QTest::newRow(name) << QString::fromUtf8(name);
  }
  void windowsShowTheirTexts() {
    QFETCH(QString, window);
    const QString year = TestDatabase::instance().value(
        "select setting_value from tavn.setting where setting_id = 'STUDY_YEAR'");
    const QString tag = "C";
    QString page;
    QStringList found;
    const std::map<QString, std::function<QStringList()>> windows{
        {"головне вікно",
         [&] {
           page = helpPage(main_->form.get());
           return look(main_->form.get(), "головне вікно");
         }},
        {"підключення", [&] { return dialog<TfrmConnect>(window, &page); }},
        {"параметри підключення",
         [&] { return dialog<TfrmConnParameters>(window, &page, QString("tnsnames.ora")); }},
        {"зміна пароля",
         [&] {
           return dialog<TfrmChangeOraclePassword>(window, &page, dmMain->ossnMain, 1,
                                                   QString(), QString(), QString());
         }},
        {"порада дня", [&] { return dialog<TfrmTip>(window, &page); }},
        {"історія версій", [&] { return dialog<TfrmHistory>(window, &page); }},
        {"реєстр шкіл", [&] { return picker<TfrmRegistrySchool>(window, &page); }},
        {"адміністрування доступу",
         [&] { return child(window, [] { UMUserPrivilegesTreeExecute(nullptr); }, &page); }},
        {"створення користувача",
         [&] { return dialog<TfrmUMUserGroupCreateWizard>(window, &page); }},
        {"резервна копія",
         [&] {
           const LocalServer server;
           auto* connection = static_cast<forms::IManageBaseConnect*>(main_->form.get());
           return dialog<TfrmBkpBackupWizard>(window, &page, (*main_)->BackupDirectory(),
                                              connection);
         }},
        {"відновлення бази",
         [&] {
           const LocalServer server;
           auto* connection = static_cast<forms::IManageBaseConnect*>(main_->form.get());
           return dialog<TfrmBkpRestoreWizard>(window, &page, (*main_)->BackupDirectory(),
                                               connection);
         }},
        {"навчальні класи",
         [&] { return child(window, [] { DepartmentTreeExecute(nullptr); }, &page); }},
        {"навчальний клас",
         [&] {
           return child(window, [&] { DepartmentEditorExecute("DEMODEP" + tag + "0503", nullptr); },
                        &page);
         }},
        {"новий навчальний клас",
         [&] { return child(window, [] { DepartmentEditorAddExecute(nullptr); }, &page); }},
        {"перехід класів", [&] { return dialog<TfrmDepTransferWizard>(window, &page); }},
        {"навчальні групи",
         [&] { return child(window, [] { StudyGroupTreeExecute(nullptr); }, &page); }},
        {"поділ класу",
         [&] {
           return child(window,
                        [&] {
                          DivideEditorExecute(nullptr, "DEMODIV05011",
                                              QString("5-А (%1/%2)")
                                                  .arg(year.toInt())
                                                  .arg(year.toInt() + 1));
                        },
                        &page);
         }},
        {"поділ за статтю", [&] { return dialog<TfrmStudyGroupSexWizard>(window, &page); }},
        {"поділ за мовою", [&] { return dialog<TfrmStudyGroupLangDepWizard>(window, &page); }},
        {"ГПД і гуртки",
         [&] { return child(window, [] { DivisionTreeExecute(nullptr); }, &page); }},
        {"ГПД",
         [&] {
           return child(window, [&] { DivisionEditorExecute("DEMODIV" + tag + "0001", nullptr); },
                        &page);
         }},
        {"майстер ГПД", [&] { return dialog<TfrmDivisionWizard>(window, &page); }},
        {"паспорт школи",
         [&] { return child(window, [] { SchoolPassportEditorExecute(1, nullptr); }, &page); }},
        {"звіти ЗНЗ-1",
         [&] { return child(window, [] { reports::SzItemTreeZnz1Execute(nullptr, 1); }, &page); }},
        {"звіти 83-РВК",
         [&] { return child(window, [] { reports::SzItemTreeRVKExecute(nullptr, 3); }, &page); }},
        {"протокол перевірки звіту",
         [&] {
           return child(window,
                        [] {
                          reports::SzCorrelationExecute("DEMOZNZITEM1", "Звіт за рік (ЗНЗ-1)",
                                                        nullptr);
                        },
                        &page);
         }},
        {"ЗНЗ-1: загальні параметри",
         [&] { return child(window, [] { reports::SzZnzParamsExecute(nullptr, "DEMOZNZITEM1"); }, &page); }},
        {"ЗНЗ-1: розділ 1",
         [&] { return child(window, [] { reports::SzZnz1Execute(nullptr, "DEMOZNZITEM1"); }, &page); }},
        {"ЗНЗ-1: розділ 2, частина 1",
         [&] {
           return child(window,
                        [] {
                          ScopedDialogResponder dialogs;  // the dictionary's empty parts
                          dialogs.answer(klarn::mrOk);
                          reports::SzZnz2p1Execute(nullptr, "DEMOZNZITEM1");
                        },
                        &page);
         }},
        {"ЗНЗ-1: розділ 2, частина 2",
         [&] {
           return child(window,
                        [] {
                          ScopedDialogResponder dialogs;
                          dialogs.answer(klarn::mrOk);
                          reports::SzZnz2p2Execute(nullptr, "DEMOZNZITEM1");
                        },
                        &page);
         }},
        {"ЗНЗ-1: розділ 3",
         [&] {
           return child(window,
                        [] {
                          ScopedDialogResponder dialogs;
                          dialogs.answer(klarn::mrOk);
                          reports::SzZnz3Execute(nullptr, "DEMOZNZITEM1");
                        },
                        &page);
         }},
        {"ЗНЗ-1: розділ 4",
         [&] { return child(window, [] { reports::SzZnz4Execute(nullptr, "DEMOZNZITEM1"); }, &page); }},
        {"ЗНЗ-1: розділи 5-8",
         [&] { return child(window, [] { reports::SzZnz5_8Execute(nullptr, "DEMOZNZITEM1"); }, &page); }},
        {"ЗНЗ-1: розділ 9",
         [&] { return child(window, [] { reports::SzZnz9Execute(nullptr, "DEMOZNZITEM1"); }, &page); }},
        {"ЗНЗ-1: розділ 10",
         [&] { return child(window, [] { reports::SzZnz10Execute(nullptr, "DEMOZNZITEM1"); }, &page); }},
        {"83-РВК: розділи 1, 2",
         [&] { return child(window, [] { reports::SzRvkExecute(nullptr, "DEMORVKITEM1"); }, &page); }},
        {"мовність і профільність",
         [&] { return child(window, [] { reports::SzLangTreeExecute(nullptr); }, &page); }},
        {"рядки мовності",
         [&] {
           return child(window,
                        [] {
                          reports::SzLangEditorExecute("DEMOZNZITEM1", 3, "Іноземна мова",
                                                       nullptr);
                        },
                        &page);
         }},
        {"вибірки по ЗНЗ-1",
         [&] { return child(window, [] { reports::ZnzSelectorExecute(0, nullptr); }, &page); }},
        {"видимість параметрів вибірок",
         [&] {
           return child(window, [] { reports::SzZnzVisibleParamPropertiesExecute(nullptr); },
                        &page);
         }},
        {"паспорти закладів",
         [&] { return child(window, [] { SchoolPassportTreeExecute(nullptr); }, &page); }},
        {"навчальні плани",
         [&] { return child(window, [] { StudyPlanTreeExecute(nullptr); }, &page); }},
        {"навчальний план",
         [&] {
           return child(window,
                        [&] {
                          StudyPlanEditorExecute("DEMOSPL" + tag + "0500", "DEMOSPT" + tag + "0001",
                                                 false, QIcon());
                        },
                        &page);
         }},
        {"типовий план",
         [&] {
           return child(window,
                        [&] {
                          // Plans are built on it: the window says it opens for viewing only.
                          ScopedDialogResponder dialogs;
                          dialogs.answer(klarn::mrOk);
                          StudyPlanTypExecute(
                              "DEMOSPT" + tag + "0001",
                              TCaptionTypicalPlan{
                                  "Типовий навчальний план загальної середньої освіти",
                                  QString("%1/%2").arg(year.toInt()).arg(year.toInt() + 1)},
                              QIcon(), true);
                        },
                        &page);
         }},
        {"години",
         [&] { return child(window, [] { TeachDiscClassLoadEditorExecute(); }, &page); }},
        {"календар", [&] { return child(window, [] { CalendarExecute(nullptr); }, &page); }},
        {"зв'язок дисциплін",
         [&] { return child(window, [] { DiscLinkEditorExecute(nullptr); }, &page); }},
        {"реєстрація установки", [&] { return dialog<TfrmTavnSelectWizard>(window, &page); }},
    };
    const auto it = windows.find(window);
    QVERIFY2(it != windows.end(), qPrintable(window));
    found = it->second();
    QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    QVERIFY2(!page.isEmpty(), "the help has no page for the window");
    QVERIFY2(QFile::exists(QDir(TAVN_HELP_DIR).filePath(page)), qPrintable(page));
  }

  // The windows of the pupils, the children of the micro-district, the staff, the orders and
  // the exchange nodes.
  // Those with a help context of their own or in the map have their page.
  void recordWindowsShowTheirTexts_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("hasHelp");
    const std::pair<const char*, bool> windows[] = {
        {"учні", true}, {"вибір учня", true}, {"анкета учня", true}, {"нова анкета учня", true},
        {"зміна стану учня", false}, {"документ пільги", false}, {"діти мікрорайону", true},
        {"вибір дитини", true}, {"анкета дитини", true}, {"пошук дитини", true},
        {"школи поруч", true}, {"імпорт дітей", true}, {"невідповідності анкет", true},
        {"співробітники", true}, {"вибір співробітника", true}, {"анкета співробітника", true},
        {"нова анкета співробітника", true}, {"історія анкети співробітника", false},
        {"пошук співробітника", true}, {"навчальні заклади", false}, {"штатний розклад", false},
        {"розподіл посадових окладів", true}, {"атестації вчителів", true},
        {"атестація", true}, {"перепідготовка", true}, {"курси", true},
        {"звільнення співробітника", true}, {"відновлення співробітника", true},
        {"заголовки і підвали наказів", true}, {"заголовок наказу", true},
        {"параметри сторінки наказу", true}, {"нумератори наказів", true},
        {"нумератор наказів", true}, {"майстер уроків вчителя", true},
        {"майстер уроків класу", true}, {"майстер видалення груп", true},
        {"вибір піддисципліни", true}, {"вибір уроку", true},
        {"майстер індивідуальних уроків", true}, {"налаштування розкладу", true},
        {"налаштування навантаження", true}, {"навантаження", true},
        {"майстер призначення заміни", true}, {"генерація уроків", true},
        {"протокол перевірки розкладу", true},
        {"протокол перевірки навантаження", true}, {"очистка побажань класів", true},
        {"видалення розкладу", true}, {"очистка навантаження", true},
        {"каталог розкладу", true}, {"параметри розкладу", true}, {"розклад уроків", true},
        {"активна комірка", true},
        {"шаблони параграфів", true},
        {"шаблон параграфа", true}, {"параметри таблиці", true},
        {"перелік шаблонів параграфів", true}, {"попередній перегляд наказу", true},
        {"редагування реквізиту", true}, {"накази", true}, {"наказ", true},
        {"параграф наказу", true}, {"новий наказ", true}, {"пошук наказів", true},
        {"підпис наказу", true}, {"вузли", true}, {"вузол", true},
        {"видалення даних", true}, {"експорт в KX7000", true}};
    for (const auto& [name, help] : windows)
      QTest::newRow(name) << QString::fromUtf8(name) << help;
  }
  void recordWindowsShowTheirTexts() {
    QFETCH(QString, window);
    QFETCH(bool, hasHelp);
    atLeast_ = true;
    const auto normal = qScopeGuard([this] { atLeast_ = false; });
    TestDatabase& db = TestDatabase::instance();
    const QString pupil = db.value(
        "select min(pupil_id) from tavn.pupil where pupil_id like 'DEMOPPN%' and department_id "
        "is not null");
    const QString employee = "DEMOEMPL0011";
    QString page;
    // The timetable's wizards read the lesson through the window's parser.
    timetable::TParserSQLResult parser("S,W,SG,C,DC,SD,E,SA,EM");
    parser.SetDictionaryCollection(forms::GetDictVarCollection());
    timetable::TSubstParser substParser("S,C,DC,E,SG,SA,EM");
    substParser.SubstSeparator = "|";
    substParser.SetDictionaryCollection(forms::GetDictVarCollection());
    const auto lessonWizard = [&](timetable::TfrmAddLessonWizard& wizard, const QString& row) {
      wizard.SetSubDisciplines(true);
      wizard.SetCatalogID("DEMOSCHCAT01");
      wizard.SetParser(&parser);
      wizard.SetResult(",1,,,,,,,0");
      wizard.SetDay(1);
      wizard.SetLessonNumber(7);
      wizard.SetMainID(row);
    };
    const std::map<QString, std::function<QStringList()>> windows{
        {"учні", [&] { return child(window, [] { pupils::PupilTreeExecute(nullptr); }, &page); }},
        {"вибір учня",
         [&] {
           return modal(window, &page, [] {
             QString id, name;
             pupils::PupilTreeModalExecute(nullptr, id, name, false);
           });
         }},
        {"анкета учня",
         [&] { return child(window, [&] { pupils::PupilAnketaExecute(pupil, nullptr); }, &page); }},
        {"нова анкета учня",
         [&] {
           return child(window, [] { pupils::PupilAnketaExecute(QString(), nullptr); }, &page);
         }},
        {"зміна стану учня",
         [&] {
           return prepared<pupils::TfrmChangeState>(
               window, &page, [](pupils::TfrmChangeState& dialog) {
                 dialog.SetStates(forms::GetDictVarCollection()->GetDictionary("PUPIL_STATE"));
                 dialog.SetAttachedToClass(true);
                 dialog.SetActualFrom(QDateTime::currentDateTime());
               });
         }},
        {"документ пільги",
         [&] {
           return modal(window, &page, [] {
             QString series, number, name;
             QDate date;
             pupils::DocInfoEditorAddExecute(series, number, date, name);
           });
         }},
        {"діти мікрорайону",
         [&] {
           // A card that disagrees with its pupil offers the mismatches wizard first: closed.
           return child(window, [&] {
             ScopedDialogResponder dialogs;
             pupils::AlienTreeExecute(nullptr);
           }, &page);
         }},
        {"вибір дитини",
         [&] {
           return modal(window, &page, [] {
             QString id, name;
             pupils::AlienTreeModalExecute(nullptr, id, name, false);
           });
         }},
        {"анкета дитини",
         [&] {
           return child(window, [] { pupils::AlienAnketaExecute("DEMOMC000001", nullptr); },
                        &page);
         }},
        {"пошук дитини",
         [&] {
           return child(window, [] { pupils::AlienSearchExecute({}, nullptr); }, &page);
         }},
        {"школи поруч",
         [&] { return child(window, [] { pupils::AlienDictNearSchoolExecute(nullptr); }, &page); }},
        {"імпорт дітей",
         [&] { return modal(window, &page, [] { pupils::AlienImportWizardExecute(nullptr); }); }},
        {"невідповідності анкет",
         [&] {
           // The children list opens it, holding the module of the micro-district meanwhile.
           pupils::AcquireDmAlienPupil();
           const QStringList found = modal(
               window, &page, [] { pupils::AlienPupilMismatchesWizardExecute(nullptr); });
           pupils::ReleaseDmAlienPupil();
           return found;
         }},
        {"співробітники",
         [&] { return child(window, [] { staff::EmployeeTreeAdvExecute(nullptr); }, &page); }},
        {"вибір співробітника",
         [&] {
           return modal(window, &page, [] {
             TStrings list;
             staff::EmployeeTreeModalExecute(list);
           });
         }},
        {"анкета співробітника",
         [&] {
           return child(window, [&] { staff::EmployeeAnketaExecute(employee, QString(), nullptr); },
                        &page);
         }},
        {"нова анкета співробітника",
         [&] { return child(window, [] { staff::EmployeeAnketaAddExecute(nullptr); }, &page); }},
        {"історія анкети співробітника",
         [&] {
           return child(window, [&] { staff::EmpAnketaAdminExecute(employee, nullptr); }, &page);
         }},
        {"пошук співробітника",
         [&] { return child(window, [] { staff::SearchEmployeeExecute({}, nullptr); }, &page); }},
        {"навчальні заклади",
         [&] {
           return modal(window, &page, [] {
             int id = 0;
             QString name;
             staff::EducationalInstitutionModalExecute(id, name);
           });
         }},
        {"штатний розклад",
         [&] { return child(window, [] { staff::ListStaffTreeExecute(nullptr); }, &page); }},
        {"розподіл посадових окладів",
         [&] { return child(window, [] { staff::PositionEditTreeExecute(nullptr); }, &page); }},
        {"атестації вчителів",
         [&] { return child(window, [] { staff::AtestationTreeExecute(nullptr); }, &page); }},
        {"атестація",
         [&] {
           return child(window, [] { staff::AtestationEditorExecute("DEMOATTES001", nullptr); },
                        &page);
         }},
        {"перепідготовка",
         [&] {
           return child(window,
                        [] { staff::AtestationRetrainingEditorExecute("DEMORETRA001", nullptr); },
                        &page);
         }},
        {"курси",
         [&] {
           return child(window,
                        [] { staff::AtestationCourseEditorExecute("DEMOCRSE0001", nullptr); },
                        &page);
         }},
        {"звільнення співробітника",
         [&] {
           return modal(window, &page, [&] { staff::EmployeeFireWizardExecute(employee); });
         }},
        {"відновлення співробітника",
         [&] {
           return modal(window, &page, [&] { staff::RestoreEmployeeWizardExecute(employee); });
         }},
        {"заголовки і підвали наказів",
         [&] {
           return child(window, [] { orders::OrderHeaderFooterTreeExecute(nullptr); }, &page);
         }},
        {"заголовок наказу",
         [&] {
           return child(window,
                        [] { orders::OrderHFEditorExecute("DEMOHDRFTR01", false, QIcon()); },
                        &page);
         }},
        {"параметри сторінки наказу",
         [&] {
           return modal(window, &page, [] {
             double left = 20, right = 10, top = 20, bottom = 20, width = 0, height = 0;
             orders::OrderPageParamsModalExecute(left, right, top, bottom, width, height);
           });
         }},
        {"нумератори наказів",
         [&] { return child(window, [] { orders::OrderNumeratorTreeExecute(nullptr); }, &page); }},
        {"нумератор наказів",
         [&] {
           return child(window,
                        [] { orders::OrderNumeratorEditorExecute("DEMONUMER001", nullptr); },
                        &page);
         }},
        {"майстер уроків вчителя",
         [&] {
           return prepared<timetable::TfrmAddLesTeacherWizard>(
               window, &page, [&](timetable::TfrmAddLessonWizard& wizard) {
                 lessonWizard(wizard, "DEMOEMPL0001");
               });
         }},
        {"майстер уроків класу",
         [&] {
           return prepared<timetable::TfrmAddLesGroupWizard>(
               window, &page, [&](timetable::TfrmAddLessonWizard& wizard) {
                 lessonWizard(wizard, "DEMOSGW05010");
               });
         }},
        {"майстер видалення груп",
         [&] {
           return prepared<timetable::TfrmDeleteGroupWizard>(
               window, &page, [&](timetable::TfrmDeleteGroupWizard& wizard) {
                 wizard.SetBaseField("E");
                 wizard.SetParser(&parser);
                 wizard.SetCell(",1,DEMOSGE05011,,66,,DEMOEMPL0004,,0");
                 wizard.SetRowDay(1);
                 wizard.SetRowLessonNumber(1);
                 wizard.SetRowMainID("DEMOEMPL0004");
               });
         }},
        {"вибір піддисципліни",
         [&] {
           return prepared<timetable::TfrmSubDisciplineSelect>(
               window, &page,
               [](timetable::TfrmSubDisciplineSelect& picker) { picker.Open("66"); });
         }},
        {"вибір уроку",
         [&] {
           return prepared<timetable::TfrmGetCell>(window, &page, [](timetable::TfrmGetCell& cell) {
             cell.SetDay(2);
             cell.SetLesson(3);
             cell.lblBase->setText("Співробітник");
             cell.dbeBase->setText("Бондар Іван Миколайович");
           });
         }},
        {"майстер індивідуальних уроків",
         [&] {
           return prepared<timetable::TfrmAddIndivLesWizard>(
               window, &page, [](timetable::TfrmAddIndivLesWizard& wizard) {
                 timetable::PupilLessonSetCatalogID(&wizard, "DEMOSCHCAT01");
                 wizard.SetTeacherText("Шевченко Петро Іванович");
               });
         }},
        {"налаштування розкладу",
         [&] {
           return prepared<timetable::TfrmSchPropViewWizard>(
               window, &page, [](timetable::TfrmSchPropViewWizard& wizard) {
                 wizard.Prop().ScheduleId = "DEMOSCHCAT01";
                 wizard.odsCatalog->Open();
               });
         }},
        {"налаштування навантаження",
         [&] {
           return prepared<timetable::TfrmTeachingLoadViewWizard>(
               window, &page, [](timetable::TfrmTeachingLoadViewWizard&) {});
         }},
        {"навантаження",
         [&] { return child(window, [] { timetable::TeachingLoadExecute(nullptr); }, &page); }},
        {"майстер призначення заміни",
         [&] {
           return prepared<timetable::TfrmAddLesSubstWizard>(
               window, &page, [&](timetable::TfrmAddLesSubstWizard& wizard) {
                 wizard.SetBaseDate(QDateTime(QDate::currentDate(), QTime()));
                 wizard.SetParser(&substParser);
                 wizard.SetResult(",,66,DEMOEMPL0004,DEMOSGE05011,,00000000");
                 wizard.SetDay(1);
                 wizard.SetLessonNumber(1);
                 wizard.SetMainID("DEMOEMPL0004");
               });
         }},
        {"генерація уроків",
         [&] {
           return prepared<timetable::TfrmTeachingLoadGenerateWizard>(
               window, &page, [](timetable::TfrmTeachingLoadGenerateWizard&) {});
         }},
        {"протокол перевірки розкладу",
         [&] {
           return prepared<timetable::TfrmSchCheckProtocol>(
               window, &page, [](timetable::TfrmSchCheckProtocol& protocol) {
                 protocol.SetScheduleId("DEMOSCHCAT01");
                 protocol.SetHalfYear(1);
               });
         }},
        {"протокол перевірки навантаження",
         [&] {
           return prepared<timetable::TfrmLesCheckProtocol>(
               window, &page, [](timetable::TfrmLesCheckProtocol& protocol) {
                 protocol.SetCheckDate(QDate::currentDate());
               });
         }},
        {"навчальні класи з побажаннями",
         [&] { return child(window, [] { timetable::DepartmentTreeAdvExecute(nullptr); }, &page); }},
        {"кабінети-дисципліни",
         [&] { return child(window, [] { timetable::CabinetDisciplineExecute(nullptr); }, &page); }},
        {"групи-вчителі-дисципліни",
         [&] { return child(window, [] { timetable::GroupTeacherDiscExecute(nullptr); }, &page); }},
        {"майстер автоматичного створення розкладу",
         [&] {
           return prepared<timetable::TfrmSchAutoWizard>(
               window, &page, [](timetable::TfrmSchAutoWizard& wizard) { wizard.FillStudyYears(); });
         }},
        {"перевірка вхідних даних для розкладу",
         [&] { return child(window, [] { timetable::SchAutoErrorsExecute(0); }, &page); }},
        {"процес складання розкладу",
         [&] { return child(window, [] { timetable::SchAutoProgressExecute(nullptr); }, &page); }},
        {"очистка побажань класів",
         [&] {
           return prepared<timetable::TfrmDepartmentScdlPrefDeleteWizard>(
               window, &page, [](timetable::TfrmDepartmentScdlPrefDeleteWizard&) {});
         }},
        {"видалення розкладу",
         [&] {
           return prepared<timetable::TfrmSchDeleteWizard>(
               window, &page, [](timetable::TfrmSchDeleteWizard& wizard) {
                 wizard.SetParamSchedule("DEMOSCHCAT01", "2026", "Основний розклад");
               });
         }},
        {"очистка навантаження",
         [&] {
           return prepared<timetable::TfrmTeachingLoadDeleteWizard>(
               window, &page, [](timetable::TfrmTeachingLoadDeleteWizard&) {});
         }},
        {"каталог розкладу",
         [&] { return child(window, [] { timetable::SchCatalogTreeExecute(nullptr); }, &page); }},
        {"параметри розкладу",
         [&] {
           return shownDialog(window, &page,
                              std::unique_ptr<timetable::TfrmSchCatalogEditor>(
                                  timetable::CreateSchCatalogEditor(nullptr, "Основний розклад",
                                                                    "DEMOSCHCAT01", nullptr,
                                                                    false, "2026")));
         }},
        {"розклад уроків",
         [&] {
           return child(window, [] { timetable::ScheduleLoadExecute(weeklyVersion()); }, &page);
         }},
        {"активна комірка",
         [&] {
           // The weekly timetable's "Показати комірку".
           QStringList found{"no cell window"};
           child(window, [] { timetable::ScheduleLoadExecute(weeklyVersion()); }, nullptr,
                 [&](QWidget* form) {
                   auto* schedule = qobject_cast<timetable::TfrmSchedule*>(form);
                   if (!schedule) return;
                   schedule->biShowCell->trigger();
                   QWidget* cell = schedule->CellWindow();
                   if (!cell || !QTest::qWaitForWindowExposed(cell)) return;
                   found = look(cell, window);
                   found += atLeast(cell, window);
                   page = helpPage(cell);
                   schedule->biShowCell->trigger();
                 });
           return found;
         }},
        {"шаблони параграфів",
         [&] { return child(window, [] { orders::TemplParagraphTreeExecute(nullptr); }, &page); }},
        {"шаблон параграфа",
         [&] {
           return child(window,
                        [] {
                          orders::TemplParagraphOrderEditorExecute("DEMOTPL00003", false,
                                                                   QIcon(), false);
                        },
                        &page);
         }},
        {"параметри таблиці",
         [&] {
           return modal(window, &page, [] {
             int columns = 1, rows = 1;
             orders::OrderParamForTableModalExecute(columns, rows);
           });
         }},
        {"перелік шаблонів параграфів",
         [&] {
           return modal(window, &page,
                        [] { orders::OrderParagraphEditorModalExecute("DEMOORDER001", 1, nullptr); });
         }},
        {"попередній перегляд наказу",
         [&] {
           return modal(window, &page, [] {
             QTextEdit view;
             view.setPlainText(QString::fromUtf8("Наказ про зарахування учнів"));
             orders::OrderPrnPreviewExecute(&view, QString::fromUtf8("Наказ"));
           });
         }},
        {"редагування реквізиту",
         [&] {
           return modal(window, &page, [] {
             QString value = QString::fromUtf8("Петренко Іван Олегович");
             orders::CallParagraphAttributeEditor(value, 6);
           });
         }},
        {"накази", [&] { return child(window, [] { orders::OrderTreeExecute(nullptr); }, &page); }},
        {"наказ",
         [&] { return child(window, [] { orders::OrderExecute("DEMOORDER001"); }, &page); }},
        {"параграф наказу",
         [&] {
           return modal(window, &page, [] {
             orders::ParagraphOrderEditorExecute("DEMOORDER001", "DEMOORDPAR01", "DEMOTPL00001",
                                                 QIcon(), false);
           });
         }},
        {"новий наказ", [&] { return modal(window, &page, [] { orders::OrderWizardExecute(); }); }},
        {"пошук наказів",
         [&] { return child(window, [] { orders::OrderSearchExecute({}, nullptr); }, &page); }},
        {"підпис наказу",
         [&] {
           return modal(window, &page,
                        [] { orders::OrderApproveModalExecute("DEMOORDER002", QString(), false); });
         }},
        {"вузли", [&] { return child(window, [] { exchange::ShowNodeTree(nullptr); }, &page); }},
        {"видалення даних",
         [&] { return child(window, [] { exchange::ShowDataImportEditor(nullptr); }, &page); }},
        {"експорт в KX7000",
         [&] { return modal(window, &page, [] { exchange::ShowKX7ExportWizard(); }); }},
        {"вузол",
         [&] {
           return child(window, [] { exchange::NodeEditorExecute("DEMONODE0001", QIcon()); },
                        &page);
         }},
    };
    const auto it = windows.find(window);
    QVERIFY2(it != windows.end(), qPrintable(window));
    // A message the window shows on its way (a refusal, an error) is closed and fails it.
    ScopedDialogResponder messages;
    const QStringList found = it->second();
    QVERIFY2(messages.count() == 0, qPrintable(messages.texts().join('\n')));
    QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    QCOMPARE(!page.isEmpty(), hasHelp);
    if (hasHelp) QVERIFY2(QFile::exists(QDir(TAVN_HELP_DIR).filePath(page)), qPrintable(page));
  }

  // The settings dialog, page by page.
  void settingsPagesShowTheirTexts() {
    std::unique_ptr<TfrmPreferenceTavn> form(forms::CreateForm<TfrmPreferenceTavn>());
    form->show();
    QStringList found;
    QTreeWidgetItemIterator it(form->tvTools);
    for (; *it; ++it) {
      form->tvTools->setCurrentItem(*it);
      for (const QString& text : look(form.get(), "налаштування " + (*it)->text(0)))
        found << (*it)->text(0) + ": " + text;
    }
    QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
  }

  // Every dictionary of the menu: Ukrainian titles, none of them cut.
  void dictionariesShowUkrainianTitles() {
    QStringList found;
    const QRegularExpression columnName("^[A-Z0-9_]+$");
    for (QAction* item : (*main_)->findChildren<QAction*>()) {
      if (!item->objectName().startsWith("biDict_") || !item->isVisible() || !item->isEnabled())
        continue;
      const QString name = item->text();
      const QStringList elided = child("довідник " + name, [item] { item->trigger(); }, nullptr,
                                       [&](QWidget* form) {
                                         auto* editor = qobject_cast<TfrmDictionary*>(form);
                                         if (!editor) return;
                                         grids::TDBGridComboEh* grid = editor->dbgMain();
                                         for (int column : grid->VisibleColumns()) {
                                           const QString title = grid->ColumnTitleText(column);
                                           if (columnName.match(title).hasMatch())
                                             found << name + ": column title " + title;
                                         }
                                       });
      for (const QString& text : elided) found << name + ": " + text;
    }
    QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
  }
};

TAVN_TEST_MAIN(TestWindowSizes)
#include "tst_windowsizes.moc"
