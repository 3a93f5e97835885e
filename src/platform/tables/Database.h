#pragma once
// A folder of tables and the process-wide session that shares them. Every change to a loaded table
// is written to a journal in its folder; the journal reaches the disk (fsync) when an action ends,
// so a crash loses at most the action under way. A checkpoint writes the changed tables beside
// their files, records in the journal that it did, renames them into place and empties the journal;
// when a folder is opened, a journal left by a crash either completes that checkpoint or is
// replayed onto the tables. An action that changes a table in bulk journals only that the table is
// rewritten, and ends with a checkpoint instead of a commit mark.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/tables/ParadoxFile.h"
#include "platform/tables/Schema.h"

namespace tables {

class Table;
class Session;
class Database;

// A checkpoint in halves, so that the thread that owns the tables waits for no file. The owner
// starts it (Database::StartBackgroundCheckpoint): the changed tables' rows are held as they stand
// (RowStore.h) and the journal's length is taken. Away from the owner's thread (RunAway) their
// files are written beside the tables and flushed. Back on the owner's thread (Continue) the
// journal records that those files hold every change before that length. Away again, the record
// is flushed and the files are renamed into place; back again, the journal is emptied when nothing
// was appended since. Changes made meanwhile go on into the journal after the length the files
// cover, and a start after a crash replays them onto the new files. A failure leaves the journal
// and the files in place as they were, the tables to be written by the next checkpoint.
class BackgroundCheckpoint {
 public:
  ~BackgroundCheckpoint();
  BackgroundCheckpoint(const BackgroundCheckpoint&) = delete;
  BackgroundCheckpoint& operator=(const BackgroundCheckpoint&) = delete;

  // Away from the owner's thread: the part due there, when one is and nobody took it. Never
  // throws; a failure is kept for Continue.
  void RunAway();
  // On the owner's thread, after RunAway: the owner's part. True when RunAway is due again; false
  // when the checkpoint ended (here, or earlier when the owner completed it). Throws the failure
  // of a part, once, after the tables were left to the next checkpoint.
  bool Continue();
  // After Continue threw: the folder's checkpoints were failing already, so that failure was told
  // with the first of them (Database::CheckpointFailing).
  bool FailedBefore() const { return failedBefore_; }
  // Crash tests watch the parts run away: 1 the files written and flushed beside the tables,
  // 2 the record flushed, 3 the files renamed into place (the folder flushed).
  static inline void (*StageHook)(const std::filesystem::path& folder, int stage) = nullptr;

 private:
  friend class Database;
  BackgroundCheckpoint() = default;
  enum class Stage { Write, Written, Place, Placed, Ended };
  // Runs the away part due (the caller claimed it).
  void RunPart(Stage stage);

  std::mutex mutex_;
  std::condition_variable changed_;
  Stage stage_ = Stage::Write;
  bool running_ = false;  // an away part is under way
  std::exception_ptr failure_;
  Database* db_ = nullptr;  // null once the owner ended it
  std::filesystem::path folder_;
  struct File {
    std::filesystem::path target;
    std::shared_ptr<const void> rows;  // Table::HeldRows
  };
  std::vector<File> files_;
  std::vector<Table*> tables_;
  uint64_t covered_ = 0;  // the journal's bytes whose changes the files hold
  int journalFd_ = -1;    // a duplicate of the journal's, flushed before the renames
  bool recorded_ = false;
  uint64_t recordAt_ = 0;  // where the record went
  size_t placed_ = 0;      // files renamed into place
  bool failedBefore_ = false;
};

// Who writes a folder's table files. The tables of a folder that this program alone writes (its
// work tables, held the whole session) are read into one block each when large
// (ReadParadoxFileInPlace); files anyone may write are read row by row. Both are copies: a table's
// rows never change with its file.
enum class FolderFiles { Anyone, ThisProgramOnly };

class Database {
 public:
  Database(std::filesystem::path folder, Session* session, FolderFiles files = FolderFiles::Anyone);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const std::filesystem::path& Folder() const { return folder_; }

