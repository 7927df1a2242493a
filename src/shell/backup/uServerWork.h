// The journal of a backup or restore of the local database server, and what finishes or rolls
// back a run that died (the program or the computer stopped in the middle).
//
// A run holds the lock of the folder that contains the cluster (flock on that folder) from its
// start to its end, and keeps its journal "<cluster>.journal" beside the cluster: which run it
// is, how far it got, and the names of the folders it made. Each state is written whole (a new
// file renamed over the old one) before the step it announces. What the journal and the folders
// that exist show is enough to bring back a working cluster from any point:
//   backup:   the private folder of the unfinished archive goes, the server is started;
//   restore:  "unpacking" - the unpacked copy goes, the live cluster was never touched;
//             "swapping"  - the cluster before the restore comes back (from either side of the
//                           two renames), the copy goes;
//             "rollback"  - the same, from either side of the rollback's two renames;
//             "confirmed" - the restored cluster answered: only the old one is left to remove;
//   and the server is started. scripts/pgcluster (pg_finish_server_work) reads the same journal
// and does the same for scripts/run; the two must stay in step.
#pragma once

#include <QMap>
#include <QString>

namespace shell {

class TServerWorkJournal {
 public:
  // `cluster` is the live cluster's folder (the machine setting's value).
  explicit TServerWorkJournal(const QString& cluster);
  ~TServerWorkJournal();
  TServerWorkJournal(const TServerWorkJournal&) = delete;
  TServerWorkJournal& operator=(const TServerWorkJournal&) = delete;

  // Takes the lock without waiting; false when another run holds it (or the folder cannot be
  // opened).
  bool Lock();
  bool Locked() const { return lockFd_ >= 0; }

  // The journal as it stands (empty when there is none).
  QMap<QString, QString> Read() const;
  // Replaces the journal as a whole, on disk before it returns.
  bool Write(const QMap<QString, QString>& values);
  void Remove();

  QString Cluster() const { return cluster_; }
  QString Parent() const { return parent_; }
  QString FileName() const;
  // A name beside the cluster that names nothing yet: "<cluster><infix>N".
  QString FreeSibling(const QString& infix) const;

 private:
  QString cluster_;
  QString parent_;
  int lockFd_ = -1;
};

struct TServerWorkOutcome {
  bool Found = false;     // a journal was there
  bool Finished = false;  // the journal was dealt with and removed, the server runs
  QString Message;        // for the user; empty when there was nothing to do
};

// With the journal's lock held: finishes or rolls back the run the journal tells of and starts
// the server. Nothing is removed that the journal does not name.
TServerWorkOutcome FinishServerWork(TServerWorkJournal& journal);

// At the program's start: the same for the local server, when no other run holds the lock and
// the user may change the cluster's folder; otherwise nothing is done.
TServerWorkOutcome FinishInterruptedServerWork();

} // namespace shell
