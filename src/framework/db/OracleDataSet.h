#pragma once

#include <functional>
#include <optional>
#include <memory>

#include <QFlags>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "Fields.h"
#include "OracleSession.h"
#include "ResultSet.h"
#include "Variables.h"

namespace ora {

// A dataset: the rows of one select with a current record, fields, editing and cached
// updates.
//
//  - Open runs SQL with the dataset's variables. With QueryAllRecords every row is read
//    before Open returns; without it the first FetchFirst rows are, and the rest follow while
//    the event loop runs (RowsFetched), so a window over a large result stays alive.
//    Anything that needs every row (Last, Append, Locate past the rows read, RecordCount
//    with CountAllRecords) waits for them.
//  - Values are decoded from the result only when read; edited and inserted records keep
//    their own values.
//  - A select-list column ROWID is the row locator: not a field, kept per record, and set
//    from the OUT variable o_doa__rowid of an insert statement.
//  - With CachedUpdates, Post and Delete only log the change; the session's ApplyUpdates
//    writes the log (ICachedUpdates). Without, each Post and Delete writes at once and, with
//    CommitOnPost, commits.
//  - Writes use the statement of the change (SQLInsert, SQLUpdate, SQLDelete of
//    TOracleDataSetEx, or StatementFor) bound from the record: :FIELD is the new value,
//    :OLD_FIELD the old one, any other name one of the dataset's variables. A change without a
//    statement is written to UpdatingTable (else the table the columns were read from) by
//    its primary key; an update or delete that finds its row changed or gone raises
//    ERecordChanged.
//  - Between DisableControls and EnableControls no signal reaches the model or other
//    observers; EnableControls then signals DataSetReset once.
class TOracleDataSet : public QObject,
                       public VariableSet,
                       public ICachedUpdates,
                       private IRowReceiver {
  Q_OBJECT
 public:
  enum State { dsInactive, dsBrowse, dsEdit, dsInsert };
  enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };
  Q_DECLARE_FLAGS(LocateOptions, LocateOption)
  using Bookmark = quint64;

  explicit TOracleDataSet(QObject* owner = nullptr);
  ~TOracleDataSet() override;

  TOracleSession* Session = nullptr;
  QStringList SQL; // lines of the select, joined with "\n"
  bool ReadOnly = false;
  bool CachedUpdates = false;
  bool CommitOnPost = true; // without cached updates: commit after each write
  bool QueryAllRecords = true;
  bool CountAllRecords = false;
  int FetchFirst = 100; // rows read before Open returns when QueryAllRecords is off
  bool Debug = false;
  QString UpdatingTable;
  // Setting a field of a browsing dataset puts it into edit state (an empty one into insert
  // state); off, it raises: the record must be put into edit state first.
  bool AutoEdit = true;

  // ---- opening ---------------------------------------------------------------------------
  State state() const { return state_; }
  bool Active() const { return state_ != dsInactive; }
  void Open();
  // Sends the read the next Open would run without waiting for it (TOracleSession::SendAhead),
  // so that the Open takes the rows the server read meanwhile; the window sets first what its
  // BeforeOpen would. A dataset read whole, open or without a session sends nothing; false
  // when nothing was sent.
  bool SendAhead();
  void Close();
  void SetActive(bool active) { active ? Open() : Close(); }
  // True while rows of the last Open are still coming.
  bool FetchPending() const;
  // Waits until every row of the last Open has come. Raises the error that stopped the rows
  // (also one the event loop met earlier), until the next Open.
  void FetchAll();

  // ---- navigation ------------------------------------------------------------------------
  void First();
  void Next();
  void Prior();
  void Last();
  int MoveBy(int distance);
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  // The current record's number from 1 (0 when there is none); setting it moves there.
  int RecNo() const;
  void SetRecNo(int recNo);
  // Records read (all of them when CountAllRecords is set).
  int RecordCount();
  int RecordCountRead() const { return int(order_.size()); }
  bool IsEmpty() const { return order_.isEmpty(); }

