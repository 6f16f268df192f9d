// The survey table (ap_other_info): the access points of the latest site survey.
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "core/store/ap_other_info_table.h"
#include "core/store/sql_management.h"
#include "core/store/sql_statements.h"

namespace brelvo::core {

bool CSqlManagement::SaveSurveyedAps(const SurveyPacket& packet) {
    // icount may claim more entries than the packet carries; only the ones present are written.
    const std::size_t count = std::min<std::size_t>(packet.icount, packet.entries.size());
    // The rows are built before the lock is taken, so the lock is held only for the writes.
    std::vector<std::vector<SqlValue>> rows;
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        rows.push_back(SurveyRowValues(packet.packet_count, packet.packet_id, packet.icount,
                                       packet.entries[i]));
    }

    const std::lock_guard lock(mutex_);
    if (!database_.IsOpen())
        return false;
    CADORecordset* find = Prepared(Sql::kFindSurveyId);
    CADORecordset* insert = Prepared(Sql::kInsertSurvey);
    CADORecordset* update = Prepared(Sql::kUpdateSurvey);
    if (find == nullptr || insert == nullptr || update == nullptr)
        return false;
    // One transaction for the packet: a survey lists many access points at once.
    const bool in_transaction = database_.Execute("BEGIN");
    bool all_written = true;
    for (const auto& values : rows) {
        std::optional<int64_t> id;
        {
            const RecordsetUse use(*find);
            // The fourth value of each survey row is its MAC, held as text.
            const auto& mac = std::get<std::string>(values[3]);
            const auto step = find->Bind(1, mac) ? find->MoveNext() : CADORecordset::Step::kError;
            // A row whose lookup fails is skipped and the result turns false, while the rest of
            // the packet is still written.
            if (step == CADORecordset::Step::kError) {
                all_written = false;
                continue;
            }
            if (step == CADORecordset::Step::kRow)
                id = find->GetInt(0);
        }
        // An access point already stored updates its lowest-ID row, with the ID bound after all
        // the values; a new one is inserted.
        CADORecordset& write = id ? *update : *insert;
        const RecordsetUse use(write);
        bool bound = true;
        for (std::size_t i = 0; i < values.size(); ++i)
            bound = bound && write.BindValue(static_cast<int>(i + 1), values[i]);
        if (id)
            bound = bound && write.Bind(static_cast<int>(values.size() + 1), *id);
        // all_written comes last so that an earlier failure does not skip this row's Execute; a
        // failed bind does skip it.
        all_written = bound && write.Execute() && all_written;
    }
    if (in_transaction && !database_.Execute("COMMIT")) {
        // Leaving the transaction open would swallow every later write of the store.
        database_.Execute("ROLLBACK");
        return false;
    }
    return all_written;
}

bool CSqlManagement::DeleteSurveyedAps() {
    // ExecuteOnce binds nothing for this statement, so the empty text is never used; up to three
    // attempts, each under the lock.
    return ExecuteWithRetries(Sql::kDeleteSurveyedAps, {});
}

std::optional<std::vector<config_otherwl_basic>> CSqlManagement::QuerySurveyedAps(int sort_key,
                                                                                  bool ascending) {
    // An out-of-range key is refused here, before it could index kSurveySortColumns in
    // SurveyListStatement.
    if (sort_key < 0 || sort_key >= static_cast<int>(kSurveySortColumns.size()))
        return std::nullopt;
    const std::lock_guard lock(mutex_);
    if (!database_.IsOpen())
        return std::nullopt;
    // Survey lists are short and read rarely; the statement is prepared for each call.
    CADORecordset statement;
    // The statement is not kept in prepared_, so each call builds the ORDER BY for its own key and
    // direction.
    if (!statement.Open(database_, SurveyListStatement(sort_key, ascending)))
        return std::nullopt;
    std::vector<config_otherwl_basic> entries;
    for (;;) {
        const auto step = statement.MoveNext();
        if (step == CADORecordset::Step::kDone)
            return entries;
        if (step == CADORecordset::Step::kError)
            return std::nullopt;
        entries.push_back(ReadSurveyRow(statement));
    }
}

std::optional<config_otherwl_basic> CSqlManagement::GetSurveyedAp(std::string_view mac) {
    const std::lock_guard lock(mutex_);
    if (!database_.IsOpen())
        return std::nullopt;
    CADORecordset* statement = Prepared(Sql::kGetSurveyedAp);
    if (statement == nullptr)
        return std::nullopt;
    const RecordsetUse use(*statement);
    if (!statement->Bind(1, mac))
        return std::nullopt;
    switch (statement->MoveNext()) {
        case CADORecordset::Step::kRow:
            return ReadSurveyRow(*statement);
        // An access point not stored yields a zero-filled entry rather than nullopt; nullopt means
        // the store or the statement failed.
        case CADORecordset::Step::kDone: {
            config_otherwl_basic empty;
            std::memset(&empty, 0, sizeof empty);
            return empty;
        }
        case CADORecordset::Step::kError:
            break;
    }
    return std::nullopt;
}

}  // namespace brelvo::core
