#pragma once

#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace statserver {

// The 27 master-data numbers in the order of the client's master-data table.
extern const std::array<const char *, 27> MasterDataNumbers;
bool IsMasterDataNumber(const std::string &uNumber);
// Master data the association keeps itself; a user's upload cannot change it.
bool IsAssociationMaintained(const std::string &uNumber);
constexpr const char *UserIdNumber = "U01010000";

using KeyValue = std::pair<std::string, std::string>;

struct TextRow
{
    std::string id, de, fr, it;
};

struct SeedUser
{
    std::string id;
    std::string password;
    bool developer = false;
    std::vector<KeyValue> master; // U-number, value (without U01010000)
};

struct SeedAnswer
{
    int year = 0;
    std::string user, fNumber, answer;
};

struct SeedData
{
    std::vector<KeyValue> config;
    std::vector<TextRow> texts;
    std::vector<SeedUser> users;
    std::vector<SeedAnswer> answers;
};

struct User
{
    std::string id;
    bool developer = false;
};

struct AnswerChange
{
    std::string fNumber;
    std::string answer; // empty: the stored answer is removed
};

// The server's store in one SQLite file. Every operation takes the store's
// lock, so the handlers may call it from any thread of the server's pool;
// every change runs in one transaction.
class Store
{
public:
    explicit Store(const std::string &path); // throws std::runtime_error
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    bool hasUsers();
    // Replaces everything with the seed.
    void seed(const SeedData &data);

    std::vector<KeyValue> config();
    std::optional<std::string> configValue(const std::string &key); // first row with that key
    std::vector<TextRow> texts();

    std::optional<User> userByKey(const std::string &key);
    std::optional<User> userById(const std::string &id);
    // Values of the 27 master-data numbers in table order ("" when unset).
    std::vector<std::string> masterData(const User &user);
    std::optional<std::string> masterValue(const std::string &userId, const std::string &uNumber);
    void setMasterData(const User &user, const std::vector<KeyValue> &values);

    std::vector<KeyValue> answers(const std::string &userId, int year); // by F-number
    std::optional<std::string> answer(const std::string &userId, int year, const std::string &fNumber);
    void applyAnswers(const std::string &userId, int year, const std::vector<AnswerChange> &changes);
    // Mean of the numeric answers of all users for one F-number and year.
    std::optional<double> averageAnswer(int year, const std::string &fNumber);

    // Blocks every other store operation until released (used at shutdown so
    // that no transaction is cut in half).
    std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(m_mutex); }

private:
    void exec(const char *sql);
    std::mutex m_mutex;
    sqlite3 *m_db = nullptr;
};

} // namespace statserver
