// The plug-in host with plug-ins built against the plain-C header: the trusted folder only, a
// failing plug-in skipped, the newer of two versions kept, items on the named toolbar and in
// the default menu with their icons in both sizes, a click reaching the plug-in; and the main
// window, which loads them and still opens the logon.
#include <dlfcn.h>
#include <sys/stat.h>

#include <QDir>
#include <QMainWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "MainWindowSupport.h"
#include "ScopedDialogResponder.h"
#include "TestMain.h"
#include "cMainFormPluginsHelper.h"
#include "cPlugin.h"
#include "cPreference.h"
#include "fMainTavn.h"
#include "uToolbar.h"

using namespace shell;
using tavn::test::ScopedDialogResponder;

namespace {

const QString kPlugins = QStringLiteral(TAVN_TEST_PLUGINS);

bool place(const QString& plugin, const QString& folder, const QString& name,
           QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner |
                                            QFile::ExeOwner | QFile::ReadGroup |
                                            QFile::ExeGroup) {
  const QString target = folder + QLatin1Char('/') + name;
  QFile::remove(target);
  return QFile::copy(kPlugins + QLatin1Char('/') + plugin, target) &&
         QFile::setPermissions(target, permissions);
}

// The main window's parts a plug-in may name: a toolbar with a pair of image lists, the
// default submenu, and a plain item.
struct Window {
  Window() {
    images = new QObject(&window);
    small = new forms::TImageList(QStringLiteral("ilMain"), 16, 16, images);
    large = new forms::TImageList(QStringLiteral("ilMain24"), 24, 24, images);
    toolbar = new forms::TTBToolbar(QStringLiteral("tbtMain"), &window);
    toolbar->SetImages(small);
    help = new forms::TTBSubmenuItem(QStringLiteral("bsiHelp"), QStringLiteral("&Допомога"), -1,
                                     &window);
  }
  QMainWindow window;
  QObject* images;
  forms::TImageList* small;
  forms::TImageList* large;
  forms::TTBToolbar* toolbar;
  forms::TTBSubmenuItem* help;
};

QStringList captions(const QList<QAction*>& items) {
  QStringList result;
  for (QAction* item : items) result << item->text();
  return result;
}

} // namespace

class TestPlugins : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void versionsCompareNumberByNumber_data();
  void versionsCompareNumberByNumber();
  void onlyTheTrustedFolderIsScannedAndTheNewerVersionKept();
  void itemsStandWhereTheFunctionsSayWithTheirIcons();
  void aClickPassesTheIdTheItemAndTheSession();
  void aFolderOthersMayChangeIsNotRead();
  void aFolderAboveOthersMayChangeIsNotRead();
  void aFolderSwappedAfterItsCheckLoadsWhatWasChecked();
  void theMainWindowLoadsThemAndTheLogonGoesOn();

 private:
  QTemporaryDir folder_;
  QString plugins_;
};

