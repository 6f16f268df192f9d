/*
 * Wraps one prepared statement on a CADODatabase connection so that it can be reused from call to
 * call. The calls go in order: Open prepares the statement, Bind or BindValue sets its parameters,
 * MoveNext or Execute steps it, and the Get functions read the current row. Close then resets the
 * statement and clears its bindings without finalizing it. Failures return false or Step::kError,
 * and the error text records the code, SQLite's message and the query.
 */
#include "core/store/ado_recordset.h"

#include <sqlite3.h>

#include <cstdio>

#include "core/store/ado_database.h"

namespace brelvo::core {

void CADORecordset::Finalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

CADORecordset::~CADORecordset() = default;

bool CADORecordset::Open(CADODatabase& database, std::string_view query) {
    // The previous statement is finalized before anything else, so a failed Open leaves the
    // recordset closed.
    statement_.reset();
    query_ = std::string(query);
    if (!database.IsOpen()) {
        NoteError(SQLITE_MISUSE, "the connection is not open");
        return false;
    }
    sqlite3_stmt* raw = nullptr;
    // The query is kept in query_ and passed with its length; SQLITE_PREPARE_PERSISTENT hints that
    // the statement will be reused many times.
    const int code =
        sqlite3_prepare_v3(database.Handle(), query_.data(), static_cast<int>(query_.size()),
                           SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    statement_.reset(raw);
    // SQLite returns OK with a null statement for text holding no statement, such as only blanks;
    // that is treated as a failure too.
    if (code != SQLITE_OK || raw == nullptr) {
        NoteError(code, sqlite3_errmsg(database.Handle()));
        statement_.reset();
        return false;
    }
    return true;
}

bool CADORecordset::Bind(int index, int64_t value) {
    // Binding on a closed recordset returns false without recording an error.
    return IsOpen() && Checked(sqlite3_bind_int64(statement_.get(), index, value));
}

bool CADORecordset::Bind(int index, double value) {
    return IsOpen() && Checked(sqlite3_bind_double(statement_.get(), index, value));
}

bool CADORecordset::Bind(int index, std::string_view text) {
    // A null pointer would bind NULL; an empty text must stay an empty text.
    static constexpr char kEmpty[] = "";
    const char* data = text.empty() ? kEmpty : text.data();
    // SQLITE_TRANSIENT makes SQLite copy the text before the call returns.
    return IsOpen() && Checked(sqlite3_bind_text64(statement_.get(), index, data, text.size(),
                                                   SQLITE_TRANSIENT, SQLITE_UTF8));
}

bool CADORecordset::BindValue(int index, const SqlValue& value) {
    return std::visit(
        [&](const auto& v) {
            using Value = std::decay_t<decltype(v)>;
            // The string alternative is passed on as a string_view so that it reaches the text
            // overload.
            if constexpr (std::is_same_v<Value, std::string>)
                return Bind(index, std::string_view(v));
            else
                return Bind(index, v);
        },
        value);
}

CADORecordset::Step CADORecordset::MoveNext() {
    if (!IsOpen())
        return Step::kError;
    const int code = sqlite3_step(statement_.get());
    if (code == SQLITE_ROW)
        return Step::kRow;
    if (code == SQLITE_DONE)
        return Step::kDone;
    // Any code other than a row or done is recorded, with the message taken from the statement's
    // own connection.
    NoteError(code, sqlite3_errmsg(sqlite3_db_handle(statement_.get())));
    return Step::kError;
}

bool CADORecordset::Execute() {
    // The rows are stepped through and discarded; only reaching done counts as success.
    Step step = MoveNext();
    while (step == Step::kRow)
        step = MoveNext();
    return step == Step::kDone;
}

// Column reads are meaningful only while the last MoveNext returned kRow.
int64_t CADORecordset::GetInt(int column) const {
    return sqlite3_column_int64(statement_.get(), column);
}

double CADORecordset::GetDouble(int column) const {
    return sqlite3_column_double(statement_.get(), column);
}

std::string_view CADORecordset::GetText(int column) const {
    const auto* text = sqlite3_column_text(statement_.get(), column);
    if (text == nullptr)
        return {};
    // The byte count is read after the text, so it is the length of the UTF-8 form just returned.
    const int size = sqlite3_column_bytes(statement_.get(), column);
    return std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

bool CADORecordset::IsInteger(int column) const {
    return sqlite3_column_type(statement_.get(), column) == SQLITE_INTEGER;
}

void CADORecordset::Close() {
    if (!IsOpen())
        return;
    // The statement is reset and its bindings cleared but not finalized, so the next use can bind
    // again without preparing.
    sqlite3_reset(statement_.get());
    sqlite3_clear_bindings(statement_.get());
}

bool CADORecordset::Checked(int code) {
    if (code == SQLITE_OK)
        return true;
    NoteError(code, sqlite3_errmsg(sqlite3_db_handle(statement_.get())));
    return false;
}

void CADORecordset::NoteError(int code, std::string_view description) {
    char code_text[16];
    // The error text follows the same layout as the connection's, with the query in place of the
    // file path.
    std::snprintf(code_text, sizeof code_text, "%08x", static_cast<unsigned>(code));
    last_error_ = std::string("CADORecordset Error\n\tCode = ") + code_text +
                  "\n\tCode meaning = " + sqlite3_errstr(code) + "\n\tSource = SQLite" +
                  "\n\tDescription = " + std::string(description) + "\nQuery = " + query_;
}

}  // namespace brelvo::core
