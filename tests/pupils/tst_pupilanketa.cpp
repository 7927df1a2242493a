// The pupil card's record against the test database, used as the card uses it: its fields in
// their order, the required ones with the labels of the missing-field message, the text cut to
// each field, the caption, the modified callback; a select of several rows refused; a save
// the server refuses by one of the pupil's constraints reaching the card as TOracleErrorEx,
// whose name gives the Ukrainian message, with nothing written and the user's values kept.
// And the card's dictionary collection, made by the main window at logon.
#include <QtTest>

#include "PupilTestSupport.h"
#include "ScopedDialogResponder.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cExceptions.h"
#include "cPupilAnketa.h"
#include "dmMain.h"
#include "fMainTavn.h"
#include "libDOA.h"
#include "uForms.h"
#include "uOraExceptions.h"
#include "uRealizeMainFormInterfaces.h"

using namespace pupils;
using namespace tavn::test;

namespace {

const QString kPupil = "TSTANK000001";
const QString kOther = "TSTANK000002";

// A school, the pupils of the tests, two pedagogical councils, and the save routine the tests give the
// record (the card's own routine belongs to the card): it writes the document columns.
const char kFixture[] = R"(
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7') on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
insert into tavn.pupil (pupil_id, last_name, first_name, middle_name, sex_id, date_of_birth,
                        country_id, place_type_id, anketa_code, identification_code)
values ('TSTANK000001', 'Бондар', 'Олена', 'Петрівна', 0, date '2012-05-01', 380, 1, 'А-1', null),
       ('TSTANK000002', 'Ґудзь', 'Євген', null, 1, date '2011-02-03', 380, 2, 'А-2',
        '1234567890');
insert into tavn.dict_educ_commission (educ_commission_id, educ_commission_name)
values ('TSTCOM000001', 'Педрада 1'), ('TSTCOM000002', 'Педрада 2');
create schema pck_tst_anketa;
create procedure pck_tst_anketa.pupil_update(
    i_pupil_id varchar, i_identification_code varchar, i_passport_series varchar,
    i_passport_number varchar, i_passport_date timestamp, i_birth_certificate_series varchar,
    i_birth_certificate_number varchar, i_birth_certificate_date timestamp,
    i_pupil_ticket_series varchar, i_pupil_ticket_number varchar,
    i_school_finish_number_1st_grdt varchar, i_educ_commission_id_1st_grdt varchar,
    i_school_finish_number_2nd_grdt varchar, i_educ_commission_id_2nd_grdt varchar)
language sql security definer set search_path = tavn as $$
  update tavn.pupil
     set identification_code = i_identification_code, passport_series = i_passport_series,
         passport_number = i_passport_number, passport_date = i_passport_date::date,
         birth_certificate_series = i_birth_certificate_series,
         birth_certificate_number = i_birth_certificate_number,
         birth_certificate_date = i_birth_certificate_date::date,
         pupil_ticket_series = i_pupil_ticket_series,
         pupil_ticket_number = i_pupil_ticket_number,
         school_finish_number_1st_grdt = i_school_finish_number_1st_grdt,
         educ_commission_id_1st_grdt = i_educ_commission_id_1st_grdt,
         school_finish_number_2nd_grdt = i_school_finish_number_2nd_grdt,
         educ_commission_id_2nd_grdt = i_educ_commission_id_2nd_grdt
   where pupil_id = i_pupil_id
$$;
grant usage on schema pck_tst_anketa to tavn_user;
grant execute on procedure pck_tst_anketa.pupil_update to tavn_user;
)";

// The document columns back as the fixture made them.
const char kReset[] =
    "update tavn.pupil set passport_series = null, passport_number = null, "
    "passport_date = null, birth_certificate_series = null, birth_certificate_number = null, "
    "birth_certificate_date = null, pupil_ticket_series = null, pupil_ticket_number = null, "
    "school_finish_number_1st_grdt = null, educ_commission_id_1st_grdt = null, "
    "school_finish_number_2nd_grdt = null, educ_commission_id_2nd_grdt = null, "
    "identification_code = null where pupil_id = 'TSTANK000001'";

