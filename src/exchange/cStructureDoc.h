// The package structure document ("AllExportImport.xml"): which tables a package carries and
// how each maps between the base database and the temporary tables, the database procedures a
// run calls, the two databases, the signature rules and the table with the package id.
// TStructureDoc reads it; the stages ask TDataStructure (IDataStructure).
#pragma once

#include <memory>
#include <vector>

#include <QDomDocument>
#include <QString>

#include "uLoaderTypes.h"

namespace tavn::exchange {

struct TPSAttribute {
  QString Name, Value;
};
// One element: its attributes in document order (index included), ("text", the text of a
// text-only element), ("node_name", the tag).
using TStructItem = std::vector<TPSAttribute>;
using TStructItems = std::vector<TStructItem>;

// The value of the first attribute of that name (exact); empty when there is none.
QString ItemValue(const TStructItem& item, const QString& name);

struct TPSTable {
  QString Index, Name, BaseDbName, TmpTblsDbName, BaseDbInsProcName, BaseDbSql, TmpTblsDbSql;
};
using TPSTables = std::vector<TPSTable>;

struct TPSColumn {
  QString Index, Name, Type, BaseDbName, TmpTblsDbName;
};
using TPSColumns = std::vector<TPSColumn>;

struct TPSParam {
  QString Index, Name, BaseDbName, Text;
};
using TPSParams = std::vector<TPSParam>;

struct TPSProcedure {
  QString Index, Name, BaseDbName;
  TPSParams Params;
};
using TPSProcedures = std::vector<TPSProcedure>;

struct TPSDataBase {
  QString Index, Reserved, DbType, DbAccessComponent, DbName, UserName, Password;
};
// The base database first, the temporary-tables database second.
struct TPSDataBases {
  TPSDataBase Base, Tmp;
};

struct TPSSignature {
  QString Index, Name, LeadingSymbol, SignatureIdColumnName;
  bool CheckPublicKey = false;
};
using TPSSignatures = std::vector<TPSSignature>;

enum TPSSignatureItemKind : unsigned char {
  sikColumn = 0,
  sikMasterColumn,
  sikOrderColumn,
  sikDetailTable
};

struct TPSSignatureItem {
  QString Index, Name, SignatureIndex;
  TPSSignatureItemKind Kind = sikColumn;
  QString LeadingSymbol; // detail tables only, at most 255 characters
};
using TPSSignatureItems = std::vector<TPSSignatureItem>;

struct TPSTableWithSignatures {
  QString Index, Name, SignatureIdColumnName, AgentIdColumnName, SignatureValueColumnName,
      SignatureVersionColumnName, SignatureDateColumnName;
};

struct TPSTableWithAgents {
  QString Index, Name, AgentIdColumnName, SignatureIdColumnName, PublicKeyColumnName;
};

struct TPSTableWithPack {
  QString Index, Name, PackIdColumnName;
};

// The reader of the document. Every element is numbered on loading (attribute "index", from 1
// for the root, in document order); the list operations find an element's children by it.
class TStructureDoc {
 public:
  // Refuses a name without the extension ".xml" and a file that is missing, malformed or
  // deeper than any structure (so that no document can exhaust the stack).
  explicit TStructureDoc(const QString& fileName);
  // The same from bytes already read (the file name only names it in messages).
  TStructureDoc(const QString& fileName, const QByteArray& content);

  const QString& FileName() const { return fileName_; }
  QDomElement Root() const { return root_; }

  void GetRootSection(const QString& name, TStructItem& item) const;
  void GetSection(const QString& name, TStructItems& items) const;
  void GetChildrenByIndex(const QString& index, TStructItems& items) const;

  QDomElement FindNodeByIndex(const QString& index, const QDomElement& start) const;
  void ReadChildren(const QDomElement& node, TStructItems& items) const;
  void NodeToItem(const QDomElement& node, TStructItem& item) const;
  static void NumberNodes(QDomElement node, int& counter);

  // The deepest nesting a structure document may have.
  static constexpr int MaxDepth = 32;

 private:
  void load(const QByteArray& content);
  QDomElement uniqueRootChild(const QString& name, bool required) const;

  QString fileName_;
  QDomDocument doc_;
  QDomElement root_;
};

// The fifteen reads of the structure document.
class IDataStructure {
 public:
  virtual ~IDataStructure() = default;
  virtual void GetXmlFileVersion(QString& text) = 0;
  virtual void GetPackType(QString& text) = 0;
  virtual void GetTableWithPackInfo(TPSTableWithPack& table) = 0;
  virtual void GetTables(TPSTables& tables) = 0;
  virtual void GetColumns(const QString& tableIndex, TPSColumns& columns) = 0;
  // Left as it was when the document has no such column.
  virtual void GetColumn(const QString& tableName, const QString& columnName,
                         TPSColumn& column) = 0;
  virtual void GetOrderColumns(const QString& tableIndex, TPSColumns& columns) = 0;
  virtual void GetProcedures(TPSProcedures& procedures) = 0;
  virtual void GetProcedure(const QString& name, TPSProcedure& procedure) = 0;
  virtual void GetProcedureParam(const TPSProcedure& procedure, const QString& name,
                                 TPSParam& param) = 0;
  virtual void GetDataBases(TPSDataBases& databases) = 0;
  virtual void GetSignatures(TPSSignatures& signatures) = 0;
  virtual void GetSignatureItems(const QString& signatureIndex, TPSSignatureItems& items) = 0;
  virtual void GetTableWithSignatures(TPSTableWithSignatures& table) = 0;
  virtual void GetTableWithAgents(TPSTableWithAgents& table) = 0;
};

class TDataStructure : public IDataStructure {
 public:
  // Opens the package parameters' StructureFile.
  TDataStructure();
  // Opens the given file (tests and tools).
  explicit TDataStructure(const QString& fileName);
  explicit TDataStructure(std::unique_ptr<TStructureDoc> doc);

  void GetXmlFileVersion(QString& text) override;
  void GetPackType(QString& text) override;
  void GetTableWithPackInfo(TPSTableWithPack& table) override;
  void GetTables(TPSTables& tables) override;
  void GetColumns(const QString& tableIndex, TPSColumns& columns) override;
  void GetColumn(const QString& tableName, const QString& columnName, TPSColumn& column) override;
  void GetOrderColumns(const QString& tableIndex, TPSColumns& columns) override;
  void GetProcedures(TPSProcedures& procedures) override;
  void GetProcedure(const QString& name, TPSProcedure& procedure) override;
  void GetProcedureParam(const TPSProcedure& procedure, const QString& name,
                         TPSParam& param) override;
  void GetDataBases(TPSDataBases& databases) override;
  void GetSignatures(TPSSignatures& signatures) override;
  void GetSignatureItems(const QString& signatureIndex, TPSSignatureItems& items) override;
  void GetTableWithSignatures(TPSTableWithSignatures& table) override;
  void GetTableWithAgents(TPSTableWithAgents& table) override;

 private:
  std::unique_ptr<TStructureDoc> doc_;
};

// True when the structure has at least one signature rule.
bool HasSignatureRules(IDataStructure& structure);

} // namespace tavn::exchange
