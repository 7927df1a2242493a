// The reports submenu built from the report folders of the server for a report-menu key, as
// the logged-on user's roles let him see them.
#include <QBuffer>
#include <QtTest>

#include "FakeMainForm.h"
#include "OracleSession.h"
#include "SessionFixture.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cPreference.h"
#include "libReportDOA.h"
#include "uOpeners.h"
#include "uReportMenu.h"
#include "uToolbar.h"

using namespace reports;
using tavn::test::TestDatabase;

namespace {

const QString kPassword = "Звіти 1";

QString bitmapLiteral() {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(QColor(255, 0, 255));
  image.setPixelColor(4, 4, Qt::blue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return "'\\x" + bytes.toHex() + "'::bytea";
}

QStringList captions(const QList<QAction*>& items) {
  QStringList list;
  for (QAction* item : items) list << item->text();
  return list;
}

// A user logged on with the preferences loaded (the roles the menus ask for), registered as
// the main window's preferences.
struct ReportUser {
  explicit ReportUser(const QString& name) {
    session = tavn::test::newSession(name, kPassword);
    session->LogOn();
    preference = prefs::TPreference::Create(session.get(), "TAVN", "TAVN");
    preference->LoadSettings();
    main = std::make_unique<tavn::test::FakeMainForm>(preference.get());
  }
  std::unique_ptr<ora::TOracleSession> session;
  std::unique_ptr<prefs::TPreference> preference;
  std::unique_ptr<tavn::test::FakeMainForm> main;
};

} // namespace

class TestReportMenu : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    TestDatabase& db = TestDatabase::instance();
    reader = db.createUser("reader", kPassword, {"tavn_user", "um_tavn_report_ro"});
    plain = db.createUser("plain", kPassword, {"tavn_user"});
    const QString error = db.exec(
        "insert into tavn.rm_dfm (dfm_id, short_title, is_show, report_icon) values "
        "('DFM000000001', 'Список учнів', 1, " + bitmapLiteral() + "), "
        "('DFM000000002', E'Успішність\\r\\nучнів', 1, null), "
        "('DFM000000003', 'Чернетка', 0, null), "
        "('DFM000000004', 'Не для всіх', 1, null);"
        "insert into tavn.rm_report (report_id, dfm_id, menu_order, menu_caption) values "
        "('REPORT000001', 'DFM000000001', 1, 'Список'), "
        "('REPORT000002', 'DFM000000002', 2, 'За класами'), "
        "('REPORT000003', 'DFM000000002', 1, 'За предметами'), "
        "('REPORT000004', 'DFM000000003', 1, 'Чернетка'), "
        "('REPORT000005', 'DFM000000004', 1, 'Не для всіх');"
        "insert into tavn.rm_folder (folder_id, folder_name, menu_id, menu_order, folder_icon) "
        "values ('FOLDER000001', 'Учні', 'KEYA00000001', 1, " + bitmapLiteral() + "), "
        "('FOLDER000002', 'Приховані', 'KEYA00000001', 2, null), "
        "('FOLDER000003', 'Порожня', 'KEYA00000001', 3, null), "
        "('FOLDER000004', 'Учні', 'KEYB00000001', 1, null);"
        "insert into tavn.rm_folder_access (folder_id, role_mask) values "
        "('FOLDER000001', 'UM_TAVN_%'), ('FOLDER000002', 'NOBODY%'), "
        "('FOLDER000003', 'UM_TAVN_REPORT_RO'), ('FOLDER000004', 'UM_TAVN_%');"
        "insert into tavn.rmfolder_rmdfm (folder_id, dfm_id, menu_order) values "
        "('FOLDER000001', 'DFM000000002', 2), ('FOLDER000001', 'DFM000000001', 1), "
        "('FOLDER000001', 'DFM000000003', 3), ('FOLDER000001', 'DFM000000004', 4), "
        "('FOLDER000002', 'DFM000000001', 1), ('FOLDER000003', 'DFM000000003', 1), "
        "('FOLDER000004', 'DFM000000001', 1);"
        // The masks compare with the roles' upper-case names: lower case opens nothing.
        "insert into tavn.rm_dfm_access (dfm_id, role_mask) values "
        "('DFM000000001', 'UM_TAVN_%'), ('DFM000000002', 'UM_TAVN_%'), "
        "('DFM000000003', 'UM_TAVN_%'), ('DFM000000004', 'um_TAVN_%')");
    QVERIFY2(error.isEmpty(), qPrintable(error));
  }

  void foldersLayoutsAndEntriesTheUserMaySee() {
    ReportUser user(reader);
    QVERIFY(HasReportRole());
    forms::TTBSubmenuItem target("bsiReport", "Звіти", -1, nullptr);
    forms::TImageList images("ilReportButtons", 16, 16, nullptr);
    QObject owner;
    QStringList clicked;
    const auto click = [&clicked](QAction* item) { clicked << shell::ItemHint(item); };
    BuildReportMenu(&target, user.session.get(), "KEYA00000001", &owner, &images, click);

    QCOMPARE(captions(target.SubItems()), (QStringList{"Учні", "Порожня"}));
    QVERIFY(target.isVisible());
    QAction* pupils = target.SubItems().at(0);
    QAction* empty = target.SubItems().at(1);
    QVERIFY(pupils->isVisible());
    QVERIFY(empty->isVisible());  // a folder whose layouts are all kept out of the menu
    QVERIFY(empty->menu()->actions().isEmpty());
    QCOMPARE(shell::ItemHint(pupils), QString("KEYA00000001"));
    QCOMPARE(shell::ItemTag(pupils), &owner);

    // One entry: a plain item captioned with the layout's title; two: a submenu of them in
    // menu order. The hidden layout and the one no role opens are not there.
    const QList<QAction*> layouts = pupils->menu()->actions();
    QCOMPARE(captions(layouts), (QStringList{"Список учнів", "Успішність учнів"}));
    QCOMPARE(shell::ItemHint(layouts.at(0)), QString("REPORT000001"));
    QVERIFY(!layouts.at(0)->menu());
    QCOMPARE(captions(layouts.at(1)->menu()->actions()),
             (QStringList{"За предметами", "За класами"}));
    QCOMPARE(shell::ItemHint(layouts.at(1)->menu()->actions().at(1)), QString("REPORT000002"));
    QCOMPARE(shell::ItemTag(layouts.at(1)->menu()->actions().at(1)), &owner);

    // Pictures: the folder's and the layout's each add a picture of their own.
    auto* folderItem = qobject_cast<forms::TTBItem*>(pupils);
    QCOMPARE(folderItem->ImageIndex(), 0);
    QCOMPARE(qobject_cast<forms::TTBItem*>(layouts.at(0))->ImageIndex(), 1);
    QCOMPARE(images.Count(), 2);
    QVERIFY(images.Picture(0).hasAlphaChannel() || !images.Picture(0).mask().isNull());

    // Without the report manager in the program a report cannot run; with it, a click runs it.
    QVERIFY(!layouts.at(0)->isEnabled());
    shell::RegisterOpener(shell::kReportExecuteOpener, [](QAction*) {});
    forms::TTBSubmenuItem again("bsiReport", "Звіти", -1, nullptr);
    BuildReportMenu(&again, user.session.get(), "KEYA00000001", &owner, nullptr, click);
    QAction* run = again.SubItems().at(0)->menu()->actions().at(0);
    QVERIFY(run->isEnabled());
    run->trigger();
    QCOMPARE(clicked, QStringList{"REPORT000001"});
    shell::UnregisterOpener(shell::kReportExecuteOpener);
  }

  void secondBuildAddsOnlyWhatIsMissing() {
    ReportUser user(reader);
    forms::TTBSubmenuItem target("bsiReport", "Звіти", -1, nullptr);
    QObject owner;
    BuildReportMenu(&target, user.session.get(), "KEYA00000001", &owner, nullptr, {});
    BuildReportMenu(&target, user.session.get(), "KEYA00000001", &owner, nullptr, {});
    QCOMPARE(captions(target.SubItems()), (QStringList{"Учні", "Порожня"}));
    QCOMPARE(target.SubItems().at(0)->menu()->actions().size(), 2);

    // Another key with a folder of the same caption shares the item, which takes its key.
    BuildReportMenu(&target, user.session.get(), "KEYB00000001", &owner, nullptr, {});
    QCOMPARE(captions(target.SubItems()), (QStringList{"Учні", "Порожня"}));
    QCOMPARE(shell::ItemHint(target.SubItems().at(0)), QString("KEYB00000001"));
    HideReportMenuItems(&target, "KEYA00000001");
    QVERIFY(target.SubItems().at(0)->isVisible());  // its hint is the other key now
    QVERIFY(!target.SubItems().at(1)->isVisible());
  }

  void nothingWithoutAReportRole() {
    ReportUser user(plain);
    QVERIFY(!HasReportRole());
    forms::TTBSubmenuItem target("bsiReport", "Звіти", -1, nullptr);
    target.setVisible(false);
    BuildReportMenu(&target, user.session.get(), "KEYA00000001", nullptr, nullptr, {});
    QVERIFY(target.SubItems().isEmpty());
    QVERIFY(!target.isVisible());
  }

  void nothingWithoutAConnection() {
    ReportUser user(reader);
    user.session->LogOff();
    forms::TTBSubmenuItem target("bsiReport", "Звіти", -1, nullptr);
    BuildReportMenu(&target, user.session.get(), "KEYA00000001", nullptr, nullptr, {});
    QVERIFY(target.SubItems().isEmpty());
  }

 private:
  QString reader;
  QString plain;
};

TAVN_TEST_MAIN(TestReportMenu)
#include "tst_reportmenu.moc"
