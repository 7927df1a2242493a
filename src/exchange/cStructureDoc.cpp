#include "cStructureDoc.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include "cPackParamsStorage.h"
#include "libDialogs.h"

namespace tavn::exchange {

namespace {

// Larger than any structure by far; a bigger file is not a structure document.
constexpr qint64 maxDocumentSize = 16 * 1024 * 1024;

QString openErrorText(const QString& fileName) {
  return LoaderMethodErrorText(
      QStringLiteral("TStructureDoc.Create"),
      QStringLiteral("Помилка відкриття файлу з описом структури пакету.\r\nПеревірте "
                     "розташування і синтаксис файлу: \r\n%1")
          .arg(fileName));
}

// Well-formed and no deeper than a structure can be: checked before the DOM is built, since
// building, numbering and freeing a DOM all follow its nesting.
bool readableDocument(const QByteArray& content) {
  QXmlStreamReader reader(content);
  int depth = 0;
  bool root = false;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartElement:
        if (++depth > TStructureDoc::MaxDepth) return false;
        root = true;
        break;
      case QXmlStreamReader::EndElement: --depth; break;
      default: break;
    }
  }
  return !reader.hasError() && root;
}

QString itemTag(const TStructItem& item) {
  return ItemValue(item, QStringLiteral("node_name"));
}

} // namespace

QString ItemValue(const TStructItem& item, const QString& name) {
  for (const TPSAttribute& a : item)
    if (a.Name == name) return a.Value;
  return {};
}

TStructureDoc::TStructureDoc(const QString& fileName) : fileName_(fileName) {
  if (QFileInfo(fileName).suffix().toUpper() != QLatin1String("XML") ||
      !fileName.toUpper().endsWith(QLatin1String(".XML")))
    throw ELoaderError(QStringLiteral("Вхідним параметром для конструктора має бути XML-файл. "
                                      "Поточне значення параметру: %1. (cStructureDoc)")
                           .arg(fileName));
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly) || file.size() > maxDocumentSize)
    throw ELoaderError(openErrorText(fileName));
  load(file.readAll());
}

TStructureDoc::TStructureDoc(const QString& fileName, const QByteArray& content)
    : fileName_(fileName) {
  if (content.size() > maxDocumentSize) throw ELoaderError(openErrorText(fileName));
  load(content);
}

void TStructureDoc::load(const QByteArray& content) {
  if (!readableDocument(content) || !doc_.setContent(content))
    throw ELoaderError(openErrorText(fileName_));
  root_ = doc_.documentElement();
  if (root_.isNull()) throw ELoaderError(openErrorText(fileName_));
  int counter = 1;
  NumberNodes(root_, counter);
}

void TStructureDoc::NumberNodes(QDomElement node, int& counter) {
  node.setAttribute(QStringLiteral("index"), QString::number(counter++));
  for (QDomElement child = node.firstChildElement(); !child.isNull();
       child = child.nextSiblingElement())
    NumberNodes(child, counter);
}

void TStructureDoc::NodeToItem(const QDomElement& node, TStructItem& item) const {
  item.clear();
  const QDomNamedNodeMap attributes = node.attributes();
  for (int i = 0; i < attributes.count(); ++i) {
    const QDomAttr a = attributes.item(i).toAttr();
    item.push_back({a.name(), a.value()});
  }
  // Only an element that holds text alone has a text; one with elements inside has none.
  QString text;
  if (node.firstChildElement().isNull()) text = node.text();
  item.push_back({QStringLiteral("text"), text});
  item.push_back({QStringLiteral("node_name"), node.tagName()});
  LetWindowMessagesThrough();
}

void TStructureDoc::ReadChildren(const QDomElement& node, TStructItems& items) const {
  items.clear();
  for (QDomElement child = node.firstChildElement(); !child.isNull();
       child = child.nextSiblingElement()) {
    TStructItem item;
    NodeToItem(child, item);
    items.push_back(std::move(item));
  }
}

QDomElement TStructureDoc::uniqueRootChild(const QString& name, bool required) const {
  const QDomElement found = root_.firstChildElement(name);
  if (found.isNull()) {
    if (required)
      throw ELoaderError(
          QStringLiteral("В кореневому розділі XML-документа розділа <%1> не знайдено! ")
              .arg(name));
    return found;
  }
  int count = 0;
  for (QDomElement e = root_.firstChildElement(name); !e.isNull(); e = e.nextSiblingElement(name))
    ++count;
  if (count != 1)
    throw ELoaderError(
        QStringLiteral("В кореневому розділі XML-документа розділ <%1> не унікальний! ").arg(name));
  return found;
}

void TStructureDoc::GetRootSection(const QString& name, TStructItem& item) const {
  NodeToItem(uniqueRootChild(name, true), item);
}

void TStructureDoc::GetSection(const QString& name, TStructItems& items) const {
  items.clear();
  const QDomElement section = uniqueRootChild(name, false);
  if (!section.isNull()) ReadChildren(section, items);
}

