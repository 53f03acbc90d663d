/*
 * Loads the server's starting data from a directory of semicolon-separated files, plus its ini
 * settings. Each file is checked strictly, and the first fault throws SeedError with the path and
 * line number. ReadSeed reads the configuration, the texts, the users and then the answers, in
 * that order because each answer must name a user read before. Every file passes through ReadFile,
 * which drops a UTF-8 byte order mark, and through ReadLines, which rejects invalid UTF-8 and
 * keeps each line's number. Only a missing text file is tolerated, and it yields a warning.
 */
#include "Seed.h"

#include "Text.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace statserver {

namespace {

struct Line
{
    int number;
    std::string text;
};

bool ReadFile(const std::filesystem::path &path, std::string &content)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    content = buffer.str();
    // The UTF-8 byte order mark; left in place, it would spoil the first header comparison.
    if (content.compare(0, 3, "\xEF\xBB\xBF") == 0)
        content.erase(0, 3);
    return true;
}

// The lines of a seed file with their numbers, without empty lines and, where
// the format allows them, without "#" comment lines.
std::vector<Line> ReadLines(const std::filesystem::path &path, bool comments)
{
    std::string content;
    if (!ReadFile(path, content))
        throw SeedError("cannot read " + path.string());
    if (!IsValidUtf8(content))
        throw SeedError(path.string() + ": not valid UTF-8");
    std::vector<Line> lines;
    int number = 0;
    for (std::string &text : SplitLinesAny(content)) {
        // Counted before skipping, so a fault names the line as it stands in the file, with blank
        // and comment lines included.
        ++number;
        if (text.empty() || (comments && text[0] == '#'))
            continue;
        lines.push_back({number, std::move(text)});
    }
    return lines;
}

[[noreturn]] void Fault(const std::filesystem::path &path, int line, const std::string &what)
{
    throw SeedError(path.string() + ":" + std::to_string(line) + ": " + what);
}

std::vector<KeyValue> ReadConfig(const std::filesystem::path &path)
{
    const std::vector<Line> lines = ReadLines(path, false);
    if (lines.empty() || SplitFields(lines[0].text) != std::vector<std::string>{"id", "Wert"})
        Fault(path, lines.empty() ? 1 : lines[0].number, "the first line must be the header id;Wert");
    std::vector<KeyValue> rows;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = SplitFields(lines[i].text);
        // Exactly two fields with a non-empty key; an empty value is allowed.
        if (f.size() != 2 || f[0].empty())
            Fault(path, lines[i].number, "expected key;value");
        rows.emplace_back(f[0], f[1]);
    }
    return rows;
}

std::vector<TextRow> ReadTexts(const std::filesystem::path &path, std::vector<std::string> &warnings)
{
    std::vector<TextRow> rows;
    if (!std::filesystem::exists(path)) {
        warnings.push_back(path.string() + " is missing: the text table is served empty");
        return rows;
    }
    const std::vector<Line> lines = ReadLines(path, false);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> f = SplitFields(lines[i].text);
        // Only a first line starting with "id" is taken as a header, so a text file may also begin
        // with data.
        if (i == 0 && !f.empty() && f[0] == "id")
            continue; // header
        // Fields beyond the fourth are ignored, and a short line costs a warning rather than the
        // whole load.
        if (f.size() < 4 || f[0].empty()) {
            warnings.push_back(path.string() + ":" + std::to_string(lines[i].number)
                               + ": fewer than four fields, line skipped");
            continue;
        }
        rows.push_back({f[0], f[1], f[2], f[3]});
    }
    return rows;
}

std::vector<SeedUser> ReadUsers(const std::filesystem::path &path)
{
    const std::vector<Line> lines = ReadLines(path, true);
    if (lines.empty())
        Fault(path, 1, "no header line");
    const std::vector<std::string> header = SplitFields(lines[0].text);
    int passwordColumn = -1, developerColumn = -1, idColumn = -1;
    std::set<std::string> seen;
    for (std::size_t c = 0; c < header.size(); ++c) {
        const std::string &h = header[c];
        // Every header name must be unique, including bemerkung and the master-data numbers.
        if (!seen.insert(h).second)
            Fault(path, lines[0].number, "column " + h + " given twice");
        // Besides the three required columns, only bemerkung and master-data numbers are allowed;
        // bemerkung is never read.
        if (h == "passwort")
            passwordColumn = static_cast<int>(c);
        else if (h == "entwickler")
            developerColumn = static_cast<int>(c);
        else if (h == UserIdNumber)
            idColumn = static_cast<int>(c);
        else if (h != "bemerkung" && !IsMasterDataNumber(h))
            Fault(path, lines[0].number, "unknown column " + h);
    }
    if (passwordColumn < 0 || developerColumn < 0 || idColumn < 0)
        Fault(path, lines[0].number, "the header needs the columns passwort, entwickler and U01010000");

    std::vector<SeedUser> users;
    std::set<std::string> ids, keys;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = SplitFields(lines[i].text);
        // Each data line must have exactly as many fields as the header, so the column indexes
        // below stay in range.
        if (f.size() != header.size())
            Fault(path, lines[i].number,
                  "expected " + std::to_string(header.size()) + " fields, found " + std::to_string(f.size()));
        SeedUser user;
        user.id = f[static_cast<std::size_t>(idColumn)];
        user.password = f[static_cast<std::size_t>(passwordColumn)];
        const std::string &developer = f[static_cast<std::size_t>(developerColumn)];
        if (!IsDigits(user.id, 7))
            Fault(path, lines[i].number, "the user id must have seven digits");
        if (user.password.empty())
            Fault(path, lines[i].number, "empty password");
        if (developer != "0" && developer != "1")
            Fault(path, lines[i].number, "entwickler must be 0 or 1");
        user.developer = developer == "1";
        if (!ids.insert(user.id).second)
            Fault(path, lines[i].number, "user id " + user.id + " given twice");
        // The Md5Hex key of id and password must differ from the key of every earlier account.
        if (!keys.insert(Md5Hex(user.id + user.password)).second)
            Fault(path, lines[i].number, "user id and password give the same key as an earlier account");
        // Every master-data column except the id is copied, in header order.
        for (std::size_t c = 0; c < header.size(); ++c)
            if (IsMasterDataNumber(header[c]) && header[c] != UserIdNumber)
                user.master.emplace_back(header[c], f[c]);
        users.push_back(std::move(user));
    }
    return users;
}

