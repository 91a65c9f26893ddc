#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

class SqliteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SqliteStatement;

// One SQLite database file. Every value reaches SQL through bound parameters only.
class SqliteDatabase {
public:
    explicit SqliteDatabase(const std::string& path);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs statements that take no parameters (schema, pragmas, transactions).
    void Execute(const char* sql);
    SqliteStatement Prepare(const char* sql);
    int64_t LastInsertId() const { return sqlite3_last_insert_rowid(_db); }
    int Changes() const { return sqlite3_changes(_db); }

    [[noreturn]] void Fail(const std::string& what) const;

private:
    sqlite3* _db = nullptr;
    std::string _path;
};

// A prepared statement: Bind parameters by position (from 1), Step through the rows.
class SqliteStatement {
public:
    SqliteStatement(SqliteDatabase& database, sqlite3_stmt* statement) : _database(database), _statement(statement) { }
    ~SqliteStatement() { sqlite3_finalize(_statement); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& Bind(int index, int64_t value);
    SqliteStatement& Bind(int index, double value);
    SqliteStatement& Bind(int index, std::string_view value);
    SqliteStatement& Bind(int index, const std::vector<uint8_t>& value);
    SqliteStatement& BindNull(int index);

    // True while a row is there to read.
    bool Step();
    // Runs a statement that returns no rows.
    void Run();

    int64_t Int(int column) const { return sqlite3_column_int64(_statement, column); }
    double Real(int column) const { return sqlite3_column_double(_statement, column); }
    std::string Text(int column) const;
    std::vector<uint8_t> Blob(int column) const;
    bool IsNull(int column) const { return sqlite3_column_type(_statement, column) == SQLITE_NULL; }

private:
    void Check(int result, const char* what);

    SqliteDatabase& _database;
    sqlite3_stmt* _statement;
};

} // namespace devserver