QDomElement TStructureDoc::FindNodeByIndex(const QString& index, const QDomElement& start) const {
  if (index == QLatin1String("1")) return root_;
  if (index.isEmpty()) {
    klarn::MessageDlg(QStringLiteral("Індекс вузла не задано!"), klarn::mtError, {klarn::mbOK});
    return {};
  }
  for (QDomElement child = start.firstChildElement(); !child.isNull();
       child = child.nextSiblingElement()) {
    LetWindowMessagesThrough();
    if (child.attribute(QStringLiteral("index")) == index) return child;
    const QDomElement found = FindNodeByIndex(index, child);
    if (!found.isNull()) return found;
  }
  return {};
}

void TStructureDoc::GetChildrenByIndex(const QString& index, TStructItems& items) const {
  items.clear();
  const QDomElement node = FindNodeByIndex(index, root_);
  if (!node.isNull()) ReadChildren(node, items);
}

// ---- TDataStructure -----------------------------------------------------------------------

namespace {

QString structureFileName() {
  return QString::fromStdString(TPackParamsStorage::CreateInstance().StructureFile());
}

QString v(const TStructItem& item, const char* name) {
  return ItemValue(item, QString::fromLatin1(name));
}

} // namespace

TDataStructure::TDataStructure() : TDataStructure(structureFileName()) {}

TDataStructure::TDataStructure(const QString& fileName)
    : doc_(std::make_unique<TStructureDoc>(fileName)) {
  TPackParamsStorage::CreateInstance();
}

TDataStructure::TDataStructure(std::unique_ptr<TStructureDoc> doc) : doc_(std::move(doc)) {}

void TDataStructure::GetXmlFileVersion(QString& text) {
  TStructItem item;
  doc_->GetRootSection(QStringLiteral("header"), item);
  text = v(item, "xml_file_version");
}

void TDataStructure::GetPackType(QString& text) {
  TStructItem item;
  doc_->GetRootSection(QStringLiteral("header"), item);
  text = v(item, "pack_type");
}

void TDataStructure::GetTableWithPackInfo(TPSTableWithPack& table) {
  TStructItem item;
  doc_->GetRootSection(QStringLiteral("table_with_pack_info"), item);
  table = {v(item, "index"), v(item, "name"), v(item, "pack_id_column_name")};
}

void TDataStructure::GetTables(TPSTables& tables) {
  TStructItems items;
  doc_->GetSection(QStringLiteral("tables"), items);
  tables.clear();
  for (const TStructItem& i : items)
    tables.push_back({v(i, "index"), v(i, "name"), v(i, "basedb_name"), v(i, "tmptblsdb_name"),
                      v(i, "basedb_ins_proc_name"), v(i, "basedb_sql"), v(i, "tmptblsdb_sql")});
}

void TDataStructure::GetColumns(const QString& tableIndex, TPSColumns& columns) {
  TStructItems items;
  doc_->GetChildrenByIndex(tableIndex, items);
  columns.clear();
  for (const TStructItem& i : items)
    if (itemTag(i).compare(QLatin1String("column"), Qt::CaseInsensitive) == 0)
      columns.push_back(
          {v(i, "index"), v(i, "name"), v(i, "type"), v(i, "basedb_name"), v(i, "tmptblsdb_name")});
}

void TDataStructure::GetColumn(const QString& tableName, const QString& columnName,
                               TPSColumn& column) {
  TPSTables tables;
  GetTables(tables);
  QString tableIndex;
  for (const TPSTable& t : tables)
    if (t.Name.compare(tableName, Qt::CaseInsensitive) == 0) {
      tableIndex = t.Index;
      break;
    }
  TPSColumns columns;
  GetColumns(tableIndex, columns);
  for (const TPSColumn& c : columns)
    if (c.Name.compare(columnName, Qt::CaseInsensitive) == 0) {
      column = c;
      return;
    }
}

void TDataStructure::GetOrderColumns(const QString& tableIndex, TPSColumns& columns) {
  TStructItems items;
  doc_->GetChildrenByIndex(tableIndex, items);
  columns.clear();
  for (const TStructItem& i : items)
    if (itemTag(i).compare(QLatin1String("order_column"), Qt::CaseInsensitive) == 0)
      columns.push_back({v(i, "index"), v(i, "name"), v(i, "type"), {}, {}});
}

void TDataStructure::GetProcedures(TPSProcedures& procedures) {
  TStructItems items;
  doc_->GetSection(QStringLiteral("procedures"), items);
  procedures.clear();
  for (const TStructItem& i : items) {
    TPSProcedure p{v(i, "index"), v(i, "name"), v(i, "basedb_name"), {}};
    TStructItems params;
    doc_->GetChildrenByIndex(p.Index, params);
    for (const TStructItem& pi : params)
      p.Params.push_back({v(pi, "index"), v(pi, "name"), v(pi, "basedb_name"), v(pi, "text")});
    procedures.push_back(std::move(p));
  }
}

