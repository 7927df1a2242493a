// The tip of the day (its order, wrapping, what is kept on closing, an installation without
// tips) and the change history, against the test cluster; the tip after logon in the main
// window, after a new installation's setup.
#include <QtTest>

#include "FakeMainForm.h"
#include "MainWindowSupport.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cPreferenceTavn.h"
#include "dmMain.h"
#include "fHistory.h"
#include "fMainTavn.h"
#include "fTip.h"
#include "uIniFile.h"
#include "uOpeners.h"

using namespace tavn::test;

namespace {

const QString kPassword = "Порада 1";

} // namespace

class TestTipsHistory : public QObject {
  Q_OBJECT

  QString user_;
  QString settingsTip_;

  // Runs the tips of "TAVN" in a main window that keeps its ini file in the folder; the
  // responder does `act` in the window and closes it. Returns the tips shown, in order.
  QStringList runTips(const QTemporaryDir& folder, const std::function<void(shell::TfrmTip*)>& act,
                      int& shownWindows) {
    auto preference =
        prefs::TPreference::Create<shell::TPreferenceTavn>(dmMain->ossnMain, "TAVN", "TAVN");
    preference->SetIniFileName(folder.filePath("TAVN.ini"));
    preference->LoadSettings();
    FakeMainForm mainForm(preference.get());
    QStringList shown;
    ScopedDialogResponder dialogs;
    dialogs.then([&](const klarn::ShownDialog& dialog) {
      auto* tip = qobject_cast<shell::TfrmTip*>(dialog.window);
      if (!tip) return klarn::DialogReply::close();
      shown << tip->dbmTip->toPlainText();
      act(tip);
      shown << tip->dbmTip->toPlainText();
      return klarn::DialogReply::click(2);  // "Закрити"
    });
    shell::TipExecute("TAVN");
    shownWindows = dialogs.count();
    // A check here cannot return early: a wrong window fails the test and the texts still go back.
    if (shownWindows && (dialogs.last().caption != QString("Порада дня...") ||
                         dialogs.last().buttons.size() < 3 ||
                         dialogs.last().buttons.at(2).caption != QString("Закрити")))
      QTest::qFail("the tip window is not \"Порада дня...\" with \"Закрити\" third", __FILE__,
                   __LINE__);
    return shown;
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    user_ = TestDatabase::instance().createUser("tips", kPassword, {"tavn_user"});
    makeDataModules();
    // The installation's own tip about the settings, read before the tips below replace it.
    settingsTip_ =
        TestDatabase::instance().value("select tip_text from tavn.dict_tip where tip_id = 2");
    // Tips of this program, of every program, and of another program that must not show.
    setUp("delete from tavn.dict_tip;"
          "insert into tavn.dict_tip (tip_id, tip_text, program_name) values "
          "(10, 'Перша', 'TAVN'), (20, 'Друга', null), (30, 'Чужа', 'KADRY'), "
          "(40, 'Третя', 'TAVN')");
  }

  void init() { logOnMain(user_, kPassword); }

  // Next after the last tip shows the first, previous before the first the last; the tip last
  // looked at and the choice of the box are kept in the ini file.
  void tipsWrapAndTheLastOneIsKept_data() {
    QTest::addColumn<QString>("storedTip");  // LAST_TIP_NUMBER before, empty: the default
    QTest::addColumn<QString>("clicks");     // N next, P previous
    QTest::addColumn<bool>("untick");
    QTest::addColumn<QStringList>("shown");  // the tip at the start and at the end
    QTest::addColumn<QString>("keptTip");
    QTest::addColumn<QString>("keptShow");
    QTest::newRow("default: the first, then the next") << "" << "N" << false
                                                       << QStringList{"Перша", "Друга"} << "2"
                                                       << "1";
    QTest::newRow("next after the last wraps") << "3" << "N" << false
                                               << QStringList{"Третя", "Перша"} << "1" << "1";
    QTest::newRow("previous before the first wraps") << "1" << "P" << false
                                                     << QStringList{"Перша", "Третя"} << "3"
                                                     << "1";
    QTest::newRow("a kept tip beyond the tips shows the last") << "9" << "" << false
                                                               << QStringList{"Третя", "Третя"}
                                                               << "3" << "1";
    QTest::newRow("no tips after the next logon") << "2" << "NNP" << true
                                                  << QStringList{"Друга", "Третя"} << "3"
                                                  << "0";
  }

