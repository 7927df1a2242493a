// What the two units of the dataset share and nothing else sees: a record's buffer, the
// dataset's private state and the reading context (OracleDataSet.cpp reads, navigates, filters
// and describes the fields; OracleDataSetEdit.cpp edits, logs and writes the changes).
#pragma once

#include <limits>
#include <optional>

#include <QHash>

#include "OraErrors.h"
#include "OracleDataSet.h"
#include "Statement.h"

namespace ora {

inline constexpr qint64 kNoRecord = std::numeric_limits<qint64>::min();

// A fault of the program's own making (a dataset set up wrongly), said to its developer.
[[noreturn]] inline void developerError(const QString& text) {
  throw Exception(QStringLiteral("Розробнику, ") + text);
}

// A record's own values: edited, inserted, deleted (kept for the log) or saved.
struct TOracleDataSet::Buffer {
  QVector<QVariant> values;   // by field index; data fields only
  QVector<QVariant> original; // old values when they are no longer the result's
  bool hasOriginal = false;
  QString rowId;
  bool hasRowId = false;
  QChar status = ' ';   // logged change: 'I' or 'U'; ' ' none
  bool deleted = false; // logged delete
  int position = -1;    // index of a deleted record when it was deleted
  int applied = 0;      // the apply that wrote it in the open transaction, 0 when none
};

// The table an automatic write goes to, read from the catalogue once.
struct AutoTable {
  unsigned oid = 0;
  QString name; // quoted as the server quotes it
  struct Column {
    int field = -1;
    QString name; // quoted
    bool key = false;
    bool generated = false;
    bool blob = false;
    bool dateTime = false;
  };
  QVector<Column> columns;
};

struct TOracleDataSet::Private {
  std::shared_ptr<const SqlStatement> statement;
  QHash<QString, std::shared_ptr<SqlStatement>> writes; // by text
  QVector<ResultSet> chunks;
  QVector<qint64> offsets; // id of the first row of each chunk
  qint64 fetched = 0;
  int rowIdColumn = -1;
  QHash<qint64, Buffer> buffers;
  qint64 nextInsertId = -1;
  quint32 generation = 0;
  int applyGeneration = 0;
  QList<TField*> persistent;

  // Editing the current record.
  qint64 editId = kNoRecord;
  Buffer edit;
  QVector<QVariant> editCalc;
  bool editCalcValid = false;

  // Field reads refer to this record instead of the current one (calculating, applying).
  qint64 readId = kNoRecord;
  bool readUsesEdit = false;
  QVector<QVariant>* calcTarget = nullptr;
  mutable QHash<qint64, QVector<QVariant>> calc;

  // Lookup indexes: key text -> record index of the lookup dataset.
  struct LookupIndex {
    quint64 changeCount = ~quint64(0);
    QHash<QString, int> rows;
  };
  mutable QHash<const TField*, LookupIndex> lookups;

  bool fetching = false;
  bool draining = false;
  std::optional<EOracleError> fetchError;
  QPointer<TOracleSession> streamSession, appliedSession;
  std::optional<AutoTable> table;
};

// Field reads of the dataset refer to another record for the life of this object.
class ReadContext {
 public:
  ReadContext(qint64& readId, bool& readUsesEdit, qint64 id, bool useEdit)
      : readId_(readId), useEdit_(readUsesEdit), oldId_(readId), oldUseEdit_(readUsesEdit) {
    readId_ = id;
    useEdit_ = useEdit;
  }
  ~ReadContext() {
    readId_ = oldId_;
    useEdit_ = oldUseEdit_;
  }
  ReadContext(const ReadContext&) = delete;
  ReadContext& operator=(const ReadContext&) = delete;

 private:
  qint64& readId_;
  bool& useEdit_;
  qint64 oldId_;
  bool oldUseEdit_;
};

} // namespace ora
