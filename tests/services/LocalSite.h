// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace qm::test {

// A plain HTTP site on 127.0.0.1 (a free port) for one test: pages and media
// files at fixed paths, as a video site's pages would offer them to the
// helper's generic extractor. One path may be served slowly: a first piece,
// then nothing more until the site is destroyed.
class LocalSite {
public:
    LocalSite();
    ~LocalSite();
    LocalSite(const LocalSite&) = delete;
    LocalSite& operator=(const LocalSite&) = delete;

    // Call before the first request.
    void add(const std::string& path, std::string contentType, std::string body);
    void addStalled(const std::string& path, std::string contentType, std::string firstPiece);
    // A path that answers with a redirect to `target`.
    void addRedirect(const std::string& path, const QUrl& target);

    QUrl url(const QString& path) const;
    // Whether the stalled path's first piece has gone out.
    bool stalledStarted() const { return m_stalledStarted; }
    // How many requests the site has answered.
    int requestCount() const { return m_requests; }

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<bool> m_stalledStarted{false};
    std::atomic<int> m_requests{0};
    std::mutex m_lock;
    std::condition_variable m_stopped;
    bool m_stopping = false;
};

// A page that shows the media at `sources` (site paths) the way pages embed
// them, in an <audio> or <video> element each.
std::string mediaPage(const std::string& title, const std::string& element, const std::string& sources);

} // namespace qm::test
