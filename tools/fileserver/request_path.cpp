/*
 * Splits the requested name at each slash, refuses it when it is empty, starts with a slash or has
 * a ".." component, and otherwise rebuilds it from its remaining components joined by single
 * slashes.
 */
#include "request_path.h"

#include <vector>

namespace brelvo::fileserver {

namespace {

PathCheck Refuse(ErrorCode code, std::string message) {
    return PathCheck{std::nullopt, RequestProblem{code, std::move(message)}};
}

}  // namespace

PathCheck CheckRequestedName(std::string_view name) {
    if (name.empty())
        return Refuse(ErrorCode::kFileNotFound, "no file name");
    if (name.front() == '/')
        return Refuse(ErrorCode::kAccessViolation, "absolute paths are not served");
    std::vector<std::string_view> components;
    std::size_t start = 0;
    // The "<=" gives a trailing slash one last empty component, which is then dropped; "a//b"
    // yields "a", "" and "b", and so "a/b".
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view component = name.substr(start, end - start);
        if (component == "..")
            return Refuse(ErrorCode::kAccessViolation, "\"..\" is not allowed in a file name");
        if (!component.empty() && component != ".")
            components.push_back(component);
        start = end + 1;
    }
    if (components.empty())
        return Refuse(ErrorCode::kFileNotFound, "no file name");
    std::string relative;
    for (const std::string_view component : components) {
        if (!relative.empty())
            relative += '/';
        relative += component;
    }
    return PathCheck{std::move(relative), {}};
}

}  // namespace brelvo::fileserver
