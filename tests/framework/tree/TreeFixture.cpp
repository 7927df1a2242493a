#include "TreeFixture.h"

#include <QFile>
#include <QTest>

#include "OracleQuery.h"
#include "TestDatabase.h"

namespace tavn::test {

void loadTreeFixture() {
  static const QString failure = [] {
    QFile file(qEnvironmentVariable("TAVN_SOURCE_DIR") +
               QStringLiteral("/tests/framework/tree/tree_fixture.sql"));
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("no tree_fixture.sql");
    return TestDatabase::instance().exec(QString::fromUtf8(file.readAll()));
  }();
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

FixtureTree makeTree(ora::TOracleSession* session, int treeId, tree::TOptions options,
                     const QString& alias) {
  FixtureTree made;
  made.pipeline = std::make_unique<tree::TisTreePipelineDOA>();
  made.pipeline->SetSession(session);
  made.tree = std::make_unique<tree::TisTree>();
  made.tree->setObjectName("ftFilterTree");
  made.tree->SQLBaseTableAlias = alias;
  made.tree->SetSQL({kTreeBaseSQL});
  made.tree->SetTreeID(treeId);
  made.tree->SetOptions(options);
  made.tree->SetPipeline(made.pipeline.get());
  return made;
}

QStringList captions(tree::TisTree& tree, QTreeWidgetItem* parent) {
  QStringList texts;
  const int count = parent ? parent->childCount() : tree.topLevelItemCount();
  for (int i = 0; i < count; ++i)
    texts << (parent ? parent->child(i) : tree.topLevelItem(i))->text(0);
  return texts;
}

QTreeWidgetItem* walk(tree::TisTree& tree, const QStringList& path) {
  QTreeWidgetItem* current = nullptr;
  for (const QString& caption : path) {
    if (current) tree.expandItem(current); // as a click on the expand button
    QTreeWidgetItem* next = nullptr;
    const int count = current ? current->childCount() : tree.topLevelItemCount();
    for (int i = 0; i < count && !next; ++i) {
      QTreeWidgetItem* item = current ? current->child(i) : tree.topLevelItem(i);
      // A counted level shows "Caption [n]".
      if (item->text(0) == caption || item->text(0).startsWith(caption + QStringLiteral(" [")))
        next = item;
    }
    if (!next) return nullptr;
    current = next;
  }
  if (current) tree.setCurrentItem(current);
  return current;
}

QStringList rowsUnder(tree::TisTree& tree, ora::TOracleSession* session) {
  ora::TOracleQuery query(session);
  query.SQL = {QStringLiteral("select surname from (\n%1\n) r order by surname")
                   .arg(tree.GetFilterSQL())};
  tree.GetFilterConditionWithValues().DeclareOn(query);
  query.Execute();
  QStringList rows;
  for (; !query.Eof(); query.Next()) rows << query.Field(0).toString();
  return rows;
}

QStringList surnamesOf(ora::TOracleSession* session, const QString& sql) {
  ora::TOracleQuery query(session);
  query.SQL = {sql};
  query.Execute();
  QStringList rows;
  for (; !query.Eof(); query.Next()) rows << query.Field(0).toString();
  return rows;
}

} // namespace tavn::test
