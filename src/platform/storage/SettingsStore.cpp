#include "platform/storage/SettingsStore.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <set>
#include <system_error>
#include <vector>

#include "platform/core/Log.hpp"
#ifdef __EMSCRIPTEN__
#include "platform/web/Page.hpp"
#endif

namespace mirello {
namespace {

namespace fs = std::filesystem;

// Marks the file as ours, so a database of some other program is never written into.
constexpr int32_t kApplicationId = 0x4D52534C;  // "MRSL"
constexpr int kSchemaVersion = 1;

enum Kind : int { kInt = 0, kFloat = 1, kText = 2 };

// SQLite turns a NaN into NULL; this text stands for it instead.
constexpr std::string_view kNaNText = "nan";

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return rc_ == SQLITE_OK && stmt_ != nullptr; }
    int PrepareCode() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }
    void BindText(int index, std::string_view text) {
        sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    std::string ColumnText(int column) const {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

enum class OpenResult { Ok, ReadOnly, Damaged, Unavailable };

struct Opened {
    OpenResult result = OpenResult::Unavailable;
    std::string reason;
    // The bad part is what the file holds, not whether it could be opened at all.
    bool inContent = false;
};

Opened Fail(OpenResult result, std::string reason) { return {result, std::move(reason), false}; }
Opened Damage(std::string reason) { return {OpenResult::Damaged, std::move(reason), true}; }

bool IsDamageCode(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// A busy or failing disk is not damage: the file is left alone and may work next run. A file that
// is there but cannot be opened at all (a folder, unreadable) is moved aside like a damaged one.
Opened Classify(int rc, bool existed, std::string reason) {
    if (IsDamageCode(rc)) return Damage(std::move(reason));
    if ((rc & 0xFF) == SQLITE_CANTOPEN && existed) return Fail(OpenResult::Damaged, std::move(reason));
    return Fail(OpenResult::Unavailable, std::move(reason));
}

// The file as an SQLite URI, every byte that could mean something in a URI escaped.
std::string FileUri(const fs::path& file, std::string_view query) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : file.string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '.' || c == '-' || c == '_' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xF];
        }
    }
    uri += '?';
    uri += query;
    return uri;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &tm);
    return buffer;
}

const char* const kCompanions[] = {"-wal", "-shm", "-journal"};

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path out = file;
    out += std::string(suffix);
    return out;
}

// Picks a name next to `file` that neither it nor any of its companion files would overwrite.
fs::path FreeDamagedName(const fs::path& file) {
    const std::string base = ".damaged-" + UtcStamp();
    for (int n = 1;; ++n) {
        fs::path candidate = WithSuffix(file, n == 1 ? base : base + "-" + std::to_string(n));
        std::error_code ec;
        bool taken = fs::symlink_status(candidate, ec).type() != fs::file_type::not_found;
        for (const char* companion : kCompanions)
            taken =
                taken || fs::symlink_status(WithSuffix(candidate, companion), ec).type() != fs::file_type::not_found;
        if (!taken) return candidate;
    }
}

// Moves the file and its journal files aside together: a journal left behind would be replayed
// into the fresh store.
bool MoveAside(const fs::path& file, fs::path& movedTo) {
    movedTo = FreeDamagedName(file);
    std::error_code ec;
    fs::rename(file, movedTo, ec);
    if (ec) {
        Log::Error("Settings store " + file.string() + " could not be moved aside to " + movedTo.string() + ": " +
                   ec.message());
        return false;
    }
    bool ok = true;
    for (const char* companion : kCompanions) {
        const fs::path from = WithSuffix(file, companion);
        if (fs::symlink_status(from, ec).type() == fs::file_type::not_found) continue;
        fs::rename(from, WithSuffix(movedTo, companion), ec);
        if (ec) {
            Log::Error("Settings store journal " + from.string() + " could not be moved aside: " + ec.message());
            ok = false;
        }
    }
    return ok;
}

// The double that prints as the float's shortest text, so 0.7f dumps as 0.7 rather than
// 0.699999988079071. Both conversions ignore the locale.
double ReadableDouble(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
#ifdef __EMSCRIPTEN__
    // The page's C++ library has no floating-point to_chars: the fewest digits that read back.
    char buffer[64];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value) break;
    }
    return std::strtod(buffer, nullptr);
#else
    char buffer[64];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double out = static_cast<double>(value);
    std::from_chars(buffer, written.ptr, out);
    return out;
#endif
}

