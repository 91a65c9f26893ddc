/*
 * Wraps the SQLite C API so that failures become SqliteError exceptions and handles are released
 * by destructors. A database prepares statements, and each statement keeps a reference to it for
 * error reporting, so the database must outlive its statements.
 */
#include "Sqlite.h"

namespace devserver {

SqliteDatabase::SqliteDatabase(const std::string& path) : _path(path)
{
    if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr)
        != SQLITE_OK) {
        // A failed open usually still yields a handle that holds the message. The text is copied
        // first, then the handle closed here, because the destructor does not run when the
        // constructor throws.
        std::string message = _db ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close(_db);
        _db = nullptr;
        throw SqliteError(path + ": cannot open the database: " + message);
    }
    // Waits up to 5000 ms for another connection's lock before reporting busy.
    sqlite3_busy_timeout(_db, 5000);
}

SqliteDatabase::~SqliteDatabase()
{
    sqlite3_close(_db);
}

// sqlite3_errmsg describes the latest call on the connection, so this must follow the failure
// directly.
void SqliteDatabase::Fail(const std::string& what) const
{
    throw SqliteError(_path + ": " + what + ": " + sqlite3_errmsg(_db));
}

void SqliteDatabase::Execute(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied before sqlite3_free releases SQLite's buffer.
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw SqliteError(_path + ": " + message);
    }
}

SqliteStatement SqliteDatabase::Prepare(const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(_db, sql, -1, &statement, nullptr) != SQLITE_OK)
        Fail("cannot prepare a statement");
    return SqliteStatement(*this, statement);
}

void SqliteStatement::Check(int result, const char* what)
{
    if (result != SQLITE_OK)
        _database.Fail(what);
}

SqliteStatement& SqliteStatement::Bind(int index, int64_t value)
{
    Check(sqlite3_bind_int64(_statement, index, value), "cannot bind an integer");
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, double value)
{
    Check(sqlite3_bind_double(_statement, index, value), "cannot bind a number");
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view value)
{
    // SQLITE_TRANSIENT makes SQLite take its own copy, so a temporary string may be bound and
    // destroyed before Step.
    Check(sqlite3_bind_text64(_statement, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
        "cannot bind a text");
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, const std::vector<uint8_t>& value)
{
    Check(sqlite3_bind_blob64(_statement, index, value.data(), value.size(), SQLITE_TRANSIENT), "cannot bind bytes");
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index)
{
    Check(sqlite3_bind_null(_statement, index), "cannot bind null");
    return *this;
}

// False means the statement finished normally; any other result throws, so the end of the rows
// cannot be confused with an error.
bool SqliteStatement::Step()
{
    int result = sqlite3_step(_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result != SQLITE_DONE)
        _database.Fail("a statement failed");
    return false;
}

void SqliteStatement::Run()
{
    while (Step()) { }
}

std::string SqliteStatement::Text(int column) const
{
    // The text is fetched before its byte count, so the count refers to the UTF-8 form. NULL
    // becomes an empty string; use IsNull to tell them apart.
    const auto* text = sqlite3_column_text(_statement, column);
    if (!text)
        return {};
    return std::string(
        reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(_statement, column)));
}

std::vector<uint8_t> SqliteStatement::Blob(int column) const
{
    // SQLite returns a null pointer for NULL and for a zero-length blob, so both become an empty
    // vector.
    const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(_statement, column));
    size_t size = static_cast<size_t>(sqlite3_column_bytes(_statement, column));
    return data ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t> {};
}

} // namespace devserver
