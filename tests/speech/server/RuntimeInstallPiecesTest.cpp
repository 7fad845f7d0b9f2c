// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeRuntimeScripts.h"

#include "base/Clock.h"
#include "models/ArtifactIntegrity.h"
#include "speech/server/internal/OutputLineSplitter.h"
#include "speech/server/internal/PipProgress.h"
#include "speech/server/internal/PythonInterpreterFinder.h"
#include "speech/server/internal/RuntimeVerification.h"
#include "support/EventLoop.h"
#include "support/SettlingClock.h"

#include <QFile>

#include <future>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

using internal::OutputLineSplitter;
using internal::PipProgress;
using internal::PythonInterpreterFinder;

TEST(OutputLineSplitter, KeepsACutLineUntilItsBreakArrives)
{
    struct Case {
        const char* name;
        std::vector<QByteArray> chunks;
        QStringList lines;
    };
    const std::vector<Case> cases{
        {"cut inside a word", {"Colle", "cting a\nCollecting b\n"}, {"Collecting a", "Collecting b"}},
        {"cut after the space", {"Collecting ", "a\r\n"}, {"Collecting a"}},
        {"carriage returns redraw", {"Progress 1 of 4\rProgress 2 of 4\r", "\n\n"}, {"Progress 1 of 4", "Progress 2 of 4"}},
        {"a cut character", {"caf\xc3", "\xa9\n"}, {QStringLiteral("café")}},
        {"a last line without a break", {"done"}, {"done"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutputLineSplitter splitter;
        QStringList lines;
        for (const QByteArray& chunk : c.chunks)
            lines += splitter.feed(chunk);
        lines += splitter.finish();
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(PipProgress, PublishesOnlyWhenTheWholePercentChanges)
{
    PipProgress progress;
    progress.reset(40);
    for (int i = 0; i < 10; ++i)
        progress.handleLine(QStringLiteral("Collecting p%1").arg(i));
    const auto eleventh = progress.handleLine(QStringLiteral("Collecting p10"));
    EXPECT_EQ(eleventh.status, QStringLiteral("Downloading the voice runtime… 11 of 40 packages"));
    // (10 + 0.25) / 40 is still 25 %: nothing new to publish, but consumed.
    const auto quarter = progress.handleLine(QStringLiteral("Progress 25 of 100"));
    EXPECT_TRUE(quarter.consumed);
    EXPECT_FALSE(quarter.status);
    const auto half = progress.handleLine(QStringLiteral("Progress 50 of 100"));
    ASSERT_TRUE(half.itemFraction);
    EXPECT_DOUBLE_EQ(*half.itemFraction, 0.2625);
    EXPECT_EQ(half.status, QStringLiteral("Downloading the voice runtime… 11 of 40 packages"));
    const auto same = progress.handleLine(QStringLiteral("Progress 51 of 100"));
    EXPECT_TRUE(same.consumed);
    EXPECT_FALSE(same.status);
    const auto zeroTotal = progress.handleLine(QStringLiteral("Progress 5 of 0"));
    EXPECT_TRUE(zeroTotal.consumed);
    EXPECT_FALSE(zeroTotal.itemFraction);
}

TEST(PipProgress, CountsOutsideTheFileKeepTheBarWithinItsPackage)
{
    // Each line follows "Collecting" of the 3rd of 4 packages: 50 % to 75 %.
    const struct {
        const char* line;
        std::optional<double> fraction;
    } cases[] = {
        {"Progress -3 of 2", std::nullopt},     // no move below the package's start
        {"Progress -3 of 2e-307", std::nullopt}, // a quotient far past a 64-bit percent
        {"Progress 1e300 of 1e-300", 0.75},      // overflows to infinity: the package is done
        {"Progress inf of 2", std::nullopt},
        {"Progress nan of 2", std::nullopt},
        {"Progress 1 of inf", std::nullopt},
    };
    for (const auto& c : cases) {
        PipProgress progress;
        progress.reset(4);
        for (int i = 0; i < 3; ++i)
            progress.handleLine(QStringLiteral("Collecting p%1").arg(i));
        const auto effect = progress.handleLine(QString::fromLatin1(c.line));
        EXPECT_TRUE(effect.consumed) << c.line;
        EXPECT_EQ(effect.itemFraction, c.fraction) << c.line;
    }
}

TEST(PipProgress, StopsCountingAtThePinnedTotal)
{
    PipProgress progress;
    progress.reset(2);
    for (int i = 0; i < 5; ++i)
        progress.handleLine(QStringLiteral("Collecting p%1").arg(i));
    EXPECT_EQ(progress.packagesSeen(), 2);
}

TEST(PythonInterpreterFinder, AcceptsOnly310OrLater)
{
    struct Case {
        QString output;
        bool accepted;
    };
    for (const Case& c : {Case{"3.9", false}, Case{"3.12", true}, Case{"", false}, Case{"3.x", false},
                          Case{"4.0", true}}) {
        SCOPED_TRACE(c.output.toStdString());
        FakeRuntimeScripts scripts;
        scripts.setVersionOutput(c.output);
        const auto found = PythonInterpreterFinder(Clock::system()).find({{}, {}, {scripts.systemPython()}}, {});
        EXPECT_EQ(found.has_value(), c.accepted);
    }
}

TEST(PythonInterpreterFinder, UsesTheManagedInterpreterOnlyWhenItMatchesItsPin)
{
    FakeRuntimeScripts scripts;
    scripts.writeScript(QStringLiteral("managed"), QStringLiteral("printf '3.12\\n'"));
    const QString managed = scripts.path(QStringLiteral("managed"));
    const QString digest = ArtifactIntegrity::sha256OfFile(managed);
    const QString wrong(64, u'0');
    struct Case {
        const char* name;
        QString pin;
        QString expected;
    };
    for (const Case& c : {Case{"no pin", {}, scripts.systemPython()}, Case{"wrong pin", wrong, scripts.systemPython()},
                          Case{"matching pin", digest, managed}}) {
        SCOPED_TRACE(c.name);
        const auto found = PythonInterpreterFinder(Clock::system()).find({managed, c.pin, {scripts.systemPython()}}, {});
        EXPECT_EQ(found, c.expected);
    }
}

TEST(PythonInterpreterFinder, AHangingProbeIsKilledAfterTenSecondsAndItsCandidateRejected)
{
    FakeRuntimeScripts scripts;
    scripts.writeScript(QStringLiteral("hanging"), QStringLiteral("exec sleep 1000"));
    test::SettlingClock clock;
    auto found = std::async(std::launch::async, [&] {
        return PythonInterpreterFinder(clock).find(
            {{}, {}, {scripts.path(QStringLiteral("hanging")), scripts.systemPython()}}, {});
    });
    // Nine seconds are not enough: the probe's watch reads the clock once a
    // round, so two reads since the move mean it has judged the new time.
    clock.advance(std::chrono::seconds(9));
    ASSERT_TRUE(QM_PUMP_UNTIL(clock.readsSinceMove() >= 2 || test::hasEnded(found)));
    EXPECT_EQ(found.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    // Twenty seconds in all pass the hanging probe's deadline however late it
    // started; the clock then stands still, so the next candidate's probe has
    // all the time it needs however slow the machine is.
    clock.advance(std::chrono::seconds(11));
    ASSERT_EQ(found.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(found.get(), scripts.systemPython());
}

TEST(RuntimeChildEnvironment, HoldsTheFixedVariablesAndTheProxySettingsOnly)
{
    qputenv("HTTPS_PROXY", "http://proxy.invalid:3128");
    qputenv("NO_PROXY", "localhost");
    qputenv("HF_ENDPOINT", "https://mirror.invalid");
    const auto environment = internal::runtimeChildEnvironment();
    QStringList keys = environment.keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"HOME", "HTTPS_PROXY", "NO_PROXY", "PATH", "PIP_DISABLE_PIP_VERSION_CHECK",
                                 "PYTHONNOUSERSITE"}));
    EXPECT_EQ(environment.value(QStringLiteral("HTTPS_PROXY")), QStringLiteral("http://proxy.invalid:3128"));
    EXPECT_FALSE(environment.value(QStringLiteral("PATH")).contains(QStringLiteral("homebrew")));
}

} // namespace
} // namespace qm::test
