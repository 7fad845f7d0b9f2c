// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/https/HttpsTestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace qm::test {

namespace {

// The first byte asked for by "Range: bytes=N-", or none for any other form.
std::optional<std::size_t> rangeStart(const std::string& header)
{
    const std::string prefix = "bytes=";
    // Searching backwards from position 0 makes this a "starts with" test. "bytes=0-99" and
    // "bytes=-5" do not end in "-" and give none.
    if (header.rfind(prefix, 0) != 0 || header.empty() || header.back() != '-')
        return std::nullopt;
    // The checks above ensure at least seven characters, so the length cannot wrap. "bytes=100-"
    // leaves "100"; "bytes=-" leaves an empty text, refused below.
    const std::string digits = header.substr(prefix.size(), header.size() - prefix.size() - 1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoull(digits);
}

} // namespace

std::string HttpsTestServer::RecordedRequest::header(const std::string& name) const
{
    // httplib compares header names without regard to case. An absent header and one with an empty
    // value both come back as an empty text.
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

HttpsTestServer::Expectation& HttpsTestServer::Expectation::times(int count)
{
    // Written without the lock, so set the count before the client sends its request. With 0 the
    // expectation takes no request.
    m_expected = count;
    m_unlimited = false;
    return *this;
}

HttpsTestServer::Expectation& HttpsTestServer::Expectation::anyTimes()
{
    // An unlimited expectation keeps wanting requests, so a later one for the same method and path
    // is not reached.
    m_unlimited = true;
    return *this;
}

HttpsTestServer::HttpsTestServer()
    : m_certificate(TestCertificate::generate())
    , m_server(std::make_unique<httplib::SSLServer>(m_certificate.certificate(), m_certificate.privateKey()))
{
    if (!m_server->is_valid())
        throw std::runtime_error("test HTTPS server could not be set up");
    // Keeps an idle kept-alive connection from occupying a worker thread for long.
    m_server->set_keep_alive_timeout(1);
    m_server->set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
        // Ranges are answered by the handlers themselves, exactly as each test
        // asks, so the library must not apply them on its own.
        const_cast<httplib::Request&>(request).ranges.clear();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Every path of every method goes to the expectations (routes, unlike the
    // pre-routing hook, read a request's body before answering).
    const auto route = [this](const httplib::Request& request, httplib::Response& response) { handle(request, response); };
    // httplib sends HEAD requests to the Get routes too; their method stays "HEAD", so they need
    // an expectation of their own.
    m_server->Get(".*", route);
    m_server->Post(".*", route);
    m_server->Put(".*", route);
    m_server->Patch(".*", route);
    m_server->Delete(".*", route);
    m_server->Options(".*", route);
    m_port = m_server->bind_to_any_port("127.0.0.1");
    // Checked before the thread starts: unwinding with a joinable std::thread member would end the
    // process.
    if (m_port <= 0)
        throw std::runtime_error("test HTTPS server could not bind to 127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // A stop that comes before the accept loop runs would be lost, so the
    // server is handed out only once it runs. The library offers no wait; the
    // loop starts at once, so this looks until it does (the limit is against
    // a hang only).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!m_server->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
}

HttpsTestServer::~HttpsTestServer()
{
    // The order matters. Held handlers must be let go first, or the server thread could not finish
    // and the join would hang. The counts are read after the join, when no handler can change
    // them.
    release();
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
    reportUnmetExpectations();
}

QString HttpsTestServer::origin() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(m_port);
}

QUrl HttpsTestServer::url(const QString& pathAndQuery) const
{
    return QUrl(origin() + pathAndQuery);
}

HttpsTestServer::Expectation& HttpsTestServer::expect(const std::string& method, const std::string& path, Handler handler)
{
    std::lock_guard lock(m_mutex);
    // The list keeps its elements in place, so the returned reference stays valid when more
    // expectations are added.
    Expectation& expectation = m_expectations.emplace_back();
    expectation.m_method = method;
    expectation.m_path = path;
    expectation.m_handler = std::move(handler);
    return expectation;
}

std::vector<HttpsTestServer::RecordedRequest> HttpsTestServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<HttpsTestServer::RecordedRequest> HttpsTestServer::requests(const std::string& path) const
{
    std::vector<RecordedRequest> matching;
    // Works on the copy made by the other overload, which takes the lock itself; locking here as
    // well would deadlock, as the mutex is not recursive.
    for (const RecordedRequest& request : requests()) {
        if (request.path == path)
            matching.push_back(request);
    }
    return matching;
}

bool HttpsTestServer::waitUntilHolding()
{
    std::unique_lock lock(m_mutex);
    // Tests the count, not the notification, so a hold that began before this call is seen at
    // once. False means the time ran out.
    return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_holding > 0; });
}

void HttpsTestServer::release()
{
    {
        std::lock_guard lock(m_mutex);
        // Stays set for the server's lifetime: a hold that comes after the release does not block.
        m_released = true;
    }
    m_changed.notify_all();
}

void HttpsTestServer::hold()
{
    std::unique_lock lock(m_mutex);
    ++m_holding;
    // Wakes `waitUntilHolding`, which shares this condition variable with the held handlers. If
    // the release came first, the wait below returns without unlocking, so the raised count is not
    // seen from outside.
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_released; });
    --m_holding;
}

void HttpsTestServer::record(const httplib::Request& request)
{
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.path = request.path;
    // The query is cut from the target at the first "?": "/a?x=1?y" gives "x=1?y".
    const auto question = request.target.find('?');
    if (question != std::string::npos)
        recorded.query = request.target.substr(question + 1);
    recorded.headers = request.headers;
    std::lock_guard lock(m_mutex);
    m_requests.push_back(std::move(recorded));
}

