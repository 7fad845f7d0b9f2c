// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpeechBetweenSilences.h"

#include "speech/diarization/AudioSampleLoader.h"
#include "support/TestPaths.h"
#include "support/speech/LibriVox.h"

#include <algorithm>
#include <random>

namespace qm::test {
namespace {

// The same rate that SpeechBetweenSilences::seconds() divides by; the two must stay equal, or the
// speech spans would not match the silences asked for.
constexpr float rate = 16000.0f;

const QString jfkSentence = u"And so my fellow Americans, ask not what your country can do for you, ask what you can "
                            u"do for your country."_qs;

// Appends to a recording owned by the caller, which must outlive it, and keeps the samples, the
// speech spans and the text in step.
class Recorder {
public:
    explicit Recorder(SpeechBetweenSilences& recording) : m_recording(recording) {}

    void silence(int seconds, float hiss)
    {
        std::normal_distribution<float> noise(0.0f, hiss);
        // A hiss of 0 writes exact zeros and draws no random numbers.
        for (std::size_t i = 0; i < std::size_t(seconds * rate); ++i)
            m_recording.samples.push_back(hiss > 0 ? noise(m_random) : 0.0f);
    }
    void speech(const std::vector<float>& samples, const QString& said)
    {
        // Read before the samples go in, because seconds() follows from the sample count. After 20
        // seconds of silence, or 320,000 samples, the piece starts at 20.0.
        const float start = m_recording.seconds();
        m_recording.samples.insert(m_recording.samples.end(), samples.begin(), samples.end());
        m_recording.speech.emplace_back(start, m_recording.seconds());
        m_recording.said += said + u' ';
    }

private:
    SpeechBetweenSilences& m_recording;
    // A fixed seed, so repeated runs of one build get the same hiss.
    std::mt19937 m_random{11};
};

} // namespace

QString jfkSamplePath()
{
    return sourceDirectory() + u"/node_modules/nodejs-whisper/cpp/whisper.cpp/samples/jfk.mp3"_qs;
}

float SpeechBetweenSilences::speechSeconds() const
{
    float total = 0;
    for (const auto& [start, end] : speech)
        total += end - start;
    return total;
}

bool SpeechBetweenSilences::insideOnePiece(float start, float end, float slack) const
{
    // Both ends must fit the same piece, so a span that reaches from one piece into the next is
    // refused. With a slack of 0.5, a piece from 20 to 31 accepts 19.5 to 31.5.
    return std::any_of(speech.begin(), speech.end(), [&](const auto& piece) {
        return start >= piece.first - slack && end <= piece.second + slack;
    });
}

SpeechBetweenSilences SpeechBetweenSilences::sampleTwice(const QString& jfkPath)
{
    const std::vector<float> sample = loadAudioSamples(jfkPath);
    SpeechBetweenSilences recording;
    Recorder recorder(recording);
    // Each silence comes before its reading, so the recording opens with 20 seconds of exact zeros
    // and has 60 between the readings.
    for (const int seconds : {20, 60}) {
        recorder.silence(seconds, 0.0f);
        recorder.speech(sample, jfkSentence);
    }
    recorder.silence(10, 0.0f);
    return recording;
}

namespace {

// The six pieces read `rounds` times over after half a minute of hiss, each
// silence between two pieces the next of `silences` (seconds, taken in turn),
// and a minute of hiss at the end.
SpeechBetweenSilences piecesBetween(const QString& jfkPath, int rounds, const std::vector<int>& silences)
{
    std::vector<std::pair<std::vector<float>, QString>> pieces{{loadAudioSamples(jfkPath), jfkSentence}};
    // Without the LibriVox list the loop adds nothing, and the JFK sample is the single piece.
    for (const auto& [fileID, said] : librivoxSentences().value_or(std::vector<std::pair<QString, QString>>{}))
        pieces.emplace_back(loadAudioSamples(librivoxFolder() + u'/' + fileID + u".wav"_qs), said);
    constexpr float hiss = 0.002f;
    SpeechBetweenSilences recording;
    Recorder recorder(recording);
    recorder.silence(30, hiss);
    // Counts the pieces laid down so far, across rounds, so the first piece follows the opening
    // hiss directly and a new round still begins with a silence. The index is one behind: the
    // second piece takes silences[0].
    std::size_t gap = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const auto& [samples, said] : pieces) {
            if (gap > 0)
                recorder.silence(silences[(gap - 1) % silences.size()], hiss);
            recorder.speech(samples, said);
            ++gap;
        }
    }
    recorder.silence(60, hiss);
    return recording;
}

} // namespace

SpeechBetweenSilences SpeechBetweenSilences::halfHour(const QString& jfkPath)
{
    // Twelve pieces have 11 silences between them: 890 seconds for the full list and 800 for its
    // first five again. With the 90 seconds of hiss at the ends that is 1780 seconds, and the
    // speech carries it past thirty minutes.
    return piecesBetween(jfkPath, 2, {200, 60, 240, 120, 180, 90});
}

SpeechBetweenSilences SpeechBetweenSilences::tenMinutes(const QString& jfkPath)
{
    // Six pieces use the five silences once: 480 seconds, or 570 with the hiss at both ends,
    // before the speech is counted.
    return piecesBetween(jfkPath, 1, {120, 45, 150, 75, 90});
}

} // namespace qm::test
