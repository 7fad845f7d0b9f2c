// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/FakeSpeechServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace qm::test {

namespace {

// Runs a small HTTP server for tests on a thread of its own. serve() accepts a connection,
// handleConnection() reads one request and sends one reply, and answer() records the request,
// checks the secret and picks a handler or the default protocol. The mutex guards what the test
// and the server thread share: secret, handlers, loaded models, recorded requests and the answered
// count. The constructor returns with the socket already listening, and the destructor stops and
// joins the thread before it closes the descriptors.
QByteArray reasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    default: return "Status";
    }
}

// Appends what one recv() gives, which may be any part of a request, so callers loop. False means
// that the peer closed or the read failed.
bool readMore(int socket, QByteArray& buffer)
{
    char chunk[64 * 1024];
    const ssize_t got = ::recv(socket, chunk, sizeof chunk, 0);
    if (got <= 0)
        return false;
    buffer.append(chunk, qsizetype(got));
    return true;
}

void sendAll(int socket, const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return; otherwise SIGPIPE could end the test process.
        const ssize_t wrote = ::send(socket, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (wrote <= 0)
            return;
        sent += wrote;
    }
}

// Parses the head of a request; false when it is malformed.
bool parseHead(const QByteArray& head, FakeSpeechServer::Request& request)
{
    // Splitting at the newline leaves a carriage return on each line, which trimmed() removes.
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    if (first.size() != 3)
        return false;
    request.method = first[0];
    // The target "/v1/models?model_name=a" gives the path "/v1/models" and the query
    // "model_name=a", which stays percent-encoded until queryItem() reads it.
    const qsizetype mark = first[1].indexOf('?');
    request.path = mark < 0 ? first[1] : first[1].left(mark);
    request.query = mark < 0 ? QByteArray() : first[1].mid(mark + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Lines without a name before the colon are skipped. Names are lowered because HTTP
        // ignores their case; a repeated header keeps its last value.
        if (colon > 0)
            request.headers[line.left(colon).trimmed().toLower()] = line.mid(colon + 1).trimmed();
    }
    return true;
}

QByteArray modelList(const QStringList& ids)
{
    QJsonArray data;
    for (const QString& id : ids)
        data.append(QJsonObject{{u"id"_qs, id}, {u"object"_qs, u"model"_qs}});
    return QJsonDocument(QJsonObject{{u"object"_qs, u"list"_qs}, {u"data"_qs, data}}).toJson(QJsonDocument::Compact);
}

} // namespace

// An absent header reads as empty, so a request without a content length counts as having no body.
QByteArray FakeSpeechServer::Request::header(const QByteArray& lowerCaseName) const
{
    const auto found = headers.find(lowerCaseName);
    return found == headers.end() ? QByteArray() : found->second;
}

QString FakeSpeechServer::Request::queryItem(const QString& name) const
{
    return QUrlQuery(QString::fromLatin1(query)).queryItemValue(name, QUrl::FullyDecoded);
}

FakeSpeechServer::FakeSpeechServer()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so the system picks a free one; getsockname() then writes the chosen port
    // into this address.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listener, 16) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0
        || ::pipe2(m_wake, O_CLOEXEC) != 0)
        throw std::runtime_error("the fake speech server could not listen");
    m_port = ntohs(address.sin_port);
    // Started last, since serve() uses the listener and the pipe at once and a throw above must
    // not meet a running thread.
    m_thread = std::thread([this] { serve(); });
}

