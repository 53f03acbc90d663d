/*
 * Keeps the server's configuration rows, text rows, user accounts, per-user master data and yearly
 * answers in one SQLite database, and serves the server's reads and writes on them. Each public
 * Store method takes m_mutex and prepares its SQL through the Statement wrapper. Methods that
 * write wrap their work in a Transaction, so a thrown error rolls all of it back. The constructor
 * opens or creates the file and its tables and must succeed before any other call; seed then
 * replaces every table at once from SeedData. Empty values given to seed, setMasterData and
 * applyAnswers mean "no row", so no master or answer row is written with an empty value by these
 * paths.
 */
#include "Store.h"

#include "Text.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace statserver {

// Fixed order that masterData uses for its result; index 0 is the same number as UserIdNumber,
// which masterData fills from the user id rather than from a stored row.
const std::array<const char *, 27> MasterDataNumbers = {
    "U01010000", "U01030000", "U01140000", "U01170000", "U01240000", "U01260000", "U01020000",
    "U01050000", "U01060000", "U01070000", "U01080000", "U01090000", "U01100000", "U01110000",
    "U01120000", "U01130000", "U01180000", "U01190000", "U01200000", "U01210000", "U01220000",
    "U01230000", "U01250000", "U01270000", "U01280000", "U01290000", "U01300000",
};

// Linear scan over the 27 entries; comparing std::string with a C string compares the text, not
// the pointers.
bool IsMasterDataNumber(const std::string &uNumber)
{
    return std::find_if(MasterDataNumbers.begin(), MasterDataNumbers.end(),
                        [&](const char *u) { return uNumber == u; })
           != MasterDataNumbers.end();
}

// Each of these seven numbers also appears in MasterDataNumbers; any other number, unknown ones
// included, yields false.
bool IsAssociationMaintained(const std::string &uNumber)
{
    static const char *const maintained[] = {"U01010000", "U01030000", "U01140000", "U01170000",
                                             "U01240000", "U01260000", "U01300000"};
    for (const char *u : maintained)
        if (uNumber == u)
            return true;
    return false;
}

