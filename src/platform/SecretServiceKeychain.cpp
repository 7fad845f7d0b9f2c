// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SecretServiceKeychain.h"

#include "base/MainThread.h"

#include <qt6keychain/keychain.h>

namespace qm {

namespace {

// Starts a QtKeychain job and turns its outcome into a Result on completion.
// Jobs report through the event loop of the thread they live on, so they are
// always made on the main thread: a call from a worker thread without an event
// loop would otherwise never complete.
template <typename JobType, typename Configure, typename Extract>
void runJob(const QString& service, const QString& account, Configure configure, Extract extract,
            Keychain::Completion done)
{
    if (!isMainThread()) {
        postToMainThread([=]() mutable { runJob<JobType>(service, account, configure, extract, std::move(done)); });
        return;
    }
    auto* job = new JobType(service);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(account);
    configure(*job);
    QObject::connect(job, &QKeychain::Job::finished, [done = std::move(done), extract](QKeychain::Job* finished) {
        Keychain::Result result;
        result.platformStatus = static_cast<int>(finished->error());
        if (finished->error() == QKeychain::NoError) {
            result.status = Keychain::Result::Status::Ok;
            result.value = extract(*static_cast<JobType*>(finished));
        } else if (finished->error() == QKeychain::EntryNotFound) {
            result.status = Keychain::Result::Status::NotFound;
        }
        if (done)
            done(result);
    });
    job->start();
}

} // namespace

SecretServiceKeychain::SecretServiceKeychain(QString service) : m_service(std::move(service)) {}

void SecretServiceKeychain::read(const QString& account, Completion done)
{
    runJob<QKeychain::ReadPasswordJob>(
        m_service, account, [](auto&) {}, [](QKeychain::ReadPasswordJob& job) { return job.textData(); }, std::move(done));
}

void SecretServiceKeychain::write(const QString& account, const QString& secret, Completion done)
{
    runJob<QKeychain::WritePasswordJob>(
        m_service, account, [secret](QKeychain::WritePasswordJob& job) { job.setTextData(secret); },
        [](QKeychain::WritePasswordJob&) { return QString(); }, std::move(done));
}

void SecretServiceKeychain::remove(const QString& account, Completion done)
{
    runJob<QKeychain::DeletePasswordJob>(
        m_service, account, [](auto&) {}, [](QKeychain::DeletePasswordJob&) { return QString(); }, std::move(done));
}

QString Keychain::serviceName()
{
    return QStringLiteral("com.korventhal.Lanterwick");
}

Keychain& Keychain::system()
{
    static SecretServiceKeychain keychain;
    return keychain;
}

} // namespace qm
