/*
 * Keeps every row's text in one shared string: Append writes a text at its end followed by
 * kRoomToGrow zero bytes, and records where it starts, its length and its capacity. Set rewrites a
 * text in place when it fits that capacity and otherwise abandons the old place. Each abandoned
 * place is counted in unused_, and Pack rebuilds the string from the places still in use once that
 * count exceeds half of it.
 */
#include "core/store/packed_texts.h"

#include <algorithm>

namespace brelvo::core {

namespace {

// Room left after a text for it to grow a little (a longer uptime or status text) in place.
constexpr std::size_t kRoomToGrow = 8;

}  // namespace

void PackedTexts::Clear() {
    bytes_.clear();
    places_.clear();
    unused_ = 0;
}

PackedTexts::Place PackedTexts::Append(std::string_view text) {
    // A 5-byte text gets capacity 13, so a later Set of up to 13 bytes is written in place.
    const Place place{bytes_.size(), static_cast<uint32_t>(text.size()),
                      static_cast<uint32_t>(text.size() + kRoomToGrow)};
    bytes_.append(text);
    bytes_.append(kRoomToGrow, '\0');
    return place;
}

void PackedTexts::Add(std::string_view text) {
    places_.push_back(Append(text));
}

void PackedTexts::Set(std::size_t row, std::string_view text) {
    Place& place = places_[row];
    if (text.size() <= place.capacity) {
        std::copy(text.begin(), text.end(),
                  bytes_.begin() + static_cast<std::ptrdiff_t>(place.offset));
        place.length = static_cast<uint32_t>(text.size());
        return;
    }
    unused_ += place.capacity;
    place = Append(text);
    if (unused_ > bytes_.size() / 2)
        Pack();
}

void PackedTexts::RemoveByMovingLast(std::size_t row) {
    unused_ += places_[row].capacity;
    places_[row] = places_.back();
    places_.pop_back();
    if (unused_ > bytes_.size() / 2)
        Pack();
}

void PackedTexts::Pack() {
    std::string packed;
    packed.reserve(bytes_.size() - unused_);
    for (Place& place : places_) {
        const std::size_t offset = packed.size();
        // Copies the whole capacity, not just the length, so each row keeps its room to grow after
        // packing.
        packed.append(bytes_, place.offset, place.capacity);
        place.offset = offset;
    }
    bytes_ = std::move(packed);
    unused_ = 0;
}

}  // namespace brelvo::core
