/*
 * Keeps two records of the log, each fed by its own sink: a file with older runs rotated behind
 * it, and a ring of recent lines in memory. The file state has its own mutex, since Path and Close
 * touch it outside the log's lock. The ring is filled under the log's lock but read by the signal
 * handler without one, so it and the crash folder's path are set up before a crash and the handler
 * only formats, opens and writes.
 */
#include "platform/core/LogFile.hpp"

#ifndef __EMSCRIPTEN__
#include <execinfo.h>
#endif
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MIRELLO_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define MIRELLO_SANITIZED 1
#endif
#endif
#ifndef MIRELLO_SANITIZED
#define MIRELLO_SANITIZED 0
#endif

namespace mirello {
namespace fs = std::filesystem;
namespace {

std::string Stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

struct FileState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    fs::path path;
    size_t written = 0;
    int sink = 0;
};
FileState& File() {
    static FileState* state = new FileState;  // never destroyed: a worker may log at exit
    return *state;
}

// The crash handler reads these without a lock: whole fixed arrays, never reallocated.
struct Ring {
    // A longer line is cut to 399 bytes and a terminator.
    static constexpr size_t kWidth = 400;
    std::array<std::array<char, kWidth>, CrashReport::kKeptLines> lines{};
    volatile size_t next = 0;
    std::array<char, 4096> folder{};
    int sink = 0;
};
Ring& Kept() {
    static Ring* ring = new Ring;
    return *ring;
}

// A write may take only part of the text, so the loop goes on from where it stopped; an error or a
// zero result gives up, as a crash handler has nobody to tell.
void WriteAll(int fd, const char* text, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, text, size);
        if (n <= 0) return;
        text += n;
        size -= static_cast<size_t>(n);
    }
}
void WriteText(int fd, const char* text) { WriteAll(fd, text, std::strlen(text)); }

// Unused in sanitizer builds, where Install leaves the signals alone.
[[maybe_unused]] void OnFatalSignal(int signal) {
    Ring& ring = Kept();
    // Room for the longest folder kept, 4095 bytes, plus the 26 of the file name and a terminator.
    char path[4200];
    char name[64];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(name, sizeof name, "/crash-%Y%m%d-%H%M%S.txt", &tm);
    std::snprintf(path, sizeof path, "%s%s", ring.folder.data(), name);
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        char head[160];
        std::snprintf(head, sizeof head, "Mirello %s crashed: signal %d (%s)\n\nbacktrace:\n", MIRELLO_VERSION, signal,
                      strsignal(signal));
        WriteText(fd, head);
#ifndef __EMSCRIPTEN__  // the page's console shows the browser's own trace
        void* frames[64];
        const int count = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, count, fd);
#endif
        WriteText(fd, "\nlast lines of the log:\n");
        const size_t next = ring.next;
        for (size_t i = 0; i < ring.lines.size(); ++i) {
            // Starting at `next` gives oldest first. After 5 lines `next` is 5: slots 5 to 59 are
            // blank and skipped, then 0 to 4 follow. Once the ring is full, `next` is the oldest
            // line.
            const auto& line = ring.lines[(next + i) % ring.lines.size()];
            if (line[0] == '\0') continue;
            WriteAll(fd, line.data(), strnlen(line.data(), line.size()));
            WriteText(fd, "\n");
        }
        ::close(fd);
        WriteText(2, "mirello: crashed; the crash report is ");
        WriteText(2, path);
        WriteText(2, "\n");
    }
    // With the default action back, the raised signal ends the process instead of entering this
    // handler again.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

fs::path LogFile::DefaultFolder() {
    // A relative XDG_STATE_HOME is passed over, so the folder never depends on the working
    // directory; HOME is tried next, then the temporary folder.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') return fs::path(state) / "mirello";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/state/mirello";
    return fs::temp_directory_path() / "mirello";
}

bool LogFile::Open(const fs::path& folder, LogLevel level) {
    // Detaches the sink of an earlier Open; otherwise each line would reach the new file twice.
    Close();
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path path = folder / kName;
    // Oldest first, so each older run moves one place down and the last falls off.
    for (int i = kKept - 1; i >= 0; --i) {
        // With kKept at 3, .2 replaces .3, .1 becomes .2, and the plain name becomes .1. Missing
        // files are skipped, and a failed rename does not stop the log from opening.
        const fs::path from = i == 0 ? path : fs::path(path.string() + "." + std::to_string(i));
        if (fs::is_regular_file(from, ec)) fs::rename(from, path.string() + "." + std::to_string(i + 1), ec);
    }
    std::FILE* file = std::fopen(path.c_str(), "we");
    if (!file) {
        Log::Warning("cannot write the log file " + path.string() + ": " + std::strerror(errno));
        return false;
    }
    auto& s = File();
    {
        std::lock_guard lock(s.mutex);
        s.file = file;
        s.path = path;
        s.written = 0;
    }
    // Added only once the file is in place. The sink runs under the log's lock and then takes the
    // file's.
    s.sink = Log::AddSink([level](LogLevel lineLevel, std::string_view line) {
        if (lineLevel < level) return;
        auto& f = File();
        std::lock_guard lock(f.mutex);
        if (!f.file || f.written > kMaxBytes) return;
        std::string text = Stamp() + " [" + Log::LevelName(lineLevel) + "] " + std::string(line) + "\n";
        f.written += text.size();
        // The line that would cross the limit is replaced by the note, yet its size stays counted,
        // so `written` remains above kMaxBytes and every later line returns early.
        if (f.written > kMaxBytes) text = "(the log of this run is full: later lines are left out)\n";
        std::fputs(text.c_str(), f.file);
        // Flushed line by line, so a crash does not lose what stdio still holds.
        std::fflush(f.file);
    });
    return true;
}

void LogFile::Close() {
    auto& s = File();
    // Before taking the file's lock: the sink takes the log's lock first and this one second, so
    // the opposite order here could deadlock.
    if (s.sink) Log::RemoveSink(s.sink);
    s.sink = 0;
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

fs::path LogFile::Path() {
    auto& s = File();
    std::lock_guard lock(s.mutex);
    return s.path;
}

void CrashReport::Install(const fs::path& folder) {
    Ring& ring = Kept();
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::snprintf(ring.folder.data(), ring.folder.size(), "%s", folder.c_str());
    // A second Install changes the folder but keeps the one sink, so no line enters the ring
    // twice.
    if (!ring.sink)
        ring.sink = Log::AddSink([](LogLevel level, std::string_view line) {
            Ring& r = Kept();
            auto& slot = r.lines[r.next % r.lines.size()];
            std::snprintf(slot.data(), slot.size(), "[%s] %.*s", Log::LevelName(level), static_cast<int>(line.size()),
                          line.data());
            // Moves on only after the slot is filled, and stays within 0 to 59.
            r.next = (r.next + 1) % r.lines.size();
        });
#if MIRELLO_SANITIZED
    // The sanitizers report these signals themselves, with more than a backtrace.
    return;
#else
    for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) std::signal(signal, OnFatalSignal);
#endif
}

}  // namespace mirello