// JSON text must be UTF-8; stray bytes in a stored text would make the whole dump unwritable.
std::string ValidUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool valid = length > 0 && i + length <= text.size();
        uint32_t code = length == 1 ? c : length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (valid) {
            const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
            valid = code >= least[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        }
        if (valid) {
            out.append(text, i, length);
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

// Checks that the file is ours (or holds nothing at all) before anything is written to it.
Opened CheckSchema(sqlite3* db, bool& needsTable) {
    needsTable = false;
    {
        Statement app(db, "PRAGMA application_id");
        if (!app.Ok() || sqlite3_step(app.get()) != SQLITE_ROW) return Damage("no header");
        const int id = sqlite3_column_int(app.get(), 0);
        if (id != 0 && id != kApplicationId) return Damage("belongs to another program");
    }
    int tables = 0;
    bool hasSettings = false;
    {
        Statement list(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
        if (!list.Ok()) return Damage(sqlite3_errmsg(db));
        int rc;
        while ((rc = sqlite3_step(list.get())) == SQLITE_ROW) {
            ++tables;
            if (list.ColumnText(0) == "settings") hasSettings = true;
        }
        if (rc != SQLITE_DONE) return Classify(rc, false, sqlite3_errmsg(db));
    }
    if (hasSettings) {
        Statement info(db, "PRAGMA table_info(settings)");
        if (!info.Ok()) return Damage(sqlite3_errmsg(db));
        std::set<std::string> columns;
        while (sqlite3_step(info.get()) == SQLITE_ROW) columns.insert(info.ColumnText(1));
        if (columns != std::set<std::string>{"key", "kind", "value"}) return Damage("unexpected settings table");
        return {OpenResult::Ok, {}};
    }
    if (tables > 0) return Damage("holds tables of another program");
    needsTable = true;
    return {OpenResult::Ok, {}};
}

Opened CreateTable(sqlite3* db) {
    const std::string create =
        "BEGIN;"
        "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL);"
        "PRAGMA application_id = " +
        std::to_string(kApplicationId) +
        ";"
        "PRAGMA user_version = " +
        std::to_string(kSchemaVersion) +
        ";"
        "COMMIT;";
    char* error = nullptr;
    const int rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, &error);
    std::string message = error ? error : "";
    sqlite3_free(error);
    if (rc != SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return Classify(rc, false, message);
    }
    return {OpenResult::Ok, {}};
}

// Takes the row's key and value (columns 0 to 2) unless the value is not one this store writes.
template <typename Map>
void TakeRow(const Statement& row, Map& values) {
    std::string key = row.ColumnText(0);
    const int kind = sqlite3_column_int(row.get(), 1);
    const int type = sqlite3_column_type(row.get(), 2);
    if (kind == kInt && type == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(row.get(), 2);
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
            values[std::move(key)] = static_cast<int32_t>(v);
            return;
        }
    } else if (kind == kFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
        values[std::move(key)] = static_cast<float>(sqlite3_column_double(row.get(), 2));
        return;
    } else if (kind == kFloat && type == SQLITE_TEXT && row.ColumnText(2) == kNaNText) {
        values[std::move(key)] = std::numeric_limits<float>::quiet_NaN();
        return;
    } else if (kind == kText && type == SQLITE_TEXT) {
        values[std::move(key)] = row.ColumnText(2);
        return;
    }
    Log::Warning("Settings store: ignoring malformed value of key \"" + key + "\"");
}

// A scan stops at the first damaged page; the rows past it are still found one by one through the
// key index, each lookup walking down from the table's root.
template <typename Map>
void ReadRowsOneByOne(sqlite3* db, const std::set<sqlite3_int64>& done, Map& values) {
    constexpr size_t kMostRows = 1 << 16;
    std::vector<sqlite3_int64> rowids;
    {
        Statement ids(db, "SELECT rowid FROM settings INDEXED BY sqlite_autoindex_settings_1");
        while (ids.Ok() && rowids.size() < kMostRows && sqlite3_step(ids.get()) == SQLITE_ROW)
            rowids.push_back(sqlite3_column_int64(ids.get(), 0));
    }
    Statement one(db, "SELECT key, kind, value FROM settings WHERE rowid = ?1");
    if (!one.Ok()) return;
    for (const sqlite3_int64 rowid : rowids) {
        if (done.count(rowid)) continue;
        sqlite3_reset(one.get());
        sqlite3_bind_int64(one.get(), 1, rowid);
        if (sqlite3_step(one.get()) == SQLITE_ROW) TakeRow(one, values);
    }
}

// Reads every value; on damage part-way, `values` keeps every one that could still be read.
template <typename Map>
Opened LoadValues(sqlite3* db, Map& values) {
    Statement select(db, "SELECT key, kind, value, rowid FROM settings");
    if (!select.Ok()) return Damage(sqlite3_errmsg(db));
    std::set<sqlite3_int64> done;
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        done.insert(sqlite3_column_int64(select.get(), 3));
        TakeRow(select, values);
    }
    if (rc == SQLITE_DONE) return {OpenResult::Ok, {}};
    Opened failed = Classify(rc, false, sqlite3_errmsg(db));
    if (failed.inContent) ReadRowsOneByOne(db, done, values);
    return failed;
}

