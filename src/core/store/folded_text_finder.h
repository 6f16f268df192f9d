// Finds one search text, already folded, in the folded texts of many rows. A list query looks
// for the same text in every stored row, so what the search needs of the text is prepared once
// and each row costs only the pass over its bytes.
#pragma once

#include <string>
#include <string_view>

namespace brelvo::core {

class FoldedTextFinder {
public:
    explicit FoldedTextFinder(std::string_view folded_needle) : needle_(folded_needle) {}

    // Whether the needle occurs in `haystack` byte for byte. An empty needle occurs everywhere.
    bool FoundIn(std::string_view haystack) const;

private:
    std::string needle_;
};

}  // namespace brelvo::core