  // The table of this file name (case-insensitive), loaded on first use and shared afterwards.
  // Raises DatabaseError(NotFound) when no such file exists.
  Table& OpenTable(std::string_view fileName);
  Table* Loaded(std::string_view fileName);
  bool Exists(std::string_view fileName) const;
  std::filesystem::path PathOf(std::string_view fileName) const;
  // Creates (or replaces) an empty table file of this layout and returns it loaded.
  Table& CreateTable(std::string_view fileName, const TableSchema& schema);
  // Empties a table, loaded or not.
  void EmptyTable(std::string_view fileName);

  // Rows of `detail` whose `detailFields` equal a `master` row's `masterFields` belong to it: when
  // those master values change, the detail rows take the new values; when the master row is
  // deleted, they are deleted too. Fields are paired in order and must have the same type.
  void AddCascade(std::string_view master, const std::vector<std::string>& masterFields,
                  std::string_view detail, const std::vector<std::string>& detailFields);
  struct Cascade {
    std::string detail;  // lower-case file name
    std::vector<int> masterFields, detailFields;
  };
  const std::vector<Cascade>* CascadesOf(const Table& master) const;

  // Writes the pending journal entries and a commit mark, then flushes them to disk (with
  // `flushLater`, FlushCommitted does); a batch that rewrites tables is committed by a checkpoint.
  void Commit(bool flushLater = false);
  // Flushes to disk a commit that Commit(true) wrote; nothing when none waits.
  void FlushCommitted();
  // Commits, writes every changed table file atomically and empties the journal. A background
  // checkpoint under way is completed first, here.
  void Checkpoint();
  // Commits and starts a checkpoint whose files are written away from this thread
  // (BackgroundCheckpoint); nullptr when there is nothing to write, or when the checkpoint cannot
  // wait (a batch that rewrites tables commits with one): it is then done here. One at a time: a
  // second start completes the first here. Inside an open action it does nothing (nullptr): its
  // commit and its files would hold the part of the action done so far.
  std::shared_ptr<BackgroundCheckpoint> StartBackgroundCheckpoint();
  // Completes the background checkpoint under way here and now, waiting for a part that runs
  // away; nothing when none is. Throws its failure (the tables then stay to be written).
  void CompleteBackgroundCheckpoint();
  bool BackgroundCheckpointRunning() const { return running_ != nullptr; }
  // What the journal's growth asks of a commit (Session::CommitAction): a checkpoint away from
  // this thread once the bytes that no table file in place holds pass AutoCheckpointBytes and
  // none runs; one here once they pass twice that (the writer cannot keep up, or fails), or the
  // journal, with the part it keeps after a checkpoint that entries followed, three times.
  enum class CheckpointDue { No, Away, Here };
  CheckpointDue DueCheckpoint() const;
  void SetAutoCheckpointBytes(uint64_t bytes) { autoCheckpointBytes_ = bytes; }
  // The folder's last checkpoint failed (its commits stand in the journal): set by the failure of
  // one made here or away, cleared by the next that succeeds. A commit that finds the journal past
  // its limit tries again only when the folder has room for the changed tables
  // (RoomForCheckpoint), and the failures after the first are not told again.
  bool CheckpointFailing() const { return checkpointFailing_; }
  // Marks the folder's checkpoints as failing; true when they were not already (to be told).
  bool NoteCheckpointFailure() { return !std::exchange(checkpointFailing_, true); }
  // Whether the folder's file system has room for a checkpoint of the changed tables now.
  bool RoomForCheckpoint() const;
  uint64_t AutoCheckpointBytes() const { return autoCheckpointBytes_; }
  // A stored row of table t changed (see Session::RowListener).
  void NoteRowChange(const Table& t, const uint8_t* before, const uint8_t* after) const;
  // Checkpoints and forgets loaded tables that no cursor uses (all of them with `force`, which
  // requires that no cursor is open on them). Their files may then be replaced on disk.
  void Unload(std::string_view fileName);
  void UnloadAll();
  uint64_t JournalSize() const { return journalSize_; }
  // Commit marks written since the folder was opened: one per action that changed its tables.
  uint64_t Commits() const { return commits_; }
  bool HasPending() const { return !pending_.empty() || uncommitted_; }
  // What the replay of a journal left by a crash left out, one line for the user each (the
  // folder named); empty when it replayed the journal whole. Taken once.
  std::vector<std::string> TakeRecoveryNotes() { return std::move(recoveryNotes_); }
  // The replay found a table it covers unreadable: the journal is kept as the only record of that
  // table's changes. Until the folder's tables are replaced (DropKeptJournal) no checkpoint writes
  // a table file or empties the journal; the other tables' replayed rows live in memory and in
  // the journal, which the next start replays again.
  bool JournalKept() const { return journalKept_; }
  // The folder's table files were replaced from elsewhere (the old ones kept aside by the caller):
  // a kept journal no longer applies to them and is emptied. Nothing when none is kept.
  void DropKeptJournal();

