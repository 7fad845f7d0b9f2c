// SPDX-License-Identifier: GPL-3.0-or-later
// The link helper's installation from a fake wheel, which pip finds in a local
// folder instead of the package index, and what the tests of the install look
// at: the helper folder, its environments and what an install leaves behind.
#pragma once

#include "services/media/helper/YtDlpProvisioner.h"

#include "services/FakeHelperWheel.h"
#include "core/AppFolders.h"
#include "models/ModelDownloadCenter.h"
#include "services/media/helper/HelperLocation.h"
#include "services/media/helper/ProvisionError.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <mutex>

namespace qm::YtDlpProvisioner::provisionerTest {

inline QString readyLine() { return QStringLiteral("helper:URL import is ready"); }
inline QString preparingLine(int percent)
{
    return QStringLiteral("helper:Preparing URL import (one time, ~3 MB) ") + QString::number(percent) + u'%';
}

inline const ModelDownloadCenter::Item* helperRow()
{
    for (const auto& item : ModelDownloadCenter::shared().items())
        if (item.id == QString::fromUtf8(downloadItemId))
            return &item;
    return nullptr;
}

inline QString helperFolder() { return QFileInfo(executablePath()).path(); }

inline QStringList environments()
{
    return QDir(helperFolder()).entryList({QStringLiteral("yt-dlp-env-*")}, QDir::Dirs);
}

// What an install leaves in temporary places: nothing, whatever its outcome.
inline QStringList leftovers()
{
    return QDir(appTemporaryFolder()).entryList({QStringLiteral("yt-dlp-*")}, QDir::AllEntries)
           + QDir(helperFolder()).entryList({QStringLiteral(".yt-dlp-*")}, QDir::AllEntries | QDir::Hidden);
}

inline QString sitePackages()
{
    const QString lib = QDir(helperFolder()).filePath(environments().value(0) + QStringLiteral("/lib"));
    return QDir(lib).filePath(QDir(lib).entryList({QStringLiteral("python3*")}, QDir::Dirs).value(0)
                              + QStringLiteral("/site-packages"));
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Installs from the fake wheel, which pip finds in a local folder instead of
// the package index; each test starts from an empty helper folder.
class YtDlpProvisionerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("QM_FAKE_HELPER_LOG", m_scratch.filePath(QStringLiteral("runs.log")).toUtf8());
    }
    void TearDown() override
    {
        // The row's removal is posted without a wait.
        EXPECT_TRUE(QM_PUMP_UNTIL(helperRow() == nullptr));
        qunsetenv("QM_FAKE_HELPER_LOG");
        qunsetenv("QM_FAKE_HELPER_VERSION");
    }

    // Starts ensureInstalled on a worker; the main thread serves its hops.
    std::future<QString> start()
    {
        return std::async(std::launch::async, [this] {
            return ensureInstalled({ModelDownloadCenter::shared()}, [this](const QString& line) {
                const std::lock_guard guard(m_lock);
                m_lines << line;
            });
        });
    }
    QString install()
    {
        auto running = start();
        return test::serveMainThreadUntilReady(running);
    }
    // The error ensureInstalled failed with.
    ProvisionError provisionError()
    {
        try {
            install();
        } catch (const ProvisionError& error) {
            return error;
        }
        return ProvisionError(QStringLiteral("(no ProvisionError)"));
    }
    QString failure() { return provisionError().message(); }
    // Starts an install in a second process on the same home.
    void startOtherInstall(QProcess& other)
    {
        const QString installer = qEnvironmentVariable("QM_INSTALL_LINK_HELPER");
        ASSERT_FALSE(installer.isEmpty());
        const MediaDownloader::HelperPin& pin = MediaDownloader::helperPin();
        other.start(installer, {QString::number(pin.byteCount), pin.sha256, pin.requirement, pin.fileName});
        ASSERT_TRUE(other.waitForStarted());
    }
    QStringList takeLines()
    {
        const std::lock_guard guard(m_lock);
        return std::exchange(m_lines, {});
    }
    QStringList runs() const
    {
        return QString::fromUtf8(readFile(m_scratch.filePath(QStringLiteral("runs.log")))).split(u'\n', Qt::SkipEmptyParts);
    }

    test::FakeHelperWheel m_wheel;
    QTemporaryDir m_scratch;
    std::mutex m_lock;
    QStringList m_lines;
};

} // namespace qm::YtDlpProvisioner::provisionerTest
