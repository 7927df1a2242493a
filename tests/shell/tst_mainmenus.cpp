// The main window's menus: the menu bar, the toolbars' visibility kept per user, the reports of
// the active window by its key, the merging of the active child's toolbars, the dictionary
// items, the deferred free and the status bar.
#include <QDir>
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
