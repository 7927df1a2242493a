// The placing of automatic timetabling alone, without a server: tight schools that need every
// time of the week (which the day-by-day round left lessons out of) and generated schools of
// every kind are placed whole under three seeds, breaking no rule by the worker's own check;
// the places of a stopped job stay where they are; a school that cannot be placed whole ends
// by itself with the lessons it could not place left out; a stop ends the placing at once;
// and what is reported on the way is always a result that keeps the rules, the last one the
// result itself.
#include <QtTest>

#include "SchoolGenerator.h"
#include "TestMain.h"
#include "uSchAutoModel.h"
#include "uSchAutoPlacer.h"

namespace schauto = tavn::schauto;
namespace gen = tavn::bench;

namespace {

int lessons(const schauto::Input& in) {
  int n = 0;
  for (const schauto::Activity& a : in.activities) n += a.hours;
  return n;
}

QString faults(const schauto::Input& in, const QList<schauto::Place>& places) {
  QStringList texts;
  for (const schauto::Fault& f : schauto::checkResult(in, places)) texts << f.text;
  return texts.join('\n');
}

// A Latin-square school with one teacher who cannot teach the first lesson of Monday: he has
// a lesson at every time of the week, so at least one lesson stays out.
schauto::Input impossibleSchool(int n) {
  schauto::Input in = gen::latinSchool(n, 7);
  in.teacherWishes[in.activities.first().teacher][101] = 3;
  return in;
}

const auto noDays = [](const QList<schauto::Place>&) { return true; };
const auto always = [] { return true; };

// A class of year 5 in the first shift of a five-day week: its whole lessons (discipline 1),
// the two halves of its English (division "D", discipline 2: `first` and `second` lessons a
// week) and the two halves of its labour (division "E", discipline 3, one lesson each), each
// with a teacher of its own and a room of its own.
schauto::Input dividedClass(int whole, int first, int second) {
  schauto::Input in;
  in.days = 5;
  in.full = true;
  in.sessions.insert(1, {1, 8});
  in.dayMax.insert(5, 6);
  const struct {
    const char* group;
    const char* divide;
    int discipline, hours;
  } parts[] = {{"C", "", 1, whole}, {"G1", "D", 2, first}, {"G2", "D", 2, second},
               {"H1", "E", 3, 1},   {"H2", "E", 3, 1}};
  int id = 0;
  for (const auto& part : parts) {
    ++id;
    in.activities << schauto::Activity{id, QString("T%1").arg(id), part.group, "C",
                                       part.divide, part.discipline, part.hours, 14, 5, 1};
    in.cabinets << schauto::Cabinet{QString("R%1").arg(id), 30, {part.discipline}};
  }
  return in;
}

}  // namespace

class TestSchPlacer : public QObject {
  Q_OBJECT

 private slots:
  // Every lesson placed, no rule broken, under three seeds of the placing.
  void placesWhole_data() {
    QTest::addColumn<QString>("school");  // "latin N" or "classes N"
    QTest::addColumn<unsigned>("seed");   // of the school
    QTest::addColumn<bool>("paired");
    QTest::addColumn<bool>("twoShifts");
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("full");
    for (unsigned seed = 1; seed <= 3; ++seed)
      QTest::addRow("Latin square of 8, seed %u", seed)
          << "latin 8" << seed << false << false << 5 << true;
    QTest::newRow("Latin square of 7, paired lessons")
        << "latin 7" << 4u << true << false << 5 << true;
    QTest::newRow("Latin square of 6, six days") << "latin 6" << 5u << false << false << 6 << true;
    QTest::newRow("12 classes") << "classes 12" << 1u << false << false << 5 << true;
    QTest::newRow("12 classes, paired lessons") << "classes 12" << 2u << true << false << 5 << true;
    QTest::newRow("12 classes, both shifts") << "classes 12" << 3u << false << true << 5 << true;
    QTest::newRow("12 classes, six days") << "classes 12" << 4u << false << false << 6 << true;
    QTest::newRow("12 classes, first possible") << "classes 12" << 5u << false << false << 5 << false;
    QTest::newRow("30 classes") << "classes 30" << 6u << false << false << 5 << true;
  }
  void placesWhole() {
    QFETCH(QString, school);
    QFETCH(unsigned, seed);
    QFETCH(bool, paired);
    QFETCH(bool, twoShifts);
    QFETCH(int, days);
    QFETCH(bool, full);
    const int size = school.section(' ', 1).toInt();
    schauto::Input in;
    if (school.startsWith("latin")) {
      in = gen::latinSchool(size, seed, days);
      in.paired = paired;
      in.full = full;
    } else {
      gen::SchoolShape shape;
      shape.paired = paired;
      shape.twoShifts = twoShifts;
      shape.days = days;
      shape.full = full;
      in = gen::generateSchool(size, seed, shape);
    }
    for (unsigned placing = 1; placing <= 3; ++placing) {
      schauto::Placer placer(in, placing);
      QVERIFY(placer.run(noDays, always));
      QCOMPARE(faults(in, placer.places()), QString());
      QCOMPARE(placer.places().size(), lessons(in));
    }
  }

