#include "platform/storage/SettingsStore.hpp"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <set>
#include <system_error>

#include "platform/core/Log.hpp"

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

bool IsDamageCode(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// A busy or failing disk is not damage: the file is left alone and may work next run. A file that
// is there but cannot be opened at all (a folder, unreadable) is moved aside like a damaged one.
OpenResult Classify(int rc, bool existed) {
    if (IsDamageCode(rc)) return OpenResult::Damaged;
    if ((rc & 0xFF) == SQLITE_CANTOPEN && existed) return OpenResult::Damaged;
    return OpenResult::Unavailable;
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
    char buffer[64];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double out = static_cast<double>(value);
    std::from_chars(buffer, written.ptr, out);
    return out;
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

struct Opened {
    OpenResult result = OpenResult::Unavailable;
    std::string reason;
};

Opened Fail(OpenResult result, std::string reason) { return {result, std::move(reason)}; }

// Checks that the file is ours (or holds nothing at all) before anything is written to it.
Opened CheckSchema(sqlite3* db, bool& needsTable) {
    needsTable = false;
    {
        Statement app(db, "PRAGMA application_id");
        if (!app.Ok() || sqlite3_step(app.get()) != SQLITE_ROW) return Fail(OpenResult::Damaged, "no header");
        const int id = sqlite3_column_int(app.get(), 0);
        if (id != 0 && id != kApplicationId) return Fail(OpenResult::Damaged, "belongs to another program");
    }
    int tables = 0;
    bool hasSettings = false;
    {
        Statement list(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
        if (!list.Ok()) return Fail(OpenResult::Damaged, sqlite3_errmsg(db));
        int rc;
        while ((rc = sqlite3_step(list.get())) == SQLITE_ROW) {
            ++tables;
            if (list.ColumnText(0) == "settings") hasSettings = true;
        }
        if (rc != SQLITE_DONE)
            return Fail(IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Unavailable, sqlite3_errmsg(db));
    }
    if (hasSettings) {
        Statement info(db, "PRAGMA table_info(settings)");
        if (!info.Ok()) return Fail(OpenResult::Damaged, sqlite3_errmsg(db));
        std::set<std::string> columns;
        while (sqlite3_step(info.get()) == SQLITE_ROW) columns.insert(info.ColumnText(1));
        if (columns != std::set<std::string>{"key", "kind", "value"})
            return Fail(OpenResult::Damaged, "unexpected settings table");
        return {OpenResult::Ok, {}};
    }
    if (tables > 0) return Fail(OpenResult::Damaged, "holds tables of another program");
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
        return Fail(IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Unavailable, message);
    }
    return {OpenResult::Ok, {}};
}

template <typename Map>
Opened LoadValues(sqlite3* db, Map& values) {
    Statement select(db, "SELECT key, kind, value FROM settings");
    if (!select.Ok()) return Fail(OpenResult::Damaged, sqlite3_errmsg(db));
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        std::string key = select.ColumnText(0);
        const int kind = sqlite3_column_int(select.get(), 1);
        const int type = sqlite3_column_type(select.get(), 2);
        if (kind == kInt && type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(select.get(), 2);
            if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
                values[std::move(key)] = static_cast<int32_t>(v);
                continue;
            }
        } else if (kind == kFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            values[std::move(key)] = static_cast<float>(sqlite3_column_double(select.get(), 2));
            continue;
        } else if (kind == kFloat && type == SQLITE_TEXT && select.ColumnText(2) == kNaNText) {
            values[std::move(key)] = std::numeric_limits<float>::quiet_NaN();
            continue;
        } else if (kind == kText && type == SQLITE_TEXT) {
            values[std::move(key)] = select.ColumnText(2);
            continue;
        }
        Log::Warning("Settings store: ignoring malformed value of key \"" + key + "\"");
    }
    if (rc != SQLITE_DONE)
        return Fail(IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Unavailable, sqlite3_errmsg(db));
    return {OpenResult::Ok, {}};
}

