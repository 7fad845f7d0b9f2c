// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/https/ServedFile.h"
#include "support/https/TestCertificate.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qm::test {

// An HTTPS server on 127.0.0.1 (a free port) for one test, with a certificate
// made for that test. It answers only the requests it was told to expect, each
// with its handler; any other request fails the test (and gets a 599 answer),
// and an expectation that was not met by the time the server is destroyed fails
// the test too. Handlers run on the server's threads.
class HttpsTestServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    struct RecordedRequest {
        std::string method;
        std::string path;
        std::string query; // the raw query text after "?", empty when none
        httplib::Headers headers;

        std::string header(const std::string& name) const;
    };

    class Expectation {
    public:
        // Exactly `count` matching requests (the default is one).
        Expectation& times(int count);
        // Any number of matching requests, none included.
        Expectation& anyTimes();

    private:
        friend class HttpsTestServer;
        std::string m_method;
        std::string m_path;
        Handler m_handler;
        int m_expected = 1;
        bool m_unlimited = false;
        int m_seen = 0;
    };

    HttpsTestServer();
    ~HttpsTestServer();
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    int port() const { return m_port; }
    // "https://127.0.0.1:<port>"
    QString origin() const;
    // The origin followed by `pathAndQuery` (which begins with "/").
    QUrl url(const QString& pathAndQuery) const;
    // The certificate the test's client must trust.
    const QByteArray& certificatePem() const { return m_certificate.pem(); }

    // Expects a request with this method and path (query not included). The
    // first expectation added that still wants a request answers it.
    Expectation& expect(const std::string& method, const std::string& path, Handler handler);

    std::vector<RecordedRequest> requests() const;
    // The requests to one path, in arrival order.
    std::vector<RecordedRequest> requests(const std::string& path) const;

    // Waits (up to ten seconds) until a response is being held by `holdAfter`.
    bool waitUntilHolding();
    // Lets every held response go on.
    void release();

    // Handlers for common answers.
    Handler serveFile(ServedFile file);
    // Holds the request (see waitUntilHolding and release) before `then`
    // answers it: a server that answers late, or never within a client's limit.
    Handler holdBefore(Handler then);
    static Handler respond(int status, std::string body = {}, std::string contentType = "text/plain");
    static Handler redirectTo(const std::string& location, int status = 302);

private:
    void handle(const httplib::Request& request, httplib::Response& response);
    void record(const httplib::Request& request);
    void hold();
    void reportUnmetExpectations();

    TestCertificate m_certificate;
    std::unique_ptr<httplib::SSLServer> m_server;
    std::thread m_thread;
    int m_port = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::list<Expectation> m_expectations;
    std::vector<RecordedRequest> m_requests;
    int m_holding = 0;
    bool m_released = false;
};

} // namespace qm::test
