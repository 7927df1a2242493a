// What the tests of the filter tree and of the list windows share: the fixture's levels and
// trees (tree_fixture.sql) loaded once per binary, a tree over a session of the binary's
// program user, and walking it as a user does (expanding nodes by their captions).
#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include "OracleSession.h"
#include "isTree.h"
#include "isTreePipelineDOA.h"

namespace tavn::test {

// The pupils with their year, parallel, class and unit; the trees' base query.
inline const QString kTreeBaseSQL = QStringLiteral(
    "select p.pupil_id, p.surname, c.year_id, c.parallel_id, p.class_id, p.unit_id\n"
    "  from fx_pupil p join fx_class c on c.class_id = p.class_id");

void loadTreeFixture();

// A tree with its pipeline over session, not yet active.
struct FixtureTree {
  std::unique_ptr<tree::TisTreePipelineDOA> pipeline;
  std::unique_ptr<tree::TisTree> tree;
};
FixtureTree makeTree(ora::TOracleSession* session, int treeId, tree::TOptions options = {},
                     const QString& alias = QStringLiteral("p"));

// The captions of the children of a node (null: the first level).
QStringList captions(tree::TisTree& tree, QTreeWidgetItem* parent = nullptr);
// Expands the nodes of the captions from the first level down and gives the last one (each
// node on the way is expanded as the user would); null when a caption is not found.
QTreeWidgetItem* walk(tree::TisTree& tree, const QStringList& path);
// The surnames of the rows under the selected node (the tree's own statement, with binds).
QStringList rowsUnder(tree::TisTree& tree, ora::TOracleSession* session);
// The surnames a statement returns (first column), in order.
QStringList surnamesOf(ora::TOracleSession* session, const QString& sql);

} // namespace tavn::test
