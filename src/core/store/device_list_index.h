// What the device lists read of every ap_info row, kept in memory beside the table: the row's
// ID, the value of each sort key and the folded texts of the searched columns. A list query
// matches, counts and orders from here instead of stepping the database through every row,
// which costs more than everything else the query does; only the rows of the page are then read
// from the table.
//
// The store's writers change it under the store's lock after the database has taken their
// change, with exactly the values they wrote. Whenever it might disagree with the table (a write
// that failed, a statement the store does not know, a change it could not finish) it is marked
// stale and read back whole from the table before it answers again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/store/ado_recordset.h"
#include "core/store/device_list_columns.h"
#include "core/store/folded_text_finder.h"
#include "core/store/packed_texts.h"
#include "core/store/sort_run.h"

namespace brelvo::core {

class DeviceListIndex {
public:
    // What one list query found: the IDs of the page's rows in list order, how many rows
    // matched, and how many of those are online.
    struct Selection {
        std::vector<int64_t> ids;
        int64_t matching = 0;
        int64_t online = 0;
    };

    // Stale until it is first loaded: nothing is known of the table yet.
    bool IsStale() const { return stale_; }
    void MarkStale() { stale_ = true; }

    // Reads every row of a statement that selects ID and then kListedColumns in order, to its
    // end. False (and still stale) when the statement fails.
    bool Load(CADORecordset& every_row);

    // A row as a save wrote it: `values` are all of the row's values in table order.
    void PutRow(int64_t id, std::span<const SqlValue> values);
    // Columns that changed in a row, by name; columns a list does not read are passed over.
    void Assign(int64_t id, std::span<const std::string_view> columns,
                std::span<const SqlValue> values);
    void Remove(int64_t id);

    // The rows whose searched texts contain `search` (all rows when it is empty), ordered by the
    // sort key; the IDs at positions [first, first + count) of that order.
    Selection Select(int sort_key, bool ascending, std::string_view search, int64_t first,
                     int64_t count);

private:
    // Ends each searched text in a row's search text. A search text without it cannot match
    // across two columns; one with it is matched column by column.
    static constexpr char kSeparator = '\x1f';

    // One column value as a list reads it: the text the search matches and the number a
    // numeric sort orders by.
    struct Reading {
        std::string_view text;
        double number = 0;
    };

    // Room for the text of any number a column can hold.
    using Digits = std::array<char, 32>;
    static Reading ReadingOf(const SqlValue& value, Digits& digits);
    // Sets the listed columns of a row that have a reading; the others keep their values.
    void Fill(std::size_t row, std::span<const Reading* const> readings);
    std::string_view SearchedText(std::size_t row, std::size_t searched) const;
    bool Matches(std::size_t row, const FoldedTextFinder& needle, bool column_by_column) const;
    // The row of an ID, added when there is none yet; Fill must then give it its values.
    std::size_t RowOf(int64_t id);

    // One entry per row in each of the vectors below, in no order: every list order is made by
    // the query. A query reads only the few it needs, and those one after another.
    std::vector<int64_t> ids_;
    // The value of each numeric sort key (ap_status among them), by key; text keys take their
    // values from the folded searched texts and leave theirs unused.
    std::array<std::vector<double>, kDeviceSortColumns.size()> numbers_;
    // The folded texts of kSearchedColumns in order, each followed by kSeparator.
    PackedTexts search_texts_;
    // Where each searched text ends in the row's search text (at its separator).
    std::vector<std::array<uint32_t, kSearchedColumns.size()>> search_ends_;

    bool stale_ = true;
    std::unordered_map<int64_t, std::size_t> row_of_;
    SortRun run_;          // kept from query to query, so a large list reuses its memory
    std::string scratch_;  // where a row's search text is put together
};

}  // namespace brelvo::core
