#include "core/store/device_list_index.h"

#include <sqlite3.h>

#include <charconv>
#include <variant>

#include "core/store/ap_info_table.h"
#include "core/store/search_match.h"

namespace brelvo::core {

namespace {

constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);
constexpr int kNoSortKey = -1;

// The numeric sort key each listed column is the value of, or kNoSortKey.
constexpr auto kNumericSortKeyOfListed = [] {
    std::array<int, kListedColumns.size()> keys{};
    for (std::size_t listed = 0; listed < kListedColumns.size(); ++listed) {
        keys[listed] = kNoSortKey;
        for (std::size_t key = 0; key < kDeviceSortColumns.size(); ++key) {
            if (!kDeviceSortColumns[key].is_text &&
                kDeviceSortColumns[key].name == kListedColumns[listed])
                keys[listed] = static_cast<int>(key);
        }
    }
    return keys;
}();

// Where each listed column sits among the values of a save (table order, after ID).
const std::array<std::size_t, kListedColumns.size()>& TablePositionOfListed() {
    static const auto positions = [] {
        std::array<std::size_t, kListedColumns.size()> at{};
        at.fill(kNoColumn);
        const auto& columns = ApInfoColumns();
        for (std::size_t listed = 0; listed < kListedColumns.size(); ++listed) {
            for (std::size_t i = 0; i < columns.size(); ++i) {
                if (columns[i].name == kListedColumns[listed])
                    at[listed] = i;
            }
        }
        return at;
    }();
    return positions;
}

std::string_view DecimalText(int64_t value, std::array<char, 32>& digits) {
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc())
        return {};
    return std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data()));
}

}  // namespace

// A value as the table gives it back once written: numbers are searched through the text the
// database makes of them when they are read as text, texts as they are. The store writes only
// numbers into the columns that sort by number, so a text's number is never read.
DeviceListIndex::Reading DeviceListIndex::ReadingOf(const SqlValue& value, Digits& digits) {
    if (const auto* integer = std::get_if<int64_t>(&value))
        return {DecimalText(*integer, digits), static_cast<double>(*integer)};
    if (const auto* real = std::get_if<double>(&value)) {
        sqlite3_snprintf(static_cast<int>(digits.size()), digits.data(), "%!.15g", *real);
        return {std::string_view(digits.data()), *real};
    }
    return {std::get<std::string>(value), 0};
}

std::string_view DeviceListIndex::SearchedText(std::size_t row, std::size_t searched) const {
    const auto& ends = search_ends_[row];
    const std::size_t begin = searched == 0 ? 0 : ends[searched - 1] + 1;
    return search_texts_.Text(row).substr(begin, ends[searched] - begin);
}

void DeviceListIndex::Fill(std::size_t row, std::span<const Reading* const> readings) {
    bool searched_changed = false;
    for (std::size_t listed = 0; listed < kListedColumns.size(); ++listed) {
        if (readings[listed] == nullptr)
            continue;
        if (listed < kSearchedColumns.size())
            searched_changed = true;
        if (const int key = kNumericSortKeyOfListed[listed]; key != kNoSortKey)
            numbers_[static_cast<std::size_t>(key)][row] = readings[listed]->number;
    }
    // A row just added has no search text yet; it gets one, empty where no reading is given.
    const bool has_text = row < search_texts_.size();
    if (!searched_changed && has_text)
        return;
    // Put together aside: the texts it keeps are read from the row's old text in place.
    std::string& text = scratch_;
    text.clear();
    std::array<uint32_t, kSearchedColumns.size()> ends{};
    for (std::size_t searched = 0; searched < kSearchedColumns.size(); ++searched) {
        if (readings[searched] != nullptr)
            AppendFolded(text, readings[searched]->text);
        else if (has_text)
            text += SearchedText(row, searched);
        ends[searched] = static_cast<uint32_t>(text.size());
        text += kSeparator;
    }
    if (has_text)
        search_texts_.Set(row, text);
    else
        search_texts_.Add(text);
    search_ends_[row] = ends;
}

std::size_t DeviceListIndex::RowOf(int64_t id) {
    const auto found = row_of_.find(id);
    if (found != row_of_.end())
        return found->second;
    ids_.push_back(id);
    for (auto& numbers : numbers_)
        numbers.push_back(0);
    search_ends_.emplace_back();  // the search text follows in Fill
    row_of_.emplace(id, ids_.size() - 1);
    return ids_.size() - 1;
}

