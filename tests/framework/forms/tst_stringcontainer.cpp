// The texts kept with a window: a stored form read into containers and items (their order,
// names in any letter case, empty texts), the programming errors of a bad form or index, and
// the stored form written back.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "TestMain.h"
#include "cExceptions.h"
#include "fSLC.h"

using namespace forms;

namespace {

QByteArray form(const QString& components) { return ("[" + components + "]").toUtf8(); }

QStringList itemNames(const TSLContainer& container) {
  QStringList names;
  for (int i = 0; i < container.Count(); ++i) names << container.Get(i)->objectName();
  return names;
}

} // namespace

class TestStringContainer : public QObject {
  Q_OBJECT

 private slots:
  void aWindowReadsItsTextsFromItsResource() {
    QObject window;
    LoadStringContainers(&window, ":/slc/frmStudyPlans.json");
    auto* container = window.findChild<TSLContainer*>("SLContainer");
    QVERIFY(container);
    // The items in the order they stand, the one naming its container in other letters too.
    QCOMPARE(itemNames(*container),
             (QStringList{"slcSQLRayonoTree", "slcSQLRayonoGrid", "slcEmpty"}));
    TSLCItem* tree = container->FindItem("SLCSQLRAYONOTREE");
    QVERIFY(tree);
    QCOMPARE(tree->Text(), QString("select spl.*\n  from study_plan spl -- the district's plans\n"
                                   " where 1 = 1"));
    QCOMPARE(container->FindItem("slcEmpty")->Text(), QString());
    QCOMPARE(container->FindItem("slcNone"), nullptr);
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, container->Get(3));
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, container->Get(-1));
  }

  void anItemBeforeItsContainerIsAnError() {
    QObject window;
    QVERIFY_THROWS_EXCEPTION(
        EAssertionFailed,
        ReadStringContainers(&window, form(R"({"class": "TSLCItem", "name": "slcA",
                                                 "SLContainerName": ["SLContainer"]},
                                                {"class": "TSLContainer", "name": "SLContainer"})")));
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, ReadStringContainers(&window, "not a form"));
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, LoadStringContainers(&window, ":/slc/none.json"));
  }

  void theStoredFormComesBackAsItWasRead() {
    QObject window;
    LoadStringContainers(&window, ":/slc/frmStudyPlans.json");
    const QByteArray written = WriteStringContainers(&window);
    // An empty text is not stored; the others as one string with CR LF between the lines;
    // the container's name always.
    QHash<QString, QJsonObject> stored;
    for (const QJsonValue& component : QJsonDocument::fromJson(written).array())
      stored.insert(component["name"].toString(), component.toObject());
    QCOMPARE(stored["SLContainer"]["Items"].toArray().size(), 3);
    QVERIFY(!stored["slcEmpty"].contains("StringsText"));
    QCOMPARE(stored["slcEmpty"]["SLContainerName"].toArray().at(0).toString(),
             QString("SLContainer"));
    QCOMPARE(stored["slcSQLRayonoTree"]["StringsText"].toArray(),
             QJsonArray({"select spl.*\r\n  from study_plan spl -- the district's plans\r\n"
                         " where 1 = 1"}));
    QObject copy;
    ReadStringContainers(&copy, written);
    auto* container = copy.findChild<TSLContainer*>("SLContainer");
    QCOMPARE(itemNames(*container),
             (QStringList{"slcSQLRayonoTree", "slcSQLRayonoGrid", "slcEmpty"}));
    QCOMPARE(container->FindItem("slcSQLRayonoTree")->Text(),
             window.findChild<TSLCItem*>("slcSQLRayonoTree")->Text());
    QCOMPARE(WriteStringContainers(&copy), written);
  }

  void itemsLeaveTheirContainer() {
    QObject window;
    LoadStringContainers(&window, ":/slc/frmStudyPlans.json");
    auto* container = window.findChild<TSLContainer*>("SLContainer");
    QPointer<TSLCItem> grid = container->FindItem("slcSQLRayonoGrid");
    container->DeleteByIndex(1);
    QVERIFY(grid.isNull());
    QCOMPARE(itemNames(*container), (QStringList{"slcSQLRayonoTree", "slcEmpty"}));
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, container->DeleteByIndex(2));
    // An item deleted by its window leaves the list; a renamed container renames its items'
    // container name.
    delete container->FindItem("slcEmpty");
    QCOMPARE(itemNames(*container), QStringList{"slcSQLRayonoTree"});
    container->SetName("SLTexts");
    QCOMPARE(container->Get(0)->SLContainerName(), QString("SLTexts"));
    QPointer<TSLCItem> tree = container->Get(0);
    delete container;
    QVERIFY(tree.isNull());
  }
};

TAVN_TEST_MAIN(TestStringContainer)
#include "tst_stringcontainer.moc"