// Opens the file one way and reads every value. When the content is damaged, `values` keeps what
// could still be read, to be carried into a fresh store.
template <typename Map>
Opened Attach(const char* name, int flags, bool existed, sqlite3*& db, Map& values, int lockWaitMs) {
    db = nullptr;
    values.clear();
    int rc = sqlite3_open_v2(name, &db, flags | SQLITE_OPEN_FULLMUTEX, nullptr);
    auto fail = [&](Opened why) {
        sqlite3_close_v2(db);
        db = nullptr;
        if (!why.inContent) values.clear();
        return why;
    };
    if (rc != SQLITE_OK) return fail(Classify(rc, existed, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, lockWaitMs);

    // The full check, not the quick one: the quick check passes a damaged index, and every later
    // write into that index would fail.
    Opened checked{OpenResult::Ok, {}};
    {
        Statement check(db, "PRAGMA integrity_check(1)");
        rc = check.Ok() ? sqlite3_step(check.get()) : check.PrepareCode();
        // A plain error from the first read of a file that is there is a header SQLite will not
        // read ("unsupported file format"): one wrong byte there is damage like any other.
        if ((rc & 0xFF) == SQLITE_ERROR && existed)
            checked = Damage(sqlite3_errmsg(db));
        else if (rc != SQLITE_ROW)
            checked = Classify(rc, existed, sqlite3_errmsg(db));
        else if (const std::string verdict = check.ColumnText(0); verdict != "ok")
            checked = Damage("integrity check: " + verdict);
    }
    bool needsTable = false;
    if (checked.result != OpenResult::Ok) {
        if (checked.inContent && CheckSchema(db, needsTable).result == OpenResult::Ok && !needsTable)
            LoadValues(db, values);
        return fail(checked);
    }

    Opened schema = CheckSchema(db, needsTable);
    if (schema.result != OpenResult::Ok) return fail(schema);

    const bool readOnly = sqlite3_db_readonly(db, "main") == 1;
    // Opened for writing yet read-only while the file may be written: its header says so, which
    // this store never writes.
    if (readOnly && (flags & SQLITE_OPEN_READWRITE) && access(name, W_OK) == 0) {
        LoadValues(db, values);
        return fail(Damage("the file's header makes it read-only"));
    }
    if (readOnly && needsTable) return fail(Fail(OpenResult::Unavailable, "the file is read-only and empty"));
    if (!readOnly) {
        // WAL with synchronous=NORMAL: a commit is in the log file before Set returns, so a killed
        // process loses nothing; only a power cut may drop the last commits, never tear the file.
        std::string mode;
        {
#ifdef __EMSCRIPTEN__
            // The page keeps the file's bytes after each commit: they must hold the whole store.
            Statement journal(db, "PRAGMA journal_mode = DELETE");
#else
            Statement journal(db, "PRAGMA journal_mode = WAL");
#endif
            if (journal.Ok() && sqlite3_step(journal.get()) == SQLITE_ROW) mode = journal.ColumnText(0);
        }
        const char* sync = mode == "wal" ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL";
        sqlite3_exec(db, sync, nullptr, nullptr, nullptr);

        if (needsTable) {
            Opened created = CreateTable(db);
            if (created.result != OpenResult::Ok) return fail(created);
        }
    }
    Opened loaded = LoadValues(db, values);
    if (loaded.result != OpenResult::Ok) return fail(loaded);
    if (readOnly) {
        sqlite3_close_v2(db);
        db = nullptr;
        return Fail(OpenResult::ReadOnly, "the file is read-only");
    }
    return {OpenResult::Ok, {}};
}

template <typename Map>
Opened TryOpen(const fs::path& file, sqlite3*& db, Map& values, int lockWaitMs) {
    std::error_code ec;
    const bool existed = fs::symlink_status(file, ec).type() != fs::file_type::not_found;
    Opened opened = Attach(file.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, existed, db, values, lockWaitMs);
    if (opened.result == OpenResult::Ok || opened.result == OpenResult::ReadOnly || opened.inContent ||
        !fs::is_regular_file(file, ec))
        return opened;
    // A store that is there but cannot be written (in a read-only folder SQLite cannot make its
    // journal files) is read without them. Immutable ignores a journal left by a crash; it is safe
    // for a read that closes the file at once.
    for (const char* query : {"mode=ro", "mode=ro&immutable=1"}) {
        Opened read =
            Attach(FileUri(file, query).c_str(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, true, db, values, lockWaitMs);
        if (read.result == OpenResult::ReadOnly || read.inContent) return read;
    }
    values.clear();
    return opened;
}

}  // namespace

SettingsStore::~SettingsStore() { Close(); }

bool SettingsStore::Open(const fs::path& file) {
    std::lock_guard lock(mutex_);
    Shut();
    values_.clear();
    file_ = file;
    open_ = true;

    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        Log::Error("Settings store folder " + file.parent_path().string() + " could not be created (" + ec.message() +
                   "); settings are kept in memory for this run");
        return false;
    }

#ifdef __EMSCRIPTEN__
    page::RestoreFile(file);
#endif
    Opened opened = TryOpen(file, db_, values_, LockWaitMs());
    switch (opened.result) {
        case OpenResult::Ok: return true;
        case OpenResult::Damaged: return StartAfresh(opened.reason);
        case OpenResult::ReadOnly:
            Log::Error("Settings store " + file.string() + " is read-only; changes are kept for this run only");
            return false;
        default:
            Log::Error("Settings store " + file.string() + " could not be opened (" + opened.reason +
                       "); settings are kept in memory for this run");
            return false;
    }
}

