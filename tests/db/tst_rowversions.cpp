// Every routine of the packages that updates or deletes takes the version its window read
// (docs/concurrent-edits.md), unless that file names it among the routines that take none,
// with the reason. A routine added later without a version, or a row of the list that no
// longer fits a routine, fails here.
#include <QRegularExpression>
#include <QtTest>

#include "TestDatabase.h"
#include "TestMain.h"

using tavn::test::TestDatabase;

namespace {

QString readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll())
                                                          : QString();
}

// The routines the docs name as taking no version ("schema.name" -> the reason), from the
// tables of the section "Routines that take no version".
QMap<QString, QString> exemptions(const QString& docs) {
  QMap<QString, QString> named;
  const qsizetype from = docs.indexOf("## Routines that take no version");
  if (from < 0) return named;
  qsizetype to = docs.indexOf("\n## ", from + 1);
  if (to < 0) to = docs.size();
  static const QRegularExpression row(R"(^\|\s*`(pck_\w+\.\w+)`\s*\|\s*(.*?)\s*\|\s*$)",
                                      QRegularExpression::MultilineOption);
  for (auto found = row.globalMatch(docs.mid(from, to - from)); found.hasNext();) {
    const auto m = found.next();
    named.insert(m.captured(1).toLower(), m.captured(2));
  }
  return named;
}

// What a routine's name says it does: a word between its underscores.
const char kWritesByName[] =
    "exists (select from regexp_split_to_table(p.proname, '_') w "
    "where w in ('update', 'delete', 'upd', 'del', 'upsert', 'edit'))";

// The routines that write by their name: procedures, and functions that may write.
QString writersSql(const QString& extra) {
  return QString("select distinct n.nspname || '.' || p.proname from pg_proc p "
                 "join pg_namespace n on n.oid = p.pronamespace "
                 "where n.nspname like 'pck\\_%' and (p.prokind = 'p' or "
                 "(p.prokind = 'f' and p.provolatile = 'v')) and %1 %2 order by 1")
      .arg(QString::fromLatin1(kWritesByName), extra);
}

// Routines with an input parameter that carries the version read (a routine counts as taking
// the version when one of its overloads does: the others pass it in a record of their own).
const char kTakesVersion[] =
    "and exists (select from unnest(p.proargnames, coalesce(p.proargmodes, "
    "array_fill('i'::\"char\", array[coalesce(cardinality(p.proargnames), 0)]))) a(name, mode) "
    "where a.name in ('i_row_version', 'i_row_versions') and a.mode in ('i', 'b'))";

} // namespace

class TestRowVersions : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { TAVN_REQUIRE_DATABASE(); }

  void everyWriterTakesTheVersionOrIsExempt() {
    const QString docs =
        readFile(qEnvironmentVariable("TAVN_SOURCE_DIR") + "/docs/concurrent-edits.md");
    const QMap<QString, QString> exempt = exemptions(docs);
    QVERIFY2(exempt.size() > 10, "the list of exempt routines was not found in the docs");
    auto& db = TestDatabase::instance();
    const QStringList writers = db.rows(writersSql(QString()));
    QVERIFY2(writers.size() > 50, "the packages' routines were not found");
    const QStringList versioned = db.rows(writersSql(QString::fromLatin1(kTakesVersion)));

    QStringList missing;  // no version and not named
    QStringList stale;    // named, but no such routine, or one that takes a version
    QStringList reasonless;
    for (const QString& routine : writers)
      if (!versioned.contains(routine) && !exempt.contains(routine)) missing << routine;
    for (auto it = exempt.cbegin(); it != exempt.cend(); ++it) {
      if (!writers.contains(it.key()) || versioned.contains(it.key())) stale << it.key();
      if (it.value().isEmpty()) reasonless << it.key();
    }
    QVERIFY2(missing.isEmpty(),
             qPrintable("take no version and are not named in docs/concurrent-edits.md: " +
                        missing.join(", ")));
    QVERIFY2(stale.isEmpty(),
             qPrintable("named in docs/concurrent-edits.md but no routine without a version: " +
                        stale.join(", ")));
    QVERIFY2(reasonless.isEmpty(), qPrintable("named without a reason: " + reasonless.join(", ")));
  }

  // The rule's own edges: a function that only reads is no writer, a version beside the keys
  // counts, and an OUT version alone does not.
  void theRuleSeesWhatARoutineDoes() {
    auto& db = TestDatabase::instance();
    db.exec("create schema pck_zz_rule_probe;"
            "create function pck_zz_rule_probe.is_can_delete(i_id varchar) returns varchar "
            "language sql stable as $$ select null::varchar $$;"
            "create procedure pck_zz_rule_probe.thing_update(i_id varchar, "
            "out o_row_version varchar) language plpgsql as $$ begin end; $$;"
            "create procedure pck_zz_rule_probe.things_delete(i_ids varchar[], "
            "i_row_versions varchar[]) language plpgsql as $$ begin end; $$;"
            "create function pck_zz_rule_probe.lock_thing(i_id varchar) returns void "
            "language sql volatile as $$ select null::void $$;");
    const QString probe = "and n.nspname = 'pck_zz_rule_probe'";
    const QStringList writers = db.rows(writersSql(probe));
    const QStringList versioned =
        db.rows(writersSql(probe + " " + QString::fromLatin1(kTakesVersion)));
    db.exec("drop schema pck_zz_rule_probe cascade");
    QCOMPARE(writers, (QStringList{"pck_zz_rule_probe.thing_update",
                                   "pck_zz_rule_probe.things_delete"}));
    QCOMPARE(versioned, QStringList{"pck_zz_rule_probe.things_delete"});
  }
};

TAVN_TEST_MAIN(TestRowVersions)
#include "tst_rowversions.moc"
