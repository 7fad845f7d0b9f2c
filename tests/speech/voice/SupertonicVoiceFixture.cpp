// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/SupertonicVoiceFixture.h"

#include "core/settings/SettingsKeys.h"
#include "models/ArtifactIntegrity.h"
#include "platform/UserDefaults.h"
#include "resources/LocalResourceEnvironment.h"
#include "speech/voice/LongTextSynthesis.h"
#include "speech/voice/SupertonicTermsNotAccepted.h"
#include "speech/voice/VoiceTestPack.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <stdexcept>

#include <chrono>

namespace qm::test {

// Runs a SupertonicTTS over a small pack on disk and records its telemetry, published states, file
// checks and synthesis calls. SetUp writes and pins the files, voice() builds the resource objects
// and gives the engine callbacks into the fixture, and completeNext() stands in for the audio
// device finishing a buffer. Events, states and synthesised chunks are kept under a mutex and read
// as copies, so a test can look while synthesis runs. One chunk can be held on a shared future
// until releaseChunk().
void RecordingTelemetry::record(const QString& name, const Numbers& numbers, const Tags& tags)
{
    std::lock_guard lock(m_mutex);
    m_events.push_back({name, numbers, tags});
}

std::vector<RecordingTelemetry::Event> RecordingTelemetry::events() const
{
    std::lock_guard lock(m_mutex);
    return m_events;
}

QStringList RecordingTelemetry::names() const
{
    QStringList names;
    // Iterates over the copy that events() returns. Taking m_mutex here as well would deadlock,
    // since std::mutex is not recursive.
    for (const Event& event : events())
        names << event.name;
    return names;
}

void SupertonicVoiceFixture::SetUp()
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    VoiceTestPack::writeTo(folder());
    // Both voices are copies of the one style file, so they differ in name alone.
    for (const QString& voice : {QStringLiteral("F1"), QStringLiteral("M1")})
        QFile::copy(VoiceTestPack::stylePath(folder()), folder() + u'/' + voice + QStringLiteral(".json"));
    m_pins = SupplyChainManifest::supertonicArtifacts();
    for (auto it = m_pins.begin(); it != m_pins.end(); ++it) {
        const QString file = folder() + u'/' + it->localFileName;
        // Artifacts the test pack does not write keep their manifest pins. Those it does write are
        // pinned to their actual digest and size, which the strict verification in voice()
        // compares.
        if (QFile::exists(file)) {
            it->sha256 = ArtifactIntegrity::sha256OfFile(file);
            it->byteCount = QFile(file).size();
        }
    }
    SettingsKeys::supertonicTermsAcceptedVersion.write(UserDefaults::standard(),
                                                      QString::fromLatin1(SupertonicTermsNotAccepted::currentVersion));
    // get_future() may be called just once per promise, so the shared future is taken here and
    // copied for whichever synthesis has to wait.
    m_released = m_release.get_future().share();
}

void SupertonicVoiceFixture::TearDown()
{
    // A synthesis still waiting on the held chunk would otherwise block for good and hang the end
    // of the test.
    releaseChunk();
}

