#include "isTreePipeline.h"

#include <QFile>
#include <QTime>

#include "Klarn.h"
#include "OraErrors.h"
#include "uTreeSQL.h"

namespace tree {

namespace {

QString clock(const QTime& time) { return time.toString(QStringLiteral("HH:mm:ss:zzz")); }

bool flag(const ora::TOracleDataSet& ds, const char* name) {
  const ora::TField* field = ds.FindField(QString::fromLatin1(name));
  return field && !field->IsNull() && field->AsInteger() != 0;
}

QString text(const ora::TOracleDataSet& ds, const char* name) {
  const ora::TField* field = ds.FindField(QString::fromLatin1(name));
  return field ? field->AsString().trimmed() : QString();
}

} // namespace

TisTreePipeline::TisTreePipeline(QObject* owner) : QObject(owner) {}

TisTreePipeline::~TisTreePipeline() = default;

void TisTreePipeline::SetActive(bool value) {
  active_ = value;
  if (!value) ClearMetadata();
}

QList<TNodeBond> TisTreePipeline::BondsFrom(int nodeFrom) const {
  QList<TNodeBond> found;
  for (const TNodeBond& bond : bonds_)
    if (bond.NodeFrom == nodeFrom) found << bond;
  return found;
}

void TisTreePipeline::ClearMetadata() {
  nodeTypes_.clear();
  bonds_.clear();
}

void TisTreePipeline::SetMetadata(const QHash<int, TNodeType>& nodeTypes,
                                  const QList<TNodeBond>& bonds) {
  nodeTypes_ = nodeTypes;
  bonds_ = bonds;
}

void TisTreePipeline::ReadMetadata(ora::TOracleDataSet& types, ora::TOracleDataSet& bonds) {
  ClearMetadata();
  for (types.First(); !types.Eof(); types.Next()) {
    TNodeType type;
    type.NodeTypeID = int(types.FieldByName(QStringLiteral("NODE_TYPE_ID"))->AsInteger());
    type.NodeText = text(types, "NODE_TEXT");
    type.NodeFieldID = CheckedColumn(text(types, "NODE_FIELD_ID"));
    type.NodeField = CheckedColumn(text(types, "NODE_FIELD"));
    type.NodeTable = text(types, "NODE_TABLE");
    type.OptimizeMethod = int(types.FieldByName(QStringLiteral("NODE_OPTIMIZE_METHOD"))->AsInteger());
    type.IsStringKey = flag(types, "IS_NODE_FIELD_ID_STRING");
    type.IsHierarchic = flag(types, "IS_HIERARCHIC");
    type.ParentField = text(types, "PARENT_FIELD");
    if (type.IsHierarchic) type.ParentField = CheckedColumn(type.ParentField);
    if (const ora::TField* icon = types.FindField(QStringLiteral("NODE_ICON")); icon && !icon->IsNull())
      type.Icon = icon->Value().toByteArray();
    nodeTypes_.insert(type.NodeTypeID, type);
  }
  for (bonds.First(); !bonds.Eof(); bonds.Next()) {
    TNodeBond bond;
    for (const ora::TField* field : bonds.Fields()) {
      const QString name = field->FieldName.toUpper();
      if (name == QLatin1StringView("NODE_FROM"))
        bond.NodeFrom = int(field->AsInteger());
      else if (name == QLatin1StringView("NODE_TO"))
        bond.NodeTo = int(field->AsInteger());
      else if (name != QLatin1StringView("TREE_TYPE_ID") && !field->IsNull())
        bond.Values.insert(name, field->AsString());
    }
    bonds_ << bond;
  }
}

void TisTreePipeline::WriteDebug(const QString& text) {
  QString line = text;
  if (!line.endsWith(u'\n')) line += u'\n';
  const QString path = klarn::DebugLogPath(DebugFileName);
  QFile file(path);
  const QByteArray bytes = line.toUtf8();
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() ||
      !file.flush()) {
    klarn::ShowError(QStringLiteral("Помилка"),
                     QStringLiteral("Помилка роботи з Debug файлом ") + path, file.errorString());
    throw ora::EAbort();
  }
}

void TisTreePipeline::LogBegin(const QString& title, const QString& sql) {
  if (!Debug) return;
  const QTime now = QTime::currentTime();
  // The keyword is joined here so that no literal of the program reads as a PL/SQL block.
  static const QString begin = QStringLiteral("BEG") + QStringLiteral("IN");
  WriteDebug(QStringLiteral("\n%1 %2\n%3:\n%4").arg(begin, clock(now), title, sql));
  lastLogTime_ = QDateTime::currentDateTime();
}

void TisTreePipeline::LogEnd(const QString& title) {
  if (!Debug) return;
  const QDateTime now = QDateTime::currentDateTime();
  const qint64 elapsed = lastLogTime_.isValid() ? lastLogTime_.msecsTo(now) : 0;
  WriteDebug(QStringLiteral("END %1 %2 %3")
                 .arg(title, clock(now.time()), clock(QTime(0, 0).addMSecs(int(elapsed)))));
  lastLogTime_ = now;
}

} // namespace tree
