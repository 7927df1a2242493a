// The main window's menus: the menu bar, the toolbars' visibility kept per user, the reports of
// the active window by its key, the merging of the active child's toolbars, the dictionary
// items, the deferred free and the status bar.
#include <QDir>
#include <QLineEdit>
#include <QTextBrowser>
#include <QtTest>

#include "MainWindowSupport.h"
#include "TPOK.h"
#include "fAbout.h"
#include "cPreference.h"
#include "uIniFile.h"
#include "TestMain.h"
#include "fMainTavn.h"
#include "uOpeners.h"
#include "uRegistry.h"
#include "uReportMenu.h"
#include "uToolbar.h"
#include "cExceptions.h"
#include "uBaseCheckProtocolTavn.h"
#include "uHelp.h"

using namespace shell;
using namespace tavn::test;

namespace {

// A report manager of the test: a folder per key with one entry, and every call recorded.
class FakeReportMenu : public IReportMenuBuilder {
 public:
  void BuildReportMenu(forms::TTBSubmenuItem* target, ora::TOracleSession*,
                       const QString& menuId, QObject* owner, forms::TImageList*,
                       const TReportItemClick&) override {
    calls << "build " + menuId;
    auto* folder = new forms::TTBSubmenuItem(QString(), "Звіти " + menuId, -1, target);
    SetItemHint(folder, menuId);
    SetItemTag(folder, owner);
    auto* entry = new forms::TTBItem(QString(), "Список", -1, folder);
    SetItemHint(entry, "REPORT" + menuId.left(6));
    SetItemTag(entry, owner);
    folder->Add(entry);
    target->Add(folder);
    target->setVisible(true);
  }
  void HideReportMenuItems(forms::TTBSubmenuItem* target, const QString& menuId) override {
    calls << "hide " + menuId;
    for (QAction* item : target->SubItems()) {
      if (ItemHint(item) == menuId) item->setVisible(false);
    }
  }
  QStringList calls;
};

// A list window of the test: its report key, a view container and a toolbar container.
class TfrmList : public forms::TfrmTemplatePBOk {
  Q_OBJECT

 public:
  TfrmList(const QString& name, const QString& key, bool withView) {
    setObjectName(name);
    setWindowTitle("Список " + name);
    FormKey = key;
    if (withView) {
      auto* view = new forms::TTBItemContainer("bicView", this);
      view->Add(new forms::TTBItem("biTree" + name, "Дерево", -1, nullptr));
    }
    auto* main = new forms::TTBItemContainer("bicMain", this);
    main->Add(new forms::TTBItem("biRefresh" + name, "Поновити дані", -1, nullptr));
  }
  void FormCreate() override {
    TfrmTemplatePBOk::FormCreate();
    SetButtonsKind(11);
  }
};

// The dictionary editor as the main window finds it: by class and dictionary name.
class TfrmDictionary : public forms::TfrmTemplatePBOk {
  Q_OBJECT
  Q_PROPERTY(QString DictionaryName MEMBER dictionaryName)

 public:
  explicit TfrmDictionary(const QString& name) : dictionaryName(name) {
    setObjectName("frmDictionary");
  }
  QString dictionaryName;
};

// Two windows whose class names share their beginning.
class TfrmHelpProbe : public forms::TfrmTemplatePBOk {
  Q_OBJECT

 public:
  TfrmHelpProbe() {
    setObjectName("frmHelpProbe");
    edit = new QLineEdit(this);
  }
  QLineEdit* edit;
};

class TfrmHelpProbeAdv : public TfrmHelpProbe {
  Q_OBJECT

 public:
  TfrmHelpProbeAdv() { setObjectName("frmHelpProbeAdv"); }
};

// The tree of a menu as lines: a caption with its shortcut, a separator as "-", the items of
// a submenu indented below it.
void menuTree(const QList<QAction*>& items, QStringList& lines, int depth, int maxDepth) {
  for (QAction* item : items) {
    QString line = QString(depth * 2, ' ');
    if (item->isSeparator()) {
      lines << line + "-";
      continue;
    }
    line += item->text();
    if (!item->shortcut().isEmpty()) line += " [" + item->shortcut().toString() + "]";
    lines << line;
    if (item->menu() && depth < maxDepth) menuTree(item->menu()->actions(), lines, depth + 1, maxDepth);
  }
}

TfrmList* openList(const QString& name, const QString& key, bool withView = true) {
  auto* form = forms::CreateForm<TfrmList>(name, key, withView);
  form->SetFormStyle(forms::fsMDIChild);
  return form;
}

QStringList captions(const QList<QAction*>& actions) {
  QStringList list;
  for (QAction* action : actions) list << action->text();
  return list;
}

QStringList visibleFolders(forms::TTBSubmenuItem* submenu) {
  QStringList list;
  for (QAction* item : submenu->SubItems()) {
    if (item->isVisible()) list << ItemHint(item);
  }
  return list;
}

} // namespace

