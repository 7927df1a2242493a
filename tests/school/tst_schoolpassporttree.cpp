// The passports of a district department's schools: the list under the tree of the school
// register (tree 701 outside a school), opened by the main menu's passport item,
// "Переглянути паспорт школи" opening the chosen school's passport, and the list refused
// without a connection.
#include <QtTest>

#include "DBGridEh.h"
#include "MainWindowSupport.h"
#include "OracleDataSet.h"
#include "SchoolTestSupport.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "fMainTavn.h"
#include "fSchoolPassportEditor.h"
#include "fSchoolPassportTree.h"
#include "isTree.h"
#include "uToolbar.h"

using namespace school;
using namespace tavn::test;

namespace {

// A district department of Київ: three schools of the register, two of them with a passport.
const char kFixture[] = R"(
delete from tavn.znz_link_defect_school;
delete from tavn.dict_setting_tavn;
insert into tavn.dict_school (school_id, school_name, school_short_name, school_number,
                              region_id, district_id, school_kind_id, ownership_type_id,
                              accreditation_level_id, address)
values (51, 'Загальноосвітня школа № 51', null, '51', 80, 8005, 1, 2, 10, 'вул. Перша, 51'),
       (52, 'Гімназія № 52 імені Тараса Шевченка', 'Гімназія № 52', '52', 80, 8005, 3, 2, 11,
        'вул. Друга, 52'),
       (53, 'Ліцей № 53', null, '53', 80, 8006, 4, 2, 11, 'вул. Третя, 53')
on conflict do nothing;
insert into tavn.dict_setting_tavn (school_id, place_type_id) values (51, 1), (52, 1);
update tavn.setting set setting_value = '1' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '-1' where setting_id = 'SCHOOL_ID';
update tavn.setting set setting_value = '1' where setting_id = 'RAYONO_CITY';
update tavn.setting set setting_value = '8005' where setting_id = 'DISTRICT_ID';
)";

QStringList listed(TfrmSchoolPassportTree& form) { return listedRows(form, "SCHOOL_NAME"); }

} // namespace

class TestSchoolPassportTree : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    prepareSchoolTests();
  }

  void init() {
    main_ = newMainWindow(kFixture);
  }

  void cleanup() { main_.reset(); }

  void theMenuListsTheSchoolsWithAPassport() {
    QVERIFY(logOnAs(**main_, schoolUsers().admin));
    QVERIFY(clickMenuItem(**main_, "biSchoolPassport"));
    auto* form = openChild<TfrmSchoolPassportTree>(**main_);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QString("Перегляд. Паспорти навчальних закладів"));
    QCOMPARE(form->ftFilterTree()->TreeID(), 701);
    QCOMPARE(listed(*form), (QStringList{"Гімназія № 52", "Загальноосвітня школа № 51"}));
    QVERIFY(form->biViewPassport()->isEnabled());
    QVERIFY(form->odsList()->Locate("SCHOOL_ID", {52}));
    form->biViewPassport()->trigger();
    auto* passport = openChild<TfrmSchoolPassportEditor>(**main_);
    QVERIFY(passport);
    QCOMPARE(passport->SchoolId(), 52);
    // A second click opens another list.
    QVERIFY(clickMenuItem(**main_, "biSchoolPassport"));
    int lists = 0;
    for (QWidget* child : (*main_)->MdiChildren())
      lists += qobject_cast<TfrmSchoolPassportTree*>(child) ? 1 : 0;
    QCOMPARE(lists, 2);
  }

  void withoutAConnectionNothingOpens() {
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(!SchoolPassportTreeExecute(nullptr));
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(dialogs.last().text.contains("паспорти навчальних закладів не відкрито"));
  }
};

TAVN_TEST_MAIN(TestSchoolPassportTree)
#include "tst_schoolpassporttree.moc"
