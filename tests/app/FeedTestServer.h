/*
 * Answers HEAD and GET requests from a table of routes on a background thread, so a test can
 * script what its client receives. Both methods end in one shared function that records the
 * request, looks up its path and fills in the response. The test's thread and the server's both
 * use the table and the record, so one mutex guards them. Construction binds and starts listening;
 * destruction stops and joins.
 */
#pragma once

#include <httplib.h>

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qm::test {

// A plain HTTP server on 127.0.0.1 for the update checker's tests. Each path
// answers HEAD and GET with the status the test gives; every request is
// recorded as "METHOD /path".
class FeedTestServer {
public:
    struct Route {
        int headStatus = 200;
        int getStatus = 200;
        std::string body;
        std::chrono::milliseconds delay{0};
    };

    FeedTestServer()
    {
        m_server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            answer("GET", request, response);
        });
        // cpp-httplib answers HEAD through the GET handler unless told otherwise.
        m_server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
            // Unhandled passes the request on to normal routing and so to the GET handler above.
            // Without this branch a HEAD would be recorded and answered as a GET.
            if (request.method != "HEAD")
                return httplib::Server::HandlerResponse::Unhandled;
            answer("HEAD", request, response);
            return httplib::Server::HandlerResponse::Handled;
        });
        // Bound before the thread starts, so the port is known to url() once the constructor
        // returns.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // The socket listens once bound; the accept loop starts on its thread.
        for (int i = 0; i < 5000 && !m_server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~FeedTestServer()
    {
        // Makes the listening call return; the join below would otherwise keep waiting.
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    void route(const std::string& path, Route route)
    {
        std::lock_guard lock(m_mutex);
        m_routes[path] = std::move(route);
    }

    QString url(const std::string& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QString::fromStdString(path));
    }

    std::vector<std::string> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    void answer(const std::string& method, const httplib::Request& request, httplib::Response& response)
    {
        Route route;
        {
            std::lock_guard lock(m_mutex);
            // Recorded before the lookup, so a path without a route is listed too.
            m_requests.push_back(method + " " + request.path);
            const auto found = m_routes.find(request.path);
            if (found == m_routes.end()) {
                response.status = 404;
                return;
            }
            // Copied so that the delay runs without the lock: a slow route holds up neither other
            // requests nor the test's own calls.
            route = found->second;
        }
        if (route.delay.count() > 0)
            std::this_thread::sleep_for(route.delay);
        response.status = method == "HEAD" ? route.headStatus : route.getStatus;
        if (method == "GET")
            response.set_content(route.body, "application/rss+xml");
    }

    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::map<std::string, Route> m_routes;
    std::vector<std::string> m_requests;
};

} // namespace qm::test
