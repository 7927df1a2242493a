// The settings dialogs as users meet them after a logon through the logon dialog: the topics
// per kind of organisation, what an administrator and a teacher may change (and that the
// server refuses the teacher's changes sent past the dialog), the check rules switched off and
// on, the second shift's ranges and its change on the server, the restore password, and the
// versions of the database's parts and of the loaded plug-ins.
#include <QtTest>

#include <QCollator>

#include "DBGridEh.h"
#include "FakeMainForm.h"
#include "MainWindowSupport.h"
#include "OracleDataSet.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cPreferenceBinder.h"
#include "cPreferenceTavn.h"
#include "dmMain.h"
#include "fMainTavn.h"
#include "fPreference.h"
#include "fPreferenceTavn.h"
#include "uOracleDOA.h"
#include "uDictionaryParts.h"
#include "uOpeners.h"
#include "uPluginList.h"
#include "uRegistry.h"

using namespace shell;
using namespace tavn::test;

namespace {

// Clicks a check box on its box: a wide check box takes a click only on its box and text.
void clickBox(QCheckBox* box) {
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

const QString kPassword = "Налаштування 5";

// A school by default; the statements the dialog sends to the checker's exclusions and to the
// shifts are counted by statement triggers (they fire even when no row changes).
const char kFixture[] = R"(
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7')
  on conflict do nothing;
insert into tavn.dict_district (district_id, district_name) values (31, 'Шевченківський')
  on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
update tavn.setting set setting_value = 'Ліцей № 7' where setting_id = 'SCHOOL_NAME';
update tavn.dict_lesson_session set first_lesson = 1, lesson_quantity = 8 where lesson_session_id = 1;
update tavn.dict_lesson_session set first_lesson = 6, lesson_quantity = 7 where lesson_session_id = 2;
update tavn.dict_lesson_session set first_lesson = 1, lesson_quantity = 12 where lesson_session_id = 3;
delete from tavn.dict_setting_uncheck;
insert into tavn.dict_setting_uncheck (checker_id, check_essence_id, check_message_type_id)
  values (1, 2, 1);
-- The notes of what was written; the routines that write run as the packages' owner, so the
-- trigger writes its note as the superuser.
create table if not exists public.t_sent (what text);
delete from public.t_sent;
create or replace function public.t_note_sent() returns trigger language plpgsql
  security definer as $$
begin
  insert into public.t_sent values (tg_op || ' ' || tg_table_name);
  return null;
end $$;
drop trigger if exists t_sent_uncheck on tavn.dict_setting_uncheck;
create trigger t_sent_uncheck after insert or delete on tavn.dict_setting_uncheck
  for each statement execute function public.t_note_sent();
drop trigger if exists t_sent_session on tavn.dict_lesson_session;
create trigger t_sent_session after update on tavn.dict_lesson_session
  for each statement execute function public.t_note_sent();
)";

const ProgramUsers& users() {
  static const ProgramUsers created = makeProgramUsers("pd", kPassword);
  return created;
}

QStringList sent() {
  return TestDatabase::instance().rows("select what from public.t_sent");
}

QStringList unchecked() {
  return TestDatabase::instance().rows(
      "select checker_id || '/' || check_essence_id || '/' || check_message_type_id "
      "from tavn.dict_setting_uncheck order by 1");
}

// The restore password is the machine's: kept in its registry, as a hash.
QString machineRestorePassword() {
  return util::RegReadString(util::HKEY_LOCAL_MACHINE, "\\SOFTWARE\\Kovrel\\TAVN\\Preference",
                             "PASSWORD_BACKUP_RESTORE");
}

QStringList topics(const TfrmPreference& dialog) {
  QStringList texts;
  for (QTreeWidgetItemIterator it(dialog.tvTools); *it; ++it) texts << (*it)->text(0);
  return texts;
}

// Ticks or clears the "Перевіряти" box of a row with the space key, then leaves the row.
void toggleRule(grids::TDBGridComboEh* grid, int row) {
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(row, 3));
  QTest::keyClick(grid, Qt::Key_Space);
}

