// The sort values of the rows one list query matched, from which one page is picked in list
// order. Texts compare as the folded texts they are given, so lists sort without regard to case
// just as the search matches; numbers compare by value. Rows with equal values keep the order
// they were stored in (by ID), so paging through a list never shows a row twice or skips one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace brelvo::core {

class SortRun {
public:
    // Forgets the entries of the previous query but keeps their memory.
    void Restart(bool ascending);

    void AddNumber(int64_t id, double value);
    // `folded` must stay valid until the run is sliced.
    void AddFoldedText(int64_t id, std::string_view folded);
    std::size_t size() const { return entries_.size(); }

    // The IDs at positions [first, first + count) of the list order; fewer at its end.
    std::vector<int64_t> Slice(int64_t first, int64_t count);

private:
    struct Entry {
        double number;
        std::string_view text;
        int64_t id;
    };

    bool Before(const Entry& a, const Entry& b) const;

    bool ascending_ = true;
    std::vector<Entry> entries_;
};

}  // namespace brelvo::core
