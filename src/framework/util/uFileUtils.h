// Plain routines for files, folders, processes and the local database server.
//
// The local database server is a PostgreSQL cluster in a folder owned by the user who runs
// the program; the routines below that take a "service name" take that folder. It is
// started and stopped with "pg_ctl -D <folder>", and its state is read from the folder.
#pragma once

#include <functional>

#include <QString>
#include <QStringList>

namespace ora {
class TOracleDataSet;
} // namespace ora

namespace util {

// ---- files and folders of imports ---------------------------------------------------------

// Writes the program's resource "DB_INIT_FILES/<resourceName>" to fileName, replacing it;
// false when the file could not be written. A missing resource raises an error.
bool ExtractDBInitFile(const QString& resourceName, const QString& fileName);

// The path without one trailing "/" ("/" itself stays, an empty path stays empty).
QString StripTrailingBackslash(const QString& path);

// Makes a fresh import work folder "TempImport<suffix>-XXXXXX" (a new random name each time,
// readable and writable by the user alone) in the temporary folder when TMPDIR is set, else in
// the folder of fileName, and gives its path. Empty when it cannot be made, or when the folder
// it would be made in belongs to another user or can be changed by others (a shared folder
// without the sticky bit), since another user could then swap the work folder for one of
// theirs.
QString GetTempImportDir(const QString& fileName, const QString& suffix);

// True for a folder (not a link) of the user's own that no one else may write: the only kind
// an import works in.
bool IsPrivateFolder(const QString& folder);

// Deletes the files (not folders) of `folder` that match any of the masks ("*.DB", "*.*",
// "*." for names without an extension; letters compared without regard to case); with
// withSubfolders also those of its direct subfolders (one level deep; linked folders are
// never entered). True when the folder does not exist or every deletion succeeded.
bool DeleteFilesByMasks(const QString& folder, const QStringList& masks, bool withSubfolders);
bool ClearDirectory(const QString& folder, const QStringList& masks);

// True when a file name matches a Windows-style file mask.
bool MatchesFileMask(const QString& fileName, const QString& mask);

// ---- disk, processes, files ---------------------------------------------------------------

QString GetLocalComputerName();  // at most 255 characters

// Bytes free for the calling user on the file system of `path` (the nearest existing folder
// of it), shifted right by `shift` bits (10 kilobytes, 20 megabytes); 0 for an empty path.
qint64 GetDiskFreeSize(const QString& path, int shift);

// The temporary folder (TMPDIR, else "/tmp"), with exactly one trailing "/" when asked,
// else without one.
QString GetTempDir(bool withBackslash);

// Called while a command runs: 0 after every wait step that did not see it end, 100 at the end.
using RunProgress = std::function<void(int percent)>;

// Runs a program with its arguments (no shell: nothing in them is interpreted), its output
// discarded, and waits for it in steps of stepMs. The exit code; -1 when it could not be
// started or did not end normally.
int RunAndWait(const QString& program, const QStringList& arguments,
               const RunProgress& progress = {}, int stepMs = 5000);
// A command line split at blanks into program and arguments (double quotes keep blanks in
// one argument; nothing else is interpreted), then run as above without progress.
int RunCommand(const QString& commandLine);

qint64 GetFileSizeByName(const QString& fileName);  // 0 when it does not exist
qint64 GetDirectorySize(const QString& folder);     // all files, all subfolders

// ---- the local database server ------------------------------------------------------------

// Access asked of the server: to read its state, to start it, to stop it.
enum ServiceAccess {
  SERVICE_QUERY_STATUS = 0x0004,
  SERVICE_START = 0x0010,
  SERVICE_STOP = 0x0020
};

enum ServiceState {
  SERVICE_STOPPED = 1,
  SERVICE_START_PENDING = 2,
  SERVICE_STOP_PENDING = 3,
  SERVICE_RUNNING = 4,
  SERVICE_CONTINUE_PENDING = 5,
  SERVICE_PAUSE_PENDING = 6,
  SERVICE_PAUSED = 7,
  SERVICE_STATE_UNKNOWN = 255
};

// True when the folder holds a cluster and the user may do what `access` asks: reading the
// state needs a readable cluster; starting and stopping need the owner of the folder (or the
// superuser, who acts as the owner). lastError receives 0, ENOENT (no cluster) or EACCES.
bool CanOpenService(const QString& serviceName, int access, int* lastError = nullptr);
// One of ServiceState; SERVICE_STATE_UNKNOWN when the folder holds no readable cluster.
int GetServiceState(const QString& serviceName);
// When the user may start (stop) the server: runs "pg_ctl start" ("pg_ctl stop") on the folder
// and waits for it; true when it ends with exit code 0. False without running anything
// otherwise.
bool StartServiceByName(const QString& serviceName);
bool StopServiceByName(const QString& serviceName);

// ---- datasets ------------------------------------------------------------------------------

// Calls method once on every record from the first to the last (all rows of a large result
// included), with the dataset's controls disabled; afterwards, also after a failure, the
// dataset is back on the record it was on when that record is still there.
void ForEachRecord(ora::TOracleDataSet* dataSet, const std::function<void()>& method);

// ---- dialogs -------------------------------------------------------------------------------

// Whether a file may be written, asking the user where needed: a full disk is refused; a
// missing folder is made when the user agrees; an existing file is overwritten only when the
// user agrees; finally the file is proved writable without being changed (an existing file
// is opened for appending, a new one made and deleted again). Each refusal is shown to the
// user. True when the caller may write the file.
bool CheckFileForWrite(const QString& fileName);

// A Windows-style filter "Text|*.a;*.b|Text2|*.*" as a file-dialog filter
// "Text (*.a *.b);;Text2 (*)".
QString FileDialogFilter(const QString& windowsFilter);

// The open-file dialog for an existing file; the chosen name, empty on cancel.
QString SelectFileName(const QString& title, const QString& filter, const QString& initialDir);

}  // namespace util
