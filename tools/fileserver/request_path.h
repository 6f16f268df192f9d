// The name a client asks for, checked before anything is opened: the server hands out files of
// its folder only, so an absolute path or a ".." anywhere is refused outright, whatever the
// folder holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tftp_packet.h"

namespace brelvo::fileserver {

struct PathCheck {
    std::optional<std::string> relative;  // below the served folder, "a/b.bin" form
    RequestProblem problem;               // why not, when `relative` is empty
};

// Empty and "." components are dropped ("./fw.bin" and "a//b" name the files they mean); a name
// that is left with nothing names the folder itself and is refused.
PathCheck CheckRequestedName(std::string_view name);

}  // namespace brelvo::fileserver