  // A full timetable keeps the day of every group's pupils whole (their class's lessons, their
  // group's and the other division's groups'): a time at which only the other half of their
  // division learns may begin or end their day, never lie within it.
  void groupsDays_data() {
    QTest::addColumn<QString>("places");  // on Monday: activity:lesson ...
    QTest::addColumn<QString>("broken");
    QTest::newRow("halves together") << "1:1 2:2 3:2 1:3" << "";
    QTest::newRow("one half before the class") << "2:1 1:2 1:3" << "";
    QTest::newRow("one half between the class's lessons")
        << "1:1 2:2 1:3" << "group G2 of class C on day 1: a gap between lessons";
    // A half of labour (division E) between them: English's other half waits through the
    // English, labour's other half through the labour.
    QTest::newRow("halves of two divisions in turn")
        << "1:1 2:2 4:3 1:4"
        << "group G2 of class C on day 1: a gap between lessons\n"
           "group H2 of class C on day 1: a gap between lessons";
    QTest::newRow("the class's own gap")
        << "1:1 2:3 3:3" << "class C on day 1: a gap between lessons";
  }
  void groupsDays() {
    QFETCH(QString, places);
    QFETCH(QString, broken);
    const schauto::Input in = dividedClass(3, 3, 3);
    QList<schauto::Place> at;
    for (const QString& p : places.split(' '))
      at << schauto::Place{p.section(':', 0, 0).toInt(), 1, p.section(':', 1).toInt(),
                           QString("R%1").arg(p.section(':', 0, 0))};
    QStringList found;
    for (const schauto::Fault& f : schauto::checkResult(in, at))
      if (f.text.contains("gap")) found << f.text;
    found.sort();
    QCOMPARE(found.join("\n"), broken);
  }

  // Halves of unequal hours: the lesson one half has more begins or ends a day; the whole
  // week is placed without anybody waiting.
  void groupsOfUnequalHours() {
    const schauto::Input in = dividedClass(20, 3, 2);
    for (unsigned placing = 1; placing <= 3; ++placing) {
      schauto::Placer placer(in, placing);
      QVERIFY(placer.run(noDays, always));
      QCOMPARE(faults(in, placer.places()), QString());
      QCOMPARE(placer.places().size(), lessons(in));
    }
  }

