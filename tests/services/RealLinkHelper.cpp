// SPDX-License-Identifier: GPL-3.0-or-later
#include "RealLinkHelper.h"

#include "models/ModelDownloadCenter.h"
#include "platform/FileLock.h"
#include "services/media/helper/HelperLocation.h"
#include "services/media/helper/ProvisionError.h"
#include "services/media/helper/YtDlpProvisioner.h"
#include "support/OnWorker.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <mutex>

namespace qm::test {

namespace {

// Gets the pinned link helper for tests and copies it between the test cache and the folder the
// application runs it from. Both installers hold a lock file in the cache root while they work.
// `install` reuses the cached copy when it can, and otherwise takes the same provisioning path as
// `installFresh`. An empty result means only that there is no reason to skip: the test may already
// have been failed.
QString cacheRoot()
{
    const QString chosen = qEnvironmentVariable("QM_MODEL_CACHE");
    const QString home = qEnvironmentVariable("QM_STARTING_HOME", QDir::homePath());
    return chosen.isEmpty() ? home + QStringLiteral("/.cache/quillmarsh-test-models") : chosen;
}

// The name carries the first 16 characters of the pinned digest, so a changed pin does not pick up
// the old copy.
QString cacheFolder()
{
    return cacheRoot() + QStringLiteral("/link-helper-") + MediaDownloader::helperPin().sha256.left(16);
}

QString helperFolder()
{
    return QFileInfo(YtDlpProvisioner::executablePath()).path();
}

// Held while one test process installs or copies: the others wait for it.
// A lock that cannot be taken at all leaves each process on its own.
class CacheLock {
public:
    // The comma expression makes the folder before the lock is built on a path inside it; the
    // constructor's body would run too late.
    CacheLock() : m_lock((QDir().mkpath(cacheRoot()), cacheRoot() + QStringLiteral("/link-helper.lock")))
    {
        m_lock.lock();
    }

private:
    FileLock m_lock;
};

bool copyTree(const QString& from, const QString& to)
{
    // `cp -a` would copy into an existing target as a subfolder, so the target is removed and only
    // its parent is made.
    QDir(to).removeRecursively();
    QDir().mkpath(QFileInfo(to).path());
    return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), from, to}) == 0;
}

std::optional<QString> installLocked(QStringList* statusLines)
{
    // Guards `lines`, which the status callback fills from inside the work given to onWorker.
    std::mutex lock;
    QStringList lines;
    try {
        onWorker([&] {
            return YtDlpProvisioner::ensureInstalled({ModelDownloadCenter::shared()}, [&](const QString& line) {
                const std::lock_guard guard(lock);
                lines << line;
            });
        });
    } catch (const YtDlpProvisioner::ProvisionError& error) {
        if (const auto answer = RealLinkHelper::refusal(error))
            return answer;
        ADD_FAILURE() << error.message().toStdString() << " (" << error.answer().toStdString() << ")";
        return std::nullopt;
    }
    if (statusLines)
        *statusLines = lines;
    EXPECT_TRUE(copyTree(helperFolder(), cacheFolder()));
    return std::nullopt;
}

} // namespace

std::optional<QString> RealLinkHelper::refusal(const YtDlpProvisioner::ProvisionError& error)
{
    // Only the index's own answer, or its silence, with what pip said: a
    // wheel that is not the pinned one is a failure, never a skip.
    using Cause = YtDlpProvisioner::ProvisionError::Cause;
    const QString pip = QStringLiteral(" (pip: ") + error.answer() + u')';
    switch (error.cause()) {
    case Cause::missing:
        return QStringLiteral("the package index has no ") + MediaDownloader::helperPin().requirement + pip;
    case Cause::refused:
        return QStringLiteral("the package index refused") + pip;
    case Cause::unreachable:
        return QStringLiteral("the package index is not reachable") + pip;
    case Cause::other:
    case Cause::mismatch:
        break;
    }
    return std::nullopt;
}

std::optional<QString> RealLinkHelper::installFresh(QStringList* statusLines)
{
    const CacheLock held;
    return installLocked(statusLines);
}

std::optional<QString> RealLinkHelper::install()
{
    const CacheLock held;
    // The order matters: the copy must be in place before ytDlpPath looks for the helper. If any
    // of the three conditions fails, a full install follows.
    if (QFileInfo::exists(cacheFolder()) && copyTree(cacheFolder(), helperFolder()) && MediaDownloader::ytDlpPath())
        return std::nullopt;
    return installLocked(nullptr);
}

} // namespace qm::test
