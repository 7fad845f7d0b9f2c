// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/crash/CrashReporter.h"

#include "health/FeedbackTicket.h"
#include "health/ProductHealth.h"
#include "health/ProductHealthCrashMarker.h"
#include "health/ProductHealthHarness.h"
#include "platform/InMemoryUserDefaults.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace qm {
namespace {

// A real invalid write, kept out of the undefined-behaviour checks: under them
// the write would end the process with their report, never with the fault. The
// pointer is read at run time, so no optimiser drops or replaces the write.
__attribute__((noinline, no_sanitize("undefined"))) void writeToNowhere()
{
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

// Throws `error` where nothing catches it: in a thread of its own (the death
// test's statement itself runs inside a catch-all).
template <typename Error>
void throwUncaught(Error error)
{
    std::thread([error] { throw error; }).join();
}

// Every case crashes a forked child with the reporter installed there; the
// parent reads what the child left behind.
class CrashReporterTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }

    QString markers() const { return QDir(root.path()).filePath(QStringLiteral("feedback/crash-markers")); }
    QString crashLog() const { return QDir(root.path()).filePath(QStringLiteral("logs/crash.log")); }
    void grant()
    {
        defaults.setString(ProductHealth::consentKey(FeedbackChannel::diagnostics),
                           QString::fromLatin1(feedbackConsentRevision));
    }
    // Installs the reporter in the child (twice: the second does nothing).
    void installHere()
    {
        reporter = std::make_unique<CrashReporter>(CrashReporter::Configuration{markers(), crashLog(), &defaults});
        reporter->install();
        const QUuid prepared = reporter->preparedMarkerId();
        reporter->install();
        if (reporter->preparedMarkerId() != prepared)
            ::_exit(3);
    }
    QByteArray logText() const
    {
        QFile file(crashLog());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QString sha256(const char* text)
    {
        return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
    }

    QTemporaryDir root;
    InMemoryUserDefaults defaults;
    std::unique_ptr<CrashReporter> reporter;
};

TEST_F(CrashReporterTest, AnUncaughtExceptionLeavesALogEntryAndAMarker)
{
    grant();
    EXPECT_EXIT(
        {
            installHere();
            throwUncaught(std::out_of_range("index 7 of 3"));
        },
        ::testing::KilledBySignal(SIGABRT), "");
    const QByteArray log = logText();
    EXPECT_EQ(log.count("UNCAUGHT EXCEPTION ===="), 1);
    EXPECT_TRUE(log.startsWith("==== 20"));
    EXPECT_TRUE(log.contains("\nstd::out_of_range: index 7 of 3\n"));
    // The terminate handler's own abort leaves no second marker.
    const auto written = ProductHealthCrashMarker::loadCrashMarkers(markers());
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written.first().first.fingerprint, sha256("v1|range|0|0"));
}

TEST_F(CrashReporterTest, WithoutConsentTheLogIsStillWrittenButNoMarkerOrFolder)
{
    EXPECT_EXIT(
        {
            installHere();
            throwUncaught(std::runtime_error(""));
        },
        ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_TRUE(logText().contains("\nstd::runtime_error: -\n"));
    EXPECT_FALSE(QFileInfo::exists(QDir(root.path()).filePath(QStringLiteral("feedback"))));
}

TEST_F(CrashReporterTest, ASegmentationFaultLeavesAnOperatingSystemMarkerThatTheNextStartReports)
{
    grant();
    EXPECT_EXIT(
        {
            installHere();
            writeToNowhere();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    const auto written = ProductHealthCrashMarker::loadCrashMarkers(markers());
    ASSERT_EQ(written.size(), 1);
    const ProductHealthCrashMarker marker = written.first().first;
    EXPECT_EQ(marker.fingerprint, sha256("v1|operatingSystem|0|11"));
    EXPECT_LE(std::abs(marker.occurredAt.secsTo(QDateTime::currentDateTimeUtc())), 60);

    test::ProductHealthHarness h;
    h.grant(FeedbackChannel::diagnostics);
    ProductHealth health(ProductHealth::Options{.defaults = &h.defaults,
                                                .storePath = h.storePath(),
                                                .crashDirectory = markers(),
                                                .transport = h.scripted,
                                                .metadata = [] { return test::validMetadata(); },
                                                .now = [] { return QDateTime::currentDateTimeUtc(); },
                                                .clock = &h.clock,
                                                .automaticallyFlush = false,
                                                .telemetry = nullptr});
    health.start();
    ASSERT_EQ(health.queue().size(), 1);
    EXPECT_EQ(health.queue().first().payload.batch()->batchId, marker.id);
    EXPECT_TRUE(ProductHealthCrashMarker::loadCrashMarkers(markers()).isEmpty());
}

TEST_F(CrashReporterTest, ASignalWithoutConsentLeavesNothingAndConsentGivenLaterIsFollowed)
{
    EXPECT_EXIT(
        {
            installHere();
            std::raise(SIGBUS);
        },
        ::testing::KilledBySignal(SIGBUS), "");
    EXPECT_FALSE(QFileInfo::exists(markers()));

    EXPECT_EXIT(
        {
            installHere();
            grant();
            std::raise(SIGFPE);
        },
        ::testing::KilledBySignal(SIGFPE), "");
    const auto written = ProductHealthCrashMarker::loadCrashMarkers(markers());
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written.first().first.fingerprint, sha256("v1|operatingSystem|0|8"));
}

} // namespace
} // namespace qm