bool SettingsStore::StartAfresh(const std::string& reason) {
    CloseDb();
    pendingKeys_.clear();
    clearPending_ = false;
    blocked_ = false;
    fs::path movedTo;
    if (!MoveAside(file_, movedTo)) {
        Log::Error("Settings store " + file_.string() + " is unusable (" + reason +
                   "); settings are kept in memory for this run");
        return false;
    }
    std::map<std::string, Value, std::less<>> found;
    Opened fresh = TryOpen(file_, db_, found, LockWaitMs());
    if (fresh.result != OpenResult::Ok) {
        CloseDb();
        Log::Error("Settings store " + file_.string() + " was damaged (" + reason + ") and moved to " +
                   movedTo.string() + ", but no fresh store could be made (" + fresh.reason +
                   "); settings are kept in memory for this run");
        return false;
    }
    Log::Warning("Settings store " + file_.string() + " was damaged (" + reason + "); moved it to " + movedTo.string() +
                 " and started a fresh store with the " + std::to_string(values_.size()) + " values still known");
    // The fresh file is to hold exactly what this run knows, nothing it may have found there.
    clearPending_ = true;
    for (const auto& entry : values_) pendingKeys_.insert(entry.first);
    Flush(true, false);
    return db_ != nullptr;
}

void SettingsStore::Close() {
    std::lock_guard lock(mutex_);
    Shut();
    values_.clear();
    open_ = false;
}

void SettingsStore::Shut() {
    if (db_ && Pending()) {
        Flush(true);
        if (Pending())
            Log::Error("Settings store " + file_.string() + " did not take " +
                       std::to_string(pendingKeys_.size() + (clearPending_ ? 1 : 0)) +
                       " changes before it was closed; they are lost");
    }
    CloseDb();
    pendingKeys_.clear();
    clearPending_ = false;
    blocked_ = false;
}

void SettingsStore::CloseDb() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SettingsStore::IsOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

bool SettingsStore::IsPersistent() const {
    std::lock_guard lock(mutex_);
    return db_ != nullptr;
}

bool SettingsStore::HasPendingWrites() const {
    std::lock_guard lock(mutex_);
    return Pending();
}

void SettingsStore::RetryPending() {
    std::lock_guard lock(mutex_);
    if (db_ && Pending()) Flush(false);
}

bool SettingsStore::Flush(bool wait, bool mayStartAfresh) {
    if (!db_ || !Pending()) return true;
    sqlite3_busy_timeout(db_, wait ? LockWaitMs() : 0);
    std::string why;
    const int rc = WritePending(why);
    if (rc == SQLITE_OK) {
#ifdef __EMSCRIPTEN__
        // Set returns once the browser's storage holds the value, so a closed tab loses none.
        if (!page::KeepFile(file_)) Log::Error("Settings store: the browser's storage refused the settings");
#endif
        if (blocked_) Log::Debug("Settings store " + file_.string() + " took the changes that waited");
        pendingKeys_.clear();
        clearPending_ = false;
        blocked_ = false;
        return true;
    }
    if (IsDamageCode(rc)) {
        if (mayStartAfresh) return StartAfresh(why);
        CloseDb();
        pendingKeys_.clear();
        clearPending_ = false;
        Log::Error("Settings store " + file_.string() + " fails again as damaged (" + why +
                   "); settings are kept in memory for this run");
        return false;
    }
    // Locked by another program, or the disk refuses: the changes wait, and later tries do not
    // wait again, so one stuck file costs the game at most one pause.
    if (!blocked_)
        Log::Error("Settings store " + file_.string() + " cannot take changes now (" + why +
                   "); they wait and are written as soon as it can");
    blocked_ = true;
    return false;
}

