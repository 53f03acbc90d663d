#pragma once

#include "Store.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace statserver {

struct ServiceSettings
{
    std::string authUser;
    std::string authPassword; // what the client sends: md5hex of the pass phrase
    std::string scheme;       // "http" or "https"
    int port = 0;
    bool control = false;     // the /_test/ endpoints
};

// The requests of the statistics server. Every request passes `handle`:
// it is logged for the test controls, its basic authentication is checked
// (the browser pages excepted) and then it is answered by its path. The log
// keeps the latest requests only: at most MaxLogLines lines and MaxLogBytes
// bytes, the oldest dropped first.
class Service
{
public:
    static constexpr std::size_t MaxLogLines = 100000;
    static constexpr std::size_t MaxLogBytes = 16u * 1024u * 1024u;

    Service(Store &store, ServiceSettings settings);

    void handle(const httplib::Request &req, httplib::Response &res);
    // Wakes requests held back by a test delay; later ones are not delayed.
    void shutdown();

private:
    struct Override
    {
        int value = 0;
        int count = 0;
    };

    void answer(const httplib::Request &req, httplib::Response &res);
    std::string host() const;
    bool authorised(const httplib::Request &req) const;
    void record(const httplib::Request &req);
    bool applyTestFaults(const std::string &path, httplib::Response &res);

    void getConfig(httplib::Response &res);
    void getMasterData(const std::map<std::string, std::string> &query, httplib::Response &res);
    void getTexts(httplib::Response &res);
    void getAnswers(const std::map<std::string, std::string> &query, httplib::Response &res);
    // The sender and the text of an upload: the user of the key and the
    // given form field, or nothing with the error reply already given.
    struct UploadRequest
    {
        User user;
        std::string text;
    };
    std::optional<UploadRequest> uploadRequest(const std::string &key, const httplib::Request &req,
                                               httplib::Response &res, const char *field);
    void uploadMasterData(const std::map<std::string, std::string> &query, const httplib::Request &req,
                          httplib::Response &res);
    void uploadAnswers(const std::map<std::string, std::string> &query, const httplib::Request &req,
                       httplib::Response &res);
    // Why `user` may not write to survey `year`: the year lies outside the
    // utility's access years. Nothing when the write is allowed.
    std::optional<std::string> accessYearRefusal(const User &user, int year);
    // Why `changes` may not be stored: survey `year` of `user` is already
    // submitted. Its forms are locked then; only the master-data form stays
    // open, so its completion mark may change and the status stays "2".
    // Developer accounts may change anything.
    std::optional<std::string> submittedSurveyRefusal(const User &user, int year,
                                                      const std::vector<AnswerChange> &changes);
    void guidePage(const std::string &path, httplib::Response &res);
    void portalPage(const std::map<std::string, std::string> &query, httplib::Response &res);
    void webAccessPage(httplib::Response &res);
    void testControl(const std::string &path, const std::map<std::string, std::string> &query, httplib::Response &res);

    // The survey year a "jahr" parameter stands for, or 0.
    int resolveYear(const std::string &text);

    Store &m_store;
    ServiceSettings m_settings;

    std::mutex m_mutex; // guards everything below
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::deque<std::string> m_log; // the latest requests, oldest first
    std::size_t m_logBytes = 0;
    int m_failUploads = 0;
    int m_passUploadsBeforeFailing = 0;
    std::map<std::string, Override> m_statusOverrides;
    std::map<std::string, Override> m_delays;
};

} // namespace statserver
