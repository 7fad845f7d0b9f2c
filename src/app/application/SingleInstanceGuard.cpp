// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application/SingleInstanceGuard.h"

#include "core/AppFolders.h"
#include "platform/StandardFolders.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringList>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace qm {

namespace {

using namespace std::chrono_literals;

// The one request a later start sends, and the running instance's answer.
constexpr char activationRequest[] = "activate\n";
constexpr char activationAnswer[] = "ok";
// A request is one short line; a client that sends more, or nothing for this
// long, is dropped.
constexpr qint64 maxRequestBytes = 64;
constexpr auto requestTimeLimit = 5s;
// The pause before asking again an instance that is not listening yet.
constexpr auto retryPause = 50ms;

// The path with every folder that exists resolved, so that the configuration
// folder has one name before and after the first start creates it.
QString resolvedAsFarAsPossible(const QString& path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList rest;
    while (!QFileInfo::exists(existing)) {
        const QFileInfo info(existing);
        if (info.path() == existing)
            break;
        rest.prepend(info.fileName());
        existing = info.path();
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    const QString base = canonical.isEmpty() ? existing : canonical;
    return rest.isEmpty() ? base : QDir::cleanPath(base + u'/' + rest.join(u'/'));
}

// A folder that belongs to this user (links followed).
bool isOwnFolder(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode)
           && status.st_uid == ::getuid();
}

QString runtimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && isOwnFolder(runtime))
        return QDir::cleanPath(runtime);
    return appDataFolder(QStringLiteral("run")) + QStringLiteral("/run");
}

// Whether the process at the other end of a local connection runs as this user.
bool isSameUser(qintptr descriptor)
{
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    return ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0
           && credentials.uid == ::getuid();
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

int remainingMs(const QDeadlineTimer& deadline)
{
    return int(std::max<qint64>(0, deadline.remainingTime()));
}

} // namespace

SingleInstanceGuard::Location SingleInstanceGuard::standardLocation()
{
    const QByteArray key = QByteArray::number(::getuid()) + ':'
                           + QFile::encodeName(resolvedAsFarAsPossible(StandardFolders::configuration()));
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
    const QString stem = runtimeFolder() + QStringLiteral("/quillmarsh-") + digest;
    return {stem + QStringLiteral(".lock"), stem + QStringLiteral(".socket")};
}

SingleInstanceGuard::SingleInstanceGuard(Location location, QObject* parent)
    : QObject(parent), m_location(std::move(location)), m_lock(m_location.lockPath)
{
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    // The lock lets go after this, with its member: the socket closes first.
    if (m_server)
        m_server->close();
}

SingleInstanceGuard::Role SingleInstanceGuard::claim(std::chrono::milliseconds bound)
{
    const QDeadlineTimer deadline(bound);
    for (;;) {
        switch (tryLock()) {
        case LockResult::taken:
            // Without the socket this is still the one instance; failure() says
            // why later starts cannot reach it.
            listen();
            return Role::primary;
        case LockResult::failed: return Role::unguarded;
        case LockResult::heldElsewhere: break;
        }
        if (handOver(std::chrono::milliseconds(remainingMs(deadline))))
            return Role::handedOver;
        if (deadline.hasExpired())
            return Role::unanswered;
        // The holder is starting (not listening yet) or ending (the lock is
        // about to be free): both settle within moments.
        std::this_thread::sleep_for(retryPause);
    }
}

SingleInstanceGuard::LockResult SingleInstanceGuard::tryLock()
{
    if (m_lock.isHeld())
        return LockResult::taken;
    createPrivateFolder(QFileInfo(m_location.lockPath).path());
    switch (m_lock.tryLock()) {
    case FileLock::Result::taken: break;
    case FileLock::Result::heldElsewhere: return LockResult::heldElsewhere;
    case FileLock::Result::failed:
        m_failure = (m_lock.descriptor() < 0 ? QStringLiteral("cannot open the lock file %1: %2")
                                             : QStringLiteral("cannot lock %1: %2"))
                        .arg(m_location.lockPath, systemError(m_lock.error()));
        m_lock.release();
        return LockResult::failed;
    }
    // The holder's process id, for a person looking at the file; the lock
    // itself is what counts.
    const int fd = m_lock.descriptor();
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.constData(), size_t(pid.size()), 0) < 0)
        m_failure = QStringLiteral("cannot write %1: %2").arg(m_location.lockPath, systemError(errno));
    return LockResult::taken;
}

bool SingleInstanceGuard::listen()
{
    // Holding the lock, anything at the socket's path is left by an instance
    // that died.
    QLocalServer::removeServer(m_location.socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_location.socketPath)) {
        m_failure = QStringLiteral("cannot listen on %1: %2").arg(m_location.socketPath, m_server->errorString());
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceGuard::acceptConnections);
    return true;
}

void SingleInstanceGuard::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!isSameUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
        QTimer::singleShot(requestTimeLimit, socket, [socket] { socket->abort(); });
        answer(socket);
    }
}

void SingleInstanceGuard::answer(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > maxRequestBytes)
            socket->abort();
        return;
    }
    if (socket->readLine(maxRequestBytes) == activationRequest) {
        emit activationRequested();
        socket->write(activationAnswer);
        socket->write("\n");
    }
    socket->disconnectFromServer();
}

bool SingleInstanceGuard::handOver(std::chrono::milliseconds bound) const
{
    const QDeadlineTimer deadline(bound);
    QLocalSocket socket;
    socket.connectToServer(m_location.socketPath);
    if (!socket.waitForConnected(remainingMs(deadline)))
        return false;
    socket.write(activationRequest);
    if (!socket.waitForBytesWritten(remainingMs(deadline)))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(remainingMs(deadline)))
            return false;
    }
    return socket.readLine(maxRequestBytes).trimmed() == activationAnswer;
}

} // namespace qm