int SettingsStore::WritePending(std::string& why) {
    auto failed = [&](int rc) {
        why = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    };
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    if (clearPending_) {
        rc = sqlite3_exec(db_, "DELETE FROM settings", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failed(rc);
    }
    {
        Statement put(db_, "INSERT OR REPLACE INTO settings (key, kind, value) VALUES (?1, ?2, ?3)");
        if (!put.Ok()) return failed(put.PrepareCode());
        Statement del(db_, "DELETE FROM settings WHERE key = ?1");
        if (!del.Ok()) return failed(del.PrepareCode());
        for (const auto& key : pendingKeys_) {
            auto it = values_.find(key);
            Statement& statement = it != values_.end() ? put : del;
            sqlite3_reset(statement.get());
            statement.BindText(1, key);
            if (it != values_.end()) {
                const Value& value = it->second;
                sqlite3_bind_int(put.get(), 2, static_cast<int>(value.index()));
                if (auto* i = std::get_if<int32_t>(&value)) {
                    sqlite3_bind_int(put.get(), 3, *i);
                } else if (auto* f = std::get_if<float>(&value)) {
                    if (std::isnan(*f))
                        put.BindText(3, kNaNText);
                    else
                        sqlite3_bind_double(put.get(), 3, static_cast<double>(*f));
                } else {
                    put.BindText(3, std::get<std::string>(value));
                }
            }
            rc = sqlite3_step(statement.get());
            if (rc != SQLITE_DONE) return failed(rc);
        }
    }
    rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    return SQLITE_OK;
}

void SettingsStore::Changed(std::string_view key) {
    if (!db_) return;
    pendingKeys_.emplace(key);
    Flush(!blocked_);
}

void SettingsStore::Write(std::string_view key, const Value& value) {
    // The value the file already holds needs no write: play sets the same ones again and again
    // (the bonuses given up at every death), and each write waits for the disk.
    if (auto it = values_.find(key);
        it != values_.end() && it->second == value && !clearPending_ && pendingKeys_.find(key) == pendingKeys_.end())
        return;
    values_.insert_or_assign(std::string(key), value);
    Changed(key);
}

void SettingsStore::SetInt(std::string_view key, int32_t value) {
    std::lock_guard lock(mutex_);
    Write(key, Value(std::in_place_index<kInt>, value));
}

void SettingsStore::SetFloat(std::string_view key, float value) {
    std::lock_guard lock(mutex_);
    Write(key, Value(std::in_place_index<kFloat>, value));
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    Write(key, Value(std::in_place_index<kText>, std::string(value)));
}

int32_t SettingsStore::GetInt(std::string_view key, int32_t fallback) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    auto* v = std::get_if<int32_t>(&it->second);
    return v ? *v : fallback;
}

float SettingsStore::GetFloat(std::string_view key, float fallback) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    auto* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string SettingsStore::GetString(std::string_view key, std::string fallback) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : fallback;
}

bool SettingsStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

void SettingsStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    Changed(key);
}

void SettingsStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    values_.clear();
    if (!db_) return;
    pendingKeys_.clear();
    clearPending_ = true;
    Flush(!blocked_);
}

void SettingsStore::Save() { RetryPending(); }

Json SettingsStore::Dump() const {
    std::lock_guard lock(mutex_);
    Json out = Json::object();
    for (const auto& [key, value] : values_) {
        auto& slot = out[ValidUtf8(key)];
        if (auto* i = std::get_if<int32_t>(&value))
            slot = *i;
        else if (auto* f = std::get_if<float>(&value))
            slot = ReadableDouble(*f);
        else
            slot = ValidUtf8(std::get<std::string>(value));
    }
    return out;
}

fs::path SettingsStore::DefaultDataDir() {
    // Relative values are ignored, as the XDG rules ask.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "mirello";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/mirello";
    std::error_code ec;
    fs::path here = fs::current_path(ec);
    return ec ? fs::path(".") : here;
}

}  // namespace mirello