template <typename Map>
Opened TryOpen(const fs::path& file, sqlite3*& db, Map& values) {
    db = nullptr;
    std::error_code ec;
    const bool existed = fs::symlink_status(file, ec).type() != fs::file_type::not_found;
    int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    auto fail = [&](OpenResult result, std::string reason) {
        sqlite3_close_v2(db);
        db = nullptr;
        values.clear();
        return Fail(result, std::move(reason));
    };
    if (rc != SQLITE_OK) {
        std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        return fail(Classify(rc, existed), reason);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);

    {
        Statement check(db, "PRAGMA quick_check");
        if (!check.Ok()) {
            return fail(Classify(check.PrepareCode(), existed), sqlite3_errmsg(db));
        }
        rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return fail(Classify(rc, existed), sqlite3_errmsg(db));
        const std::string verdict = check.ColumnText(0);
        if (verdict != "ok") return fail(OpenResult::Damaged, "integrity check: " + verdict);
    }

    bool needsTable = false;
    Opened schema = CheckSchema(db, needsTable);
    if (schema.result != OpenResult::Ok) return fail(schema.result, schema.reason);

    const bool readOnly = sqlite3_db_readonly(db, "main") == 1;
    if (readOnly && needsTable) return fail(OpenResult::Unavailable, "the file is read-only and empty");
    if (!readOnly) {
        // WAL with synchronous=NORMAL: a commit is in the log file before Set returns, so a killed
        // process loses nothing; only a power cut may drop the last commits, never tear the file.
        std::string mode;
        {
            Statement journal(db, "PRAGMA journal_mode = WAL");
            if (journal.Ok() && sqlite3_step(journal.get()) == SQLITE_ROW) mode = journal.ColumnText(0);
        }
        const char* sync = mode == "wal" ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL";
        sqlite3_exec(db, sync, nullptr, nullptr, nullptr);

        if (needsTable) {
            Opened created = CreateTable(db);
            if (created.result != OpenResult::Ok) return fail(created.result, created.reason);
        }
    }
    Opened loaded = LoadValues(db, values);
    if (loaded.result != OpenResult::Ok) return fail(loaded.result, loaded.reason);
    if (readOnly) {
        sqlite3_close_v2(db);
        db = nullptr;
        return {OpenResult::ReadOnly, "the file is read-only"};
    }
    return {OpenResult::Ok, {}};
}

}  // namespace

SettingsStore::~SettingsStore() { Close(); }

bool SettingsStore::Open(const fs::path& file) {
    std::lock_guard lock(mutex_);
    CloseDb();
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

    Opened opened = TryOpen(file, db_, values_);
    if (opened.result == OpenResult::Damaged) {
        fs::path movedTo;
        if (!MoveAside(file, movedTo)) {
            Log::Error("Settings store " + file.string() + " is unusable (" + opened.reason +
                       "); settings are kept in memory for this run");
            return false;
        }
        Log::Warning("Settings store " + file.string() + " was damaged (" + opened.reason + "); moved it to " +
                     movedTo.string() + " and started a fresh store");
        opened = TryOpen(file, db_, values_);
    }
    switch (opened.result) {
        case OpenResult::Ok: return true;
        case OpenResult::ReadOnly:
            Log::Error("Settings store " + file.string() + " is read-only; changes are kept for this run only");
            return false;
        default:
            Log::Error("Settings store " + file.string() + " could not be opened (" + opened.reason +
                       "); settings are kept in memory for this run");
            return false;
    }
}

void SettingsStore::Close() {
    std::lock_guard lock(mutex_);
    CloseDb();
    values_.clear();
    open_ = false;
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

bool SettingsStore::Exec(const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK)
        Log::Error(std::string("Settings store write failed: ") + (error ? error : sqlite3_errstr(rc)));
    sqlite3_free(error);
    return rc == SQLITE_OK;
}

void SettingsStore::Write(std::string_view key, const Value& value) {
    values_.insert_or_assign(std::string(key), value);
    if (!db_) return;
    Statement put(db_, "INSERT OR REPLACE INTO settings (key, kind, value) VALUES (?1, ?2, ?3)");
    int rc = put.Ok() ? SQLITE_OK : put.PrepareCode();
    if (rc == SQLITE_OK) {
        put.BindText(1, key);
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
        rc = sqlite3_step(put.get());
    }
    if (rc != SQLITE_DONE && rc != SQLITE_OK)
        Log::Error("Settings store could not write key \"" + std::string(key) + "\": " + sqlite3_errmsg(db_) +
                   "; the value is kept for this run only");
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
    if (!db_) return;
    Statement del(db_, "DELETE FROM settings WHERE key = ?1");
    int rc = del.Ok() ? SQLITE_OK : del.PrepareCode();
    if (rc == SQLITE_OK) {
        del.BindText(1, key);
        rc = sqlite3_step(del.get());
    }
    if (rc != SQLITE_DONE && rc != SQLITE_OK)
        Log::Error("Settings store could not delete key \"" + std::string(key) + "\": " + sqlite3_errmsg(db_));
}

void SettingsStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    values_.clear();
    if (db_) Exec("DELETE FROM settings");
}

void SettingsStore::Save() {}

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
