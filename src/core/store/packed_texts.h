// One text per row, all kept in one block of memory in row order, so that a pass over every
// row's text streams through memory instead of visiting one allocation per row. A text that
// outgrows its place moves to the end of the block; the block is packed again once more of it is
// left behind than is in use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brelvo::core {

class PackedTexts {
public:
    std::size_t size() const { return places_.size(); }
    void Clear();

    // Adds a row with this text at the end.
    void Add(std::string_view text);
    void Set(std::size_t row, std::string_view text);
    // The last row takes the place of the removed one, as in the other columns of its owner.
    void RemoveByMovingLast(std::size_t row);

    // Valid until the next change.
    std::string_view Text(std::size_t row) const {
        const Place& place = places_[row];
        return std::string_view(bytes_.data() + place.offset, place.length);
    }

private:
    struct Place {
        std::size_t offset;
        uint32_t length;
        uint32_t capacity;
    };

    Place Append(std::string_view text);
    void Pack();

    std::string bytes_;
    std::vector<Place> places_;
    std::size_t unused_ = 0;  // bytes of bytes_ that belong to no row
};

}  // namespace brelvo::core
