#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mirello {

// The whole content of a regular file or a pipe, up to `limit` bytes. None, with the reason in
// `error`, for anything else (a folder, a device), for a read that fails and for a longer content:
// a stream that never ends is read no further than the limit.
std::optional<std::string> ReadInputFile(const std::filesystem::path& file, size_t limit, std::string* error);

// The same for a file the game keeps for itself (the data folder's files): only a regular file is
// read. A pipe or a device standing there is never opened, so it cannot hold the start.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, size_t limit, std::string* error);

// Appends `bytes` to a regular file, made when missing. False, with the reason, for anything else
// standing there: a pipe without a reader is refused at once rather than waited on.
bool AppendToRegularFile(const std::filesystem::path& file, std::string_view bytes, std::string* error);

// Moves a damaged file aside as `<file>.damaged-<UTC time>` (with a number when that is taken), so
// it can still be looked at while the game goes on without it. The new path, or none with the reason.
std::optional<std::filesystem::path> MoveAsideDamaged(const std::filesystem::path& file, std::string* error);

// Writes `bytes` to `file` whole or not at all: into a new file beside it, then renamed over it.
// Only a regular file is ever replaced, and only in a folder that exists: no folder is made and
// nothing else that stands at the path (a device, a pipe, a link, a folder) is touched. False,
// with the reason in `error`, when the file is not written.
bool WriteOutputFile(const std::filesystem::path& file, std::string_view bytes, std::string* error);

// Removes from `folder` the temporary files that WriteOutputFile left when its process was killed
// mid-write: those of processes that are gone, never a live one's. The number removed.
int RemoveLeftOutputFiles(const std::filesystem::path& folder);

}  // namespace mirello