  // A continued job: the places found before the stop stay as they were; one that breaks a
  // rule now (the teacher has since said he cannot then) is placed anew.
  void keepsFixedPlaces() {
    schauto::Input in = gen::generateSchool(8, 11);
    schauto::Placer first(in, 1);
    QVERIFY(first.run(noDays, always));
    QCOMPARE(first.places().size(), lessons(in));
    QList<schauto::Place> kept;
    for (const schauto::Place& p : first.places())
      if (p.day <= 2) kept << p;
    const schauto::Place moved = kept.takeFirst();
    in.teacherWishes[in.activity(moved.activity)->teacher][moved.day * 100 + moved.lesson] = 3;
    in.placed = kept;
    in.placed.prepend(moved);
    schauto::Placer second(in, 2);
    QVERIFY(second.run(noDays, always));
    const QList<schauto::Place>& places = second.places();
    QCOMPARE(faults(in, places), QString());
    QCOMPARE(places.size(), lessons(in));
    for (const schauto::Place& p : kept) {
      const bool found = std::any_of(places.begin(), places.end(), [&](const schauto::Place& q) {
        return q.activity == p.activity && q.day == p.day && q.lesson == p.lesson &&
               q.cabinet == p.cabinet;
      });
      QVERIFY2(found, qPrintable(QString("activity %1 on %2/%3").arg(p.activity).arg(p.day).arg(p.lesson)));
    }
    const auto at = [&](const schauto::Place& p) {
      return std::count_if(places.begin(), places.end(), [&](const schauto::Place& q) {
        return q.activity == p.activity && q.day == p.day && q.lesson == p.lesson;
      });
    };
    QCOMPARE(at(moved), 0);
  }

  // A school that cannot be placed whole: the placing ends by itself with a result that keeps
  // the rules; the lesson the teacher cannot give stays out and nothing else.
  void impossibleSchoolEnds() {
    const schauto::Input in = impossibleSchool(6);
    schauto::Placer placer(in, 1);
    QVERIFY(placer.run(noDays, always));
    QCOMPARE(faults(in, placer.places()), QString());
    QCOMPARE(placer.places().size(), lessons(in) - 1);
  }

  // A stop ends the placing at the question: nothing is asked or reported after it.
  void stopsAtOnce_data() {
    QTest::addColumn<int>("answers");  // the stop is the answer after so many
    QTest::newRow("at the start") << 0;
    QTest::newRow("in the search") << 40;
    QTest::newRow("in a later round") << 2000;
  }
  void stopsAtOnce() {
    QFETCH(int, answers);
    const schauto::Input in = impossibleSchool(6);
    schauto::Placer placer(in, 1);
    int asked = 0, afterStop = 0;
    bool stopped = false;
    const bool done = placer.run(
        [&](const QList<schauto::Place>&) {
          afterStop += stopped;
          return true;
        },
        [&] {
          afterStop += stopped;
          stopped = ++asked > answers;
          return !stopped;
        },
        [&] {
          afterStop += stopped;
          return true;
        });
    QVERIFY(!done);
    QVERIFY(stopped);
    QCOMPARE(afterStop, 0);
  }

  // What the worker is given while the placing searches (each report: what was before is
  // void, then the places day by day) keeps the rules at every moment, so a stop leaves a
  // result that can be continued; the last report is the result.
  void reportsKeepTheRules() {
    const schauto::Input in = impossibleSchool(6);
    schauto::Placer placer(in, 3);
    QList<schauto::Place> reported;
    QStringList broken;
    int reports = 0, askedSince = 0;  // asked to go on after the first report
    QVERIFY(placer.run(
        [&](const QList<schauto::Place>& day) {
          reported << day;
          const QString f = faults(in, reported);
          if (!f.isEmpty()) broken << f;
          return true;
        },
        [&] {
          askedSince += reports > 0;
          return true;
        },
        [&] {
          ++reports;
          reported.clear();
          return true;
        }));
    QCOMPARE(broken.join('\n'), QString());
    QVERIFY(reports >= 1);
    QVERIFY(askedSince > 0);  // reported while it searched, not only at the end
    const auto key = [](const schauto::Place& p) {
      return QString("%1 %2 %3 %4").arg(p.activity).arg(p.day).arg(p.lesson).arg(p.cabinet);
    };
    QStringList got, result;
    for (const schauto::Place& p : reported) got << key(p);
    for (const schauto::Place& p : placer.places()) result << key(p);
    got.sort();
    result.sort();
    QCOMPARE(got, result);
  }
};

TAVN_TEST_MAIN(TestSchPlacer)
#include "tst_schplacer.moc"