const char kSelect[] =
    "select p.rowid, p.anketa_code, p.address_of_location, p.passport_number, "
    "p.passport_series, p.passport_date, p.passport_organ, p.birth_certificate_number, "
    "p.birth_certificate_series, p.birth_certificate_date, p.birth_certificate_organ, p.sex_id, "
    "p.first_name, p.middle_name, p.last_name, p.date_of_birth, p.postal_code, p.department_id, "
    "d.department_name, d.parallel_id, d.study_year_id, p.country_id, p.place_type_id, "
    "p.pupil_ticket_series, p.pupil_ticket_number, p.identification_code, p.phone, "
    "case when p.study_plan_id is null then 0 else 1 end as is_personal_study_plan, "
    "0 as is_new_photo, p.note, p.custom1, p.custom2, p.custom3, p.photo, "
    "p.last_school_type_name, p.last_school_name, p.last_department_name, p.e_mail, "
    "null::varchar as study_plan_dep_id, null::varchar as study_plan_dep_name, "
    "p.study_plan_id as study_plan_ind_id, null::varchar as study_plan_ind_name, p.pupil_id, "
    "p.school_finish_number_1st_grdt, p.educ_commission_id_1st_grdt, "
    "p.school_finish_number_2nd_grdt, p.educ_commission_id_2nd_grdt, "
    "null::varchar as school_name, null::timestamp as actual_from, "
    "null::timestamp as actual_from_old "
    "from pupil p left join department d on d.department_id = p.department_id ";

const char kUpdate[] =
    "begin pck_tst_anketa.pupil_update(i_pupil_id => :pupil_id, "
    "i_identification_code => :identification_code, i_passport_series => :passport_series, "
    "i_passport_number => :passport_number, i_passport_date => :passport_date, "
    "i_birth_certificate_series => :birth_certificate_series, "
    "i_birth_certificate_number => :birth_certificate_number, "
    "i_birth_certificate_date => :birth_certificate_date, "
    "i_pupil_ticket_series => :pupil_ticket_series, "
    "i_pupil_ticket_number => :pupil_ticket_number, "
    "i_school_finish_number_1st_grdt => :school_finish_number_1st_grdt, "
    "i_educ_commission_id_1st_grdt => :educ_commission_id_1st_grdt, "
    "i_school_finish_number_2nd_grdt => :school_finish_number_2nd_grdt, "
    "i_educ_commission_id_2nd_grdt => :educ_commission_id_2nd_grdt); end;";

// The record as the card makes it, given the statements of its current-card template and
// opened on a pupil (the current card clears the version date's required flag).
std::unique_ptr<TPupilAnketa> openAnketa(const QString& where = "where p.pupil_id = :PUPIL_ID",
                                         const QString& pupilId = kPupil) {
  auto anketa = std::make_unique<TPupilAnketa>(dmMain->ossnMain, nullptr);
  prefs::TDataSetObject::AssignDataSetSQL(anketa.get(), QString(kSelect) + where, {}, kUpdate,
                                          {});
  anketa->DeclareVariable("PUPIL_ID", ora::VarType::String);
  anketa->SetVariable("PUPIL_ID", pupilId);
  anketa->FieldByName("ACTUAL_FROM")->Required = false;
  anketa->Open();
  return anketa;
}

void setFields(TPupilAnketa& anketa, const QVariantMap& values) {
  for (auto it = values.cbegin(); it != values.cend(); ++it)
    anketa.FieldByName(it.key())->SetValue(it.value());
}

QString stored(const QString& column) {
  return TestDatabase::instance().value(
      QString("select %1 from tavn.pupil where pupil_id = '%2'").arg(column, kPupil));
}

} // namespace

