/*
 * Reads, appends to and replaces files through POSIX calls, checking what kind of thing stands at
 * a path before its content is used. Both readers share ReadUpTo and differ only in whether a pipe
 * is accepted. WriteOutputFile fills a temporary file and renames it over the target; the process
 * id in the temporary name lets RemoveLeftOutputFiles tell later whether its writer is still
 * running. Failures come back as a reason in the Result, and nothing is logged here.
 */
#include "platform/storage/Files.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <ctime>
#include <system_error>

namespace mirello {
namespace fs = std::filesystem;
namespace {
std::string SystemText(int code) { return std::generic_category().message(code); }

std::string Size(size_t bytes) {
    // Whole multiples read shorter: 4194304 gives "4 MiB", 1000 gives "1000 bytes".
    if (bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

std::string Kind(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISLNK(st.st_mode)) return "a link";
    if (S_ISFIFO(st.st_mode)) return "a pipe";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    return "something other than a regular file";
}

// An output's temporary file is named for the process writing it: ".mirello-<pid>-<n>.part".
constexpr std::string_view kPartPrefix = ".mirello-";
// WriteOutputFile builds names from this pair and PartOwner takes them apart; after a change to
// either, files left under the old pattern are no longer recognised.
constexpr std::string_view kPartSuffix = ".part";

// The writer's process id of a temporary output file's name, or 0 for any other name.
pid_t PartOwner(std::string_view name) {
    // ".mirello-1234-7.part" is cut down to "1234-7" and yields 1234. Both numbers must be
    // present, with digits only and a single dash.
    if (!name.starts_with(kPartPrefix) || !name.ends_with(kPartSuffix)) return 0;
    name.remove_prefix(kPartPrefix.size());
    name.remove_suffix(kPartSuffix.size());
    const size_t dash = name.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == name.size()) return 0;
    for (char c : name)
        if (c != '-' && (c < '0' || c > '9')) return 0;
    if (name.find('-', dash + 1) != std::string_view::npos) return 0;
    pid_t pid = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + dash, pid);
    // A number too large for pid_t fails the conversion and counts as any other name.
    return ec == std::errc() && end == name.data() + dash ? pid : 0;
}

enum class Accepts { RegularOrPipe, RegularOnly };

bool Readable(const struct stat& st, Accepts accepts) {
    return S_ISREG(st.st_mode) || (accepts == Accepts::RegularOrPipe && S_ISFIFO(st.st_mode));
}

const char* Refusal(Accepts accepts) {
    return accepts == Accepts::RegularOrPipe ? "not a regular file or a pipe" : "not a regular file";
}

Result<std::string> ReadUpTo(const fs::path& file, size_t limit, Accepts accepts) {
    // Looked at before opening: opening a device can already do something.
    struct stat st {};
    // stat follows links, so a link to a regular file is read like the file itself.
    if (::stat(file.c_str(), &st) != 0) {
        return Fail(SystemText(errno));
    }
    if (!Readable(st, accepts)) {
        return Fail(Refusal(accepts));
    }
    // This refuses a long file before reading any of it; a pipe has no size to ask for, so the
    // loop has to find its length.
    if (S_ISREG(st.st_mode) && static_cast<uintmax_t>(st.st_size) > limit) {
        return Fail("larger than " + Size(limit));
    }
    // Without O_NONBLOCK a pipe put there after the look would still hold the open.
    const int flags = accepts == Accepts::RegularOnly ? O_RDONLY | O_CLOEXEC | O_NONBLOCK : O_RDONLY | O_CLOEXEC;
    const int fd = ::open(file.c_str(), flags);
    if (fd < 0) {
        return Fail(SystemText(errno));
    }
    std::string text;
    std::string why;
    // The path may name something else by the time it is opened, so the check is repeated on the
    // descriptor that will really be read.
    if (::fstat(fd, &st) != 0 || !Readable(st, accepts)) why = Refusal(accepts);
    char buffer[1 << 16];
    // One byte past the limit tells a content of exactly `limit` bytes from a longer one.
    while (why.empty() && text.size() <= limit) {
        // With a limit of 10 at most 11 bytes are asked for; getting the eleventh ends the loop
        // and makes the content too long.
        const size_t want = std::min(sizeof buffer, limit + 1 - text.size());
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = SystemText(errno);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    // Reached by a long pipe, and by a file that grew after its size was checked.
    if (why.empty() && text.size() > limit) why = "larger than " + Size(limit);
    if (!why.empty()) {
        return Fail(why);
    }
    return text;
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    // gmtime_r fills the caller's own struct, where gmtime would share one buffer between threads.
    gmtime_r(&now, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &tm);
    return buffer;
}
}  // namespace

Result<std::string> ReadInputFile(const fs::path& file, size_t limit) {
    return ReadUpTo(file, limit, Accepts::RegularOrPipe);
}

Result<std::string> ReadRegularFile(const fs::path& file, size_t limit) {
    return ReadUpTo(file, limit, Accepts::RegularOnly);
}

Result<void> AppendToRegularFile(const fs::path& file, std::string_view bytes) {
    // O_APPEND puts each write at the current end of the file, even when another writer has
    // extended it. O_NONBLOCK makes the open of a pipe without a reader fail instead of waiting.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return Fail(SystemText(errno));
    struct stat st {};
    int failure = ::fstat(fd, &st) != 0 ? errno : 0;
    if (!failure && !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Fail(Kind(st) + " stands there; only a regular file is written");
    }
    // A write may take only part of the bytes, so the loop goes on from where it stopped; an
    // interrupted call is simply repeated. Bytes already appended stay in the file when a later
    // write fails.
    for (size_t done = 0; done < bytes.size() && !failure;) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR) failure = errno;
        // No progress without an error would otherwise repeat forever.
        if (n == 0) failure = EIO;
        if (n > 0) done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0 && !failure) failure = errno;
    if (failure) return Fail(SystemText(failure));
    return {};
}