bool DeviceListIndex::Load(CADORecordset& every_row) {
    stale_ = true;
    ids_.clear();
    for (auto& numbers : numbers_)
        numbers.clear();
    search_texts_.Clear();
    search_ends_.clear();
    row_of_.clear();
    std::array<Digits, kListedColumns.size()> digits;
    std::array<Reading, kListedColumns.size()> readings;
    std::array<const Reading*, kListedColumns.size()> given;
    for (;;) {
        const auto step = every_row.MoveNext();
        if (step == CADORecordset::Step::kDone)
            break;
        if (step == CADORecordset::Step::kError)
            return false;
        for (std::size_t listed = 0; listed < kListedColumns.size(); ++listed) {
            const int column = static_cast<int>(listed) + 1;
            // The number first: reading a column as text may change how it is held.
            readings[listed].number = every_row.GetDouble(column);
            readings[listed].text = every_row.IsInteger(column)
                                        ? DecimalText(every_row.GetInt(column), digits[listed])
                                        : every_row.GetText(column);
            given[listed] = &readings[listed];
        }
        Fill(RowOf(every_row.GetInt(0)), given);
    }
    stale_ = false;
    return true;
}

void DeviceListIndex::PutRow(int64_t id, std::span<const SqlValue> values) {
    if (stale_)
        return;  // the next load reads the row from the table
    // Left set if the row cannot be built, so the table is read back rather than trusted.
    stale_ = true;
    std::array<Digits, kListedColumns.size()> digits;
    std::array<Reading, kListedColumns.size()> readings;
    std::array<const Reading*, kListedColumns.size()> given{};
    const auto& positions = TablePositionOfListed();
    for (std::size_t listed = 0; listed < kListedColumns.size(); ++listed) {
        if (positions[listed] >= values.size())
            continue;
        readings[listed] = ReadingOf(values[positions[listed]], digits[listed]);
        given[listed] = &readings[listed];
    }
    Fill(RowOf(id), given);
    stale_ = false;
}

void DeviceListIndex::Assign(int64_t id, std::span<const std::string_view> columns,
                             std::span<const SqlValue> values) {
    if (stale_)
        return;
    stale_ = true;
    const auto found = row_of_.find(id);
    if (found == row_of_.end())
        return;  // the table changed a row this index never saw: read it all back
    std::array<Digits, kListedColumns.size()> digits;
    std::array<Reading, kListedColumns.size()> readings;
    std::array<const Reading*, kListedColumns.size()> given{};
    for (std::size_t i = 0; i < columns.size() && i < values.size(); ++i) {
        const std::size_t listed = ListedIndexOf(columns[i]);
        if (listed == kListedColumns.size())
            continue;
        readings[listed] = ReadingOf(values[i], digits[listed]);
        given[listed] = &readings[listed];
    }
    Fill(found->second, given);
    stale_ = false;
}

void DeviceListIndex::Remove(int64_t id) {
    if (stale_)
        return;
    const auto found = row_of_.find(id);
    if (found == row_of_.end())
        return;
    stale_ = true;  // left set if packing the texts again fails
    const std::size_t row = found->second;
    const std::size_t last = ids_.size() - 1;
    row_of_.erase(found);
    if (row != last) {
        // The last row takes the place of the removed one.
        ids_[row] = ids_[last];
        for (auto& numbers : numbers_)
            numbers[row] = numbers[last];
        search_ends_[row] = search_ends_[last];
        row_of_[ids_[row]] = row;
    }
    ids_.pop_back();
    for (auto& numbers : numbers_)
        numbers.pop_back();
    search_texts_.RemoveByMovingLast(row);
    search_ends_.pop_back();
    stale_ = false;
}

bool DeviceListIndex::Matches(std::size_t row, const FoldedTextFinder& needle,
                              bool column_by_column) const {
    if (!column_by_column)
        return needle.FoundIn(search_texts_.Text(row));
    for (std::size_t searched = 0; searched < kSearchedColumns.size(); ++searched) {
        if (needle.FoundIn(SearchedText(row, searched)))
            return true;
    }
    return false;
}

DeviceListIndex::Selection DeviceListIndex::Select(int sort_key, bool ascending,
                                                   std::string_view search, int64_t first,
                                                   int64_t count) {
    Selection selection;
    if (sort_key < 0 || sort_key >= static_cast<int>(kDeviceSortColumns.size()))
        return selection;
    const SortColumn& column = kDeviceSortColumns[static_cast<std::size_t>(sort_key)];
    const std::size_t text_column = column.is_text ? SearchedIndexOf(column.name) : kNoColumn;
    const std::string folded = FoldCase(search);
    const FoldedTextFinder needle(folded);
    const bool column_by_column = folded.find(kSeparator) != std::string::npos;

    const std::vector<double>& statuses = numbers_[kSortStatus];
    const std::vector<double>& sort_numbers = numbers_[static_cast<std::size_t>(sort_key)];
    run_.Restart(ascending);
    for (std::size_t row = 0; row < ids_.size(); ++row) {
        if (!folded.empty() && !Matches(row, needle, column_by_column))
            continue;
        if (statuses[row] != 0)
            ++selection.online;
        if (text_column != kNoColumn)
            run_.AddFoldedText(ids_[row], SearchedText(row, text_column));
        else
            run_.AddNumber(ids_[row], sort_numbers[row]);
    }
    selection.matching = static_cast<int64_t>(run_.size());
    selection.ids = run_.Slice(first, count);
    return selection;
}

}  // namespace brelvo::core