  // Writes the changed tables that are not journalled now, each file replaced whole, for a caller
  // that needs their rows on disk when it returns (they otherwise reach it with the next
  // checkpoint).
  void WriteUnjournalled();
  // The entries of the action under way that never went into the journal's file dropped: an
  // action given up after its commit failed, its changes put back, leaves the journal as it was.
  void DropUnwritten();
  // Whether the table's file is still the one this program last read or wrote, as it left it: no
  // other program wrote into it, put another file over it or removed it since (told by the
  // file's identity, size and change time; a file it writes is given a change time of its own,
  // which any later write moves). False for a file it has no record of.
  bool FileAsLeft(std::string_view fileName) const;

  // Called by tables on every change.
  void LogInsert(Table& t, const uint8_t* record, size_t at);
  void LogUpdate(Table& t, const uint8_t* oldRecord, size_t index, const uint8_t* record);
  void LogDelete(Table& t, const uint8_t* oldRecord, size_t index);
  void LogEmpty(Table& t);
  // The table's rows were replaced whole: it is written by the checkpoint that commits the action
  // (at once when no action is open).
  void LogRewrite(Table& t);

  // Crash tests watch the checkpoint at its three stages: 1 files written beside the tables,
  // 2 the checkpoint recorded in the journal, 3 files renamed into place (journal not yet emptied).
  static inline void (*CheckpointStageHook)(const std::filesystem::path& folder, int stage) = nullptr;

  // Crash tests watch a large journal replaced by an empty one (SwapJournal): 1 the empty one
  // created beside it, 2 renamed over it, 3 the old one handed over to be closed away.
  static inline void (*JournalSwapHook)(const std::filesystem::path& folder, int step) = nullptr;

  // Journal size above which a commit also checkpoints (DueCheckpoint), unless set otherwise.
  static constexpr uint64_t kAutoCheckpointBytes = 256ull << 20;
  // A journal emptied at this size or more is replaced by an empty file, a smaller one cut; unless
  // set otherwise.
  static constexpr uint64_t kJournalSwapBytes = 4ull << 20;
  void SetJournalSwapBytes(uint64_t bytes) { journalSwapBytes_ = bytes; }
  // Inside an action, a table journalled beyond this and beyond half of what a checkpoint would
  // write of every changed table is no longer journalled: the action commits with a checkpoint.
  static constexpr uint64_t kRewriteMinBytes = 4ull << 20;