void TDataStructure::GetProcedure(const QString& name, TPSProcedure& procedure) {
  TPSProcedures procedures;
  GetProcedures(procedures);
  for (const TPSProcedure& p : procedures)
    if (p.Name == name) {
      procedure = p;
      return;
    }
  throw ELoaderError(
      QStringLiteral("Процедури з іменем: %1 в описі структури пакету не знайдено!").arg(name));
}

void TDataStructure::GetProcedureParam(const TPSProcedure& procedure, const QString& name,
                                       TPSParam& param) {
  for (const TPSParam& p : procedure.Params)
    if (p.Name == name) {
      param = p;
      return;
    }
  throw ELoaderError(QStringLiteral("Параметру з іменем: %1 для процедури '%2' в описіструктури "
                                    "пакету не знайдено!")
                         .arg(name, procedure.Name));
}

void TDataStructure::GetDataBases(TPSDataBases& databases) {
  TStructItems entries;
  doc_->GetSection(QStringLiteral("databases"), entries);
  databases = {};
  for (const TStructItem& entry : entries) {
    TStructItems values;
    doc_->GetChildrenByIndex(v(entry, "index"), values);
    const auto value = [&values](const char* key) {
      const QString wanted = QString::fromLatin1(key);
      for (const TStructItem& item : values)
        if (v(item, "name").toUpper() == wanted) return v(item, "text");
      return QString();
    };
    TPSDataBase db{v(entry, "index"), {},
                   value("DB_TYPE"),  value("DBACCESS_COMPONENT"),
                   value("DB_NAME"),  value("USER_NAME"),
                   value("PASSWORD")};
    if (v(entry, "name").toUpper() == QLatin1String("BASE_DB"))
      databases.Base = db;
    else
      databases.Tmp = db;
  }
}

void TDataStructure::GetSignatures(TPSSignatures& signatures) {
  TStructItems items;
  doc_->GetSection(QStringLiteral("signatures"), items);
  signatures.clear();
  for (const TStructItem& i : items)
    if (itemTag(i).compare(QLatin1String("table_for_sign"), Qt::CaseInsensitive) == 0)
      signatures.emplace_back();
  size_t n = 0;
  for (const TStructItem& i : items)
    if (itemTag(i) == QLatin1String("table_for_sign"))
      signatures[n++] = {v(i, "index"), v(i, "name"), v(i, "leading_symbol"),
                         v(i, "signature_id_column_name"), v(i, "check_public_key") == "1"};
}

void TDataStructure::GetSignatureItems(const QString& signatureIndex, TPSSignatureItems& items) {
  TStructItems children;
  doc_->GetChildrenByIndex(signatureIndex, children);
  items.clear();
  for (const TStructItem& i : children) {
    TPSSignatureItem item{v(i, "index"), v(i, "name"), signatureIndex, sikColumn, {}};
    const QString tag = itemTag(i);
    if (tag == QLatin1String("master_column"))
      item.Kind = sikMasterColumn;
    else if (tag == QLatin1String("order_column"))
      item.Kind = sikOrderColumn;
    else if (tag == QLatin1String("detail_table")) {
      item.Kind = sikDetailTable;
      item.LeadingSymbol = v(i, "leading_symbol").left(255);
    }
    items.push_back(std::move(item));
  }
}

void TDataStructure::GetTableWithSignatures(TPSTableWithSignatures& table) {
  TStructItems items;
  doc_->GetSection(QStringLiteral("signatures"), items);
  for (const TStructItem& i : items)
    if (itemTag(i).compare(QLatin1String("table_with_signatures"), Qt::CaseInsensitive) == 0) {
      table = {v(i, "index"),
               v(i, "name"),
               v(i, "signature_id_column_name"),
               v(i, "agent_id_column_name"),
               v(i, "signature_value_column_name"),
               v(i, "signature_version_column_name"),
               v(i, "signature_date_column_name")};
      return;
    }
}

void TDataStructure::GetTableWithAgents(TPSTableWithAgents& table) {
  TStructItems items;
  doc_->GetSection(QStringLiteral("signatures"), items);
  for (const TStructItem& i : items)
    if (itemTag(i).compare(QLatin1String("table_with_agents"), Qt::CaseInsensitive) == 0) {
      table = {v(i, "index"), v(i, "name"), v(i, "agent_id_column_name"),
               v(i, "signature_id_column_name"), v(i, "public_key_column_name")};
      return;
    }
}

bool HasSignatureRules(IDataStructure& structure) {
  TPSSignatures signatures;
  structure.GetSignatures(signatures);
  return !signatures.empty();
}

std::shared_ptr<IDataStructure> CreateDataStructure(std::shared_ptr<IShowInfo>) {
  return std::make_shared<TDataStructure>();
}

} // namespace tavn::exchange