std::vector<SeedAnswer> ReadAnswers(const std::filesystem::path &path, const std::set<std::string> &users)
{
    const std::vector<Line> lines = ReadLines(path, true);
    // The header is compared as raw text, so extra blanks or another column order fail.
    if (lines.empty() || lines[0].text != "jahr;benutzernummer;fnummer;antwort")
        Fault(path, lines.empty() ? 1 : lines[0].number, "the first line must be jahr;benutzernummer;fnummer;antwort");
    std::vector<SeedAnswer> answers;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = SplitFields(lines[i].text);
        if (f.size() != 4)
            Fault(path, lines[i].number, "expected jahr;benutzernummer;fnummer;antwort");
        // Four digits guarantee that stoi below succeeds.
        if (!IsDigits(f[0], 4))
            Fault(path, lines[i].number, "the year must have four digits");
        if (!users.count(f[1]))
            Fault(path, lines[i].number, "unknown user " + f[1]);
        if (!IsFNumber(f[2]))
            Fault(path, lines[i].number, "not an F-number: " + f[2]);
        answers.push_back({std::stoi(f[0]), f[1], f[2], f[3]});
    }
    return answers;
}

std::string Trim(const std::string &s)
{
    // A string of only blanks and tabs becomes empty.
    const std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    const std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

} // namespace

SeedData ReadSeed(const std::string &dir, std::vector<std::string> &warnings)
{
    const std::filesystem::path base(dir);
    SeedData data;
    data.config = ReadConfig(base / "Konfiguration_Ovidor.csv");
    data.texts = ReadTexts(base / "Texte_Ovidor.csv", warnings);
    data.users = ReadUsers(base / "utilities.csv");
    // The set of user ids lets ReadAnswers reject answers for unknown users.
    std::set<std::string> ids;
    for (const SeedUser &u : data.users)
        ids.insert(u.id);
    data.answers = ReadAnswers(base / "antworten.csv", ids);
    return data;
}

SeedSettings ReadSeedSettings(const std::string &dir)
{
    const std::filesystem::path path = std::filesystem::path(dir) / "statserver.ini";
    SeedSettings settings;
    std::string content;
    // A missing or unreadable ini file leaves the default settings.
    if (!ReadFile(path, content))
        return settings;
    std::string section;
    for (const std::string &raw : SplitLinesAny(content)) {
        const std::string line = Trim(raw);
        // Blank lines and lines starting with # or ; are skipped; a line in brackets opens a
        // section.
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const std::size_t eq = line.find('=');
        // Only key=value lines inside [Auth] count, and a later User or PassPhrase replaces an
        // earlier one.
        if (eq == std::string::npos || section != "Auth")
            continue;
        const std::string key = Trim(line.substr(0, eq));
        const std::string value = Trim(line.substr(eq + 1));
        if (key == "User")
            settings.authUser = value;
        else if (key == "PassPhrase")
            settings.passPhrase = value;
    }
    return settings;
}

std::string ReadPassPhraseFile(const std::string &path, bool &worldReadable)
{
    std::string content;
    if (!ReadFile(path, content))
        throw SeedError("cannot read the pass phrase file " + path);
    std::error_code error;
    const auto permissions = std::filesystem::status(path, error).permissions();
    // If the status query fails, the file counts as not world-readable.
    worldReadable = !error && (permissions & std::filesystem::perms::others_read) != std::filesystem::perms::none;
    const std::vector<std::string> lines = SplitLinesAny(content);
    // Only the first line counts, trimmed of blanks and tabs; an empty result throws.
    const std::string passPhrase = lines.empty() ? std::string() : Trim(lines.front());
    if (passPhrase.empty())
        throw SeedError("the pass phrase file " + path + " holds no pass phrase on its first line");
    return passPhrase;
}

} // namespace statserver
