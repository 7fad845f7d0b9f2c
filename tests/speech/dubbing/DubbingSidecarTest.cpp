// SPDX-License-Identifier: GPL-3.0-or-later
#include "DubbingServiceFixture.h"

#include "speech/dubbing/DubbingOutputBuffer.h"

#include <QElapsedTimer>
#include <QJsonDocument>

namespace qm::test {
namespace {

// Checks the pieces around the dubbing helper process one at a time: the command line for each
// stage, the worker description and memory footprint, the splitting of its output into JSON lines,
// what those lines do to the service's progress and notice, and the lease held while it runs. The
// progress tests hand parsed objects straight to applyProgressPayload and start no stage. They
// build on each other within a test, since the bar, the note and the last error keep their values
// from one payload to the next.
TEST(DubbingSidecarCommandLine, ArgumentsFollowTheStageTable)
{
    const QStringList common{QStringLiteral("/p"),       QStringLiteral("--stage"),   QStringLiteral("prepare"),
                             QStringLiteral("--src-lang"), QStringLiteral("ru"),      QStringLiteral("--dst-lang"),
                             QStringLiteral("en"),        QStringLiteral("--translate"), QStringLiteral("off")};
    EXPECT_EQ(DubbingSidecar::arguments(DubbingSidecar::Stage::prepare, QStringLiteral("/p"), QStringLiteral("ru"),
                                        QStringLiteral("en"), QStringLiteral("/a.wav")),
              (common + QStringList{QStringLiteral("--audio"), QStringLiteral("/a.wav")}));
    EXPECT_EQ(DubbingSidecar::arguments(DubbingSidecar::Stage::prepare, QStringLiteral("/p"), QStringLiteral("ru"),
                                        QStringLiteral("en"), std::nullopt),
              common);
    QStringList render = common;
    // Index 2 is the value after --stage, so this turns the shared list into the render form. The
    // audio path passed below must leave no trace in the result: --audio belongs to prepare.
    render[2] = QStringLiteral("render");
    EXPECT_EQ(DubbingSidecar::arguments(DubbingSidecar::Stage::render, QStringLiteral("/p"), QStringLiteral("ru"),
                                        QStringLiteral("en"), QStringLiteral("/a.wav")),
              render);
    const DubbingVoicePack pack{QStringLiteral("/v/onnx"), QStringLiteral("/v/voice_styles")};
    EXPECT_EQ(DubbingSidecar::arguments(DubbingSidecar::Stage::render, QStringLiteral("/p"), QStringLiteral("ru"),
                                        QStringLiteral("en"), std::nullopt, pack),
              (render + QStringList{QStringLiteral("--voice-pack"), QStringLiteral("/v/onnx"),
                                    QStringLiteral("--voice-styles"), QStringLiteral("/v/voice_styles")}));
    EXPECT_EQ(DubbingSidecar::arguments(DubbingSidecar::Stage::prepare, QStringLiteral("/p"), QStringLiteral("ru"),
                                        QStringLiteral("en"), std::nullopt, pack),
              common)
        << "only the render speaks";
    EXPECT_EQ(DubbingSidecar::workload(DubbingSidecar::Stage::render), DubbingSidecar::Workload::voice);
    EXPECT_EQ(DubbingSidecar::workload(DubbingSidecar::Stage::prepare), DubbingSidecar::Workload::documents);
    const LocalWorkerDescriptor descriptor = DubbingSidecar::workerDescriptor();
    EXPECT_EQ(descriptor.ownership, LocalWorkerOwnership::managedProcess);
    EXPECT_EQ(descriptor.footprint.metalBytes, 0u);
    // The neural voice's peak comes on top of the helper's own memory.
    const LocalResourceFootprint withVoice = DubbingSidecar::workerDescriptor(820'000'000).footprint;
    EXPECT_EQ(withVoice.loadPeakBytes, descriptor.footprint.loadPeakBytes + 820'000'000);
    EXPECT_EQ(withVoice.loadReservationBytes(), descriptor.footprint.loadReservationBytes() + 820'000'000);
}

TEST(DubbingOutputBuffer, JoinsSplitLinesAndDropsWhatIsNotAnObject)
{
    // One buffer serves all three calls, because the text held back by one call has to be there
    // for the next.
    DubbingOutputBuffer buffer;
    EXPECT_TRUE(buffer.takeCompleteLines("{\"step\":\"t").empty());
    EXPECT_TRUE(buffer.takeCompleteLines({}).empty());
    // This chunk finishes the held "{\"step\":\"t" into a tts object with k 3. The warning text,
    // the array [1] and the empty line are dropped, the fit line is the second object, and
    // "{\"tail" has no newline yet, so it is not returned. That leaves two lines.
    const auto lines = buffer.takeCompleteLines("ts\",\"k\":3}\nWARNING: x\n[1]\n\n{\"step\":\"fit\"}\n{\"tail");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].value(QLatin1String("k")).toInt(), 3);
    EXPECT_EQ(lines[1].value(QLatin1String("step")).toString(), QStringLiteral("fit"));
}

