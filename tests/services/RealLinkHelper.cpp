// SPDX-License-Identifier: GPL-3.0-or-later
#include "RealLinkHelper.h"

#include "models/ModelDownloadCenter.h"
#include "services/media/helper/HelperLocation.h"
#include "services/media/helper/ProvisionError.h"
#include "services/media/helper/YtDlpProvisioner.h"
#include "support/OnWorker.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace qm::test {

namespace {

QString cacheRoot()
{
    const QString chosen = qEnvironmentVariable("QM_MODEL_CACHE");
    const QString home = qEnvironmentVariable("QM_STARTING_HOME", QDir::homePath());
    return chosen.isEmpty() ? home + QStringLiteral("/.cache/quillmarsh-test-models") : chosen;
}

QString cacheFolder()
{
    return cacheRoot() + QStringLiteral("/link-helper-") + MediaDownloader::helperPin().sha256.left(16);
}

QString helperFolder()
{
    return QFileInfo(YtDlpProvisioner::executablePath()).path();
}

// Held while one test process installs or copies: the others wait for it.
class CacheLock {
public:
    CacheLock()
    {
        QDir().mkpath(cacheRoot());
        m_descriptor = ::open(QFile::encodeName(cacheRoot() + QStringLiteral("/link-helper.lock")).constData(),
                              O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_descriptor >= 0)
            ::flock(m_descriptor, LOCK_EX);
    }
    ~CacheLock()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }

private:
    int m_descriptor = -1;
};

bool copyTree(const QString& from, const QString& to)
{
    QDir(to).removeRecursively();
    QDir().mkpath(QFileInfo(to).path());
    return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), from, to}) == 0;
}

std::optional<QString> installLocked(QStringList* statusLines)
{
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
    if (QFileInfo::exists(cacheFolder()) && copyTree(cacheFolder(), helperFolder()) && MediaDownloader::ytDlpPath())
        return std::nullopt;
    return installLocked(nullptr);
}

} // namespace qm::test