  void tipsWrapAndTheLastOneIsKept() {
    QFETCH(QString, storedTip);
    QFETCH(QString, clicks);
    QFETCH(bool, untick);
    QFETCH(QStringList, shown);
    QFETCH(QString, keptTip);
    QFETCH(QString, keptShow);
    QTemporaryDir folder;
    util::TIniFile ini(folder.filePath("TAVN.ini"));
    if (!storedTip.isEmpty()) ini.WriteString("PREFERENCE", "LAST_TIP_NUMBER", storedTip);
    int windows = 0;
    const QStringList seen = runTips(
        folder,
        [&](shell::TfrmTip* tip) {
          QVERIFY(tip->cbShowAtStartup->isChecked());
          for (const QChar c : clicks)
            QTest::mouseClick(c == 'N' ? tip->bbtnSave() : tip->bbtnSelectZero(),
                              Qt::LeftButton);
          if (untick) QTest::mouseClick(tip->cbShowAtStartup, Qt::LeftButton);
        },
        windows);
    QCOMPARE(windows, 1);
    QCOMPARE(seen, shown);
    util::TIniFile kept(folder.filePath("TAVN.ini"));
    QCOMPARE(kept.ReadString("PREFERENCE", "LAST_TIP_NUMBER"), keptTip);
    QCOMPARE(kept.ReadString("PREFERENCE", "SHOW_TIP_AT_STARTUP"), keptShow);
  }