using DubbingProgressLines = DubbingServiceFixture;

QJsonObject line(const char* json)
{
    // Text that does not parse gives a null document, and its object() is empty, so a typing slip
    // in a literal shows up as a payload with no keys rather than as a crash.
    return QJsonDocument::fromJson(json).object();
}

TEST_F(DubbingProgressLines, StepsMoveTheBarForwardOnly)
{
    DubbingService& svc = service(QStringLiteral("/nowhere"));
    svc.applyProgressPayload(line(R"({"step":"tts","k":3,"n":10})"));
    EXPECT_NEAR(svc.progress(), 0.719, 1e-9);
    EXPECT_EQ(svc.note(), QStringLiteral("Synthesizing 3/10\u2026"));
    // Three counts that cannot be used: no total, a total of zero and a fractional k. Had 4 of 10
    // been accepted from one of them, the bar would have left 0.719.
    svc.applyProgressPayload(line(R"({"step":"tts","k":4})"));
    svc.applyProgressPayload(line(R"({"step":"tts","k":4,"n":0})"));
    svc.applyProgressPayload(line(R"({"step":"tts","k":4.5,"n":10})"));
    EXPECT_NEAR(svc.progress(), 0.719, 1e-9);
    // The note and the bar are separate: an earlier step still replaces the note while the bar
    // keeps its higher value.
    svc.applyProgressPayload(line(R"({"step":"ref","speaker":"Anna"})"));
    EXPECT_NEAR(svc.progress(), 0.719, 1e-9) << "never moves back";
    EXPECT_EQ(svc.note(), QStringLiteral("Reference voice: Anna\u2026"));
    svc.applyProgressPayload(line(R"({"step":"assemble"})"));
    EXPECT_NEAR(svc.progress(), 0.97, 1e-9);
    // A step the service does not know changes nothing, so the note is still the one from
    // assemble.
    svc.applyProgressPayload(line(R"({"step":"unknown"})"));
    EXPECT_EQ(svc.note(), QStringLiteral("Assembling tracks\u2026"));
    EXPECT_FALSE(svc.lastError().has_value());
}

TEST_F(DubbingProgressLines, ErrorAndWarnLinesOnlySetTheNotice)
{
    SettingsKeys::showModelNames.write(UserDefaults::standard(), true);
    DubbingService& svc = service(QStringLiteral("/nowhere"));
    svc.applyProgressPayload(line(R"({"error":"voice failed","step":"fit"})"));
    // The comparison is exact, so the space at the end of the expected text counts.
    EXPECT_EQ(svc.lastError(), std::optional<QString>(QStringLiteral("voice failed ")));
    EXPECT_EQ(svc.note(), QString()) << "nothing else of the line is read";
    // A warn line goes to the same notice as an error and replaces the text that was there.
    svc.applyProgressPayload(line(R"({"step":"warn","detail":"slow"})"));
    EXPECT_EQ(svc.lastError(), std::optional<QString>(QStringLiteral("slow")));
    EXPECT_EQ(svc.phase(), DubbingService::Phase::idle);
}

TEST(DubbingSidecarLease, TheWorkerIsGoneAfterSuccessAndFailure)
{
    LocalResourceEnvironment machine;
    machine.physicalMemoryBytes = 32ull << 30;
    const auto coordinator = LocalResourceCoordinator::create(LocalComputeCoordinator::create(), machine);
    // Looks the helper up by its id in a fresh snapshot on each call. A worker that is not listed
    // counts as not resident, so the check holds whether the lease unlists it or just marks it.
    const auto resident = [&] {
        for (const LocalWorkerSnapshot& worker : coordinator->currentSnapshot().workers) {
            if (worker.id == LocalWorkerID(DubbingSidecar::workerID))
                return worker.isResident;
        }
        return false;
    };
    // Starts false and is set inside the leased body, so the check below fails both when the body
    // does not run and when it runs without a resident worker.
    bool ran = false;
    DubbingSidecar::withTransientWorkerLease(*coordinator, DubbingSidecar::workerDescriptor(),
                                             DubbingSidecar::Workload::voice, [&] { ran = resident(); }, {});
    EXPECT_TRUE(ran);
    EXPECT_FALSE(resident());
    // The body's exception has to reach the caller, and the worker and its reserved load bytes
    // have to be released on the way out.
    EXPECT_THROW(DubbingSidecar::withTransientWorkerLease(*coordinator, DubbingSidecar::workerDescriptor(),
                                                          DubbingSidecar::Workload::documents,
                                                          [] { throw std::runtime_error("body"); }, {}),
                 std::runtime_error);
    EXPECT_FALSE(resident());
    EXPECT_EQ(coordinator->totals().reservedLoadBytes, 0u);
}

} // namespace
} // namespace qm::test