 private:
  friend class Session;
  friend class BackgroundCheckpoint;
  static std::string Canon(std::string_view name);
  Table& LoadTable(const std::string& canon, const std::filesystem::path& path);
  // The rows of a table file; a damaged one is first rebuilt by the session's rebuilder when it
  // can be (told in the recovery notes).
  ParadoxData ReadTableFile(const std::filesystem::path& path);
  // Completes or replays the journal a crash left (JournalReplay.cpp); a file it cannot write is
  // raised as DatabaseError(FileAccess) with its WriteFault.
  void Recover();
  void ReplayJournal();
  void BeginEntry(Table& t, uint8_t op);
  void PutBytes(const void* p, size_t n);
  void PutU32(uint32_t v);
  void EndEntry();
  void EntryDone(Table& t);
  // The row's identity in journal entries: its key, or its record number without a key.
  static std::string RowId(const Table& t, const uint8_t* record, size_t index);
  // Stops folding updates into the open entries of a table (of every table with nullptr), their
  // checksums made good first.
  void ForgetOpenUpdates(const Table* t);
  bool Rewritten(const Table& t) const;
  uint64_t DirtyBytes() const;
  void WriteCommitMark(bool flushLater = false);
  void FlushPending(bool sync);
  void OpenJournal();
  void TruncateJournal();
  // Empties a large journal without giving its blocks back on this thread, as a cut does: an empty
  // file is created beside it and renamed over it, its name owed to the next flush of the journal
  // (journalNameOwed_); the old file's descriptors (this one's, and `dup` when not -1, which is
  // then taken) are closed away (files::CloseAway). False when the journal is small or a step
  // failed: it is then as it was, to be cut.
  bool SwapJournal(int& dup);
  // Flushes the folder when the journal's name is owed; throws when that fails (still owed).
  void FlushJournalName();
  // Renames the files of a committed checkpoint that are still beside their tables into place
  // and empties the journal when nothing follows its record; nothing when none is unfinished.
  void FinishCheckpoint();
  // The owner's parts of a background checkpoint (BackgroundCheckpoint::Continue).
  void RecordBackgroundCheckpoint(BackgroundCheckpoint& job);
  void EndBackgroundCheckpoint(BackgroundCheckpoint& job, std::exception_ptr failure);