void HttpsTestServer::handle(const httplib::Request& request, httplib::Response& response)
{
    // Recorded before matching, so unexpected requests are listed as well.
    record(request);
    Handler handler;
    {
        std::lock_guard lock(m_mutex);
        for (Expectation& expectation : m_expectations) {
            // A used-up expectation is passed over. With two single expectations for the same
            // request, the first answers the first arrival, the second the next, and a third
            // arrival fails the test.
            const bool wanted = expectation.m_unlimited || expectation.m_seen < expectation.m_expected;
            if (wanted && expectation.m_method == request.method && expectation.m_path == request.path) {
                ++expectation.m_seen;
                handler = expectation.m_handler;
                break;
            }
        }
    }
    if (!handler) {
        ADD_FAILURE() << "The test server got a request it was not told to expect: " << request.method << " "
                      << request.target;
        response.status = 599;
        response.set_content("unexpected request", "text/plain");
        return;
    }
    // Runs on a copy and outside the lock, because a handler may call `hold`, which takes the same
    // mutex.
    handler(request, response);
}

void HttpsTestServer::reportUnmetExpectations()
{
    std::lock_guard lock(m_mutex);
    for (const Expectation& expectation : m_expectations) {
        // `handle` stops counting at the expected number, so a surplus request is reported there
        // as unexpected.
        if (!expectation.m_unlimited && expectation.m_seen != expectation.m_expected) {
            ADD_FAILURE() << "The test server expected " << expectation.m_expected << " request(s) "
                          << expectation.m_method << " " << expectation.m_path << " and got " << expectation.m_seen;
        }
    }
}

HttpsTestServer::Handler HttpsTestServer::serveFile(ServedFile file)
{
    // The body is written after the handler has returned, so the providers share ownership of the
    // file instead of referring to a local.
    auto served = std::make_shared<const ServedFile>(std::move(file));
    return [this, served](const httplib::Request& request, httplib::Response& response) {
        const ServedFile& file = *served;
        std::size_t offset = 0;
        bool partial = file.partialWithoutRange;
        if (file.honourRange && request.has_header("Range")) {
            const auto start = rangeStart(request.get_header_value("Range"));
            // With ten bytes of data, "bytes=4-" starts at offset 4, while "bytes=10-" gets 416,
            // as does a form `rangeStart` does not read.
            if (start && *start < file.data.size()) {
                offset = *start;
                partial = true;
            } else {
                response.status = 416;
                return;
            }
        }
        response.status = partial ? 206 : 200;
        if (partial) {
            // For ten bytes from offset 4 this is "bytes 4-9/10".
            const std::string range = file.contentRange.value_or(
                "bytes " + std::to_string(offset) + "-" + std::to_string(file.data.size() - 1) + "/"
                + std::to_string(file.data.size()));
            if (!range.empty())
                response.set_header("Content-Range", range);
        }
        // From here positions count from the offset: with offset 4 and `cutAfter` 3, file bytes 4
        // to 6 are sent.
        auto body = std::make_shared<const std::string>(file.data.substr(offset));
        // Limits the hold to once per response, since later pieces are also past `holdAfter`. It
        // is shared because std::function copies the lambda.
        auto held = std::make_shared<bool>(false);
        // Writes the next piece at `at`; false ends the body (and, before its
        // declared end, breaks the connection).
        auto writePiece = [this, served, body, held](std::size_t at, httplib::DataSink& sink) {
            const ServedFile& file = *served;
            if (file.holdAfter && at >= *file.holdAfter && !*held) {
                *held = true;
                hold();
            }
            if ((file.cutAfter && at >= *file.cutAfter) || at >= body->size())
                return false;
            // Pieces are shortened to end exactly at a limit. With `holdAfter` 100 and the default
            // piece size, the first piece has 100 bytes and the next call holds at 100.
            std::size_t size = std::min(file.pieceSize, body->size() - at);
            if (file.cutAfter)
                size = std::min(size, *file.cutAfter - at);
            if (file.holdAfter && at < *file.holdAfter)
                size = std::min(size, *file.holdAfter - at);
            return sink.write(body->data() + at, size);
        };
        if (file.declareLength) {
            // If more is declared than the body has, the library asks again at the body's end,
            // gets false and breaks the connection.
            const std::size_t length = file.declaredLength.value_or(body->size());
            response.set_content_provider(length, file.contentType,
                [writePiece](std::size_t at, std::size_t, httplib::DataSink& sink) { return writePiece(at, sink); });
        } else {
            response.set_content_provider(file.contentType, [writePiece, body](std::size_t at, httplib::DataSink& sink) {
                // Without a length, `done` marks a proper end; a cut still returns false through
                // `writePiece`.
                if (at >= body->size()) {
                    sink.done();
                    return true;
                }
                return writePiece(at, sink);
            });
        }
    };
}

HttpsTestServer::Handler HttpsTestServer::holdBefore(Handler then)
{
    return [this, then = std::move(then)](const httplib::Request& request, httplib::Response& response) {
        // The request is already recorded and counted here, so a test can inspect it while it is
        // held.
        hold();
        then(request, response);
    };
}

HttpsTestServer::Handler HttpsTestServer::respond(int status, std::string body, std::string contentType)
{
    return [status, body, contentType](const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_content(body, contentType);
    };
}

HttpsTestServer::Handler HttpsTestServer::redirectTo(const std::string& location, int status)
{
    // The location is sent as given. If it leads back to this server, the followed request needs
    // its own expectation.
    return [location, status](const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_header("Location", location);
        response.set_content("<html>moved</html>", "text/html");
    };
}

} // namespace qm::test