  // An installation without the tips table, or without a tip, shows no window and no error.
  void noTipsNoWindow_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("undo");
    QTest::newRow("no table") << "alter table tavn.dict_tip rename to dict_tip_kept"
                              << "alter table tavn.dict_tip_kept rename to dict_tip";
    QTest::newRow("no tip") << "update tavn.dict_tip set program_name = 'KADRY'"
                            << "update tavn.dict_tip set program_name = case tip_id "
                               "when 20 then null when 30 then 'KADRY' else 'TAVN' end";
  }

  void noTipsNoWindow() {
    QFETCH(QString, change);
    QFETCH(QString, undo);
    setUp(change);
    QTemporaryDir folder;
    int windows = -1;
    runTips(folder, [](shell::TfrmTip*) {}, windows);
    setUp(undo);
    QCOMPARE(windows, 0);
  }

  // After a logon the tip comes when the box was left ticked and the table is there.
  void tipAfterLogon_data() {
    QTest::addColumn<QString>("show");
    QTest::addColumn<bool>("table");
    QTest::addColumn<int>("tips");
    QTest::newRow("ticked") << "1" << true << 1;
    QTest::newRow("unticked") << "0" << true << 0;
    QTest::newRow("ticked, no table") << "1" << false << 0;
  }

  void tipAfterLogon() {
    QFETCH(QString, show);
    QFETCH(bool, table);
    QFETCH(int, tips);
    shell::RegisterOpener("TipExecute", [](QAction*) { shell::TipExecute("TAVN"); });
    if (!table) setUp("alter table tavn.dict_tip rename to dict_tip_kept");
    int shown = 0;
    // The main window logs on itself, through its dialog, to the remembered server.
    dmMain->ossnMain->LogOff();
    rememberLogon("", testServer());
    {
      MainWindow main;
      util::TIniFile(main->Preference()->IniFileName())
          .WriteString("PREFERENCE", "SHOW_TIP_AT_STARTUP", show);
      ScopedDialogResponder dialogs;
      answerLogon(dialogs, user_, kPassword).then([&shown](const klarn::ShownDialog& dialog) {
        if (qobject_cast<shell::TfrmTip*>(dialog.window)) ++shown;
        return klarn::DialogReply::close();
      });
      main->aUserLogOnExecute();
      QVERIFY(main->IsConnected());
      main->aUserLogOffExecute();
    }
    if (!table) setUp("alter table tavn.dict_tip_kept rename to dict_tip");
    shell::UnregisterOpener("TipExecute");
    QCOMPARE(shown, tips);
  }

  // On a new installation the setup of the organisation comes first, the tip after it, with
  // the modules open behind it; the tip about the settings names the menu item as it stands.
  void theSetupComesBeforeTheTip() {
    shell::RegisterOpener("TipExecute", [](QAction*) { shell::TipExecute("TAVN"); });
    // "Модулі" stands only where the program has a module to offer; this one has the pupils.
    shell::RegisterOpener("PupilTreeExecute", [](QAction*) {});
    QStringList order;
    shell::SetOrganizationSetup([&order] {
      order << "setup";
      return 0;
    });
    dmMain->ossnMain->LogOff();
    rememberLogon("", testServer());
    bool modulesOpen = false;
    QString preferencesItem;
    {
      MainWindow main;
      util::TIniFile(main->Preference()->IniFileName())
          .WriteString("PREFERENCE", "SHOW_TIP_AT_STARTUP", "1");
      ScopedDialogResponder dialogs;
      answerLogon(dialogs, user_, kPassword).then([&](const klarn::ShownDialog& dialog) {
        if (qobject_cast<shell::TfrmTip*>(dialog.window)) {
          order << "tip";
          modulesOpen = main->bsiModule->isEnabled();
        }
        return klarn::DialogReply::close();
      });
      main->aUserLogOnExecute();
      QVERIFY(main->IsConnected());
      preferencesItem = main->biPreferences->text();
      main->aUserLogOffExecute();
    }
    shell::SetOrganizationSetup(nullptr);
    shell::UnregisterOpener("TipExecute");
    shell::UnregisterOpener("PupilTreeExecute");
    QCOMPARE(order, (QStringList{"setup", "tip"}));
    QVERIFY(modulesOpen);
    QVERIFY2(settingsTip_.contains("\"Адміністрування | " + preferencesItem + "\""),
             qPrintable(settingsTip_));
  }

  void historyShowsTheProgramsText_data() {
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("text");
    QTest::newRow("the program's history") << "TAVN" << "Версія 2\n- нове вікно\n";
    QTest::newRow("no history") << "KADRY" << "";
  }

  void historyShowsTheProgramsText() {
    QFETCH(QString, prefix);
    QFETCH(QString, text);
    setUp("delete from tavn.dict_application where application_prefix like 'HISTORY%';"
          "insert into tavn.dict_application (application_id, application_prefix, "
          "application_body) values ('2', 'HISTORY_TAVN', "
          "convert_to(E'Версія 2\\n- нове вікно\\n', 'UTF8'))");
    ScopedDialogResponder dialogs;
    QString shown;
    dialogs.then([&shown](const klarn::ShownDialog& dialog) {
      auto* history = qobject_cast<shell::TfrmHistory*>(dialog.window);
      if (history) shown = history->dbmHistory->toPlainText();
      return klarn::DialogReply::click(0);
    });
    shell::HistoryExecute(prefix);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().caption, QString("Зміни..."));
    QCOMPARE(dialogs.last().buttons.size(), 1);
    QCOMPARE(dialogs.last().buttons.at(0).caption, QString("Закрити"));
    QCOMPARE(shown, text);
  }
};

TAVN_TEST_MAIN(TestTipsHistory)
#include "tst_tipshistory.moc"