  std::filesystem::path folder_;
  Session* session_;
  FolderFiles files_;
  std::map<std::string, std::unique_ptr<Table>> tables_;  // by lower-case file name
  std::map<std::string, std::vector<Cascade>> cascades_;   // by lower-case master file name
  std::vector<uint8_t> pending_;
  size_t entryStart_ = 0;
  size_t lastEntryBytes_ = 0;
  // The batch under way: journalled bytes per table, and the tables it rewrites.
  std::map<const Table*, uint64_t> batchBytes_;
  std::vector<const Table*> rewritten_;
  bool uncommitted_ = false;
  // Patch entries of the action under way, still in pending_, whose runs a later update of the same
  // row that changes only bytes inside them overwrites in place: by table, the row's key (its
  // record number in a table without a key) and where the entry and its runs start. Forgotten
  // when pending_ is written out; a table's when it gains or loses rows.
  struct OpenUpdate {
    size_t entry = 0;
    size_t runs = 0;  // where the patch's first run starts
    uint32_t runCount = 0;
    bool stale = false;  // a run was overwritten since the entry's checksum was made
  };
  struct Run {
    uint32_t offset, length;
  };
  // The runs of bytes in which b differs from a, in order; runs closer than a run's header are one.
  static void DiffRuns(const uint8_t* a, const uint8_t* b, size_t n, std::vector<Run>& out);
  // The entry's checksum made good after its runs were overwritten.
  void Seal(OpenUpdate& u);
  // Whether every changed run lies inside one of the open patch's runs.
  bool CoversRuns(const OpenUpdate& u, const std::vector<Run>& changed) const;
  std::vector<Run> runs_;  // scratch of LogUpdate
  std::map<const Table*, std::unordered_map<std::string, OpenUpdate>> openUpdates_;
  int journalFd_ = -1;
  uint64_t journalSize_ = 0;
  uint64_t journalSwapBytes_ = kJournalSwapBytes;
  // The journal open was renamed into place and the folder not flushed since: a power cut could
  // bring back the old one, so no flush of the journal counts until the folder's is made.
  bool journalNameOwed_ = false;
  uint64_t commits_ = 0;
  // A failed append may have left part of its bytes after journalSize_.
  bool journalTorn_ = false;
  // A commit mark is written but not yet flushed (Commit(true)).
  bool flushOwed_ = false;
  // The journal holds a committed checkpoint whose files are not all in place (unplaced_) or
  // that is not yet emptied.
  bool checkpointOpen_ = false;
  bool journalKept_ = false;
  std::vector<std::filesystem::path> unplaced_;
  // The journal's length after the open checkpoint's record: entries after it (a background
  // checkpoint's record lets them follow) keep the journal from being emptied.
  uint64_t recordEnd_ = 0;
  // Whether the open record covers every entry before it (a background checkpoint's need not: the
  // program went on while its files were written), so the journal may be emptied after it.
  bool recordCoversAll_ = true;
  // The open record is a background checkpoint's: entries may follow it, and it is flushed before
  // its files go into place.
  bool recordLetsAppend_ = false;
  // The open record is a checkpoint's made here whose commit mark's flush failed: the journal is
  // flushed before its files go into place (replayed onto them, it would bring its changes twice).
  bool recordFlushOwed_ = false;
  std::shared_ptr<BackgroundCheckpoint> running_;
  // The journal's leading bytes whose changes the table files in place hold: a background
  // checkpoint that entries followed leaves them (and its record), to go with the next emptying.
  uint64_t placedBytes_ = 0;
  uint64_t autoCheckpointBytes_ = kAutoCheckpointBytes;
  bool checkpointFailing_ = false;
  std::vector<std::string> recoveryNotes_;
  // What each table's file was when this program last read or wrote it (FileAsLeft), by
  // lower-case file name.
  struct FileStamp {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t seconds = 0, nanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
  };
  std::map<std::string, FileStamp> stamps_;
  static std::optional<FileStamp> StampOf(const std::filesystem::path& path);
  // The file as read: its stamp kept as it is.
  void NoteRead(const std::filesystem::path& path);
  // The file as this program wrote it: given a change time no other write gives, then stamped.
  void NoteWritten(const std::filesystem::path& path);
};

// Process-wide set of open folders. Tables of one folder are shared by every cursor in it.
class Session {
 public:
  Session() = default;
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The folder's tables, its journal replayed when it is first opened. A folder once opened as
  // written by this program only stays so.
  Database& Open(const std::filesystem::path& folder, FolderFiles files = FolderFiles::Anyone);
  // Tables of derived rows in every folder of the session (see Table::Journalled): their changes
  // are not journalled. Applies to tables loaded before and after.
  void SetDerivedTable(std::string_view fileName);
  bool DerivedTable(std::string_view canonName) const;
  // Ends an action: commits every folder's journal (unless an ActionScope is still open); with
  // `flushLater` the commits are written, and FlushCommitted flushes them to disk. A journal grown
  // past its limit is checkpointed (DueCheckpoint), away from this thread where it may be. Throws
  // only when a commit failed: a checkpoint that fails after it leaves the commit standing in the
  // journal, and is told through SetCheckpointFailed.
  void CommitAction(bool flushLater = false);
  // Flushes every folder's commit written by CommitAction(true); raises the first failure after
  // trying them all.
  void FlushCommitted();
  void Checkpoint();
  // Checkpoints and closes every folder.
  void Close();
  // What the replays of the folders opened so far left out (Database::TakeRecoveryNotes), in the
  // order the folders were opened; each note is given once.
  std::vector<std::string> TakeRecoveryNotes();
  int ActionDepth() const { return actionDepth_; }
  // Called when the outermost action has ended, after its commit was written: the program tells
  // the windows once what the action changed. `failure` says why the commit failed (the action's
  // changes did not reach the disk); empty when it succeeded. The commit is flushed to disk right
  // after, before the action's scope returns: the picture need not wait for a slow disk. A flush
  // that fails is told by a second call with its failure.
  void SetActionEnded(std::function<void(const std::string& failure)> told) { actionEnded_ = std::move(told); }
  // Who writes a damaged table file anew from what else holds its rows, before the file is read
  // again: it returns how it did (for the recovery note, "z ..."), or nullopt when it cannot or the
  // file is none of its own.
  using TableRebuilder = std::function<std::optional<std::string>(const std::filesystem::path& file)>;
  void SetTableRebuilder(TableRebuilder rebuild) { rebuildTable_ = std::move(rebuild); }
  // Who starts the checkpoint a folder's journal asks for (Database::DueCheckpoint) so that its
  // files are written away from this thread (StartBackgroundCheckpoint), and runs its parts: true
  // when it did, or when a write of its own under way lets the next commit ask again; false when
  // nothing runs away from the tables' thread (no windows to hand back to): CommitAction then
  // checkpoints at once, as it does without one.
  using CheckpointStarter = std::function<bool(Database&)>;
  void SetCheckpointStarter(CheckpointStarter start) { startCheckpoint_ = std::move(start); }
  // Who is told that a checkpoint that a commit asked for failed (the commit stands): once for a
  // folder until one of its checkpoints succeeds again (Database::CheckpointFailing), after the
  // windows were told of the action. Without one, the failure is only written to the error log.
  using CheckpointFailed = std::function<void(Database&, const std::exception_ptr&)>;
  void SetCheckpointFailed(CheckpointFailed told) { checkpointFailed_ = std::move(told); }

