// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speechvoice/EspeakSpeechSynthesizer.h"

#include "base/MainThread.h"
#include "platform/audio/AudioOutput.h"

#include <QLoggingCategory>
#include <QTimer>

#include <utility>

namespace qm {

namespace {
Q_LOGGING_CATEGORY(systemVoiceLog, "qm.platform.speechvoice")
}

struct EspeakSpeechSynthesizer::Utterance {
    int generation = 0;
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
    // Made with the first sound, at the engine's sample rate.
    std::optional<SpeechPlaybackFeed> feed;
    int buffersInOutput = 0;
    bool started = false;
    bool synthesisOver = false;
};

EspeakSpeechSynthesizer::EspeakSpeechSynthesizer(AudioOutput& output, EspeakEngine& engine)
    : m_output(output), m_engine(engine), m_voiceList(engine.voices())
{
}

EspeakSpeechSynthesizer::~EspeakSpeechSynthesizer()
{
    if (m_current) {
        m_current->cancelled->store(true);
        m_output.stop();
    }
    // Every synthesis this voice asked for is cancelled by now (an ended
    // utterance cancels its own) and ends within one stretch. Waiting for it
    // means no worker of ours still posts to the main thread while the
    // application winds down.
    if (m_generation > 0)
        m_engine.waitUntilIdle();
}

std::optional<QString> EspeakSpeechSynthesizer::voiceForLanguage(const QString& language) const
{
    if (!m_voices)
        m_voices.emplace(m_voiceList.get());
    return m_voices->voiceFor(language);
}

void EspeakSpeechSynthesizer::speak(const SystemUtterance& utterance)
{
    if (m_current)
        m_waiting.push_back(utterance);
    else
        begin(utterance);
}

void EspeakSpeechSynthesizer::stopSpeaking(StopBoundary boundary)
{
    m_waiting.clear();
    if (!m_current)
        return;
    // Before any sound the next word boundary is the very start.
    if (boundary == StopBoundary::immediate || !m_current->feed) {
        m_output.stop();
        end(Ending::cancelled);
        return;
    }
    m_current->feed->stopAtNextWord();
    endOrContinue();
}

EspeakSpeechSynthesizer::MainThreadPoster EspeakSpeechSynthesizer::posterFor(int generation)
{
    // Made on the main thread, called from any: the work runs on the main
    // thread only while this synthesizer exists and the utterance is current.
    return [this, generation, alive = std::weak_ptr<int>(m_alive)](std::function<void()> work) {
        postToMainThread([this, generation, alive, work = std::move(work)] {
            if (!alive.expired() && m_current && m_current->generation == generation)
                work();
        });
    };
}

void EspeakSpeechSynthesizer::begin(const SystemUtterance& utterance)
{
    m_current = std::make_unique<Utterance>();
    m_current->generation = ++m_generation;
    const MainThreadPoster post = posterFor(m_current->generation);
    m_engine.synthesize(
        utterance.text, utterance.voiceIdentifier, m_current->cancelled,
        [this, post](SynthesizedSpeech speech) {
            post([this, speech = std::move(speech)] { receive(speech); });
        },
        [this, post](bool) { post([this] { synthesisEnded(); }); });
}

void EspeakSpeechSynthesizer::receive(const SynthesizedSpeech& speech)
{
    Utterance& current = *m_current;
    if (!current.feed) {
        // An output still running from the utterance before keeps playing
        // its last sound; starting it again would cut that off.
        if (!m_output.isRunning() && !m_output.start(speech.sampleRate)) {
            qCWarning(systemVoiceLog) << "the system voice has no audio output at" << speech.sampleRate << "Hz";
            end(Ending::unplayable);
            return;
        }
        current.feed.emplace(std::size_t(speech.sampleRate / buffersPerSecond));
    }
    current.feed->append(speech.samples, speech.wordStarts);
    feedOutput();
    endOrContinue();
}

void EspeakSpeechSynthesizer::synthesisEnded()
{
    m_current->synthesisOver = true;
    if (m_current->feed)
        m_current->feed->finishInput();
    endOrContinue();
}

void EspeakSpeechSynthesizer::bufferPlayed()
{
    --m_current->buffersInOutput;
    feedOutput();
    endOrContinue();
}

void EspeakSpeechSynthesizer::feedOutput()
{
    Utterance& current = *m_current;
    while (current.buffersInOutput < buffersAhead) {
        std::vector<float> buffer = current.feed->takeBuffer();
        if (buffer.empty())
            return;
        ++current.buffersInOutput;
        // Posted once more, so a completion never re-enters this loop.
        m_output.enqueue(std::move(buffer), [this, post = posterFor(current.generation)] {
            post([this] { bufferPlayed(); });
        });
        if (!current.started) {
            current.started = true;
            notify(&Delegate::didStart);
        }
    }
}

void EspeakSpeechSynthesizer::endOrContinue()
{
    Utterance& current = *m_current;
    // Once the cut is known, the rest of the text need not be synthesized.
    if (current.feed && current.feed->hasCut())
        current.cancelled->store(true);
    if (current.buffersInOutput > 0)
        return;
    if (!current.feed) {
        if (current.synthesisOver) // a text with nothing to say
            end(Ending::finished);
        return;
    }
    if (current.feed->isExhausted())
        end(current.feed->isStoppingAtWord() ? Ending::cancelled : Ending::finished);
}

void EspeakSpeechSynthesizer::end(Ending ending)
{
    m_current->cancelled->store(true);
    m_current.reset();
    switch (ending) {
    case Ending::finished:
        notify(&Delegate::didFinish);
        break;
    case Ending::cancelled:
        notify(&Delegate::didCancel);
        break;
    case Ending::unplayable:
        notify(&Delegate::didFailToPlay);
        break;
    }
    if (!m_waiting.empty()) {
        const SystemUtterance next = std::move(m_waiting.front());
        m_waiting.pop_front();
        begin(next);
        return;
    }
    releaseOutputLater();
}

void EspeakSpeechSynthesizer::releaseOutputLater()
{
    // Only while no utterance has begun since.
    QTimer::singleShot(outputReleaseMilliseconds,
                       [this, generation = m_generation, alive = std::weak_ptr<int>(m_alive)] {
                           if (!alive.expired() && !m_current && m_generation == generation && m_output.isRunning())
                               m_output.stop();
                       });
}

void EspeakSpeechSynthesizer::notify(void (Delegate::*call)())
{
    postToMainThread([this, call, alive = std::weak_ptr<int>(m_alive)] {
        if (!alive.expired() && m_delegate != nullptr)
            (m_delegate->*call)();
    });
}

} // namespace qm