class TestPupilAnketa : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    preparePupilTests();
    main_ = newMainWindow(kFixture);
    logOn(**main_, pupilUsers().clerk);
  }

  void init() { setUp(kReset); }

  void cleanupTestCase() { main_.reset(); }

  // The card binds its controls by these names, kinds and sizes, in this order.
  void fieldsInTheirOrder() {
    TPupilAnketa anketa(dmMain->ossnMain, nullptr);
    QStringList made;
    for (const prefs::TStoredField* field : anketa.Fields()) {
      const char* kind = field->DataType == ora::FieldType::String     ? "string"
                         : field->DataType == ora::FieldType::Integer  ? "integer"
                         : field->DataType == ora::FieldType::Float    ? "float"
                         : field->DataType == ora::FieldType::DateTime ? "date-time"
                         : field->DataType == ora::FieldType::Blob     ? "blob"
                                                                       : "other";
      made << QString("%1 %2%3").arg(field->FieldName, kind,
                                     field->Size > 0 && field->DataType == ora::FieldType::String
                                         ? QString(" %1").arg(field->Size)
                                         : QString());
    }
    const QStringList expected = {
        "ANKETA_CODE string 80", "ADDRESS_OF_LOCATION string 120", "PASSPORT_NUMBER string 10",
        "PASSPORT_SERIES string 10", "PASSPORT_DATE date-time", "PASSPORT_ORGAN string 200",
        "BIRTH_CERTIFICATE_NUMBER string 10", "BIRTH_CERTIFICATE_SERIES string 10",
        "BIRTH_CERTIFICATE_DATE date-time", "BIRTH_CERTIFICATE_ORGAN string 200",
        "SEX_ID integer", "FIRST_NAME string 30", "MIDDLE_NAME string 30",
        "LAST_NAME string 30", "DATE_OF_BIRTH date-time", "POSTAL_CODE string 5",
        "DEPARTMENT_ID string 12", "DEPARTMENT_NAME string 200", "PARALLEL_ID float",
        "STUDY_YEAR_ID float", "COUNTRY_ID float", "PLACE_TYPE_ID float",
        "PUPIL_TICKET_SERIES string 2", "PUPIL_TICKET_NUMBER string 6",
        "IDENTIFICATION_CODE string 10", "PHONE string 30", "IS_PERSONAL_STUDY_PLAN float",
        "IS_NEW_PHOTO float", "NOTE string 4000", "CUSTOM1 string 200", "CUSTOM2 string 200",
        "CUSTOM3 string 200", "PHOTO blob", "LAST_SCHOOL_TYPE_NAME string 50",
        "LAST_SCHOOL_NAME string 251", "LAST_DEPARTMENT_NAME string 50", "E_MAIL string 50",
        "STUDY_PLAN_DEP_ID string 12", "STUDY_PLAN_DEP_NAME string 80",
        "STUDY_PLAN_IND_ID string 12", "STUDY_PLAN_IND_NAME string 80", "PUPIL_ID string 12",
        "SCHOOL_FINISH_NUMBER_1ST_GRDT string 30", "EDUC_COMMISSION_ID_1ST_GRDT string 12",
        "SCHOOL_FINISH_NUMBER_2ND_GRDT string 30", "EDUC_COMMISSION_ID_2ND_GRDT string 12",
        "SCHOOL_NAME string 251", "ACTUAL_FROM date-time", "ACTUAL_FROM_OLD date-time"};
    QCOMPARE(made, expected);
    QVERIFY(!anketa.Active());
  }

  // A new card: the first empty required field, in the order of the fields, names its label
  // ("Краіна" as the card spells it); the version date only while it stays required.
  void firstEmptyRequiredField_data() {
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<bool>("versionDateRequired");
    QTest::addColumn<QString>("label");
    const QVariantMap names = {{"LAST_NAME", "Бондар"}, {"FIRST_NAME", "Олена"}};
    QVariantMap all = names;
    all.insert(QVariantMap{{"ANKETA_CODE", "А-7"},
                           {"SEX_ID", 0},
                           {"DATE_OF_BIRTH", QDateTime(QDate(2012, 5, 1), QTime(0, 0))},
                           {"COUNTRY_ID", 380},
                           {"PLACE_TYPE_ID", 1}});
    auto without = [&all](const QString& name) {
      QVariantMap v = all;
      v.remove(name);
      return v;
    };
    QTest::newRow("nothing") << QVariantMap{} << false << "Код анкети";
    QTest::newRow("no code") << without("ANKETA_CODE") << false << "Код анкети";
    QTest::newRow("no sex") << without("SEX_ID") << false << "Стать";
    QTest::newRow("no first name") << without("FIRST_NAME") << false << "Ім'я";
    QTest::newRow("no last name") << without("LAST_NAME") << false << "Прізвище";
    QTest::newRow("no birth date") << without("DATE_OF_BIRTH") << false << "Дата народження";
    QTest::newRow("no country") << without("COUNTRY_ID") << false << "Краіна";
    QTest::newRow("no settlement") << without("PLACE_TYPE_ID") << false << "Місто/село";
    QTest::newRow("version without a date") << all << true << "Дата початку дії";
    QTest::newRow("all filled") << all << false << "";
  }
  void firstEmptyRequiredField() {
    QFETCH(QVariantMap, values);
    QFETCH(bool, versionDateRequired);
    QFETCH(QString, label);
    std::unique_ptr<TPupilAnketa> anketa = openAnketa("where p.pupil_id = :PUPIL_ID", "NONE");
    QVERIFY(anketa->IsEmpty());
    anketa->FieldByName("ACTUAL_FROM")->Required = versionDateRequired;
    anketa->Insert();
    setFields(*anketa, values);
    QString found;
    QWidget* control = nullptr;
    QCOMPARE(FindEmptyRequiredField(nullptr, anketa.get(), found, control),
             !label.isEmpty());
    QCOMPARE(found, label);
    // Posting stops at the same field, named to the user.
    ScopedDialogResponder dialogs;
    if (!label.isEmpty()) {
      dialogs.answer(klarn::mrOk);
      QVERIFY_THROWS_EXCEPTION(ECheckRequiredFields, anketa->Post());
      QCOMPARE(dialogs.count(), 1);
      QVERIFY(dialogs.last().text.startsWith(QString("Поле \"%1\" не заповнене").arg(label)));
    } else {
      anketa->Post();
      QCOMPARE(dialogs.count(), 0);
    }
    anketa->CancelUpdates();
  }

  // The labels the missing-field message uses, field by field.
  void requiredLabels() {
    TPupilAnketa anketa(dmMain->ossnMain, nullptr);
    QStringList pairs;
    for (const prefs::TStoredField* field : anketa.Fields())
      if (field->Required) pairs << field->FieldName + '=' + field->DisplayLabel;
    QCOMPARE(pairs, (QStringList{"ANKETA_CODE=Код анкети", "SEX_ID=Стать", "FIRST_NAME=Ім'я",
                                 "LAST_NAME=Прізвище", "DATE_OF_BIRTH=Дата народження",
                                 "COUNTRY_ID=Краіна", "PLACE_TYPE_ID=Місто/село",
                                 "ACTUAL_FROM=Дата початку дії"}));
  }

  // A text longer than its field is cut to the field, as the database column would hold it.
  void textsAreCutToTheirFields_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("ticket series") << "PUPIL_TICKET_SERIES" << "ABC" << "AB";
    QTest::newRow("ticket number") << "PUPIL_TICKET_NUMBER" << "1234567" << "123456";
    QTest::newRow("postal code") << "POSTAL_CODE" << "010011" << "01001";
    QTest::newRow("e-mail") << "E_MAIL" << QString(45, 'a') + "@i.ua.x" << QString(45, 'a') + "@i.ua";
    QTest::newRow("fits") << "POSTAL_CODE" << "01001" << "01001";
  }
  void textsAreCutToTheirFields() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    std::unique_ptr<TPupilAnketa> anketa = openAnketa();
    anketa->Edit();
    anketa->FieldByName(field)->SetValue(typed);
    QCOMPARE(anketa->FieldByName(field)->AsString(), kept);
    anketa->CancelUpdates();
  }

  // The card's subtitle: the names joined by single blanks, the missing ones left out.
  void captionText_data() {
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("middle");
    QTest::addColumn<QString>("caption");
    QTest::newRow("full") << "Бондар" << "Олена" << "Петрівна" << "Бондар Олена Петрівна";
    QTest::newRow("no patronymic") << "Ґудзь" << "Євген" << "" << "Ґудзь Євген";
    QTest::newRow("blanks around") << " Бондар " << "Олена  " << " " << "Бондар Олена";
    QTest::newRow("last name only") << "Бондар" << "" << "" << "Бондар";
    QTest::newRow("nothing") << "" << "" << "" << "";
  }
  void captionText() {
    QFETCH(QString, last);
    QFETCH(QString, first);
    QFETCH(QString, middle);
    QFETCH(QString, caption);
    std::unique_ptr<TPupilAnketa> anketa = openAnketa();
    QCOMPARE(anketa->CaptionText(), QString("Бондар Олена Петрівна"));
    anketa->Edit();
    setFields(*anketa, {{"LAST_NAME", last}, {"FIRST_NAME", first}, {"MIDDLE_NAME", middle}});
    QCOMPARE(anketa->CaptionText(), caption);
    anketa->CancelUpdates();
    anketa->Close();
    QCOMPARE(anketa->CaptionText(), QString());
  }

  // The record is one row: a select of several rows is refused and leaves it closed; none
  // opens it empty for the card to insert.
  void selectOfSeveralRowsIsRefused_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("rows");
    QTest::newRow("by key") << "where p.pupil_id = :PUPIL_ID" << 1;
    QTest::newRow("no pupil") << "where p.pupil_id = :PUPIL_ID || 'X'" << 0;
    QTest::newRow("two pupils")
        << "where p.pupil_id like 'TSTANK%' and cast(:PUPIL_ID as varchar) is not null" << 2;
    QTest::newRow("every pupil") << "where cast(:PUPIL_ID as varchar) is not null" << -1;
  }
  void selectOfSeveralRowsIsRefused() {
    QFETCH(QString, where);
    QFETCH(int, rows);
    if (rows >= 0 && rows <= 1) {
      std::unique_ptr<TPupilAnketa> anketa = openAnketa(where);
      QVERIFY(anketa->Active());
      QCOMPARE(anketa->RecordCount(), rows);
      return;
    }
    auto anketa = std::make_unique<TPupilAnketa>(dmMain->ossnMain, nullptr);
    prefs::TDataSetObject::AssignDataSetSQL(anketa.get(), QString(kSelect) + where, {}, {}, {});
    anketa->DeclareVariable("PUPIL_ID", ora::VarType::String);
    anketa->SetVariable("PUPIL_ID", kPupil);
    try {
      anketa->Open();
      QFAIL("a select of several rows was taken");
    } catch (const ora::Exception& e) {
      QVERIFY2(e.message().contains("Запит повертає більше одного рядка!"),
               qPrintable(e.message()));
    }
    QVERIFY(!anketa->Active());
  }

  // Each constraint of the pupil's row that the card recognises: the server refuses the save,
  // the record raises TOracleErrorEx with the error's number, the constraint's name gives the
  // server's Ukrainian sentence; nothing is written and the record keeps the user's values.
  void constraintErrorsGiveTheirMessages_data() {
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QString>("constraint");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    const QDateTime birth(QDate(2012, 5, 1), QTime(0, 0));
    QTest::newRow("tax number of another pupil")
        << QVariantMap{{"IDENTIFICATION_CODE", "1234567890"}} << "AK_IDENTIFICATION_CODE" << 1
        << "Учень з таким ідентифікаційним кодом уже є.";
    QTest::newRow("ticket series without number")
        << QVariantMap{{"PUPIL_TICKET_SERIES", "AB"}} << "CH_PUPIL_TICKET_SERIES_NUMBER" << 2290
        << "Поле \"Номер\" учнівського квитка не може бути пустим, якщо заповнено \"Серію\".";
    QTest::newRow("passport series without number")
        << QVariantMap{{"PASSPORT_SERIES", "КМ"}} << "CH_PUPIL_PSSPRT_SERIES_NUMBER" << 2290
        << "Поле \"Номер\" паспорта не може бути пустим, якщо заповнено \"Серію\".";
    QTest::newRow("birth series without number")
        << QVariantMap{{"BIRTH_CERTIFICATE_SERIES", "І-АБ"}} << "CH_PUPIL_BIRTH_SERIES_NUMBER"
        << 2290
        << "Поле \"Номер\" свідоцтва про народження не може бути пустим, якщо заповнено "
           "\"Серію\".";
    QTest::newRow("certificate before birth")
        << QVariantMap{{"BIRTH_CERTIFICATE_DATE", birth.addDays(-1)}}
        << "CH_PUPIL_BIRTH_CERTIF_DATE" << 2290
        << "Дата видачі свідоцтва про народження не може бути раніше дати народження.";
    QTest::newRow("passport on the birthday")
        << QVariantMap{{"PASSPORT_DATE", birth}} << "CH_PUPIL_PASSPORT_DATE" << 2290
        << "Дата видачі паспорта має бути пізніше дати народження.";
    QTest::newRow("9th class without council")
        << QVariantMap{{"SCHOOL_FINISH_NUMBER_1ST_GRDT", "12"}} << "CH_PUPIL_SCHOOL_FINISH_10"
        << 2290 << "Мають бути заповнені або всі поля запису про закінчення 9 класу, або жодне з них.";
    QTest::newRow("11th class council without number")
        << QVariantMap{{"SCHOOL_FINISH_NUMBER_1ST_GRDT", "12"},
                       {"EDUC_COMMISSION_ID_1ST_GRDT", "TSTCOM000001"},
                       {"EDUC_COMMISSION_ID_2ND_GRDT", "TSTCOM000002"}}
        << "CH_PUPIL_SCHOOL_FINISH_12" << 2290
        << "Мають бути заповнені або всі поля запису про закінчення 11 класу, або жодне з них.";
    QTest::newRow("11th class before the 9th")
        << QVariantMap{{"SCHOOL_FINISH_NUMBER_2ND_GRDT", "5"},
                       {"EDUC_COMMISSION_ID_2ND_GRDT", "TSTCOM000002"}}
        << "CH_PUPIL_SCHOOL_FINISH_10_12" << 2290
        << "Закінчення 11 класу записується лише після закінчення 9 класу.";
    QTest::newRow("one council for both")
        << QVariantMap{{"SCHOOL_FINISH_NUMBER_1ST_GRDT", "12"},
                       {"EDUC_COMMISSION_ID_1ST_GRDT", "TSTCOM000001"},
                       {"SCHOOL_FINISH_NUMBER_2ND_GRDT", "5"},
                       {"EDUC_COMMISSION_ID_2ND_GRDT", "TSTCOM000001"}}
        << "CH_PUPIL_SCHOOL_FINISH_UNIQUE" << 2290
        << "Закінчення 9 і 11 класу не може бути рішенням однієї педагогічної ради.";
  }
  void constraintErrorsGiveTheirMessages() {
    QFETCH(QVariantMap, values);
    QFETCH(QString, constraint);
    QFETCH(int, code);
    QFETCH(QString, message);
    std::unique_ptr<TPupilAnketa> anketa = openAnketa();
    anketa->Edit();
    setFields(*anketa, values);
    anketa->Post();
    try {
      ApplyDataSetUpdates({anketa.get()}, true);
      QFAIL("the server took the save");
    } catch (const ora::TOracleErrorEx& e) {
      // Nothing of the save is left open on the server.
      QVERIFY(!dmMain->ossnMain->InTransaction());
      QCOMPARE(e.ErrorCode(), code);
      // What the server said stays with the error, for the details of the error window.
      QCOMPARE(e.constraintName(), constraint);
      QCOMPARE(e.tableName(), QString("PUPIL"));
      // The card tries its names in turn: only this one matches, and its sentence is shown.
      QString shown;
      QVERIFY(!GetSuspectedErrorMessage(e, {"cnstErrorSameState", "CH_PUPIL_SEX"}, shown));
      QVERIFY2(GetSuspectedErrorMessage(e, {constraint}, shown), qPrintable(e.message()));
      QCOMPARE(shown, message);
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      QVERIFY(ShowSuspectedError(e, {"cnstErrorStateMoveNumber", constraint}));
      QCOMPARE(dialogs.count(), 1);
      QVERIFY(dialogs.last().text.startsWith(message.chopped(1)));
    }
    // Nothing written; the user's values stay to be mended.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
      QCOMPARE(stored(it.key()), QString());
      QCOMPARE(anketa->FieldByName(it.key())->Value(), it.value());
    }
    QVERIFY(anketa->IsModified());
  }

  // The modified callback follows the flag: a posted change sets it, a save clears it, and the
  // saved values are on the server.
  void modifiedCallbackAndASave() {
    std::unique_ptr<TPupilAnketa> anketa = openAnketa();
    QList<bool> told;
    anketa->SetOnModified([&told](bool modified) { told << modified; });
    anketa->Edit();
    setFields(*anketa, {{"PUPIL_TICKET_SERIES", "AB"}, {"PUPIL_TICKET_NUMBER", "123456"},
                        {"PASSPORT_SERIES", "КМ"}, {"PASSPORT_NUMBER", "654321"},
                        {"PASSPORT_DATE", QDateTime(QDate(2028, 5, 2), QTime(0, 0))}});
    anketa->Post();
    QCOMPARE(told, QList<bool>{true});
    QVERIFY(ApplyDataSetUpdates({anketa.get()}, true));
    QCOMPARE(told, (QList<bool>{true, false}));
    QCOMPARE(stored("pupil_ticket_series || pupil_ticket_number || passport_series || "
                    "passport_number || passport_date"),
             QString("AB123456КМ6543212028-05-02"));
    // A change dropped clears the flag again; without a handler nothing is told.
    anketa->Edit();
    anketa->FieldByName("PHONE")->SetValue("0441234567");
    anketa->Post();
    anketa->CancelUpdates();
    QCOMPARE(told, (QList<bool>{true, false, true, false}));
    anketa->SetOnModified(nullptr);
    anketa->Edit();
    anketa->FieldByName("PHONE")->SetValue("0441234567");
    anketa->Post();
    QVERIFY(anketa->IsModified());
    QCOMPARE(told.size(), 4);
    anketa->CancelUpdates();
  }

  // The main window made the cards' collection at logon; it reads the dictionaries the pupil
  // card asks for, and its list of edit fields is empty.
  void dictionaryCollectionOfTheCards_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("COUNTRY") << "COUNTRY" << "380" << "Україна";
    QTest::newRow("PUPIL_STATE") << "PUPIL_STATE" << "0" << "невизначений";
    QTest::newRow("PUPIL_STATE 15") << "PUPIL_STATE" << "15" << "Навчається екстерном";
    for (const char* name : {"EDUC_COMMISSION_YEAR", "EDUC_COMMISSION_EDITOR", "COUNTRY_EDITOR",
                             "STUDY_YEAR", "PARENT_TYPE", "PARENT_SEX", "POSITION_JOB_EDITOR",
                             "COMPETITION", "DISCIPLINE"})
      QTest::newRow(name) << name << "" << "";
  }
  void dictionaryCollectionOfTheCards() {
    QFETCH(QString, name);
    QFETCH(QString, id);
    QFETCH(QString, text);
    auto* collection = dynamic_cast<TAnketaDictVarCollection*>(forms::GetDictVarCollection());
    QVERIFY(collection);
    QCOMPARE(collection->EditFieldList().Count(), 0);
    const auto& list = collection->GetDictionary(name);
    if (id.isEmpty()) return;
    QString found = "нема";
    collection->GetValueByIDFromDict(name, id, found);
    QCOMPARE(found, text);
    QVERIFY(list.IndexOf(text) >= 0);
  }

  // The list owns what it holds and frees it last first.
  void editFieldListFreesLastFirst() {
    QStringList freed;
    {
      TEditFieldList list;
      for (const char* name : {"перший", "другий", "третій"}) {
        auto object = std::make_unique<QObject>();
        object->setObjectName(name);
        QObject::connect(object.get(), &QObject::destroyed, [&freed, name] { freed << name; });
        list.Add(std::move(object));
      }
      QCOMPARE(list.Count(), 3);
      QVERIFY(freed.isEmpty());
    }
    QCOMPARE(freed, (QStringList{"третій", "другий", "перший"}));
  }
};

TAVN_TEST_MAIN(TestPupilAnketa)
#include "tst_pupilanketa.moc"
