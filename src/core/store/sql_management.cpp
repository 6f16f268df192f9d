// Making and opening the scratch file, and the prepared statements and retries that the
// operations on both tables share.
#include "core/store/sql_management.h"

#include <string>
#include <utility>

#include "core/store/scratch_location.h"
#include "core/store/search_match.h"
#include "core/store/sql_statements.h"
#include "core/support/system_info.h"
#include "core/support/translation.h"

namespace brelvo::core {

namespace {

std::mutex& NotifierMutex() {
    static std::mutex mutex;
    return mutex;
}
CSqlManagement::FailureNotifier& InstalledNotifier() {
    static CSqlManagement::FailureNotifier notifier;
    return notifier;
}
CSqlManagement::FailureNotifier CurrentNotifier() {
    const std::lock_guard lock(NotifierMutex());
    return InstalledNotifier();
}

}  // namespace

CSqlManagement& CSqlManagement::GetInstance() {
    static CSqlManagement instance(ScratchDatabasePath(GetProgramFolder()), CurrentNotifier());
    return instance;
}

void CSqlManagement::SetOpenFailureNotifier(FailureNotifier notifier) {
    const std::lock_guard lock(NotifierMutex());
    InstalledNotifier() = std::move(notifier);
}

CSqlManagement::CSqlManagement(std::filesystem::path database_file, FailureNotifier notifier)
    : database_file_(std::move(database_file)) {
    if (!OpenDatabase() && notifier)
        notifier(Translate("Failed to open database, unable to get data."));
}

CSqlManagement::~CSqlManagement() {
    const std::lock_guard lock(mutex_);
    prepared_.clear();
    database_.Close();
    std::error_code ignored;
    std::filesystem::remove(database_file_, ignored);
}

bool CSqlManagement::OpenDatabase() {
    // Nothing survives from one run to the next. A file that cannot be deleted (held by
    // someone else) is used as it is, with whatever tables it has.
    std::error_code ignored;
    std::filesystem::remove(database_file_, ignored);
    const bool fresh = database_.CreateDatabaseFile(database_file_);
    if (!database_.Open(database_file_))
        return false;
    // SQLite opens any file; it is a database only when its schema can be read.
    if (!database_.Execute("SELECT count(*) FROM sqlite_schema")) {
        database_.Close();
        return false;
    }
    // Scratch space: losing it in a crash costs nothing, and the next run deletes it anyway.
    database_.Execute("PRAGMA journal_mode=MEMORY");
    database_.Execute("PRAGMA synchronous=OFF");
    database_.Execute("PRAGMA temp_store=MEMORY");
    // The file is ours alone: holding its lock spares the lock and journal checks around every
    // statement, which otherwise cost more than the statement itself.
    database_.Execute("PRAGMA locking_mode=EXCLUSIVE");
    // Room for the whole table of a large segment (10,000 devices take about 8 MB), so a list
    // query does not read its pages back from the file.
    database_.Execute("PRAGMA cache_size=-32768");
    if (fresh) {
        // A statement that fails leaves the others to run; the operations that need the missing
        // table then fail on their own.
        for (const std::string& statement : SchemaStatements())
            database_.Execute(statement);
    }
    RegisterFoldCollation(database_.Handle());
    // A file that could not be deleted may hold rows already.
    ListIndexCurrent();
    return true;
}

bool CSqlManagement::IsOpen() const {
    const std::lock_guard lock(mutex_);
    return database_.IsOpen();
}

CADORecordset* CSqlManagement::Prepared(Sql which) {
    auto found = prepared_.find(which);
    if (found != prepared_.end())
        return &found->second;
    CADORecordset recordset;
    if (!recordset.Open(database_, StatementText(which)))
        return nullptr;
    return &prepared_.emplace(which, std::move(recordset)).first->second;
}

bool CSqlManagement::ListIndexCurrent() {
    if (!list_.IsStale())
        return true;
    CADORecordset* every_row = Prepared(Sql::kEveryListedRow);
    if (every_row == nullptr)
        return false;
    const RecordsetUse use(*every_row);
    return list_.Load(*every_row);
}

bool CSqlManagement::ExecuteSql(std::string_view statement) {
    for (int attempt = 0; attempt < kExecuteAttempts; ++attempt) {
        const std::lock_guard lock(mutex_);
        if (!database_.IsOpen())
            continue;
        // The statement may change any row; the list index reads them back before it answers.
        list_.MarkStale();
        if (database_.Execute(statement))
            return true;
    }
    return false;
}

bool CSqlManagement::ExecuteOnce(Sql which, std::string_view text) {
    const std::lock_guard lock(mutex_);
    if (!database_.IsOpen())
        return false;
    CADORecordset* statement = Prepared(which);
    if (statement == nullptr)
        return false;
    const RecordsetUse use(*statement);
    if (which != Sql::kDeleteSurveyedAps && !statement->Bind(1, text))
        return false;
    return statement->Execute();
}

bool CSqlManagement::ExecuteWithRetries(Sql which, std::string_view text) {
    for (int attempt = 0; attempt < kExecuteAttempts; ++attempt) {
        if (ExecuteOnce(which, text))
            return true;
    }
    return false;
}

}  // namespace brelvo::core