Result<fs::path> MoveAsideDamaged(const fs::path& file) {
    const std::string stamp = ".damaged-" + UtcStamp();
    for (int n = 1; n < 1000; ++n) {
        fs::path target = file;
        target += n == 1 ? stamp : stamp + "-" + std::to_string(n);
        std::error_code ec;
        // rename would replace an existing file, so a name must be free first. symlink_status does
        // not follow links, so even a dangling link counts as taken.
        if (fs::symlink_status(target, ec).type() != fs::file_type::not_found) continue;
        fs::rename(file, target, ec);
        if (ec) {
            return Fail(ec.message());
        }
        return target;
    }
    return Fail("every name for it is taken");
}

Result<void> WriteOutputFile(const fs::path& file, std::string_view bytes) {
    const fs::path name = file.filename();
    if (name.empty() || name == "." || name == "..") return Fail("not a file name");
    // A bare name such as "mirello.conf" has no parent path and is written in the current folder.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return Fail(errno == ENOENT ? "folder " + folder.string() + " does not exist"
                                    : folder.string() + ": " + SystemText(errno));
    if (!S_ISDIR(st.st_mode)) return Fail(folder.string() + " is not a folder");
    // The target itself, not what a link points to: a link is not replaced, nor written through.
    mode_t mode = 0;
    if (::lstat(file.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return Fail(Kind(st) + " stands there; only a regular file is replaced");
        // Stays 0 when there is no file to replace, and then the new file keeps the permissions it
        // was created with.
        mode = st.st_mode & 0777;
    } else if (errno != ENOENT) {
        return Fail(SystemText(errno));
    }

    static std::atomic<unsigned> counter{0};
    fs::path temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        // The temporary file is made in the target's own folder because rename cannot cross file
        // systems. The process id separates processes, the counter separates calls and threads
        // within one.
        temporary = folder / (std::string(kPartPrefix) + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
                              std::string(kPartSuffix));
        // O_EXCL refuses any name that exists, so a leftover is never written into; the next
        // attempt takes the next number.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return Fail("cannot make a file in " + folder.string() + ": " + SystemText(errno));
    }
    if (fd < 0) return Fail("cannot make a file in " + folder.string() + ": " + SystemText(EEXIST));

    int failure = 0;
    for (size_t done = 0; done < bytes.size() && !failure;) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR) failure = errno;
        if (n == 0) failure = EIO;
        if (n > 0) done += static_cast<size_t>(n);
    }
    if (!failure && mode) ::fchmod(fd, mode);  // a replaced file keeps its permissions
    // The file is closed before the rename, so an error reported only at close still leaves the
    // old target in place.
    if (::close(fd) != 0 && !failure) failure = errno;
    // rename swaps the name in one step: whoever opens the target gets the old content or the new,
    // not a part.
    if (!failure && ::rename(temporary.c_str(), file.c_str()) != 0) failure = errno;
    if (failure) {
        ::unlink(temporary.c_str());
        return Fail(SystemText(failure));
    }
    return {};
}

int RemoveLeftOutputFiles(const fs::path& folder) {
    int removed = 0;
    std::error_code ec;
    // A folder that cannot be opened sets ec, so the loop does not run and the result is 0.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t owner = PartOwner(it->path().filename().native());
        // Besides marking foreign names, 0 must not reach kill, where it would mean the caller's
        // whole process group.
        if (owner <= 0) continue;
        // Only what a writer leaves: a link or a folder of that name is somebody else's.
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // Only ESRCH says the process is gone; a live one of another user answers EPERM.
        if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace mirello