namespace {

// Builds the exception text from SQLite's last error on the connection; with a null db the message
// falls back to "out of memory".
[[noreturn]] void Fail(sqlite3 *db, const std::string &what)
{
    throw std::runtime_error(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// A prepared statement, finalised on scope exit.
class Statement
{
public:
    // Length -1 makes SQLite read sql up to its terminating zero. On failure the constructor
    // throws, so no Statement exists whose destructor would run.
    Statement(sqlite3 *db, const char *sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            Fail(db, std::string("prepare ") + sql);
    }
    // sqlite3_finalize on a null statement is a no-op.
    ~Statement() { sqlite3_finalize(m_stmt); }
    // Copying is forbidden so that each prepared statement is finalized exactly once.
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // SQLITE_TRANSIENT makes SQLite copy the bytes, so text may be a temporary such as the Md5Hex
    // result in seed. The explicit length keeps embedded zero bytes. Returning *this lets binds
    // chain, as in s.bind(1, a).bind(2, b).run().
    Statement &bind(int index, const std::string &text)
    {
        if (sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
            Fail(m_db, "bind");
        return *this;
    }
    Statement &bind(int index, int value)
    {
        if (sqlite3_bind_int(m_stmt, index, value) != SQLITE_OK)
            Fail(m_db, "bind");
        return *this;
    }
    // True while a row is available.
    bool step()
    {
        // Any other result throws, for example busy after the timeout, or a constraint failure
        // such as a duplicate credential or an unknown user.
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        // Fail never returns, so this path needs no return value.
        Fail(m_db, "step");
    }
    // Steps to the end and discards any rows. It then resets and clears the bindings so the same
    // statement can be bound again for the next row in the loops of seed, setMasterData and
    // applyAnswers.
    void run()
    {
        while (step()) {
        }
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    std::string text(int column) const
    {
        // The text is fetched before the byte count, as SQLite requires, so the count matches the
        // converted text. A NULL column gives a null pointer and therefore an empty string.
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        const int n = sqlite3_column_bytes(m_stmt, column);
        return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
    }
    int integer(int column) const { return sqlite3_column_int(m_stmt, column); }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// Commits on commit(), rolls back when left otherwise (also by an exception).
class Transaction
{
public:
    // BEGIN IMMEDIATE takes the write lock at once, so a writer waits (up to the busy timeout) at
    // the start rather than failing midway.
    explicit Transaction(sqlite3 *db) : m_db(db)
    {
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail(db, "begin");
    }
    // Runs when commit() was not reached, which includes unwinding from an exception thrown by a
    // Statement. The rollback's result is not checked, since a destructor must not throw.
    ~Transaction()
    {
        if (!m_done)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    // m_done is set only after COMMIT succeeds; a failed COMMIT throws and the destructor then
    // issues ROLLBACK.
    void commit()
    {
        if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail(m_db, "commit");
        m_done = true;
    }

private:
    sqlite3 *m_db;
    bool m_done = false;
};

} // namespace

// SQLITE_OPEN_NOMUTEX leaves the connection without SQLite's own serialization, so m_mutex is what
// keeps the server's threads apart.
Store::Store(const std::string &path)
{
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        // The message is copied before closing because sqlite3_errmsg's text belongs to the
        // handle. Open can hand back a handle even when it fails, so the handle is closed here.
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw std::runtime_error("cannot open database " + path + ": " + message);
    }
    // Waits up to 5000 ms for another connection's lock before a statement reports busy.
    sqlite3_busy_timeout(m_db, 5000);
    try {
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
        exec("PRAGMA foreign_keys=ON");
        // config and texts carry an ord key so reads can return rows in the order seed inserted
        // them; keys and ids may repeat.
        exec("CREATE TABLE IF NOT EXISTS config(ord INTEGER PRIMARY KEY, key TEXT NOT NULL, value TEXT NOT NULL)");
        exec("CREATE TABLE IF NOT EXISTS texts(ord INTEGER PRIMARY KEY, id TEXT NOT NULL, de TEXT NOT NULL,"
             " fr TEXT NOT NULL, it TEXT NOT NULL)");
        // credential is UNIQUE, so two seeded users with the same hashed id and password make seed
        // throw and roll back.
        exec("CREATE TABLE IF NOT EXISTS users(id TEXT PRIMARY KEY, credential TEXT NOT NULL UNIQUE,"
             " developer INTEGER NOT NULL DEFAULT 0)");
        exec("CREATE TABLE IF NOT EXISTS master(user TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,"
             " unumber TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY(user, unumber))");
        // The primary key (user, year, fnumber) is what lets INSERT OR REPLACE overwrite an
        // existing answer.
        exec("CREATE TABLE IF NOT EXISTS answers(year INTEGER NOT NULL,"
             " user TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE, fnumber TEXT NOT NULL,"
             " answer TEXT NOT NULL, PRIMARY KEY(user, year, fnumber))");
    } catch (...) {
        // The connection is closed here because the destructor does not run for a constructor that
        // throws.
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

Store::~Store()
{
    sqlite3_close(m_db);
}

// Takes no lock: callers either hold m_mutex or are the constructor, before the Store is shared.
// SQLite's error text is copied and then released with sqlite3_free.
void Store::exec(const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(std::string(sql) + ": " + message);
    }
}

// True as soon as one users row exists; main seeds when this is false.
bool Store::hasUsers()
{
    std::lock_guard guard(m_mutex);
    Statement s(m_db, "SELECT 1 FROM users LIMIT 1");
    return s.step();
}

// The deletes and all inserts share one transaction. Any failure, such as an answer naming a user
// that is not seeded (refused by the foreign key), leaves the previous contents untouched.
void Store::seed(const SeedData &data)
{
    std::lock_guard guard(m_mutex);
    Transaction t(m_db);
    // The tables that reference users are emptied before users itself.
    exec("DELETE FROM answers");
    exec("DELETE FROM master");
    exec("DELETE FROM users");
    exec("DELETE FROM texts");
    exec("DELETE FROM config");
    {
        Statement s(m_db, "INSERT INTO config(ord, key, value) VALUES(?, ?, ?)");
        // ord counts from 1 in the order of data.config; three pairs get ord 1, 2 and 3.
        int ord = 0;
        for (const auto &[key, value] : data.config)
            s.bind(1, ++ord).bind(2, key).bind(3, value).run();
    }
    {
        Statement s(m_db, "INSERT INTO texts(ord, id, de, fr, it) VALUES(?, ?, ?, ?, ?)");
        int ord = 0;
        for (const TextRow &t : data.texts)
            s.bind(1, ++ord).bind(2, t.id).bind(3, t.de).bind(4, t.fr).bind(5, t.it).run();
    }
    {
        Statement u(m_db, "INSERT INTO users(id, credential, developer) VALUES(?, ?, ?)");
        Statement m(m_db, "INSERT INTO master(user, unumber, value) VALUES(?, ?, ?)");
        for (const SeedUser &user : data.users) {
            // The stored credential is the MD5 hex of id followed by password; id "a" with
            // password "b" is hashed as "ab". userByKey matches against this value.
            u.bind(1, user.id).bind(2, Md5Hex(user.id + user.password)).bind(3, user.developer ? 1 : 0).run();
            // Empty values are not stored, matching setMasterData, where an empty value removes
            // the row.
            for (const auto &[uNumber, value] : user.master)
                if (!value.empty())
                    m.bind(1, user.id).bind(2, uNumber).bind(3, value).run();
        }
    }
    {
        // OR REPLACE makes a later seed answer with the same user, year and F-number win over an
        // earlier one.
        Statement s(m_db, "INSERT OR REPLACE INTO answers(year, user, fnumber, answer) VALUES(?, ?, ?, ?)");
        for (const SeedAnswer &a : data.answers)
            if (!a.answer.empty())
                s.bind(1, a.year).bind(2, a.user).bind(3, a.fNumber).bind(4, a.answer).run();
    }
    t.commit();
}

std::vector<KeyValue> Store::config()
{
    std::lock_guard guard(m_mutex);
    Statement s(m_db, "SELECT key, value FROM config ORDER BY ord");
    std::vector<KeyValue> rows;
    while (s.step())
        rows.emplace_back(s.text(0), s.text(1));
    return rows;
}

std::optional<std::string> Store::configValue(const std::string &key)
{
    std::lock_guard guard(m_mutex);
    // Keys may repeat in config; the row with the lowest ord wins.
    Statement s(m_db, "SELECT value FROM config WHERE key = ? ORDER BY ord LIMIT 1");
    s.bind(1, key);
    if (!s.step())
        return std::nullopt;
    return s.text(0);
}

std::vector<TextRow> Store::texts()
{
    std::lock_guard guard(m_mutex);
    Statement s(m_db, "SELECT id, de, fr, it FROM texts ORDER BY ord");
    std::vector<TextRow> rows;
    while (s.step())
        rows.push_back({s.text(0), s.text(1), s.text(2), s.text(3)});
    return rows;
}

std::optional<User> Store::userByKey(const std::string &key)
{
    std::lock_guard guard(m_mutex);
    // key is compared with the stored credential, that is, with the hashed form, not with a
    // password.
    Statement s(m_db, "SELECT id, developer FROM users WHERE credential = ?");
    s.bind(1, key);
    if (!s.step())
        return std::nullopt;
    return User{s.text(0), s.integer(1) != 0};
}

std::optional<User> Store::userById(const std::string &id)
{
    std::lock_guard guard(m_mutex);
    Statement s(m_db, "SELECT id, developer FROM users WHERE id = ?");
    s.bind(1, id);
    if (!s.step())
        return std::nullopt;
    return User{s.text(0), s.integer(1) != 0};
}

// Starts from 27 empty strings and puts each stored row at the index of its number. A row for the
// third number lands in values[2]. Rows whose number is not in MasterDataNumbers are ignored, and
// numbers without a row stay "".
std::vector<std::string> Store::masterData(const User &user)
{
    std::lock_guard guard(m_mutex);
    Statement s(m_db, "SELECT unumber, value FROM master WHERE user = ?");
    s.bind(1, user.id);
    std::vector<std::string> values(MasterDataNumbers.size());
    while (s.step()) {
        const std::string u = s.text(0);
        for (std::size_t i = 0; i < MasterDataNumbers.size(); ++i)
            if (u == MasterDataNumbers[i])
                values[i] = s.text(1);
    }
    // Slot 0 always carries the user id, whatever the master table holds for that number.
    values[0] = user.id;
    return values;
}

std::optional<std::string> Store::masterValue(const std::string &userId, const std::string &uNumber)
{
    std::lock_guard guard(m_mutex);
    // The user-id number is answered from users, so it yields the id exactly when the user exists.
    // Other numbers come from master and give nullopt when no row is stored.
    if (uNumber == UserIdNumber) {
        Statement s(m_db, "SELECT id FROM users WHERE id = ?");
        s.bind(1, userId);
        if (!s.step())
            return std::nullopt;
        return s.text(0);
    }
    Statement s(m_db, "SELECT value FROM master WHERE user = ? AND unumber = ?");
    s.bind(1, userId).bind(2, uNumber);
    if (!s.step())
        return std::nullopt;
    return s.text(0);
}

// Pairs are applied in list order inside one transaction. An empty value deletes that number's
// row; any other value inserts or overwrites it. A number listed twice ends with its last value.
void Store::setMasterData(const User &user, const std::vector<KeyValue> &values)
{
    std::lock_guard guard(m_mutex);
    Transaction t(m_db);
    Statement put(m_db, "INSERT OR REPLACE INTO master(user, unumber, value) VALUES(?, ?, ?)");
    Statement clear(m_db, "DELETE FROM master WHERE user = ? AND unumber = ?");
    for (const auto &[uNumber, value] : values) {
        if (value.empty())
            clear.bind(1, user.id).bind(2, uNumber).run();
        else
            put.bind(1, user.id).bind(2, uNumber).bind(3, value).run();
    }
    t.commit();
}

std::vector<KeyValue> Store::answers(const std::string &userId, int year)
{
    std::lock_guard guard(m_mutex);
    // Rows are ordered by F-number compared as text.
    Statement s(m_db, "SELECT fnumber, answer FROM answers WHERE user = ? AND year = ? ORDER BY fnumber");
    s.bind(1, userId).bind(2, year);
    std::vector<KeyValue> rows;
    while (s.step())
        rows.emplace_back(s.text(0), s.text(1));
    return rows;
}

std::optional<std::string> Store::answer(const std::string &userId, int year, const std::string &fNumber)
{
    std::lock_guard guard(m_mutex);
    Statement s(m_db, "SELECT answer FROM answers WHERE user = ? AND year = ? AND fnumber = ?");
    s.bind(1, userId).bind(2, year).bind(3, fNumber);
    if (!s.step())
        return std::nullopt;
    return s.text(0);
}

// Same scheme as setMasterData, for one user and year: an empty answer deletes the stored one, and
// any other answer inserts or overwrites it.
void Store::applyAnswers(const std::string &userId, int year, const std::vector<AnswerChange> &changes)
{
    std::lock_guard guard(m_mutex);
    Transaction t(m_db);
    Statement put(m_db, "INSERT OR REPLACE INTO answers(year, user, fnumber, answer) VALUES(?, ?, ?, ?)");
    Statement clear(m_db, "DELETE FROM answers WHERE year = ? AND user = ? AND fnumber = ?");
    for (const AnswerChange &c : changes) {
        if (c.answer.empty())
            clear.bind(1, year).bind(2, userId).bind(3, c.fNumber).run();
        else
            put.bind(1, year).bind(2, userId).bind(3, c.fNumber).bind(4, c.answer).run();
    }
    t.commit();
}

// Averages over all users. Only answers that strtod reads in full count: "2", "4" and "x" give
// (2+4)/2 = 3. The result is nullopt when nothing counts, which also keeps the division from
// dividing by zero.
std::optional<double> Store::averageAnswer(int year, const std::string &fNumber)
{
    std::lock_guard guard(m_mutex);
    Statement s(m_db, "SELECT answer FROM answers WHERE year = ? AND fnumber = ?");
    s.bind(1, year).bind(2, fNumber);
    double sum = 0;
    int count = 0;
    while (s.step()) {
        const std::string text = s.text(0);
        char *end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        // end must have moved, so the text was readable, and must sit on the terminating zero, so
        // there are no trailing characters such as "3 kg".
        if (end && end != text.c_str() && *end == '\0') {
            sum += v;
            ++count;
        }
    }
    if (count == 0)
        return std::nullopt;
    return sum / count;
}

} // namespace statserver
