// The row signer: the rows of the tables the structure's signature rules name are signed
// before a package is packed, and every one of them is checked after a package is unpacked,
// before any row reaches the database.
//
// A rule's sign string is an unambiguous encoding (format 2, docs/exchange.md) of its leading
// symbol, the texts (LoaderValueText, UTF-8) of its columns and the rows of its detail tables:
// every text carries its length, so no text can be moved into its neighbour. Detail rows are
// matched to the master row by bound values, never by a filter text made from the package's
// data. A structure whose pack-info table has the column SIGN_FORMAT names the format there;
// a package of another format is refused with a message that says so.
//
// The signatures themselves are made and checked on all the processor's cores while the
// caller's window keeps answering (its cancel stops the work). Each signed row gets a new
// signature id; the signature, the agent, the version and the date go into the signatures
// table, the agent's public key into the agents table (one row an agent).
//
// On receipt the agent's public key in the package must be the one the receiver holds for
// that agent (asked afresh for every agent), or, for an agent the receiver does not know yet,
// is taken from the package and registered with the package (TPackParamsStorage.PackAgent).
// All signatures of a package are of one agent.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QSet>
#include <QString>

#include "cStructureDoc.h"
#include "uLoaderTypes.h"
#include "uLoaderValues.h"

namespace tavn::crypto {
class TCryptographerDSTU;
class TCryptographerGOST;
} // namespace tavn::crypto

namespace tavn::exchange {

class IDataTransfer;
class TLoaderDataSet;

struct TSignVersion {
  QString Prefix;
  std::uint16_t Version = 0;
};
// "DSTU 24": prefix "DSTU", version 0x0402 (generation 4, variant 2). False for a text whose
// last two characters are not digits.
bool ParseSignVersion(const QString& text, TSignVersion& version);

// The fingerprint of a public key as administrators compare it: the first 16 bytes of the
// SHA-256 of its text, in groups of four upper-case hex digits (pck_exchange.key_fingerprint).
QString KeyFingerprint(const QString& publicKey);

class TSigner {
 public:
  TSigner(std::shared_ptr<IDataStructure> structure, std::shared_ptr<ICryptParams> cryptParams,
          std::shared_ptr<IDataTransfer> rowTransfer);
  // Frees the keys (TCryptParamsStorage).
  ~TSigner();
  TSigner(const TSigner&) = delete;
  TSigner& operator=(const TSigner&) = delete;

  bool UseSmartCard = false;
  std::function<void(int percent)> OnProgress;

  bool SignTables();
  bool CheckTables();

  bool SignTableAccordingToSignature(const TPSSignature& rule);
  bool CheckTableAccordingToSignature(const TPSSignature& rule);
  // The rule's sign string over the current row of `row`.
  QByteArray GatherSignString(const TPSSignature& rule, TLoaderDataSet& row);
  bool CheckSignatureByCrypto(const QByteArray& signString, const QString& publicKey,
                              const QString& signatureId);

 private:
  // The rows of one detail table as the texts of all their fields, grouped by the texts of
  // their link columns and ordered within a group.
  struct DetailTable {
    const TPSSignature* rule = nullptr;
    QString table;
    std::map<QString, int> fields; // upper-case field name -> index in a row's texts
    std::map<QStringList, std::vector<QStringList>> rowsByLink;
  };
  struct SignatureRow {
    QString agentId, value, version;
  };

  void initializeSignaturesStructure();
  const TPSSignature* ruleOfTable(const QString& table) const;
  const std::vector<TPSSignatureItem>& itemsOf(const TPSSignature& rule) const;
  // A rule column's name in the "src" dataset of its table.
  QString fieldName(const QString& table, const QString& column) const;
  TLoaderDataSet& source(const QString& table);
  int requiredField(TLoaderDataSet& dataSet, const QString& table, const QString& column,
                    const QString& method);
  void loadDetailTables(const TPSSignature& rule, int depth = 0);
  // The text of a value in a sign string: nothing for null, the date-time's text, or the
  // value's text trimmed of blanks.
  static QString itemText(TFieldType type, const QVariant& value);
  // The texts a detail item adds for a master row; valueOf gives the master's value of a
  // column by its name in the master's table.
  void appendDetailText(QByteArray& text, const TPSSignatureItem& item,
                        const std::function<QString(const QString&)>& valueOf, int depth) const;
  void readSignatures();
  // The package's sign format, from its pack-info row, when the structure names one.
  void checkSignFormat();
  // work(i) for i in [0, count) on the processor's cores; the caller's thread reports the
  // progress of those done (and so reads the host's cancel) and lets its window through.
  // `meanwhile` (when given) runs once on the caller's thread while the workers work.
  void runInParallel(std::size_t count, const std::function<void(std::size_t)>& work,
                     const std::function<void()>& meanwhile = {});
  void letWindowThrough();
  QString checkedPublicKey(const QString& agentId, const QString& packageKey);
  void progress(std::size_t row, std::size_t rows, double step, int base);

  std::shared_ptr<IDataStructure> structure_;
  std::shared_ptr<ICryptParams> cryptParams_;
  std::shared_ptr<IDataTransfer> rowTransfer_;
  TPSTableWithSignatures signatureTable_;
  TPSTableWithAgents agentsTable_;
  TPSSignatures signatures_;
  std::map<QString, std::vector<TPSSignatureItem>> itemsByRule_;
  // Column names by table (upper case): the structure's columns, for the name translation.
  std::map<QString, TPSColumns> columnsByTable_;
  std::map<QString, DetailTable> detailTables_; // by the detail table's upper-case name
  // The field of each column item of a rule in a dataset, by the dataset and the rule.
  std::map<std::pair<const TLoaderDataSet*, QString>, std::vector<int>> columnFields_;
  std::map<QString, SignatureRow> signatureRows_;
  std::map<QString, QString> agentKeys_;    // the package's agents table
  std::map<QString, QString> checkedKeys_;  // agents whose key was checked in this run
  QSet<QString> acceptedSignatures_;        // the signatures the check used
  std::string privateKey_, publicKey_;
  std::unique_ptr<crypto::TCryptographerDSTU> dstu_;
  std::unique_ptr<crypto::TCryptographerGOST> gost_;
  int progressBase_ = 0;
  double progressStep_ = 0;
  bool privateKeyChecked_ = false;
  int lastPercent_ = -1;
  qint64 lastPump_ = -1;
};

} // namespace tavn::exchange