// Each call replaces the coordinators and the registry, and the voice keeps raw pointers to the
// registry, clock and telemetry. Destroy one voice before asking for the next, and before the
// fixture goes.
std::unique_ptr<SupertonicTTS> SupertonicVoiceFixture::voice(std::uint64_t memory)
{
    LocalResourceEnvironment environment;
    environment.physicalMemoryBytes = memory;
    m_compute = LocalComputeCoordinator::create();
    m_coordinator = LocalResourceCoordinator::create(m_compute, environment);
    m_registry = std::make_unique<LocalEngineResourceRegistry>(m_coordinator, m_compute);
    SupertonicTTS::Dependencies dependencies;
    dependencies.registry = m_registry.get();
    dependencies.regional.catalog = m_catalog.catalog.get();
    dependencies.regional.installer = m_installer;
    dependencies.upstream = std::make_unique<SupertonicUpstreamPack>(
        m_pins, folder(), [this](const QString& path, const SupplyChainManifest::Artifact& pin) {
            // Recorded before verification, so a file that fails its check is listed too.
            m_checked.append(path.section(u'/', -1));
            ArtifactIntegrity::verify(path, pin.byteCount, pin.sha256, true);
        });
    dependencies.output = m_output;
    dependencies.clock = &m_clock;
    dependencies.telemetry = &m_telemetry;
    dependencies.synthesis = [this](TextToSpeech& engine, const QString& text, const QString& language,
                                    const VoiceStyle& style, int steps, float speed, std::int64_t sampleRate) {
        // Thrown ahead of the counters, so a failed synthesis is neither counted as begun nor
        // recorded.
        if (m_synthesisFailure)
            throw std::runtime_error(m_synthesisFailure->toStdString());
        const int index = m_synthesisBegun++;
        // The index equals the number of chunks begun earlier, so the difference is how many of
        // them are still unplayed. With index 5 and one completion, four are unplayed.
        if (index - m_completed >= SupertonicTTS::buffersAhead)
            ++m_overrun;
        // Stays invalid for every chunk but the held one. It is copied under the lock and waited
        // on outside it, so that synthesised() and the state observer are not blocked meanwhile.
        std::shared_future<void> released;
        {
            std::lock_guard lock(m_mutex);
            m_synthesised.push_back({text, language, steps, speed});
            if (index == m_heldChunk)
                released = m_released;
        }
        if (released.valid()) {
            // Set before the wait, so a test can tell that the chunk is being held before it acts.
            m_heldChunkEntered = true;
            released.wait();
        }
        return synthesizeLongText(engine, text, language, style, steps, speed, sampleRate);
    };
    auto tts = std::make_unique<SupertonicTTS>(std::move(dependencies));
    tts->setStateObserver([this](SupertonicState state, const QString& errorMessage) {
        std::lock_guard lock(m_mutex);
        m_published.push_back({state, errorMessage});
    });
    return tts;
}

std::vector<SupertonicState> SupertonicVoiceFixture::states() const
{
    std::vector<SupertonicState> states;
    // The range expression is evaluated before the loop variable comes into scope, so published()
    // still names the method.
    for (const Published& published : published())
        states.push_back(published.state);
    return states;
}

std::vector<SupertonicVoiceFixture::Published> SupertonicVoiceFixture::published() const
{
    std::lock_guard lock(m_mutex);
    return m_published;
}

std::vector<SupertonicVoiceFixture::Synthesised> SupertonicVoiceFixture::synthesised() const
{
    std::lock_guard lock(m_mutex);
    return m_synthesised;
}

// Needs voice() to have run, since m_coordinator is null until then. A worker missing from the
// snapshot counts as not resident.
bool SupertonicVoiceFixture::isResident() const
{
    for (const LocalWorkerSnapshot& worker : m_coordinator->currentSnapshot().workers)
        if (worker.id == LocalWorkerID(SupertonicTTS::workerID))
            return worker.isResident;
    return false;
}

bool SupertonicVoiceFixture::completeNext()
{
    // Counted first: the completion may let the next synthesis start at once.
    if (m_output->pendingBuffers() == 0)
        return false;
    ++m_completed;
    return m_output->completeNext();
}

// Takes effect only if set before that chunk's synthesis reads the index; the initial -1 matches
// no chunk.
void SupertonicVoiceFixture::holdChunk(int index)
{
    std::lock_guard lock(m_mutex);
    m_heldChunk = index;
}

void SupertonicVoiceFixture::releaseChunk()
{
    // A promise can be fulfilled once and throws on a second attempt. Swallowing that lets
    // TearDown release again after a test already has. From the first release on, a held chunk no
    // longer waits.
    try {
        m_release.set_value();
    } catch (const std::future_error&) {
    }
}

} // namespace qm::test
