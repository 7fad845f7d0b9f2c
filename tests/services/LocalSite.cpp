// SPDX-License-Identifier: GPL-3.0-or-later
#include "LocalSite.h"

#include <httplib.h>

#include <chrono>

namespace qm::test {

// Serves pages registered by a test from an HTTP server on the loopback interface, on a thread
// that lives as long as the object. The constructor binds the port first and then waits until the
// server reports that it is running, for 20 seconds at most. A stalled page holds its request
// until the destructor raises m_stopping, which is why the destructor does that before it stops
// the server and joins the thread.
LocalSite::LocalSite()
    : m_server(std::make_unique<httplib::Server>())
{
    m_server->set_logger([this](const httplib::Request&, const httplib::Response&) { ++m_requests; });
    // The system picks a free port, so test runs side by side do not collide. Binding before the
    // thread starts makes the port known to url() at once.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // The loop starts at once; the limit is against a hang only.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!m_server->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
}

LocalSite::~LocalSite()
{
    {
        // Changing the flag under the lock keeps a provider from testing it, missing the
        // notification and then waiting for good.
        const std::lock_guard guard(m_lock);
        m_stopping = true;
    }
    // Has to come before the join: the server finishes its open requests first, and a stalled one
    // ends only after this.
    m_stopped.notify_all();
    m_server->stop();
    m_thread.join();
}

void LocalSite::add(const std::string& path, std::string contentType, std::string body)
{
    m_server->Get(path, [contentType = std::move(contentType), body = std::move(body)](const httplib::Request&,
                                                                                       httplib::Response& response) {
        response.set_content(body, contentType);
    });
}

void LocalSite::addStalled(const std::string& path, std::string contentType, std::string firstPiece)
{
    m_server->Get(path, [this, contentType = std::move(contentType),
                         firstPiece = std::move(firstPiece)](const httplib::Request&, httplib::Response& response) {
        // Announces a hundred times what is sent: a first piece of 1000 bytes promises 100000, so
        // the client goes on waiting for the rest.
        response.set_content_provider(
            firstPiece.size() * 100, contentType,
            [this, firstPiece](size_t offset, size_t, httplib::DataSink& sink) {
                // The server asks again with the offset moved on by what was written, so only the
                // first call finds 0.
                if (offset == 0) {
                    sink.write(firstPiece.data(), firstPiece.size());
                    m_stalledStarted = true;
                    return true;
                }
                // Nothing more until the site goes away.
                std::unique_lock lock(m_lock);
                m_stopped.wait(lock, [this] { return m_stopping; });
                // Ends the response short of its announced length.
                return false;
            });
    });
}

void LocalSite::addRedirect(const std::string& path, const QUrl& target)
{
    m_server->Get(path, [location = target.toString().toStdString()](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(location);
    });
}

QUrl LocalSite::url(const QString& path) const
{
    // The path follows the port directly, so it has to begin with a slash. It is filled in last,
    // which leaves a "%20" in it untouched.
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

std::string mediaPage(const std::string& title, const std::string& element, const std::string& sources)
{
    // The parts are inserted without escaping, so `sources` can hold markup and `title` must
    // already be valid in a page.
    return "<html><head><title>" + title + "</title></head><body><" + element + " controls>" + sources + "</"
           + element + "></body></html>";
}

} // namespace qm::test