  Bookmark GetBookmark() const;
  Bookmark BookmarkAt(int index) const; // of the record at index (from 0), without moving
  bool BookmarkValid(Bookmark bookmark) const;
  // Moves to the record; false (and no move) when it is no longer there.
  bool GotoBookmark(Bookmark bookmark);

  // Moves to the first record whose fields (names separated by ";") hold the values.
  bool Locate(const QString& fields, const QVariantList& values, LocateOptions options = {});
  // The value of resultField in the first record whose key fields hold the values, without
  // moving; null when none.
  QVariant Lookup(const QString& keyFields, const QVariantList& values,
                  const QString& resultField);

  // ---- local filter ----------------------------------------------------------------------
  // A record as the filter's predicate sees it (the values being edited for the record in
  // edit).
  class RecordView {
   public:
    QVariant Value(const QString& fieldName) const;
    // The value as text; '' for null.
    QString Text(const QString& fieldName) const;

   private:
    friend class TOracleDataSet;
    RecordView(const TOracleDataSet* dataSet, qint64 id) : dataSet_(dataSet), id_(id) {}
    const TOracleDataSet* dataSet_;
    qint64 id_;
  };
  using RecordFilter = std::function<bool(const RecordView&)>;
  // The local filter: a predicate over a record's values, never SQL. While Filtered is on
  // (and a predicate is set), only the records it lets through are there: navigation,
  // RecordCount, RecNo, Locate, Lookup, bookmarks and the views see no other. Rows that come
  // later are asked as they come, an inserted record once it is posted (a posted record that
  // no longer passes goes out of sight, its change kept); a deleted one goes from both. A
  // change of the predicate or of the switch filters again at once (a record in edit is
  // posted first) and keeps the current record when it still passes, else goes to the first.
  void SetFilter(RecordFilter filter);
  bool HasFilter() const { return bool(filter_); }
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool on);
  // Asks the predicate again about every record (what it compares with has changed).
  void Refilter();

  // ---- editing ---------------------------------------------------------------------------
  void Edit();
  void Insert(); // a new record before the current one
  void Append(); // a new record after the last one
  void Post();
  void Cancel();
  void Delete();
  // Whether the current record has a value that Post would keep.
  bool Modified() const { return editModified_; }

  // Cached updates of this dataset.
  bool UpdatesPending() const { return !log_.isEmpty(); }
  // 'I', 'U', 'D' for the current record's logged change, ' ' for none.
  QChar UpdateStatus() const;
  // Throws the log away, restoring the records as they were read.
  void CancelUpdates();
  // Whether writing the log would change anything: a delete, an insert, or an update of a data
  // field (the ignored ones aside) to another value than it was read with. A record posted
  // back to the values it was read with has nothing to write.
  bool HasChangesToWrite(const QStringList& ignoredFields = {}) const;

  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }
  class ControlsGuard {
   public:
    explicit ControlsGuard(TOracleDataSet* ds) : ds_(ds) {
      if (ds_) ds_->DisableControls();
    }
    ~ControlsGuard() {
      if (ds_) ds_->EnableControls();
    }
    ControlsGuard(const ControlsGuard&) = delete;
    ControlsGuard& operator=(const ControlsGuard&) = delete;

   private:
    TOracleDataSet* ds_;
  };

  // ---- fields ----------------------------------------------------------------------------
  const QList<TField*>& Fields() const { return fields_; }
  int FieldCount() const { return int(fields_.size()); }
  TField* FieldByName(const QString& name) const; // raises when there is none
  TField* FindField(const QString& name) const;   // nullptr when there is none
  // Fields declared before Open are kept (persistent fields): data fields take their
  // column by name, lookup and calculated fields are added to those of the columns.
  TField* AddField(const QString& name, FieldType type, FieldKind kind = FieldKind::Data,
                   int size = 0);
  void RemoveFields(); // only while closed

  // ---- record access for models ----------------------------------------------------------
  // The value of a field in the record at index (from 0), without moving.
  QVariant RecordValue(int index, int field) const;
  // ' ', 'I' or 'U' of the record at index.
  QChar RecordStatus(int index) const;
  // Every record, those the local filter hides as well, without moving: their number, the
  // value of a field in the one at index (from 0, in the order of the whole list) and its
  // bookmark.
  int AllRecordsCount() const;
  QVariant AllRecordValue(int index, int field) const;
  Bookmark AllBookmarkAt(int index) const;
  // The current record's index (from 0), -1 when there is none.
  int CurrentIndex() const { return order_.isEmpty() ? -1 : current_; }
  // Moves to the record at index (from 0); posts a pending edit first.
  void SetCurrentIndex(int index);
  QString RowId() const; // the current record's row locator, empty when the query has none
  QString RecordRowId(int index) const;
  // Counts every change of records or rows; lookup fields rebuild their index on a change.
  quint64 ChangeCount() const { return changeCount_; }

  // ---- events ----------------------------------------------------------------------------
  // Plain callables, so that helpers can detach a handler and put it back.
  using Handler = std::function<void(TOracleDataSet*)>;
  Handler BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeScroll, AfterScroll, BeforeInsert,
      AfterInsert, OnNewRecord, BeforeEdit, AfterEdit, BeforePost, AfterPost, BeforeCancel,
      AfterCancel, BeforeDelete, AfterDelete, OnCalcFields;
  // Writes one logged change itself: set applied to skip the dataset's own statement;
  // newRowId, when set, becomes the row locator of an inserted record.
  std::function<void(TOracleDataSet*, QChar action, bool& applied, QString& newRowId)>
      OnApplyRecord;
  // A write failed: msg starts as the error's text; a changed msg is raised instead (as
  // TOracleErrorEx with the error's number).
  std::function<void(TOracleDataSet*, const EOracleError&, QString& msg)> OnTranslateMessage;
  // A failure while the rows after the first ones were coming (no call is on the stack then
  // to take the error); without a handler the error is logged.
  std::function<void(TOracleDataSet*, const EOracleError&)> OnFetchError;

  // ---- ICachedUpdates --------------------------------------------------------------------
  void ApplyCachedUpdates() override;
  void CommitCachedUpdates() override;
  void RollbackCachedUpdates() override;
  void CancelCachedUpdates() override;
  void UndoFailedApply() override;

 signals:
  void StateChanged(ora::TOracleDataSet* dataSet);
  // Opened, closed, reopened, or controls enabled after changes: everything may differ.
  void DataSetReset(ora::TOracleDataSet* dataSet);
  // Records first..last are about to appear (fetched, inserted or appended); followed by
  // RowsFetched or RecordInserted.
  void RecordsAboutToBeInserted(int first, int last);
  // The record at index is about to go (deleted, or an insert cancelled); followed by
  // RecordRemoved.
  void RecordAboutToBeRemoved(int index);
  // Rows from index first to last came from the server (appended).
  void RowsFetched(int first, int last);
  // The last rows of a result read piece by piece have come (or reading it failed).
  void FetchFinished();
  void RecordInserted(int index);
  void RecordRemoved(int index);
  void RecordChanged(int index);
  void CurrentChanged(int index);
  // A field of the current record changed its value.
  void FieldChanged(ora::TField* field);

 protected:
  // The statement that writes a change of kind 'I', 'U' or 'D'; empty: written by key.
  virtual QString StatementFor(QChar action) const;
  // Run by Open once the rows are read, before AfterOpen: a derived dataset checks what it
  // read; raising leaves the dataset closed.
  virtual void CheckOpenedRows() {}
  // Run by Post after BeforePost: every required data field must have a value.
  virtual void CheckRequired();
  // A field a derived dataset made (of its own field class) joins the declared ones; only
  // while closed.
  void AdoptField(TField* field);
  // The value of a data field's column in the record at index as the select gave it, before
  // any conversion.
  QVariant ColumnValue(int index, const TField* field) const;
  // Called after every change a user makes to the records (Post, Delete).
  virtual void DataEdited() {}
  // Raises when the operation ('I', 'U', 'D') is not allowed.
  virtual void CheckOperation(QChar action) const;

 private:
  friend class TField;
  struct Private;
  struct Buffer;
  struct Writer;

  // The statement Open runs, bound to the variables' values.
  BoundStatement boundStatement();

  // IRowReceiver
  void RowsArrived(const ResultSet& rows) override;
  void RowsEnded(const EOracleError* error) override;

  QVariant fieldValue(const TField* field) const;
  QVariant fieldOldValue(const TField* field) const;
  // A record's value as it was read (or last written).
  QVariant readValue(qint64 id, const TField* field) const;
  void setFieldValue(TField* field, const QVariant& value);
  QVariant valueOf(qint64 id, int field, bool useEdit) const;
  QVariant storedValue(qint64 id, int field) const;
  QVariant resultValue(qint64 id, int column) const;
  QVariant calculatedValue(qint64 id, int field) const;
  QVariant lookupValue(qint64 id, const TField* field, bool useEdit) const;
  void bindFields();
  void resetRecords();
  void moveTo(int index);
  void checkActive() const;
  void checkBrowse();
  // The common part of Insert and Append: a new record at the current place or at the end.
  void insertRecord(bool atEnd);
  void signalReset();
  bool quiet() const { return disableCount_ > 0; }
  // Whether observers are told of a change now; when not, they get DataSetReset once the
  // controls are enabled again.
  bool loud() {
    if (disableCount_ == 0) return true;
    resetPending_ = true;
    return false;
  }
  void touched();
  int indexOfId(qint64 id) const;
  void writeRecord(qint64 id, QChar action);
  void undoWrite(bool transactionWasOpen);
  // A change written without cached updates; on failure the transaction and the record's
  // buffer are put back as they were (before: the buffer the record had, if any).
  void writeAtOnce(qint64 id, QChar action, const std::optional<Buffer>& before);
  void logChange(qint64 id);
  void restoreLog();
  // The filter is in force: switched on with a predicate.
  bool filterOn() const { return filtered_ && bool(filter_); }
  bool passes(qint64 id) const;
  // Shows the records that pass from the whole list (was: whether order_ held only those).
  void applyFilter(bool was);
  // Takes a posted record out of sight when it no longer passes.
  void hideIfFilteredOut(qint64 id);

  std::unique_ptr<Private> d;
  State state_ = dsInactive;
  QList<TField*> fields_;
  QVector<qint64> order_; // record ids in the order shown; fetched rows have ids from 0
  int current_ = 0;
  bool eof_ = true, bof_ = true;
  bool editModified_ = false;
  int disableCount_ = 0;
  bool resetPending_ = false;
  bool currentPending_ = false;
  quint64 changeCount_ = 0;
  QVector<qint64> log_; // ids of records with a cached change, in order of first change
  // The local filter; while it is in force order_ holds the records that pass and all_ every
  // record in the same order.
  RecordFilter filter_;
  bool filtered_ = false;
  QVector<qint64> all_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TOracleDataSet::LocateOptions)

