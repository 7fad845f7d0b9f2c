// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/PocketsphinxRecognition.h"

#include "base/CancellationError.h"
#include "core/types/LiveSpeechSession.h"
#include "speech/system/PocketsphinxCarriedFrontEnd.h"
#include "speech/system/PocketsphinxDecoderPool.h"
#include "speech/system/PocketsphinxSpeechProvider.h"
#include "speech/system/SpeechAudioStream.h"
#include "speech/system/WavSpeechAudioReader.h"
#include "support/speech/LibriVox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace qm {
namespace {

constexpr std::size_t second = 16000;

// Samples in memory handed over in pieces of a fifth of a second; with a
// `stop`, it is requested once two seconds were handed over.
class MemoryStream final : public SpeechAudioStream {
public:
    MemoryStream(std::vector<std::int16_t> samples, std::stop_source* stop)
        : m_samples(std::move(samples)), m_stop(stop)
    {
    }
    void stream(const Take& take, std::stop_token token) override
    {
        for (std::size_t at = 0; at < m_samples.size(); at += 3200) {
            throwIfCancelled(token);
            take(std::span(m_samples).subspan(at, std::min<std::size_t>(3200, m_samples.size() - at)));
            if (m_stop && at >= 2 * second)
                m_stop->request_stop();
        }
    }

private:
    std::vector<std::int16_t> m_samples;
    std::stop_source* m_stop;
};

// One second-order section of a Butterworth high or low pass at 16 kHz.
class Section {
public:
    Section(double frequency, bool high)
    {
        const double w = 2 * std::numbers::pi * frequency / 16000.0;
        const double alpha = std::sin(w) / std::numbers::sqrt2;
        const double c = std::cos(w);
        const double a0 = 1 + alpha;
        m_b0 = (high ? (1 + c) / 2 : (1 - c) / 2) / a0;
        m_b1 = (high ? -(1 + c) : 1 - c) / a0;
        m_a1 = -2 * c / a0;
        m_a2 = (1 - alpha) / a0;
    }
    double operator()(double x)
    {
        const double y = m_b0 * x + m_b1 * m_x1 + m_b0 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        m_x2 = std::exchange(m_x1, x);
        m_y2 = std::exchange(m_y1, y);
        return y;
    }

private:
    double m_b0, m_b1, m_a1, m_a2;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

// The audio as a telephone passes it: 300-3400 Hz, fourth order each side.
std::vector<std::int16_t> telephoneBand(const std::vector<std::int16_t>& samples)
{
    std::array sections{Section(300, true), Section(300, true), Section(3400, false), Section(3400, false)};
    std::vector<std::int16_t> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        double y = samples[i];
        for (Section& section : sections)
            y = section(y);
        out[i] = std::int16_t(std::clamp(std::lround(y), -32768L, 32767L));
    }
    return out;
}

QString decode(const std::shared_ptr<PocketsphinxDecoderPool>& pool, std::vector<std::int16_t> samples,
               const std::shared_ptr<LiveSpeechSession>& session, std::stop_source* stop = nullptr)
{
    PocketsphinxRecognition recognition(pool, std::make_unique<MemoryStream>(std::move(samples), stop));
    if (session)
        recognition.continueSession(session);
    QString text;
    recognition.run([&](const SystemSpeechResult& result) { text += u' ' + result.text; },
                    stop ? stop->get_token() : std::stop_token());
    return text.simplified();
}

struct Recording {
    // One chunk a sentence, cut in the half seconds of silence around it.
    std::vector<std::vector<std::int16_t>> chunks;
    std::vector<std::int16_t> whole;
    QStringList said;
};

Recording librivoxByTelephone()
{
    Recording recording;
    const auto sentences = test::librivoxSentences();
    if (!sentences)
        return recording;
    for (const auto& [id, words] : *sentences) {
        const std::vector<std::int16_t> read =
            WavSpeechAudioReader().read(test::librivoxFolder() + u'/' + id + u".wav"_qs);
        std::vector<std::int16_t> chunk(second / 2, 0);
        chunk.insert(chunk.end(), read.begin(), read.end());
        chunk.insert(chunk.end(), second / 2, 0);
        chunk = telephoneBand(chunk);
        recording.whole.insert(recording.whole.end(), chunk.begin(), chunk.end());
        recording.chunks.push_back(std::move(chunk));
        recording.said += words.simplified().split(u' ');
    }
    return recording;
}

qsizetype errors(const QStringList& said, const QString& heard)
{
    return test::wordEditDistance(said, heard.split(u' ', Qt::SkipEmptyParts));
}

// The LibriVox reader through a telephone band, in the chunks a live session
// cuts: a decoder that starts each chunk from the model's default channel
// hears every chunk's first words wrong ("he was not an old are ya got
// blessed" for "he was not until this blows"), one that starts from the
// front end the session's last chunk ended with hears them as a decoding of
// the whole recording does. A new session starts from the default again.
TEST(PocketsphinxSessionChunksTest, ChunksOfASessionAreHeardWithTheChannelTheChunksBeforeThemTaught)
{
    const Recording recording = librivoxByTelephone();
    ASSERT_EQ(recording.chunks.size(), 5u);
    const auto pool =
        PocketsphinxDecoderPool::create(PocketsphinxModelFiles(PocketsphinxSpeechProvider::defaultModelFolder()));
    const qsizetype wholeErrors = errors(recording.said, decode(pool, recording.whole, nullptr));

    const auto session = std::make_shared<LiveSpeechSession>();
    QString carried;
    QString fresh;
    for (const std::vector<std::int16_t>& chunk : recording.chunks) {
        carried += u' ' + decode(pool, chunk, session);
        fresh += u' ' + decode(pool, chunk, nullptr);
    }
    const qsizetype carriedErrors = errors(recording.said, carried);
    const qsizetype freshErrors = errors(recording.said, fresh);
    EXPECT_LE(carriedErrors, wholeErrors) << carried.toStdString();
    EXPECT_GE(freshErrors - carriedErrors, 5) << fresh.toStdString();
    EXPECT_EQ(pool->loadedCount(), 1);

    const auto next = std::make_shared<LiveSpeechSession>();
    EXPECT_EQ(decode(pool, recording.chunks[2], next), decode(pool, recording.chunks[2], nullptr));
}

// A minute of that speech cut where Listen cuts it, after 20 s and then every
// 30 s, whatever is being said there: the words at a cut are lost either way,
// but the chunks after the first are heard far better from the session's
// front end than from the default one.
TEST(PocketsphinxSessionChunksTest, ListenSizedChunksCutAnywhereAreHeardBetterWithTheSessionsFrontEnd)
{
    const Recording recording = librivoxByTelephone();
    ASSERT_EQ(recording.chunks.size(), 5u);
    std::vector<std::int16_t> minute = recording.whole;
    minute.insert(minute.end(), recording.whole.begin(), recording.whole.end());
    const QStringList said = recording.said + recording.said;
    const auto pool =
        PocketsphinxDecoderPool::create(PocketsphinxModelFiles(PocketsphinxSpeechProvider::defaultModelFolder()));
    const auto session = std::make_shared<LiveSpeechSession>();
    QString carried;
    QString fresh;
    for (std::size_t at = 0, end = 20 * second; at < minute.size(); at = end, end += 30 * second) {
        const std::vector<std::int16_t> chunk(minute.begin() + at, minute.begin() + std::min(end, minute.size()));
        carried += u' ' + decode(pool, chunk, session);
        fresh += u' ' + decode(pool, chunk, nullptr);
    }
    EXPECT_GE(errors(said, fresh) - errors(said, carried), 8) << carried.toStdString() << '\n' << fresh.toStdString();
}

// A chunk stopped while it decodes learnt only part of its audio: the session
// keeps the front end of the chunk before it. A silent chunk loads no decoder
// and changes nothing either.
TEST(PocketsphinxSessionChunksTest, OnlyAChunkDecodedToItsEndHandsItsFrontEndOn)
{
    const Recording recording = librivoxByTelephone();
    ASSERT_EQ(recording.chunks.size(), 5u);
    const auto pool =
        PocketsphinxDecoderPool::create(PocketsphinxModelFiles(PocketsphinxSpeechProvider::defaultModelFolder()));
    const auto session = std::make_shared<LiveSpeechSession>();
    decode(pool, recording.chunks[0], session);
    const std::shared_ptr<const LiveSpeechSession::EngineState> first = session->engineState();
    ASSERT_TRUE(std::dynamic_pointer_cast<const PocketsphinxCarriedFrontEnd>(first));

    std::stop_source stop;
    EXPECT_THROW(decode(pool, recording.chunks[1], session, &stop), CancellationError);
    EXPECT_EQ(session->engineState(), first);
    decode(pool, std::vector<std::int16_t>(3 * second, 0), session);
    EXPECT_EQ(session->engineState(), first);
}

} // namespace
} // namespace qm
