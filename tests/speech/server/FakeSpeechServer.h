// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qm::test {

// A speech server double on 127.0.0.1 (a free port), written on plain sockets
// so that every request body arrives byte for byte as the client sent it. By
// default it speaks the server's protocol: the model list, model load and
// unload, transcription and speech. When a bearer secret is required, any
// request without "Authorization: Bearer <secret>" is refused with 401 and
// reaches no handler. Every request is recorded, refused ones too. One
// connection at a time; each reply closes its connection.
class FakeSpeechServer {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QByteArray query;
        // Header names in lower case.
        std::map<QByteArray, QByteArray> headers;
        QByteArray body;

        QByteArray header(const QByteArray& lowerCaseName) const;
        // A percent-decoded query item.
        QString queryItem(const QString& name) const;
    };

    struct Reply {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        // Sent as it is, without a status line or headers.
        bool raw = false;
    };

    using Handler = std::function<Reply(const Request&)>;

    FakeSpeechServer();
    ~FakeSpeechServer();
    FakeSpeechServer(const FakeSpeechServer&) = delete;
    FakeSpeechServer& operator=(const FakeSpeechServer&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>"
    QUrl root() const;

    void requireBearer(const QByteArray& secret);
    // Replaces the default answer to one method and path.
    void setHandler(const QByteArray& method, const QByteArray& path, Handler handler);
    void setLoadedModels(const QStringList& ids);
    QStringList loadedModels() const;

    std::vector<Request> requests() const;
    // The requests that reached a handler (refused ones not counted).
    int answeredCount() const;

private:
    void serve();
    void handleConnection(int socket);
    Reply answer(const Request& request);
    Reply defaultAnswer(const Request& request);

    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    QByteArray m_secret;
    std::map<std::pair<QByteArray, QByteArray>, Handler> m_handlers;
    QStringList m_loaded;
    std::vector<Request> m_requests;
    int m_answered = 0;
};

} // namespace qm::test
