#pragma once

// File paths as fields of command strings (WM_FILESELECT, WM_FILEADD). The receiver splits the
// text at ';', so a path with a ';' would arrive cut short and name another file; a line break or
// a zero character ends the text early on some of its ways (a command file, the channel).

#include <string>
#include <string_view>

namespace quorvel {

// Why `path` (UTF-8) cannot travel in a command string, as the message for the user; empty when
// it can. Senders refuse such a path rather than hand over a different file.
std::string CommandPathProblem(std::string_view path);

}  // namespace quorvel
