// Translation of errors into the messages users see: the common conversion errors, server
// constraint violations translated by PCK_ERROR, the expected-error lists of windows, and the
// shared save's message of a refusal.
#include <QDateEdit>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QtTest>

#include "cExceptions.h"
#include "cSuspectedErrorsList.h"
#include "libDOA.h"
#include "dmMain.h"
#include "OraErrors.h"
#include "ScopedDialogResponder.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "uOraExceptions.h"

using tavn::test::ScopedDialogResponder;
using tavn::test::TestDatabase;

using ErrorFactory = std::function<void()>;
Q_DECLARE_METATYPE(ErrorFactory)

namespace {

const QString kPassword = QStringLiteral("Переклад помилок 1");

// Runs a statement on the program's session and returns the error it raised.
ora::EOracleError serverError(const QString& sql) {
  try {
    dmMain->ossnMain->ExecSQL(sql);
  } catch (const ora::EOracleError& e) {
    return e;
  }
  return ora::EOracleError(0, "no error");
}

// What a window does with an error of an operation: expected ones as a plain message, the
// rest to the generic handler.
void windowHandles(const std::exception& e, const QVariantList& suspected) {
  if (!ShowSuspectedError(e, suspected)) ShowDatabaseError(e);
}

QString constraintLog() {
  QFile f(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
          "/ConstraintLog.log");
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct Field {
  QString FieldName;
  QString DisplayLabel;
};

} // namespace

class TestOraExceptions : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    auto& db = TestDatabase::instance();
    const QString user = db.createUser("translate", kPassword, {"tavn_user"});
    // The report package's writers come with the reports; here the user writes the tables
    // directly to provoke their constraints, and raises the refusal of a stale row version
    // with the check the write routines use.
    QCOMPARE(db.exec(QStringLiteral(
                         "grant insert, delete on tavn.rm_variables, tavn.rm_variables_relation "
                         "to %1;"
                         "grant execute on function pck_row_version.check_version, "
                         "pck_row_version.changed_message to %1;"
                         "insert into tavn.rm_variables (variable_id, var_title, var_field) "
                         "values ('DATE_FROM000', 'Дата з', 'DATE_FROM'), "
                         "('DATE_TO00000', 'Дата по', 'DATE_TO');"
                         "insert into tavn.rm_variables_relation values "
                         "('DATE_FROM000', 'DATE_TO00000', -1);"
                         "insert into tavn.dict_app_error values "
                         "(20042, 'cnstErrClassNotFound', 'Немає класу')")
                         .arg(user)),
             QString());
    new TdmMain(qApp);
    dmMain->ossnMain->LogonUsername = user;
    dmMain->ossnMain->setLogonPassword(kPassword);
    dmMain->ossnMain->LogonDatabase =
        QStringLiteral("127.0.0.1:%1/%2").arg(db.port()).arg(db.name());
    dmMain->ossnMain->LogOn();
  }

  void cleanup() { dmMain->ossnMain->Rollback(); }

  // ---- common errors -----------------------------------------------------------------------

  void commonErrors_data() {
    QTest::addColumn<ErrorFactory>("raise");
    QTest::addColumn<QString>("shown"); // empty: not recognised
    QTest::newRow("invalid date") << ErrorFactory([] {
      throw ora::EConvertError::invalidDate("32.13.2024");
    }) << "Введено невірне значення дати.";
    QTest::newRow("record changed") << ErrorFactory([] { throw ora::ERecordChanged(); })
                                    << "За час вашої роботи дані були модифіковані\n"
                                       "    іншим користувачем.";
    QTest::newRow("integer with field")
        << ErrorFactory([] { throw ora::EConvertError::invalidInteger("abc", "QTY"); })
        << "Число введене в недопустимому форматі\nв полі [QTY].";
    QTest::newRow("float without field") << ErrorFactory([] {
      throw ora::EDatabaseError("'1,5' is not a valid floating point value");
    }) << "Число введене в недопустимому форматі.";
    QTest::newRow("overflow") << ErrorFactory([] { throw ora::EConvertError::overflow(); })
                              << "Число введене в недопустимому форматі.";
    QTest::newRow("range") << ErrorFactory([] {
      throw ora::EConvertError::outOfRange(150, "AGE", 0, 120);
    }) << "Введене значення має бути більше 0 та менше 120.";
    QTest::newRow("server error") << ErrorFactory([] {
      throw ora::ClientError(ora::code::EndOfFile);
    }) << QString();
    // Raised by the server for real, inside a PL/pgSQL block (the layer runs no Oracle-style
    // anonymous block but a package call): the program's sentence, never the English text.
    QTest::newRow("value longer than its column") << ErrorFactory([] {
      dmMain->ossnMain->ExecSQL(
          "do $$declare v varchar(3); begin v := 'абвгд'; end$$");
    }) << "Введене значення довше, ніж може вмістити поле бази даних (не більше 3 символів).";
    QTest::newRow("row changed by another user") << ErrorFactory([] {
      dmMain->ossnMain->ExecSQL("select pck_row_version.check_version('1', '2') from dual");
    }) << "Запис змінено іншим користувачем. Оновіть дані.";
    QTest::newRow("lock wait out of time") << ErrorFactory([] {
      PGconn* other = PQconnectdb(TestDatabase::instance().adminConninfo().toUtf8());
      PQclear(PQexec(other, "begin; lock table tavn.rm_variables in exclusive mode"));
      dmMain->ossnMain->ExecSQL("set lock_timeout = '100ms'");
      const auto release = qScopeGuard([other] {
        PQclear(PQexec(other, "rollback"));
        PQfinish(other);
      });
      dmMain->ossnMain->ExecSQL("delete from tavn.rm_variables where variable_id = 'NONE'");
    }) << "Ці дані зараз змінює інший користувач, і вони заблоковані.\n"
          "Спробуйте ще раз трохи пізніше.";
    QTest::newRow("other error with the same words")
        << ErrorFactory([] { throw std::runtime_error("'x' is not a valid date and time"); })
        << QString();
  }
  void commonErrors() {
    QFETCH(ErrorFactory, raise);
    QFETCH(QString, shown);
    ScopedDialogResponder dialogs;
    if (!shown.isEmpty()) dialogs.answer(klarn::mrOk);
    try {
      raise();
    } catch (const std::exception& e) {
      QCOMPARE(HandleCommonExceptions(nullptr, e), !shown.isEmpty());
    }
    QCOMPARE(dialogs.texts(), shown.isEmpty() ? QStringList() : QStringList{shown});
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  void calendarErrorResetsTheEditor() {
    QDateEdit edit(QDate(2000, 1, 1));
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(HandleCommonExceptions(nullptr, ECalendarError(&edit)));
    QCOMPARE(edit.date(), QDate::currentDate());
    QCOMPARE(dialogs.texts(), QStringList{"Введено невірне значення дати."});
  }

  void requiredFieldShowsOnceAndAborts() {
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk).answer(klarn::mrOk);
    try {
      throw ECheckRequiredFields(Field{"SURNAME", "Прізвище"});
    } catch (const ora::EAbort& e) {
      QCOMPARE(e.message(), QString("Поле \"Прізвище\" не заповнене"));
      // A silent abort: the generic handlers leave it alone.
      QVERIFY(!HandleCommonExceptions(nullptr, e));
      QVERIFY(!ShowDatabaseError(e));
    }
    ECheckRequiredFields byName("NOTE");
    QCOMPARE(dialogs.texts(),
             (QStringList{"Поле \"Прізвище\" не заповнене.", "Поле \"NOTE\" не заповнене."}));
  }

  // ---- reading server errors ---------------------------------------------------------------

  void oraErrorCode_data() {
    QTest::addColumn<ErrorFactory>("raise");
    QTest::addColumn<int>("code"); // -1: none
    QTest::newRow("the layer's error")
        << ErrorFactory([] { throw ora::EOracleError(2292, "ORA-02292: x"); }) << 2292;
    QTest::newRow("raised by a window")
        << ErrorFactory([] { throw TOracleErrorEx("Перекладено", 20001); }) << 20001;
    QTest::newRow("code inside the text") << ErrorFactory([] {
      throw ora::EDatabaseError("Збереження: ORA-02291: integrity constraint (S.N) violated");
    }) << 2291;
    QTest::newRow("database error without a code") << ErrorFactory([] {
      throw ora::EDatabaseError("Record has been changed by another user");
    }) << -1;
    QTest::newRow("\"ORA-\" without digits")
        << ErrorFactory([] { throw ora::EDatabaseError("ORA-xx"); }) << -1;
    QTest::newRow("not a database error")
        << ErrorFactory([] { throw std::runtime_error("ORA-00001: x"); }) << -1;
  }
  void oraErrorCode() {
    QFETCH(ErrorFactory, raise);
    QFETCH(int, code);
    try {
      raise();
    } catch (const std::exception& e) {
      int got = -7;
      QCOMPARE(GetOraErrorCode(e, got), code >= 0);
      QCOMPARE(got, qMax(code, 0));
      QCOMPARE(IsOraDatabaseError(e), code >= 0);
    }
  }

  void constraintName_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("name");
    QTest::newRow("with owner") << "ORA-00001: unique constraint (TAVN.PK_X) violated" << true
                                << "PK_X";
    QTest::newRow("without owner")
        << "ORA-02290: check constraint (CH_Y) violated" << true << "CH_Y";
    QTest::newRow("no parentheses")
        << "ORA-00001: unique constraint violated" << false << "CONSTRAINT_ALL_VERY_BAD";
    QTest::newRow("a \")\" before the name")
        << "ORA-02290: check constraint :) (TAVN.CH_Y) violated" << true << "CH_Y";
    QTest::newRow("only a \")\" before a \"(\"")
        << "ORA-02290: 1) check constraint (violated" << false << "CONSTRAINT_ALL_VERY_BAD";
  }
  void constraintName() {
    QFETCH(QString, text);
    QFETCH(bool, found);
    QFETCH(QString, name);
    QString got;
    QCOMPARE(GetConstraintName(text, got), found);
    QCOMPARE(got, name);
  }

  void databaseErrorText_data() {
    QTest::addColumn<ErrorFactory>("raise");
    QTest::addColumn<QString>("text");
    QTest::newRow("no code") << ErrorFactory([] { throw ora::ERecordChanged(); })
                             << "Виникла непередбачена помилка. Зверніться до розробника.";
    QTest::newRow("server's first line") << ErrorFactory([] {
      throw TOracleErrorEx("ORA-20001: Клас не знайдено\nORA-06512: at line 1", 20001);
    }) << "Клас не знайдено";
    QTest::newRow("translated already")
        << ErrorFactory([] { throw TOracleErrorEx("Клас не знайдено", 20001); }) << "";
    QTest::newRow("constraint without a name")
        << ErrorFactory([] { throw TOracleErrorEx("ORA-00001: unique constraint violated", 1); })
        << "Непередбачена помилка констрейнтів";
    QTest::newRow("unknown constraint") << ErrorFactory([] {
      throw TOracleErrorEx("ORA-00001: unique constraint (TAVN.AK_NOWHERE) violated", 1);
    }) << "Непередбачена помилка констрейнтів";
    QTest::newRow("not a database error")
        << ErrorFactory([] { throw ora::EConvertError::overflow(); }) << "";
  }
  void databaseErrorText() {
    QFETCH(ErrorFactory, raise);
    QFETCH(QString, text);
    try {
      raise();
    } catch (const std::exception& e) {
      QString got = "-";
      GetDatabaseErrorText(e, got);
      QCOMPARE(got, text);
    }
  }

  // ---- violations on the database's own tables -----------------------------------------------

  void violationsBecomeUkrainian_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("unique") << "insert into rm_variables (variable_id, var_title, var_field) "
                               "values ('DATE_FROM000', 'Інша', 'X')"
                            << 1 << "Змінна звіту з таким кодом уже існує.";
    QTest::newRow("check") << "insert into rm_variables (variable_id, var_title, var_field, "
                              "is_visible) values ('V10000000000', 'Т', 'T', 5)"
                           << 2290 << "Ознака видимості змінної звіту має бути 0 або 1.";
    QTest::newRow("parent missing")
        << "insert into rm_variables_relation values "
           "('NOSUCHVAR000', 'DATE_TO00000', 1)"
        << 2291 << "Першої змінної правила немає серед змінних звітів.";
    QTest::newRow("children exist")
        << "delete from rm_variables where variable_id = 'DATE_FROM000'" << 2292
        << "Змінну звіту не можна видалити: для неї задано правила порівняння.";
  }
  void violationsBecomeUkrainian() {
    QFETCH(QString, statement);
    QFETCH(int, code);
    QFETCH(QString, message);
    // Inside a transaction: the translation runs while it is still open, and keeps it.
    const int before =
        TestDatabase::instance().value("select count(*) from tavn.rm_variables").toInt();
    dmMain->ossnMain->ExecSQL(
        "insert into rm_variables (variable_id, var_title, var_field) "
        "values ('KEPT00000000', 'Т', 'T')");
    const ora::EOracleError e = serverError(statement);
    QCOMPARE(e.ErrorCode(), code);
    QString text;
    GetDatabaseErrorText(e, text);
    QCOMPARE(text, message);
    QVERIFY(dmMain->ossnMain->InTransaction());
    // Another session sees the row only once the transaction that was kept is committed.
    QCOMPARE(TestDatabase::instance().value("select count(*) from tavn.rm_variables"),
             QString::number(before));
    dmMain->ossnMain->Commit();
    QCOMPARE(TestDatabase::instance().value("select count(*) from tavn.rm_variables"),
             QString::number(before + 1));
    TestDatabase::instance().exec(
        "delete from tavn.rm_variables where variable_id = 'KEPT00000000'");
  }

  // A violation whose text names no constraint is still the server's to translate: it may
  // have a sentence for any constraint.
  void aTextWithoutANameIsAskedAboutToo() {
    TestDatabase& db = TestDatabase::instance();
    QCOMPARE(db.exec("insert into tavn.dict_constraint_message (constraint_name, "
                     "constraint_key, message) values ('CONSTRAINT_ALL_VERY_BAD', '', "
                     "'Дані порушують правила бази даних.')"),
             QString());
    QString text;
    GetDatabaseErrorText(TOracleErrorEx("ORA-00001: unique constraint violated", 1), text);
    db.exec("delete from tavn.dict_constraint_message "
            "where constraint_name = 'CONSTRAINT_ALL_VERY_BAD'");
    QCOMPARE(text, QString("Дані порушують правила бази даних."));
  }

  void unknownConstraintName() {
    QString message;
    UkrainizeConstraint("AK_NOWHERE", "", message);
    QCOMPARE(message, QString("Не можу українізувати констрейнт AK_NOWHERE"));
  }

  // ---- the shared save's message ------------------------------------------------------------

  // A save the server refuses shows why in the server's Ukrainian words, under what did not
  // happen; only an error nobody has words for is the general "ZLV-0002".
  void aRefusedSaveShowsTheRulesWords_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::newRow("a name used twice")
        << "insert into rm_variables (variable_id, var_title, var_field) "
           "values ('DATE_FROM000', 'Інша', 'X')"
        << "Запис не збережено" << "Змінна звіту з таким кодом уже існує.";
    QTest::newRow("a refused delete")
        << "delete from rm_variables where variable_id = 'DATE_FROM000'"
        << "Запис не видалено"
        << "Змінну звіту не можна видалити: для неї задано правила порівняння.";
    QTest::newRow("a row deleted meanwhile")
        << "select pck_error.raise_application_error(-20122, 'Запис довідника змінено або "
           "видалено іншим користувачем. Оновіть дані.')"
        << "Запис не збережено"
        << "Запис довідника змінено або видалено іншим користувачем. Оновіть дані.";
    QTest::newRow("nobody's words") << "select * from no_such_table_here"
                                    << "Помилка"
                                    << "ZLV-0002. Помилка збереження в базу даних.";
  }
  void aRefusedSaveShowsTheRulesWords() {
    QFETCH(QString, statement);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    ora::TOracleDataSetEx ds;
    ds.Session = dmMain->ossnMain;
    ds.CachedUpdates = true;
    ds.SQL = {"select variable_id, var_title from rm_variables order by variable_id"};
    ds.Open();
    ds.FieldByName("VAR_TITLE")->SetValue("Змінена");
    ds.Post();
    // The row's write is the statement the server refuses.
    ds.OnApplyRecord = [statement](ora::TOracleDataSet*, QChar, bool&, QString&) {
      dmMain->ossnMain->ExecSQL(statement);
    };
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(!ApplyUpdatesWithMessage({&ds}, true, true));
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().caption, caption);
    QCOMPARE(dialogs.last().text, text);
    QVERIFY2(dialogs.last().details.contains("ORA-"), qPrintable(dialogs.last().details));
    QVERIFY(!dmMain->ossnMain->InTransaction());
    QVERIFY(ds.UpdatesPending());
  }

  // ---- expected errors ----------------------------------------------------------------------

  void expectedErrors_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QVariantList>("suspected");
    QTest::addColumn<QString>("caption"); // of the window shown
    QTest::addColumn<QString>("text");
    const QString deleteParent = "delete from rm_variables where variable_id = 'DATE_FROM000'";
    QTest::newRow("foreign key on its side")
        << deleteParent << QVariantList{QVariantList{"FK_RM_VAR_RELATION_VAR_1", 2292}}
        << "Помилка"
        << "Змінну звіту не можна видалити: для неї задано правила порівняння.";
    QTest::newRow("foreign key on the other side")
        << deleteParent << QVariantList{QVariantList{"FK_RM_VAR_RELATION_VAR_1", 2291}}
        << "Непередбачена помилка"
        << "Змінну звіту не можна видалити: для неї задано правила порівняння.";
    QTest::newRow("unique among others")
        << "insert into rm_variables (variable_id, var_title, var_field) "
           "values ('DATE_TO00000', 'Т', 'T')"
        << QVariantList{"CH_RM_VARIABLES_IS_VISIBLE", "PK_RM_VARIABLES"} << "Помилка"
        << "Змінна звіту з таким кодом уже існує.";
    QTest::newRow("application error")
        << "select pck_error.raise_application_error(-20042, 'Клас не знайдено') from dual"
        << QVariantList{"cnstErrClassNotFound"} << "Помилка"
        << "Клас не знайдено.";
    // Names that two areas raise under numbers of their own: each number is the name's.
    const std::pair<int, const char*> shared[] = {
        {20188, "cnstErrorDropUser"},  {20610, "cnstErrorDropUser"},
        {20521, "cnstErrorDuplicateFieldValue"}, {20651, "cnstErrorDuplicateFieldValue"},
        {20520, "cnstErrorSameState"}, {20654, "cnstErrorSameState"}};
    for (const auto& [code, name] : shared)
      QTest::addRow("%s as %d", name, code)
          << QString("select pck_error.raise_application_error(-%1, 'Відмовлено') from dual")
                 .arg(code)
          << QVariantList{"PK_RM_VARIABLES", name} << "Помилка" << "Відмовлено.";
    QTest::newRow("unexpected") << "select 1 / 0 from dual" << QVariantList{"PK_RM_VARIABLES"}
                                << "Непередбачена помилка"
                                << "divisor is equal to zero";
    QTest::newRow("empty list") << deleteParent << QVariantList{} << "Непередбачена помилка"
                                << "Змінну звіту не можна видалити: для неї задано правила "
                                   "порівняння.";
  }
  void expectedErrors() {
    QFETCH(QString, statement);
    QFETCH(QVariantList, suspected);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    const ora::EOracleError e = serverError(statement);
    ScopedDialogResponder dialogs;
    dialogs.then([](const klarn::ShownDialog&) { return klarn::DialogReply::click(0); });
    windowHandles(e, suspected);
    QCOMPARE(dialogs.count(), 1);
    const klarn::ShownDialog& shown = dialogs.last();
    if (caption == "Непередбачена помилка") {
      QCOMPARE(shown.kind, klarn::DialogKind::Error);
      QCOMPARE(shown.caption, caption);
      QVERIFY2(shown.text.startsWith(text), qPrintable(shown.text));
      QVERIFY2(shown.details.contains(e.message()), qPrintable(shown.details));
    } else {
      QCOMPARE(shown.kind, klarn::DialogKind::Message);
      QCOMPARE(shown.type, klarn::mtError);
      QCOMPARE(shown.text, text);
    }
  }

  void nonDatabaseErrorIsNotShown() {
    ScopedDialogResponder dialogs;
    QVERIFY(!ShowDatabaseError(std::runtime_error("x")));
    QCOMPARE(dialogs.count(), 0);
  }

  void listMistakesAreDeveloperErrors_data() {
    QTest::addColumn<QVariantList>("suspected");
    QTest::addColumn<QString>("message");
    QTest::newRow("foreign key without side")
        << QVariantList{"FK_RM_VAR_RELATION_VAR_1"}
        << "Розробнику, не передано IU/DU ключ констрейнта FK";
    QTest::newRow("three elements") << QVariantList{QVariantList{"FK_X", 2291, 1}}
                                    << "Розробнику, у вкладеному масиві підозрюваних помилок не "
                                       "2 елементи";
    QTest::newRow("side as text") << QVariantList{QVariantList{"FK_X", "2291"}}
                                  << "Розробнику, ключ констрейнта FK задано не цілом числом";
    QTest::newRow("side not IU or DU") << QVariantList{QVariantList{"FK_X", 2290}}
                                       << "Розробнику, ключ констрейнта FK не IU і не DU";
  }
  void listMistakesAreDeveloperErrors() {
    QFETCH(QVariantList, suspected);
    QFETCH(QString, message);
    const ora::EOracleError e =
        serverError("delete from rm_variables where variable_id = 'DATE_FROM000'");
    try {
      IsSuspectedError(e, suspected);
      QFAIL("accepted");
    } catch (const EAssertionFailed& failed) {
      QVERIFY2(failed.message().startsWith(message), qPrintable(failed.message()));
      QVERIFY2(failed.message().contains("uOraExceptions.cpp"), qPrintable(failed.message()));
    }
  }

  void unknownListedNamesGoToTheConstraintLog() {
    const QString before = constraintLog();
    const ora::EOracleError e = serverError("select 1 / 0 from dual");
    QVERIFY(!IsSuspectedError(
        e, {"PK_RM_VARIABLES", "AK_NOT_THERE", QVariantList{"FK_RM_VAR_RELATION_VAR_2", 2291}}));
    const QString added = constraintLog().mid(before.size());
    QCOMPARE(added, QDate::currentDate().toString("dd.MM.yyyy") + ": AK_NOT_THERE\n");
    QVERIFY(!QFile::exists(QDir::current().filePath("ConstraintLog.log")));
  }

  // ---- stored lists -------------------------------------------------------------------------

  void suspectedListStorage() {
    TSuspectedList list;
    list.SetSuspectedItems(
        {"sitSingle", "AK_NAME", "ctUnknown", "sitDouble", "FK_PARENT", "ctDU = 2292"});
    QCOMPARE(list.Count(), 2);
    QCOMPARE(list.Strings(), (QStringList{"'AK_NAME'", "'FK_PARENT':'ctDU = 2292'"}));
    QCOMPARE(list.ToVariantArray(),
             (QVariantList{"AK_NAME", QVariant(QVariantList{"FK_PARENT", 2292})}));
    QCOMPARE(list.SuspectedItems(), (QStringList{"sitSingle", "AK_NAME", "ctUnknown", "sitDouble",
                                                 "FK_PARENT", "ctDU = 2292"}));
    TSuspectedList copy;
    copy.Add(sitSingle, ctUnknown, "OLD");
    copy.Assign(list);
    list.Delete(0);
    QCOMPARE(copy.Count(), 2);
    QCOMPARE(list.Count(), 1);
    QCOMPARE(list.Items(0)->Key(), QString("FK_PARENT"));
    list.Clear();
    QCOMPARE(list.Count(), 0);
  }

  void suspectedListBadNames_data() {
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("kind") << QStringList{"sitTriple", "AK_X", "ctUnknown"};
    QTest::newRow("type of a double item") << QStringList{"sitDouble", "FK_X", "ctUnknown"};
    QTest::newRow("incomplete") << QStringList{"sitSingle", "AK_X"};
  }
  void suspectedListBadNames() {
    QFETCH(QStringList, stored);
    TSuspectedList list;
    try {
      list.SetSuspectedItems(stored);
      QFAIL("accepted");
    } catch (const EAssertionFailed& e) {
      QVERIFY2(e.message().startsWith("TSuspectedItem.SetType"), qPrintable(e.message()));
    }
  }
};

TAVN_TEST_MAIN(TestOraExceptions)
#include "tst_oraexceptions.moc"
