// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speechvoice/EspeakEngine.h"

#include <espeak-ng/speak_lib.h>

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <utility>

namespace qm {

namespace {

struct SynthesisJob {
    QByteArray text;
    QByteArray voice;
    std::shared_ptr<std::atomic<bool>> cancelled;
    // Empty when the whole sound is wanted at once: it then collects in `sound`.
    EspeakEngine::SpeechSink sink;
    int sampleRate = 0;
    SynthesizedSpeech sound;
};

// Length of each stretch espeak-ng hands over, in milliseconds: short enough
// that playback starts soon, long enough that the hand-over costs nothing.
constexpr int stretchMilliseconds = 100;

// The job being synthesized. espeak-ng calls back synchronously inside
// espeak_Synth, always on the engine's thread, so one slot is enough.
SynthesisJob* runningJob = nullptr;

std::vector<EspeakVoice::Language> languagesOf(const espeak_VOICE& voice)
{
    // A run of entries, each a priority byte and a NUL-terminated code,
    // closed by a zero priority byte.
    std::vector<EspeakVoice::Language> out;
    for (const char* entry = voice.languages; entry != nullptr && *entry != 0;) {
        const int priority = static_cast<unsigned char>(entry[0]);
        const char* code = entry + 1;
        out.push_back({QString::fromUtf8(code), priority});
        entry = code + std::strlen(code) + 1;
    }
    return out;
}

std::vector<EspeakVoice> listVoices()
{
    std::vector<EspeakVoice> out;
    const espeak_VOICE** voices = espeak_ListVoices(nullptr);
    for (int i = 0; voices != nullptr && voices[i] != nullptr; ++i)
        out.push_back({QString::fromUtf8(voices[i]->identifier), languagesOf(*voices[i])});
    return out;
}

// Takes one stretch of sound and its word events for the running job.
int receiveSpeech(short* wave, int count, espeak_EVENT* events)
{
    SynthesisJob* job = runningJob;
    if (job == nullptr)
        return 1;
    SynthesizedSpeech& sound = job->sound;
    for (const espeak_EVENT* event = events; event != nullptr && event->type != espeakEVENT_LIST_TERMINATED;
         ++event) {
        // audio_position is in milliseconds from the start of the text.
        if (event->type == espeakEVENT_WORD)
            sound.wordStarts.push_back(std::int64_t(event->audio_position) * job->sampleRate / 1000);
    }
    if (wave != nullptr && count > 0)
        sound.samples.insert(sound.samples.end(), wave, wave + count);
    if (job->sink && (!sound.samples.empty() || !sound.wordStarts.empty())) {
        SynthesizedSpeech stretch;
        stretch.sampleRate = job->sampleRate;
        std::swap(stretch.samples, sound.samples);
        std::swap(stretch.wordStarts, sound.wordStarts);
        job->sink(std::move(stretch));
    }
    return job->cancelled && job->cancelled->load() ? 1 : 0;
}

// Room for the whole sound of a text at once. Growing a buffer of minutes of
// sound stretch by stretch costs more than the synthesis itself; room that is
// reserved but never written costs nothing.
std::size_t roomForSoundOf(const SynthesisJob& job)
{
    // At espeak-ng's default rate a character of text lasts well under a
    // tenth of a second; an hour of sound bounds the guess.
    const std::int64_t guess = std::int64_t(job.text.size() + 1) * job.sampleRate / 8;
    return std::size_t(std::min(guess, std::int64_t(job.sampleRate) * 3600));
}

bool runJob(SynthesisJob& job)
{
    job.sound.sampleRate = job.sampleRate;
    if (!job.sink)
        job.sound.samples.reserve(roomForSoundOf(job));
    if (espeak_SetVoiceByName(job.voice.constData()) != EE_OK)
        espeak_SetVoiceByName(EspeakEngine::defaultVoice);
    runningJob = &job;
    const espeak_ERROR result = espeak_Synth(job.text.constData(), std::size_t(job.text.size()) + 1, 0,
                                             POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    espeak_Synchronize();
    runningJob = nullptr;
    return result == EE_OK;
}

} // namespace

EspeakEngine& EspeakEngine::shared()
{
    static EspeakEngine engine;
    return engine;
}

EspeakEngine::EspeakEngine() = default;

EspeakEngine::~EspeakEngine() = default;

std::shared_future<std::vector<EspeakVoice>> EspeakEngine::voices()
{
    auto promise = std::make_shared<std::promise<std::vector<EspeakVoice>>>();
    std::shared_future<std::vector<EspeakVoice>> future = promise->get_future().share();
    m_queue.post([this, promise] { promise->set_value(ensureStarted() ? listVoices() : std::vector<EspeakVoice>{}); });
    return future;
}

void EspeakEngine::synthesize(const QString& text, const std::optional<QString>& voice,
                              std::shared_ptr<std::atomic<bool>> cancelled, SpeechSink sink, SynthesisEnd end)
{
    auto job = std::make_shared<SynthesisJob>();
    job->text = text.toUtf8();
    job->voice = voice.value_or(QString::fromLatin1(defaultVoice)).toUtf8();
    job->cancelled = std::move(cancelled);
    job->sink = std::move(sink);
    m_queue.post([this, job, end = std::move(end)] {
        bool succeeded = ensureStarted();
        if (succeeded) {
            job->sampleRate = m_sampleRate;
            succeeded = runJob(*job);
        }
        if (end)
            end(succeeded);
    });
}

SynthesizedSpeech EspeakEngine::synthesizeToMemory(const QString& text, const std::optional<QString>& voice)
{
    SynthesisJob job;
    job.text = text.toUtf8();
    job.voice = voice.value_or(QString::fromLatin1(defaultVoice)).toUtf8();
    std::promise<void> finished;
    m_queue.post([this, &job, &finished] {
        if (ensureStarted()) {
            job.sampleRate = m_sampleRate;
            runJob(job);
        }
        finished.set_value();
    });
    finished.get_future().wait();
    return std::move(job.sound);
}

void EspeakEngine::waitUntilIdle()
{
    std::promise<void> reached;
    m_queue.post([&reached] { reached.set_value(); });
    reached.get_future().wait();
}

bool EspeakEngine::ensureStarted()
{
    if (!m_startAttempted) {
        m_startAttempted = true;
        // Without espeakINITIALIZE_DONT_EXIT espeak-ng ends the process when
        // its data is missing.
        const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, stretchMilliseconds, nullptr,
                                           espeakINITIALIZE_DONT_EXIT);
        m_sampleRate = rate > 0 ? rate : 0;
        if (m_sampleRate > 0)
            espeak_SetSynthCallback(receiveSpeech);
    }
    return m_sampleRate > 0;
}

} // namespace qm