  // Who wants to hear of every change of a stored row in any folder: the row before and after
  // (before null: inserted; after null: deleted; both null: the whole table was emptied or
  // loaded). Replays and undo included; a post that changes nothing is not a change.
  // The listener hears for as long as the handle lives (a handle that outlives the session
  // does nothing).
  using RowListener = std::function<void(const Table&, const uint8_t* before, const uint8_t* after)>;
  using RowListeners = std::vector<std::pair<int, RowListener>>;
  class RowListening {
   public:
    RowListening() = default;
    RowListening(std::weak_ptr<RowListeners> list, int id) : list_(std::move(list)), id_(id) {}
    RowListening(RowListening&& o) noexcept : list_(std::move(o.list_)), id_(o.id_) { o.list_.reset(); }
    RowListening& operator=(RowListening&& o) noexcept;
    ~RowListening() { Stop(); }

   private:
    void Stop();
    std::weak_ptr<RowListeners> list_;
    int id_ = 0;
  };
  [[nodiscard]] RowListening ListenToRows(RowListener l);

  // Changes made while no ActionScope is open commit at once; inside a scope they commit when the
  // outermost scope ends. The place that dispatches a user's command opens the action; a routine
  // below it that opens a scope of its own joins that action (it commits on its own only when
  // called with none open).
  class ActionScope {
   public:
    explicit ActionScope(Session& s) : s_(s) { ++s_.actionDepth_; }
    ~ActionScope();
    ActionScope(const ActionScope&) = delete;
    ActionScope& operator=(const ActionScope&) = delete;

   private:
    Session& s_;
  };

 private:
  friend class Database;
  void NoteRowChange(const Table& t, const uint8_t* before, const uint8_t* after) const;
  std::map<std::string, std::unique_ptr<Database>> dbs_;
  std::shared_ptr<RowListeners> rowListeners_ = std::make_shared<RowListeners>();
  int nextRowListener_ = 0;
  std::vector<Database*> opened_;  // in the order they were opened
  int actionDepth_ = 0;
  std::function<void(const std::string& failure)> actionEnded_;
  TableRebuilder rebuildTable_;
  CheckpointStarter startCheckpoint_;
  CheckpointFailed checkpointFailed_;
  // Checkpoints that commits asked for and that failed, to be told when the action has ended.
  std::vector<std::pair<Database*, std::exception_ptr>> failedCheckpoints_;
  std::vector<std::string> derived_;  // canonical names
};

// The program's session.
Session& DefaultSession();

}  // namespace tables