class TestMainMenus : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    makeDataModules();
  }

  void init() { util::TRegistry(util::HKEY_CURRENT_USER).DeleteKey("\\SOFTWARE\\Kovrel\\TAVN"); }

  void menuBarInItsOrder() {
    MainWindow main;
    QCOMPARE(captions(main->tbtMainMenu->actions()),
             (QStringList{"&Користувач", "Вигляд", "Модулі", "Child", "Звіти", "Сервіс",
                          "Адміністрування", "&Вікна", "&Допомога"}));
    QCOMPARE(captions(main->bsiUser->SubItems()),
             (QStringList{"Підключитися...", "Відключитися", "Зміна паролю користувача...",
                          "Параметри підключення", "", "Вийти"}));
    // Hidden: the child's items (none yet), the reports (none built), the service menu.
    QVERIFY(!main->bsiChild->isVisible());
    QVERIFY(!main->bsiReport->isVisible());
    QVERIFY(!main->bsiService->isVisible());
    QVERIFY(forms::MainFormInterface<forms::IMainFormMenus>());
    QVERIFY(forms::MainFormInterface<forms::IManageBaseConnect>());
  }

  // The modules and the administration menu as the program's menu lists them: captions,
  // order and keys.
  void menuTreeAsWritten() {
    MainWindow main;
    QStringList modules;
    menuTree(main->bicModule->Items(), modules, 0, 1);
    QCOMPARE(modules, (QStringList{"Учні [F2]", "Співробітники [F3]", "Навчальні плани [F5]",
                                   "Успішність учнів", "  Успішність учнів [F6]",
                                   "  Історія успішності учнів", "Атестації вчителів [F7]",
                                   "Розклад уроків", "  Каталог розкладу уроків [F8]",
                                   "  Процес складання розкладу", "Навантаження [F9]",
                                   "Мікрорайон [F10]", "Накази", "  Накази",
                                   "  Заголовок/Підвал наказу", "  Шаблони параграфів",
                                   "  Нумератор", "Редаговані звіти", "  ЗНЗ-1", "  ЗНЗ-2",
                                   "  83-РВК", "  Вибірки по ЗНЗ-1"}));
    QCOMPARE(main->bsiModule->SubItems(), main->bicModule->Items());
    QCOMPARE(main->biAttestation->toolTip(), QString("Атестаціі вчителів"));
    QStringList administration;
    menuTree(main->bsiAdministration->SubItems(), administration, 0, 1);
    QCOMPARE(administration,
             (QStringList{"Адміністрування доступу", "-", "Довідники", "  Розташування",
                          "  Учні", "  Співробітники", "  Навчальні класи",
                          "  ГПД, гуртки, факультативи", "  Розклад", "  Атестації",
                          "  Мікрорайон", "  Накази", "  Редаговані звіти", "  Загальні",
                          "  Навчальні роки", "  Зв'язок дисциплін", "  Дисципліни",
                          "  Календар", "-", "Передача даних", "  Експорт даних",
                          "  Імпорт даних", "  Видалення даних", "  Вузли",
                          "  Експорт в KX7000", "Збереження/відновлення бази",
                          "  Зробити резервну копію бази...",
                          "  Відновити базу з резервної копії...", "Системні журнали",
                          "Службові програми", "  Очистка навантаження",
                          "  Очистка побажань класів до розкладу", "  Збір статистики",
                          "  Перевірка історії співробітників",
                          "  Перевірка переходів з класу в клас", "-",
                          "Налаштування [Ctrl+Alt+1]", "Паспорт школи", "-",
                          "Визначення актуальної дати"}));
    // Kept hidden by design, whatever is registered.
    for (const char* name : {"biSzItemZnz2", "biRecalcActualDate", "biAdministrationSep4"})
      QVERIFY2(!main->findChild<QAction*>(name)->isVisible(), name);
    // Shown only once logged on in a school installation.
    QVERIFY(!main->biOrderNumerator->isVisible());
    // Before the logon nothing of a module can be opened.
    QVERIFY(!main->bsiModule->isEnabled());
  }

  // F1 opens the page of the window's own class: the map names classes whole, so a class
  // whose name begins like another's gets its own page.
  void helpPageOfTheActiveWindow() {
    QTemporaryDir help;
    for (const QString page : {"index", "41", "42"}) {
      QFile file(help.filePath(page + ".html"));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(("<html><body>" + page + "</body></html>").toUtf8());
    }
    QFile map(help.filePath("HelpContext.txt"));
    QVERIFY(map.open(QIODevice::WriteOnly));
    map.write("# window class = help page\nTfrmHelpProbeAdv=42\nTfrmHelpProbe=41\n"
              "TfrmBroken=x\n");
    map.close();
    const QString previous = forms::ApplicationHelpFile();
    forms::SetApplicationHelpFile(help.filePath("index.html"));
    {
      MainWindow main;
      QCOMPARE(main->HelpContextOf("TfrmHelpProbe"), 41);
      QCOMPARE(main->HelpContextOf("TfrmHelpProbeAdv"), 42);
      QCOMPARE(main->HelpContextOf("TfrmHelp"), 0);
      QCOMPARE(main->HelpContextOf("TfrmBroken"), 0);
      main->show();
      main->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&*main));
      for (auto [form, page] :
           {std::pair<forms::TfrmTemplatePBOk*, QString>{forms::CreateForm<TfrmHelpProbe>(), "41.html"},
            std::pair<forms::TfrmTemplatePBOk*, QString>{forms::CreateForm<TfrmHelpProbeAdv>(),
                                                         "42.html"}}) {
        form->SetFormStyle(forms::fsMDIChild);
        form->show();
        QTRY_COMPARE(main->ActiveMdiChild(), static_cast<QWidget*>(form));
        static_cast<TfrmHelpProbe*>(form)->edit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<TfrmHelpProbe*>(form)->edit);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QTextBrowser* browser = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
          if (widget->objectName() == "frmHelp") browser = qobject_cast<QTextBrowser*>(widget);
        QVERIFY(browser);
        QCOMPARE(QFileInfo(browser->source().toLocalFile()).fileName(), page);
        form->PlacementWidget()->close();
      }
      forms::CloseHelpWindow();
    }
    forms::SetApplicationHelpFile(previous);
  }

  // Lists of 16 and 24 pixels of one module hold as many pictures; lists of different
  // modules are not compared.
  void pictureListPairs() {
    QObject first;
    first.setParent(qApp);
    first.setObjectName("dmProbe");
    auto* list16 = new forms::TImageList("ilProbe", 16, 16, &first);
    auto* list24 = new forms::TImageList("ilProbe24", 24, 24, &first);
    for (int i = 0; i < 30; ++i) list16->Add(QPixmap(16, 16));
    for (int i = 0; i < 29; ++i) list24->Add(QPixmap(24, 24));
    QObject second;
    second.setParent(qApp);
    second.setObjectName("dmOther");
    new forms::TImageList("ilProbe24", 24, 24, &second);
    ScopedDialogResponder dialogs;
    dialogs.close();
    CheckImageListPairs();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().caption, QString("Імовірна помилка"));
    QCOMPARE(dialogs.last().text,
             QString("У проекті існує невідповідність між кількістю іконок 16х16 і 24х24"));
    QCOMPARE(dialogs.last().details, QString("Модуль dmProbe\nilProbe - 30\nilProbe24 - 29"));
    first.setParent(nullptr);
    second.setParent(nullptr);
  }

  // The protocol's rows open their records through the registered openers.
  void checkProtocolRowsOpenTheirCards() {
    MainWindow main;
    QStringList opened;
    RegisterRecordOpener("PupilAnketaExecute", [&](const QString& key, QAction* item) {
      opened << "pupil " + key + " " + item->objectName();
    });
    TCheckerManagerTavn checker;
    checker.ExecAnketa("PUPIL0000001XX", "P");
    QCOMPARE(opened, QStringList{"pupil PUPIL0000001 biPupil"});
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, checker.ExecAnketa("EMPL00000001", "he"));
    // A card whose part is not in the program: the user is told, nothing opens.
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    checker.ExecAnketa("EMPL00000001", "E");
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(dialogs.last().text.startsWith("Картку запису не можна відкрити"));
    UnregisterRecordOpener("PupilAnketaExecute");
  }

  // Backup and restore need no logon: the submenu stands while disconnected, its items work
  // only where a local server is installed.
  void backupItemsFollowTheLocalServer() {
    shell::RegisterOpener("BkpBackupWizardExecute", [](QAction*) {});
    shell::RegisterOpener("BkpRestoreWizardExecute", [](QAction*) {});
    const QString key = "SOFTWARE\\Kovrel\\InstalledComponents\\SERVER";
    util::RegWriteString(util::HKEY_LOCAL_MACHINE, key, "PATH", QDir::tempPath(), true);
    {
      MainWindow main;
      QVERIFY(main->bsiDataBackupRestore->isVisible());
      QCOMPARE(captions(main->bsiDataBackupRestore->SubItems()),
               (QStringList{"Зробити резервну копію бази...",
                            "Відновити базу з резервної копії..."}));
      QVERIFY(main->biBackUpDatabase->isEnabled());
      QVERIFY(main->biRestoreDatabase->isEnabled());
    }
    util::RegWriteString(util::HKEY_LOCAL_MACHINE, key, "PATH", "", true);
    {
      MainWindow main;
      QVERIFY(!main->biBackUpDatabase->isEnabled());
      QVERIFY(!main->biRestoreDatabase->isEnabled());
    }
    shell::UnregisterOpener("BkpBackupWizardExecute");
    shell::UnregisterOpener("BkpRestoreWizardExecute");
  }

  void toolbarsKeepTheVisibilityTheUserChose() {
    {
      MainWindow main;
      QCOMPARE(captions(main->bsiToolbars->SubItems()),
               (QStringList{"Підключення до БД", "Модулі", "Головні інструменти", "Вигляд"}));
      for (QAction* item : main->bsiToolbars->SubItems()) QVERIFY(item->isChecked());
      QAction* mainTools = main->bsiToolbars->SubItems().at(2);
      mainTools->trigger();
      QVERIFY(!main->tbtMain->isVisibleTo(&*main));
      QVERIFY(!main->tbtMain->isEnabled());
      main->close();
    }
    const QString key = "\\SOFTWARE\\Kovrel\\TAVN\\TTBToolbartbtMain";
    QCOMPARE(util::RegReadInteger(util::HKEY_CURRENT_USER, key, "TOOLBAR_VISIBLE"), 0);
    QCOMPARE(util::RegReadInteger(util::HKEY_CURRENT_USER,
                                  "\\SOFTWARE\\Kovrel\\TAVN\\TTBToolbartbtConnect",
                                  "TOOLBAR_VISIBLE"),
             1);
    MainWindow again;
    QVERIFY(!again->bsiToolbars->SubItems().at(2)->isChecked());
    QVERIFY(!again->tbtMain->isVisibleTo(&*again));
    QVERIFY(again->tbtConnect->isVisibleTo(&*again));
    QVERIFY(again->bsiToolbars->SubItems().at(0)->isChecked());
  }

  void reportsFollowTheActiveWindow() {
    FakeReportMenu reports;
    SetReportMenuBuilder(&reports);
    MainWindow main;
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(&*main));
    TfrmList* pupils = openList("Pupils", "2LZHYJD5Z0LR");
    QTRY_COMPARE(visibleFolders(main->bsiReport), QStringList{"2LZHYJD5Z0LR"});
    QVERIFY(main->bsiReport->isVisible());
    TfrmList* staff = openList("Staff", "WW1S3F0518TE");
    QTRY_COMPARE(visibleFolders(main->bsiReport), QStringList{"WW1S3F0518TE"});
    TfrmList* pupilsAgain = openList("PupilsAgain", "2LZHYJD5Z0LR");
    QTRY_COMPARE(visibleFolders(main->bsiReport), QStringList{"2LZHYJD5Z0LR"});
    // Each key is built once; its items now run for the window activated last.
    QCOMPARE(reports.calls.filter("build"),
             (QStringList{"build 2LZHYJD5Z0LR", "build WW1S3F0518TE"}));
    QAction* folder = main->bsiReport->SubItems().first();
    QCOMPARE(ItemTag(folder), static_cast<QObject*>(pupilsAgain));
    QCOMPARE(ItemTag(folder->menu()->actions().first()), static_cast<QObject*>(pupilsAgain));
    for (TfrmList* form : {pupils, staff, pupilsAgain}) form->PlacementWidget()->close();
    QTRY_COMPARE(main->MdiChildren().size(), 0);
    QTRY_VERIFY(!main->bsiReport->isVisible());
    SetReportMenuBuilder(nullptr);
  }

  void activeChildToolbarsAreMerged() {
    MainWindow main;
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(&*main));
    TfrmList* withView = openList("Classes", "R0A9BQQ1LJUE");
    QTRY_COMPARE(captions(main->tbtView->actions()), QStringList{"Дерево"});
    QCOMPARE(captions(main->tbtMain->actions()), QStringList{"Поновити дані"});
    QVERIFY(main->bsiChild->isVisible());
    QCOMPARE(main->bsiChild->text(), QString("Список Classes"));
    QCOMPARE(captions(main->bsiView->SubItems()).first(), QString("Дерево"));
    QCOMPARE(captions(main->bsiView->SubItems()).last(), QString("Панелі інструментів"));
    TfrmList* withoutView = openList("Orders", "DVE3EJ1XPH3E", false);
    QTRY_COMPARE(captions(main->tbtMain->actions()), QStringList{"Поновити дані"});
    QVERIFY(main->tbtView->actions().isEmpty());
    QCOMPARE(captions(main->bsiView->SubItems()).first(), QString(""));  // the separator
    withoutView->PlacementWidget()->close();
    withView->PlacementWidget()->close();
    QTRY_VERIFY(!main->bsiChild->isVisible());
  }

  void dictionaryItemsOpenTheirEditorOnce() {
    MainWindow main;
    QStringList opened;
    SetDictionaryOpener([&opened](const QString& name, QAction*, bool readOnly) {
      opened << QString("%1 %2").arg(name).arg(readOnly ? "read-only" : "editable");
      auto* editor = forms::CreateForm<TfrmDictionary>(name);
      editor->SetFormStyle(forms::fsMDIChild);
    });
    auto* rates = new forms::TTBItem("biDict_Test_Rate", "Оцінки учнів", -1, &*main);
    auto* noName = new forms::TTBItem("biDictionaries", "Довідники", -1, &*main);
    main->miPreferencesDictionariesClick(rates);
    main->miPreferencesDictionariesClick(rates);
    main->miPreferencesDictionariesClick(noName);
    main->miPreferencesDictionariesClick(new QObject(&*main));
    // Not an administrator of a school: the editor opens read-only.
    QCOMPARE(opened, QStringList{"TEST_RATE read-only"});
    QCOMPARE(main->MdiChildren().size(), 1);
    SetDictionaryOpener(nullptr);
  }

  // The about box with the installation's support contacts from the program's ini file.
  void aboutBoxShowsTheSupportContacts() {
    MainWindow main;
    util::TIniFile ini(main->Preference()->IniFileName());
    ini.WriteString("SUPPORT", "EMAIL", "support@school.example.org");
    ini.WriteString("SUPPORT", "PHONE", "(044) 123-45-67");
    ScopedDialogResponder dialogs;
    QString email;
    QString phone;
    dialogs.then([&](const klarn::ShownDialog& shown) {
      auto* about = qobject_cast<forms::TfrmAbout*>(shown.window);
      if (about) {
        email = about->lblEmail->text();
        phone = about->lblPhone->text();
      }
      return klarn::DialogReply::close();
    });
    main->biHelpAbout->trigger();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(email, QString("e-mail: support@school.example.org"));
    QCOMPARE(phone, QString("(044) 123-45-67"));
  }

  void deferredFreeWaitsForTheCallChain() {
    MainWindow main;
    QPointer<QObject> report = new QObject;
    PostDeferFree(report);
    QVERIFY(report);  // the caller's chain still uses it
    QTRY_VERIFY(!report);
  }

  void statusBarLayout() {
    MainWindow main;
    QCOMPARE(main->StatusPanelCount(), 5);
    main->show();
    main->resize(1400, 700);
    QTRY_COMPARE(main->width(), 1400);
    QTRY_COMPARE(main->StatusPanel(1)->width(), 175);
    QCOMPARE(main->StatusPanel(2)->width(), 175);
    QCOMPARE(main->StatusPanel(4)->width(), 50);
    QVERIFY(main->StatusPanel(3)->width() > 175);  // the version panel takes the rest
    QVERIFY(main->StatusPanel(3)->geometry().right() <= main->sbMain->width());
    // A narrow window is not pushed wider by its status bar.
    main->resize(600, 700);
    QTRY_COMPARE(main->width(), 600);
    QVERIFY(main->StatusPanel(4)->geometry().right() <= main->sbMain->width());
    // A long user text keeps its panel wide enough to be read.
    main->resize(1400, 700);
    main->SetUserStatusText("Користувач: teacher@school.example.org:5432/gymnasium Схема: TAVN");
    QTRY_VERIFY(main->StatusPanel(0)->width() >= main->StatusPanel(0)->fontMetrics()
                                                     .horizontalAdvance(
                                                         main->StatusPanel(0)->text()));
  }
};

TAVN_TEST_MAIN(TestMainMenus)
#include "tst_mainmenus.moc"
