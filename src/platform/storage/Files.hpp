#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/Result.hpp"

namespace mirello {

// The whole content of a regular file or a pipe, up to `limit` bytes. The reason there is none for
// anything else (a folder, a device), for a read that fails and for a longer content:
// a stream that never ends is read no further than the limit.
Result<std::string> ReadInputFile(const std::filesystem::path& file, size_t limit);

// The same for a file the game keeps for itself (the data folder's files): only a regular file is
// read. A pipe or a device standing there is never opened, so it cannot hold the start.
Result<std::string> ReadRegularFile(const std::filesystem::path& file, size_t limit);

// Appends `bytes` to a regular file, made when missing. The reason it cannot, for anything else
// standing there: a pipe without a reader is refused at once rather than waited on.
Result<void> AppendToRegularFile(const std::filesystem::path& file, std::string_view bytes);

// Moves a damaged file aside as `<file>.damaged-<UTC time>` (with a number when that is taken), so
// it can still be looked at while the game goes on without it. The new path, or the reason.
Result<std::filesystem::path> MoveAsideDamaged(const std::filesystem::path& file);

// Writes `bytes` to `file` whole or not at all: into a new file beside it, then renamed over it.
// Only a regular file is ever replaced, and only in a folder that exists: no folder is made and
// nothing else that stands at the path (a device, a pipe, a link, a folder) is touched. The reason,
// when the file is not written.
Result<void> WriteOutputFile(const std::filesystem::path& file, std::string_view bytes);

// Removes from `folder` the temporary files that WriteOutputFile left when its process was killed
// mid-write: those of processes that are gone, never a live one's. The number removed.
int RemoveLeftOutputFiles(const std::filesystem::path& folder);

}  // namespace mirello