void TestPlugins::initTestCase() {
  QVERIFY(folder_.isValid());
  plugins_ = folder_.filePath(QStringLiteral("plugins"));
  QVERIFY(QDir().mkpath(plugins_));
  QVERIFY(QFile::setPermissions(plugins_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  QVERIFY(place(QStringLiteral("test_plugin_new.zlv"), plugins_, QStringLiteral("a_new.zlv")));
  QVERIFY(place(QStringLiteral("test_plugin_old.zlv"), plugins_, QStringLiteral("b_old.zlv")));
  QVERIFY(place(QStringLiteral("test_plugin_throwing.zlv"), plugins_, QStringLiteral("c_throws.zlv")));
  // One anybody may replace, and one in the current folder: neither may run.
  QVERIFY(place(QStringLiteral("test_plugin_new.zlv"), plugins_, QStringLiteral("d_open.zlv"),
                QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther));
  QVERIFY(QDir::setCurrent(folder_.path()));
  QVERIFY(place(QStringLiteral("test_plugin_new.zlv"), folder_.path(), QStringLiteral("here.zlv")));
}

void TestPlugins::versionsCompareNumberByNumber_data() {
  QTest::addColumn<QString>("a");
  QTest::addColumn<QString>("b");
  QTest::addColumn<bool>("newer");
  QTest::newRow("1.10 after 1.9") << "1.10.0.0" << "1.9.0.0" << true;
  QTest::newRow("1.9 before 1.10") << "1.9.0.0" << "1.10.0.0" << false;
  QTest::newRow("equal") << "2.0.0.1" << "2.0.0.1" << false;
  QTest::newRow("last part") << "2.0.0.10" << "2.0.0.9" << true;
  QTest::newRow("shorter") << "2.1" << "2.0.5.0" << true;
}

void TestPlugins::versionsCompareNumberByNumber() {
  QFETCH(QString, a);
  QFETCH(QString, b);
  QFETCH(bool, newer);
  QCOMPARE(IsNewerVersion(a, b), newer);
}

void TestPlugins::onlyTheTrustedFolderIsScannedAndTheNewerVersionKept() {
  Window w;
  TMainFormPluginsHelper host(&w.window, w.help, [] { return nullptr; });
  host.LoadPlugins(plugins_, QStringLiteral("\"TAVN\""));
  QCOMPARE(host.Plugins().GetCount(), 1);
  const forms::IPlugin* plugin = host.Plugins().GetPluginInfo(0);
  QCOMPARE(plugin->GetName(), QStringLiteral("Тестовий плагін"));
  forms::TFileVersionInfo info;
  plugin->GetVersionInfo(info);
  QCOMPARE(info.FileVersion, QStringLiteral("1.10.0.0"));
  QCOMPARE(host.Plugins().Plugin(0)->FileName(), plugins_ + QStringLiteral("/a_new.zlv"));
  // The failing one and the open one are told, and the rest still loaded.
  const QString problems = host.LoadProblems().join('\n');
  QVERIFY2(problems.contains(QStringLiteral("c_throws.zlv")) &&
               problems.contains(QStringLiteral("плагін зламався")),
           qPrintable(problems));
  QVERIFY2(problems.contains(QStringLiteral("d_open.zlv")), qPrintable(problems));
  QVERIFY(!problems.contains(QStringLiteral("here.zlv")));
  QCOMPARE(host.LoadProblems().size(), 2);
}

void TestPlugins::itemsStandWhereTheFunctionsSayWithTheirIcons() {
  Window w;
  w.small->Add(QPixmap(16, 16));
  w.large->Add(QPixmap(24, 24));
  TMainFormPluginsHelper host(&w.window, w.help, [] { return nullptr; });
  host.LoadPlugins(plugins_, QStringLiteral("\"TAVN\""));
  QCOMPARE(captions(w.toolbar->actions()), QStringList{QStringLiteral("Новий на панелі")});
  QCOMPARE(captions(w.help->SubItems()), QStringList{QStringLiteral("Новий у допомозі")});
  auto* onToolbar = qobject_cast<forms::TTBItem*>(w.toolbar->actions().first());
  QVERIFY(onToolbar);
  // One index in both lists, so the main window's switch of icon size keeps the picture.
  QCOMPARE(onToolbar->ImageIndex(), 1);
  QCOMPARE(w.small->Count(), 2);
  QCOMPARE(w.large->Count(), 2);
  QCOMPARE(w.small->Picture(1).toImage().pixelColor(8, 8), QColor(200, 30, 30));
  QCOMPARE(w.large->Picture(1).toImage().pixelColor(12, 12), QColor(200, 30, 30));
  QCOMPARE(qobject_cast<forms::TTBItem*>(w.help->SubItems().first())->ImageIndex(), -1);
}

void TestPlugins::aClickPassesTheIdTheItemAndTheSession() {
  Window w;
  int session = 0;
  TMainFormPluginsHelper host(&w.window, w.help, [&session] { return &session; });
  host.LoadPlugins(plugins_, QStringLiteral("\"TAVN\""));
  QAction* item = w.help->SubItems().first();
  item->trigger();
  using LastCall = void (*)(int32_t*, void**, void**);
  auto lastCall = reinterpret_cast<LastCall>(host.Plugins().Plugin(0)->Symbol("TestLastCall"));
  QVERIFY(lastCall);
  int32_t id = 0;
  void* clicked = nullptr;
  void* passed = nullptr;
  lastCall(&id, &clicked, &passed);
  QCOMPARE(id, 12);
  QCOMPARE(clicked, static_cast<void*>(item));
  QCOMPARE(passed, static_cast<void*>(&session));
}

void TestPlugins::aFolderOthersMayChangeIsNotRead() {
  const QString open = folder_.filePath(QStringLiteral("open"));
  QVERIFY(QDir().mkpath(open));
  QVERIFY(place(QStringLiteral("test_plugin_new.zlv"), open, QStringLiteral("a.zlv")));
  QVERIFY(::chmod(QFile::encodeName(open).constData(), 0777) == 0);
  Window w;
  TMainFormPluginsHelper host(&w.window, w.help, [] { return nullptr; });
  host.LoadPlugins(open, QStringLiteral("\"TAVN\""));
  QCOMPARE(host.Plugins().GetCount(), 0);
  QCOMPARE(host.LoadProblems().size(), 1);
  // A relative folder would depend on where the program was started.
  TMainFormPluginsHelper relative(&w.window, w.help, [] { return nullptr; });
  relative.LoadPlugins(QStringLiteral("plugins"), QStringLiteral("\"TAVN\""));
  QCOMPARE(relative.Plugins().GetCount(), 0);
  QVERIFY(w.toolbar->actions().isEmpty());
}

// Another user who may write a folder above the plug-ins could put a folder of his own in the
// place of theirs.
void TestPlugins::aFolderAboveOthersMayChangeIsNotRead() {
  const QString above = folder_.filePath(QStringLiteral("above"));
  const QString inner = above + QStringLiteral("/plugins");
  QVERIFY(QDir().mkpath(inner));
  QVERIFY(::chmod(QFile::encodeName(inner).constData(), 0700) == 0);
  QVERIFY(place(QStringLiteral("test_plugin_new.zlv"), inner, QStringLiteral("a.zlv")));
  QVERIFY(::chmod(QFile::encodeName(above).constData(), 0777) == 0);
  Window w;
  TMainFormPluginsHelper host(&w.window, w.help, [] { return nullptr; });
  host.LoadPlugins(inner, QStringLiteral("\"TAVN\""));
  QCOMPARE(host.Plugins().GetCount(), 0);
  QCOMPARE(host.LoadProblems().size(), 1);
  QVERIFY2(host.LoadProblems().first().contains(QStringLiteral("папку над нею")),
           qPrintable(host.LoadProblems().first()));
  // The same folder with the one above closed again is read.
  QVERIFY(::chmod(QFile::encodeName(above).constData(), 0755) == 0);
  TMainFormPluginsHelper again(&w.window, w.help, [] { return nullptr; });
  again.LoadPlugins(inner, QStringLiteral("\"TAVN\""));
  QCOMPARE(again.Plugins().GetCount(), 1);
}

// The folder that was checked is the one read and loaded from, even when another takes its
// name between the check and the load.
void TestPlugins::aFolderSwappedAfterItsCheckLoadsWhatWasChecked() {
  const QString base = folder_.filePath(QStringLiteral("swapped"));
  const QString checked = base + QStringLiteral("/plugins");
  QVERIFY(QDir().mkpath(checked));
  QVERIFY(::chmod(QFile::encodeName(checked).constData(), 0700) == 0);
  QVERIFY(place(QStringLiteral("test_plugin_old.zlv"), checked, QStringLiteral("a.zlv")));
  Window w;
  TMainFormPluginsHelper host(&w.window, w.help, [] { return nullptr; });
  host.OnFolderChecked = [&](const QString& folder) {
    QVERIFY(QDir().rename(folder, base + QStringLiteral("/moved")));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(place(QStringLiteral("test_plugin_new.zlv"), folder, QStringLiteral("a.zlv")));
    QVERIFY(place(QStringLiteral("test_plugin_throwing.zlv"), folder, QStringLiteral("b.zlv")));
  };
  host.LoadPlugins(checked, QStringLiteral("\"TAVN\""));
  QCOMPARE(host.Plugins().GetCount(), 1);
  forms::TFileVersionInfo info;
  host.Plugins().GetPluginInfo(0)->GetVersionInfo(info);
  QCOMPARE(info.FileVersion, QStringLiteral("1.9.0.0"));
  QCOMPARE(host.LoadProblems(), QStringList());
}

void TestPlugins::theMainWindowLoadsThemAndTheLogonGoesOn() {
  tavn::test::makeDataModules();
  ScopedDialogResponder dialogs;
  dialogs.close();  // the logon dialog that follows the plug-ins
  tavn::test::MainWindow main(true);
  {
    QSettings ini(main->Preference()->IniFileName(), QSettings::IniFormat);
    ini.setValue(prefs::TPreference::IniSection + QStringLiteral("/PLUGIN_DIRECTORY"), plugins_);
  }
  QTRY_COMPARE(dialogs.count(), 1);
  auto* plugins = qobject_cast<forms::IPluginList*>(static_cast<QObject*>(&*main));
  QVERIFY(plugins);
  QCOMPARE(plugins->GetCount(), 1);
  QCOMPARE(plugins->GetPluginInfo(0)->GetName(), QStringLiteral("Тестовий плагін"));
  QVERIFY(captions(main->bsiHelp->SubItems()).contains(QStringLiteral("Новий у допомозі")));
  QVERIFY(captions(main->findChild<forms::TTBToolbar*>(QStringLiteral("tbtMain"))->actions())
              .contains(QStringLiteral("Новий на панелі")));
}

TAVN_TEST_MAIN(TestPlugins)
#include "tst_plugins.moc"