// A main window of the product whose plug-in host has loaded two plug-ins.
class Plugin : public forms::IPlugin {
 public:
  Plugin(QString name, QString version) : name_(std::move(name)), version_(std::move(version)) {}
  void GetVersionInfo(forms::TFileVersionInfo& info) const override {
    info.FileVersion = version_;
  }
  QString GetName() const override { return name_; }

 private:
  QString name_;
  QString version_;
};

class PluginMainForm : public FakeMainForm, public forms::IPluginList {
  Q_OBJECT
  Q_INTERFACES(forms::IPluginList)

 public:
  using FakeMainForm::FakeMainForm;
  QList<Plugin> plugins{{"Розклад'; drop table tavn.setting; --", "2.0.1.7"},
                        {"Атестація", "1.4.0.0"}};
  const forms::IPlugin* GetPluginInfo(int index) const override { return &plugins.at(index); }
  int GetCount() const override { return int(plugins.size()); }
};

} // namespace

class TestPreferenceDialog : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

  void logOn(const QString& user) { QVERIFY(logOnAs(**main_, user, kPassword)); }

  // The dialog as its menu item makes it, shown.
  std::unique_ptr<TfrmPreferenceTavn> open() {
    std::unique_ptr<TfrmPreferenceTavn> dialog(forms::CreateForm<TfrmPreferenceTavn>());
    dialog->show();
    return dialog;
  }

  TPreferenceTavn* preference() const {
    return qobject_cast<TPreferenceTavn*>((*main_)->Preference());
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    // As the program's start registers them.
    RegisterDictionaryParts();
    RegisterOpener("PreferenceTavnExecute", [](QAction* item) { PreferenceTavnExecute(item); });
    makeDataModules();
    users();
  }

  void init() {
    util::TRegistry registry(util::HKEY_CURRENT_USER);
    registry.DeleteKey("\\SOFTWARE\\Kovrel\\TAVN\\");
    util::RegWriteString(util::HKEY_LOCAL_MACHINE, "\\SOFTWARE\\Kovrel\\TAVN\\Preference",
                         "PASSWORD_BACKUP_RESTORE", "", true);
    rememberLogon("", testServer());
    setUp(kFixture);
    main_ = std::make_unique<MainWindow>();
  }

  void cleanup() { main_.reset(); }

  // The menu item opens the dialog modally; nothing changed, saving stays disabled.
  void openedFromTheMenu() {
    logOn(users().admin);
    QVERIFY((*main_)->biPreferences->isVisible() && (*main_)->biPreferences->isEnabled());
    QStringList shown;
    bool saveEnabled = true;
    ScopedDialogResponder dialogs;
    dialogs.then([&](const klarn::ShownDialog& dialog) {
      auto* window = qobject_cast<TfrmPreferenceTavn*>(dialog.window);
      if (!window) return klarn::DialogReply::close();
      shown = topics(*window);
      saveEnabled = window->bbtnSave()->isEnabled();
      for (int i = 0; i < dialog.buttons.size(); ++i) {
        if (QString(dialog.buttons.at(i).caption).remove('&') == "Відмінити")
          return klarn::DialogReply::click(i);
      }
      return klarn::DialogReply::close();
    });
    (*main_)->biPreferences->trigger();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().caption, QString("Налаштування"));
    QVERIFY(!saveEnabled);
    QCOMPARE(shown, (QStringList{"Параметри", "Відображення даних", "Каталоги", "Друк",
                                 "Вигляд програми", "Колір", "Поля користувача",
                                 "Перевірка коректності", "Розклад", "Навантаження",
                                 "Параметри наказів", "Безпека відновлення", "Адміністрування",
                                 "Передача даних", "Системна інформація"}));
  }

  void pagesFollowTheKindOfOrganisation_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("properties");  // "Реквізити"
    QTest::addColumn<QString>("kindText");
    QTest::addColumn<QString>("district");  // "" when "Район" is hidden
    QTest::addColumn<bool>("timetable");
    QTest::addColumn<bool>("exchange");  // "Передача даних"
    QTest::newRow("school") << 2 << false << "" << "" << true << true;
    QTest::newRow("district department")
        << 1 << true << "Районний відділ освіти" << "Шевченківський" << false << true;
    QTest::newRow("city department")
        << 0 << true << "Міський відділ освіти" << "" << false << false;
  }

  void pagesFollowTheKindOfOrganisation() {
    QFETCH(int, kind);
    QFETCH(bool, properties);
    QFETCH(QString, kindText);
    QFETCH(QString, district);
    QFETCH(bool, timetable);
    QFETCH(bool, exchange);
    setUp(QString("update tavn.setting set setting_value = '%1' "
                  "where setting_id = 'ORGANIZATION_KIND';"
                  "update tavn.setting set setting_value = '31' where setting_id = 'DISTRICT_ID'")
              .arg(kind));
    logOn(users().admin);
    auto dialog = open();
    const QStringList shown = topics(*dialog);
    QCOMPARE(shown.contains("Реквізити"), properties);
    QCOMPARE(shown.contains("Передача даних"), exchange);
    QCOMPARE(shown.last(), QString("Системна інформація"));
    QCOMPARE(dialog->stTools->text(), properties ? QString("Реквізити") : QString("Параметри"));
    QCOMPARE(dialog->pcTools->currentWidget(), properties ? dialog->tsProperties
                                                          : dialog->tsParams);
    if (properties) {
      QCOMPARE(dialog->lblOrganizationKind->text(), kindText);
      QCOMPARE(dialog->edDistrict->isVisibleTo(dialog.get()), !district.isEmpty());
      QCOMPARE(dialog->edDistrict->text(), district);
    }
    QCOMPARE(dialog->gbSchedule->isVisibleTo(dialog.get()), timetable);
    QCOMPARE(dialog->dbcbExistsGraduate12->isVisibleTo(dialog.get()), timetable);
  }

  // A teacher changes colours, the printer and the check rules, nothing of the installation;
  // an administrator all but what nobody edits here. What the dialog locks, the server refuses
  // as well.
  void whatEachUserMayChange_data() {
    QTest::addColumn<bool>("admin");
    QTest::newRow("administrator") << true;
    QTest::newRow("teacher") << false;
  }

  void whatEachUserMayChange() {
    QFETCH(bool, admin);
    logOn(admin ? users().admin : users().teacher);
    auto dialog = open();
    QCOMPARE(dialog->dbcbShowScheduleWarning->isEnabled(), admin);
    QCOMPARE(dialog->dblcStudyYear->isEnabled(), admin);
    QCOMPARE(dialog->seSecondStart->isReadOnly(), !admin);
    QCOMPARE(dialog->directoryEdits.first()->isReadOnly(), true);  // chosen with its button
    QCOMPARE(dialog->findChild<QToolButton*>("btnLOG_DIRECTORY")->isEnabled(), admin);
    QCOMPARE(dialog->dbcbSecurity->isEnabled(), admin);
    for (QLineEdit* edit : std::as_const(dialog->customFieldEdits))
      QCOMPARE(edit->isReadOnly(), !admin);
    // Nobody edits these here.
    QVERIFY(dialog->edCity->isReadOnly());
    QVERIFY(dialog->seFirstStart->isReadOnly());
    QVERIFY(dialog->dbgVersion->editTriggers() == QAbstractItemView::NoEditTriggers);
    // Everybody: colours, the printer's preview, the check rules.
    QVERIFY(dialog->findChild<QToolButton*>("btnCL_GRID_STREAK")->isEnabled());
    QVERIFY(dialog->dbcbShowPrintDialog->isEnabled());
    QVERIFY(dialog->dbgScheduleChecker->editTriggers() != QAbstractItemView::NoEditTriggers);

    // Typing into a locked caption changes nothing.
    dialog->tvTools->setCurrentItem(dialog->Node(9));
    typeText(dialog->customFieldEdits.first(), "Хобі");
    QCOMPARE(preference()->GetStrParamByName("PUPIL_CST_FLD_1"), admin ? QString("Хобі")
                                                                       : QString());
    dialog->close();

    // Past the dialog, straight to the server.
    const int direct = oraCode([] {
      OraQueryExecute("update tavn.setting set setting_value = 'Хобі' "
                      "where setting_id = 'PUPIL_CST_FLD_1'",
                      {}, dmMain->ossnMain, {});
    });
    QVERIFY(direct != 0);
    dmMain->ossnMain->Rollback();
    // Each with the version read just before, as the dialog sends it.
    const QString version = TestDatabase::instance().value(
        "select xmin::text from tavn.setting where setting_id = 'PUPIL_CST_FLD_1'");
    const int routine = oraCode([&version] {
      OraQueryExecute("begin pck_admin.change_global_preferences(i_setting_id => "
                      ":setting_id, i_setting_value => :setting_value, i_row_version => "
                      ":row_version, o_row_version => :new_version); end;",
                      {"setting_id", "setting_value", "row_version", "new_version"},
                      dmMain->ossnMain, {"PUPIL_CST_FLD_1", "Хобі", version, QString()});
    });
    dmMain->ossnMain->Rollback();
    QCOMPARE(routine, admin ? 0 : 20111);
    const QString shiftsVersion = TestDatabase::instance().value(
        "select string_agg(lesson_session_id || ':' || xmin::text, ',' order by "
        "lesson_session_id) from tavn.dict_lesson_session where lesson_session_id in (1, 2)");
    const int shifts = oraCode([&shiftsVersion] {
      OraQueryExecute("begin pck_admin.change_study_mode(i_ses2_first_less => 5, "
                      "i_ses2_lesson_qnt => 6, i_row_version => :row_version, "
                      "o_row_version => :new_version); end;",
                      {"row_version", "new_version"}, dmMain->ossnMain,
                      {shiftsVersion, QString()});
    });
    dmMain->ossnMain->Rollback();
    QCOMPARE(shifts, admin ? 0 : 20111);
    QCOMPARE(TestDatabase::instance().value(
                 "select setting_value from tavn.setting where setting_id = 'PUPIL_CST_FLD_1'"),
             QString());
  }

  // A rule switched off is sent as an exclusion, one switched on again as its removal; one
  // switched off and on again before saving sends nothing. A teacher may do it.
  void checkRulesSwitchedOffAndOn() {
    logOn(users().teacher);
    auto dialog = open();
    dialog->tvTools->setCurrentItem(dialog->Node(101));
    QCOMPARE(dialog->pcTools->currentWidget(), dialog->tsScheduleChecker);
    ora::TOracleDataSet* rules = dialog->odsCheckEssenceSchedule;
    // Five kinds of record, two kinds of message; (1, 2, 1) is off.
    QCOMPARE(rules->RecordCount(), 10);
    grids::TDBGridComboEh* grid = dialog->dbgScheduleChecker;
    const auto ticked = [grid](int row) {
      return grid->model()->data(grid->model()->index(row, 3), Qt::CheckStateRole).toInt() ==
             Qt::Checked;
    };
    QVERIFY(ticked(0));
    QVERIFY(!ticked(2));
    QCOMPARE(grid->model()->data(grid->model()->index(2, 1)).toString(),
             QString("Навчальна група"));
    QVERIFY(!dialog->bbtnSave()->isEnabled());
    toggleRule(grid, 0);  // (1, 1, 1) off
    toggleRule(grid, 2);  // (1, 2, 1) on
    toggleRule(grid, 4);  // (1, 3, 1) off ...
    toggleRule(grid, 4);  // ... and on again
    toggleRule(grid, 5);  // leaves row 4
    toggleRule(grid, 5);
    toggleRule(grid, 0);
    toggleRule(grid, 0);  // (1, 1, 1) off, as it was before
    QVERIFY(dialog->bbtnSave()->isEnabled());
    // The load's rules know no cabinets.
    dialog->tvTools->setCurrentItem(dialog->Node(102));
    QCOMPARE(dialog->odsCheckEssenceLoad->RecordCount(), 8);
    QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
    QCOMPARE(dialog->ModalResult(), int(klarn::mrOk));
    QCOMPARE(unchecked(), QStringList{"1/1/1"});
    QCOMPARE(sent(), (QStringList{"INSERT dict_setting_uncheck", "DELETE dict_setting_uncheck"}));
  }

  // The second shift starts with the first at the earliest and right after it at the latest,
  // and ends by the 14th lesson.
  void secondShiftRanges_data() {
    QTest::addColumn<int>("firstStart");
    QTest::addColumn<int>("firstCount");
    QTest::addColumn<int>("secondStart");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");
    QTest::addColumn<int>("mostLessons");
    QTest::newRow("1 + 7") << 1 << 7 << 8 << 1 << 8 << 7;
    QTest::newRow("3 + 7, from 10") << 3 << 7 << 10 << 3 << 10 << 5;
    QTest::newRow("1 + 8, from 1") << 1 << 8 << 1 << 1 << 9 << 14;
    QTest::newRow("6 + 8, up to 14") << 6 << 8 << 14 << 6 << 14 << 1;
  }

  void secondShiftRanges() {
    QFETCH(int, firstStart);
    QFETCH(int, firstCount);
    QFETCH(int, secondStart);
    QFETCH(int, lowest);
    QFETCH(int, highest);
    QFETCH(int, mostLessons);
    setUp(QString("update tavn.dict_lesson_session set first_lesson = %1, lesson_quantity = %2 "
                  "where lesson_session_id = 1;"
                  "update tavn.dict_lesson_session set first_lesson = %1, lesson_quantity = 1 "
                  "where lesson_session_id = 2")
              .arg(firstStart)
              .arg(firstCount));
    logOn(users().admin);
    auto dialog = open();
    QCOMPARE(dialog->seFirstStart->value(), firstStart);
    QCOMPARE(dialog->seFirstCount->value(), firstCount);
    QCOMPARE(dialog->seSecondStart->minimum(), lowest);
    QCOMPARE(dialog->seSecondStart->maximum(), highest);
    dialog->seSecondCount->setValue(14);
    dialog->seSecondStart->setValue(secondStart);
    QCOMPARE(dialog->seSecondCount->maximum(), mostLessons);
    QCOMPARE(dialog->seSecondCount->value(), mostLessons);
    QCOMPARE(TfrmPreferenceTavn::MaxSecondCount(secondStart), mostLessons);
  }

  // The shifts reach the server only when the administrator changed them; other settings are
  // saved without touching them.
  void secondShiftIsChangedOnTheServerOnlyWhenChanged() {
    logOn(users().admin);
    {
      auto dialog = open();
      dialog->tvTools->setCurrentItem(dialog->Node(7));
      clickBox(dialog->dbcbShowPrintDialog);
      QVERIFY(dialog->bbtnSave()->isEnabled());
      QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
      QCOMPARE(dialog->ModalResult(), int(klarn::mrOk));
    }
    QCOMPARE(sent(), QStringList());
    {
      auto dialog = open();
      dialog->tvTools->setCurrentItem(dialog->Node(4));
      dialog->seSecondStart->setFocus();
      QTest::keyClick(dialog->seSecondStart, Qt::Key_Up);  // 6 -> 7
      QCOMPARE(dialog->seSecondStart->value(), 7);
      QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
      QCOMPARE(dialog->ModalResult(), int(klarn::mrOk));
    }
    // The second shift and "both shifts".
    QCOMPARE(sent(), (QStringList{"UPDATE dict_lesson_session", "UPDATE dict_lesson_session"}));
    QCOMPARE(TestDatabase::instance().rows("select lesson_session_id || ':' || first_lesson || '+' "
                                           "|| lesson_quantity from tavn.dict_lesson_session "
                                           "order by 1"),
             (QStringList{"1:1+8", "2:7+7", "3:1+13"}));
  }

  // The server refuses the save (another administrator took the user's rights meanwhile): the
  // local values are not written either, so "Відмінити" leaves them as they were.
  void aSaveTheServerRefusesKeepsTheLocalValues() {
    logOn(users().admin);
    const bool shown = preference()->GetBoolParamByName("SHOW_PRINT_DIALOG");
    auto dialog = open();
    dialog->tvTools->setCurrentItem(dialog->Node(7));
    clickBox(dialog->dbcbShowPrintDialog);
    dialog->tvTools->setCurrentItem(dialog->Node(4));
    dialog->seSecondStart->setFocus();
    QTest::keyClick(dialog->seSecondStart, Qt::Key_Up);
    const QString rights = QString(
        "update tavn.um_valid_user_operation o set is_access = %1 from tavn.um_valid_user u "
        "where u.user_usergroup_id = o.user_usergroup_id and u.login = '%2' "
        "and o.operation_id = 1");
    struct RightsBack {
      QString sql;
      ~RightsBack() { TestDatabase::instance().exec(sql); }
    } back{rights.arg(1).arg(users().admin)};
    setUp(rights.arg(0).arg(users().admin));
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
      QCOMPARE(dialogs.count(), 1);
      QVERIFY2(dialogs.last().details.contains("Ця дія дозволена лише адміністраторам."),
               qPrintable(dialogs.last().text + "\n" + dialogs.last().details));
    }
    QCOMPARE(dialog->ModalResult(), int(klarn::mrNone));
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrNo);
      QTest::mouseClick(dialog->bbtnCancel(), Qt::LeftButton);
    }
    QCOMPARE(preference()->GetBoolParamByName("SHOW_PRINT_DIALOG"), shown);
    preference()->ReloadLocalSettings();
    QCOMPARE(preference()->GetBoolParamByName("SHOW_PRINT_DIALOG"), shown);
  }

  // Asked twice until both texts agree and are not empty; kept as a hash; cleared by the box.
  void restorePasswordIsAskedTwiceAndKeptAsAHash() {
    logOn(users().admin);
    const auto answerPrompt = [](const QString& first, const QString& second) {
      return [first, second](const klarn::ShownDialog& shown) {
        if (!shown.window) return klarn::DialogReply::close();
        const QList<QLineEdit*> edits = shown.window->findChildren<QLineEdit*>();
        if (edits.size() != 2 || edits.first()->echoMode() != QLineEdit::Password)
          return klarn::DialogReply::close();
        typeText(edits.at(0), first);
        typeText(edits.at(1), second);
        QTest::keyClick(edits.at(1), Qt::Key_Return);  // answers as the prompt's "Так"
        return klarn::DialogReply::handled();
      };
    };
    {
      auto dialog = open();
      dialog->tvTools->setCurrentItem(dialog->Node(12));
      QVERIFY(!dialog->dbcbSecurity->isChecked());
      ScopedDialogResponder dialogs;
      dialogs.then(answerPrompt("сейф 1", "сейф 2"));
      dialogs.answer(klarn::mrOk);
      dialogs.then(answerPrompt("", ""));
      dialogs.answer(klarn::mrOk);
      dialogs.then(answerPrompt("сейф 1", "сейф 1"));
      clickBox(dialog->dbcbSecurity);
      QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
      QCOMPARE(dialogs.count(), 5);
      QCOMPARE(dialogs.dialogs().at(0).caption, QString("Зміна паролю"));
      QCOMPARE(dialogs.dialogs().at(1).text, QString("Введені паролі не співпадають."));
      QCOMPARE(dialogs.dialogs().at(3).text, QString("Пароль не може бути пустим."));
      QVERIFY(dialog->dbcbSecurity->isChecked());
      QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
      QCOMPARE(dialog->ModalResult(), int(klarn::mrOk));
    }
    const QString stored = machineRestorePassword();
    QVERIFY(!stored.isEmpty());
    QVERIFY(!stored.contains("сейф"));
    QVERIFY(preference()->HasRestorePassword());
    {
      // Cancelling the prompt leaves the box clear; clearing the box removes the password.
      auto dialog = open();
      QVERIFY(dialog->dbcbSecurity->isChecked());
      dialog->tvTools->setCurrentItem(dialog->Node(12));
      clickBox(dialog->dbcbSecurity);
      QVERIFY(!dialog->dbcbSecurity->isChecked());
      ScopedDialogResponder dialogs;
      dialogs.close();
      clickBox(dialog->dbcbSecurity);
      QCOMPARE(dialogs.count(), 1);
      QVERIFY(!dialog->dbcbSecurity->isChecked());
      QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
      QCOMPARE(dialog->ModalResult(), int(klarn::mrOk));
    }
    QCOMPARE(machineRestorePassword(), QString());
    QVERIFY(!preference()->HasRestorePassword());
  }

  // "Навчальний рік" earlier than "Не відображати раніше за" stops the save.
  void studyYearNotBeforeTheFilter() {
    logOn(users().admin);
    auto dialog = open();
    QVERIFY(dialog->dblcStudyYear->count() > 1);
    dialog->dblcStudyYear->setCurrentIndex(0);
    dialog->dblcStudyYearFilter->setCurrentIndex(dialog->dblcStudyYearFilter->count() - 1);
    if (TPreferenceBinder::ListKey(dialog->dblcStudyYear).toInt() >=
        TPreferenceBinder::ListKey(dialog->dblcStudyYearFilter).toInt()) {
      dialog->dblcStudyYear->setCurrentIndex(dialog->dblcStudyYear->count() - 1);
      dialog->dblcStudyYearFilter->setCurrentIndex(0);
    }
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(dialogs.last().text.startsWith("Увага! Дата параметра \"Не відображати раніше за \""));
    QCOMPARE(dialog->ModalResult(), int(klarn::mrNone));
  }

  // The versions of the database's parts by name, then the plug-ins the main window loaded,
  // their names shown as they are; the server's clock.
  void versionsOfThePartsAndPlugins() {
    logOnMain(users().teacher, kPassword);
    setUp("update tavn.setting set setting_value = '3.1.0.0' "
          "where setting_id = 'PROGRAM_VERSION_DICT'");
    QTemporaryDir folder;
    auto preference = prefs::TPreference::Create<prefs::TPreference>(dmMain->ossnMain, "TAVN",
                                                                    "TAVN");
    preference->SetIniFileName(folder.filePath("TAVN.ini"));
    preference->LoadSettings();
    PluginMainForm mainForm(preference.get());
    std::unique_ptr<TfrmPreference> dialog(forms::CreateForm<TfrmPreference>());
    dialog->show();
    QStringList rows;
    for (int row = 0; row < dialog->dbgVersion->rowCount(); ++row)
      rows << dialog->dbgVersion->item(row, 0)->text() + "=" +
                  dialog->dbgVersion->item(row, 1)->text();
    // The parts the database keeps, by name; then the plug-ins in the host's order.
    QVERIFY2(rows.size() > 2, qPrintable(rows.join('\n')));
    QCOMPARE(rows.mid(rows.size() - 2),
             (QStringList{"Плагін: Розклад'; drop table tavn.setting; --=2.0.1.7",
                          "Плагін: Атестація=1.4.0.0"}));
    QVERIFY2(rows.contains("Довідники=3.1.0.0"), qPrintable(rows.join('\n')));
    const QStringList parts = rows.mid(0, rows.size() - 2);
    QStringList sorted = parts;
    QCollator collator(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
    std::sort(sorted.begin(), sorted.end(),
              [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    QCOMPARE(parts, sorted);
    const QDateTime server = QDateTime::fromString(
        TestDatabase::instance().value("select to_char(now(), 'DD.MM.YYYY HH24:MI:SS')"),
        "dd.MM.yyyy HH:mm:ss");
    QVERIFY(qAbs(QDateTime::currentDateTime().addMSecs(dialog->ServerClockOffset())
                     .secsTo(server)) < 60);
    QVERIFY(!dialog->bbtnSave()->isEnabled());
    dialog->close();
    dmMain->ossnMain->LogOff();
  }
};

TAVN_TEST_MAIN(TestPreferenceDialog)
#include "tst_preferencedialog.moc"