FakeSpeechServer::~FakeSpeechServer()
{
    // One byte on the pipe ends the poll() in serve(), which has no timeout. The thread polls only
    // between connections, so the join waits for one in progress.
    const char stop = 's';
    [[maybe_unused]] const ssize_t wrote = ::write(m_wake[1], &stop, 1);
    m_thread.join();
    ::close(m_listener);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

QUrl FakeSpeechServer::root() const
{
    return QUrl(u"http://127.0.0.1:"_qs + QString::number(m_port));
}

void FakeSpeechServer::requireBearer(const QByteArray& secret)
{
    const std::lock_guard lock(m_mutex);
    m_secret = secret;
}

void FakeSpeechServer::setHandler(const QByteArray& method, const QByteArray& path, Handler handler)
{
    const std::lock_guard lock(m_mutex);
    // An empty handler may be stored too: answer() then falls back to the default answer, so
    // passing {} undoes an earlier replacement.
    m_handlers[{method, path}] = std::move(handler);
}

void FakeSpeechServer::setLoadedModels(const QStringList& ids)
{
    const std::lock_guard lock(m_mutex);
    m_loaded = ids;
}

QStringList FakeSpeechServer::loadedModels() const
{
    const std::lock_guard lock(m_mutex);
    return m_loaded;
}

// Returns a copy, so the caller can read it while the thread goes on recording.
std::vector<FakeSpeechServer::Request> FakeSpeechServer::requests() const
{
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

int FakeSpeechServer::answeredCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_answered;
}

void FakeSpeechServer::serve()
{
    for (;;) {
        pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        // The wake pipe is looked at before the listener is used, so a stop wins over a waiting
        // client.
        if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN))
            return;
        const int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        handleConnection(socket);
        ::close(socket);
    }
}

void FakeSpeechServer::handleConnection(int socket)
{
    QByteArray buffer;
    qsizetype headEnd = -1;
    // The head may arrive in pieces, so the whole buffer is searched again after each read.
    while ((headEnd = buffer.indexOf("\r\n\r\n")) < 0) {
        if (!readMore(socket, buffer))
            return;
    }
    Request request;
    if (!parseHead(buffer.left(headEnd), request))
        return;
    const qint64 length = request.header("content-length").toLongLong();
    // The reads for the head may already have brought part of the body, which starts after the 4
    // bytes of the blank line.
    request.body = buffer.mid(headEnd + 4);
    // All the work is in the condition. If the peer closes early, the request is answered with the
    // shorter body.
    while (request.body.size() < length && readMore(socket, request.body)) {
    }
    const Reply reply = answer(request);
    if (reply.raw) {
        sendAll(socket, reply.body);
        return;
    }
    sendAll(socket, "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonOf(reply.status)
                        + "\r\nContent-Type: " + reply.contentType + "\r\nContent-Length: "
                        + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body);
}

FakeSpeechServer::Reply FakeSpeechServer::answer(const Request& request)
{
    // The handler is copied under the lock and called after its release, so it can call members
    // such as loadedModels() without blocking on the same mutex.
    Handler handler;
    {
        const std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
        if (!m_secret.isEmpty() && request.header("authorization") != "Bearer " + m_secret)
            return {401, "application/json", R"({"detail":"missing or wrong secret"})"};
        ++m_answered;
        const auto found = m_handlers.find({request.method, request.path});
        if (found != m_handlers.end())
            handler = found->second;
    }
    return handler ? handler(request) : defaultAnswer(request);
}

FakeSpeechServer::Reply FakeSpeechServer::defaultAnswer(const Request& request)
{
    // Takes the lock itself, so the caller must not hold it.
    const std::lock_guard lock(m_mutex);
    if (request.path == "/v1/models") {
        const QString name = request.queryItem(u"model_name"_qs);
        if (request.method == "GET")
            return {200, "application/json", modelList(m_loaded)};
        if (request.method == "POST") {
            // Loading a name twice lists it twice; DELETE removes all its entries at once.
            m_loaded.append(name);
            return {200, "application/json", "{}"};
        }
        if (request.method == "DELETE")
            return m_loaded.removeAll(name) > 0 ? Reply{200, "application/json", "{}"}
                                                : Reply{404, "application/json", R"({"detail":"not loaded"})"};
    }
    if (request.method == "POST" && request.path == "/v1/audio/transcriptions")
        return {200, "application/json", R"({"text":"  hello  "})"};
    // 4 + 96 = 100 bytes, more than the 44 of a bare WAV header.
    if (request.method == "POST" && request.path == "/v1/audio/speech")
        return {200, "audio/wav", QByteArray("RIFF") + QByteArray(96, '\1')};
    return {404, "application/json", R"({"detail":"Not Found"})"};
}

} // namespace qm::test