// The program's dataset: a modified flag with its notice, the operations it allows, and its
// own statements for inserts, updates, deletes and the check before a delete.
class TOracleDataSetEx : public TOracleDataSet {
  Q_OBJECT
 public:
  enum Operation { OpInsert = 1, OpUpdate = 2, OpDelete = 4 };
  Q_DECLARE_FLAGS(Operations, Operation)

  using TOracleDataSet::TOracleDataSet;

  bool IsModified() const { return modified_; }
  // Signals IsModifiedChange when the flag changes.
  void SetModified(bool modified);
  // Called on every change of the flag, as the signal is.
  std::function<void(TOracleDataSetEx*)> OnIsModifiedChange;
  // When set, a user's change makes the flag what it answers (whether anything is left to
  // save, as HasChangesToWrite tells), not simply set: an edit undone by hand leaves nothing.
  std::function<bool(TOracleDataSetEx*)> ChangesToSave;

  // Insert, Edit and Delete raise for an operation left out.
  Operations AllowOperations = Operations(OpInsert | OpUpdate | OpDelete);
  QString SQLInsert, SQLUpdate, SQLDelete, SQLCheck;

 signals:
  void IsModifiedChange(ora::TOracleDataSetEx* dataSet);

 protected:
  QString StatementFor(QChar action) const override;
  void DataEdited() override;
  void CheckOperation(QChar action) const override;

 private:
  bool modified_ = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TOracleDataSetEx::Operations)

} // namespace ora
