// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConversationFixture.h"

#include "SyntheticVoices.h"

#include "speech/diarization/AudioSampleLoader.h"
#include "support/speech/LibriVox.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>

namespace qm::test {

namespace {

// Builds a conversation whose turns are known exactly. make() goes through the rounds and, within
// each, the voices: stretch() fetches a recording, its audible range is found, levelled() sets its
// loudness and mixIn() adds that range to the shared samples, while its start and end are noted as
// a turn. A running `end` mark places a turn after the speech before it, except for one planned
// overlap. Positions are counted in samples and turned into seconds only when a turn is stored.
constexpr int rate = 16000;
// Also the length of both sentence tables and the least number of LibriVox sentences needed.
// Raising it without adding sentences would leave null pointers at the end of the tables.
constexpr int rounds = 5;
// Pauses between turns, taken in turn.
constexpr std::array<double, 4> pauses{0.4, 0.6, 0.3, 0.8};
// The root mean square of every turn.
constexpr double speechLoudness = 0.05;

const char* const espeakSentences[rounds] = {
    "I think we should leave before the rain starts this afternoon.",
    "The station is only a short walk from here.",
    "My sister lives near the old bridge by the river.",
    "We could take the early train and be home by noon.",
    "Let me check the timetable once more before we decide.",
};

const char* const fliteSentences[rounds] = {
    "That sounds sensible, the sky is already getting dark.",
    "I remember the bakery on the corner of that street.",
    "She told me the garden there is lovely in the spring.",
    "The early train is usually crowded on a Friday.",
    "Please do, I would rather not wait on the platform.",
};

QString cardsFolder()
{
    // `path()` gives the parent folder, so the cards are looked for beside the LibriVox folder,
    // not inside it.
    return QFileInfo(librivoxFolder()).path() + u"/cards"_qs;
}

// The recording or sentence of `voice` for `round`.
std::vector<float> stretch(int voice, int round, const std::vector<std::pair<QString, QString>>& sentences)
{
    switch (voice) {
    case 0:
        return loadAudioSamples(librivoxFolder() + u'/' + sentences[std::size_t(round)].first + u".wav"_qs);
    case 1:
        // Rounds count from 0 but the files from 1: round 0 loads 001.wav and round 4 loads
        // 005.wav.
        return loadAudioSamples(cardsFolder() + u"/00"_qs + QString::number(round + 1) + u".wav"_qs);
    case 2:
        return speakWithEspeak(espeakSentences[round]);
    default:
        return speakWithFlite(fliteSentences[round]);
    }
}

// Scales the speech in [from, to) to one loudness, so that no voice drowns
// another where they overlap: the LibriVox sentences alone differ threefold.
void levelled(std::vector<float>& voice, std::size_t from, std::size_t to)
{
    double energy = 0;
    for (std::size_t i = from; i < to; ++i)
        energy += double(voice[i]) * voice[i];
    // The lower bound of 1 avoids dividing by zero on an empty range, whose loudness is then 0 and
    // ends the function below.
    const double loudness = std::sqrt(energy / double(std::max<std::size_t>(to - from, 1)));
    if (loudness <= 0)
        return;
    // Measured over the speech alone but applied to the whole recording. A loudness of 0.1 gives a
    // gain of 0.5.
    const auto gain = float(speechLoudness / loudness);
    for (float& value : voice)
        value *= gain;
}

// Adds `voice` into `samples` from `offset` on, growing them as needed.
void mixIn(std::vector<float>& samples, std::size_t offset, const float* voice, std::size_t count)
{
    // The buffer only grows, and the new part is silence. Samples already there are added to, not
    // replaced, so overlapping voices are heard together.
    if (samples.size() < offset + count)
        samples.resize(offset + count, 0.0f);
    for (std::size_t i = 0; i < count; ++i)
        samples[offset + i] += voice[i];
}

} // namespace

std::optional<ConversationFixture> ConversationFixture::make(int speakers)
{
    const auto sentences = librivoxSentences();
    if (!sentences || sentences->size() < std::size_t(rounds) || !QFileInfo::exists(cardsFolder()))
        return std::nullopt;
    ConversationFixture fixture;
    // Out-of-range requests are moved to the nearest limit: 1 gives 2 voices and 7 gives 4.
    fixture.speakers = std::clamp(speakers, 2, mostSpeakers);
    // Starts at half a second, so with the first pause of 0.4 s the first turn begins at 0.9 s.
    std::size_t end = rate / 2; // where the last turn ends
    for (int round = 0; round < rounds; ++round) {
        for (int voice = 0; voice < fixture.speakers; ++voice) {
            std::vector<float> recording = stretch(voice, round, *sentences);
            const auto [from, to] = audibleRange(recording);
            // A recording with nothing audible adds no turn and leaves `end` alone. The next turn
            // then takes the same pause, since pauses are picked by the number of turns stored.
            if (to <= from)
                continue;
            levelled(recording, from, to);
            const std::size_t turn = fixture.turns.size();
            const bool overlaps = round == 1 && voice == 1;
            const auto pause = std::size_t(pauses[turn % pauses.size()] * rate);
            const auto overlap = std::size_t(overlapSeconds * rate);
            // The overlapping turn starts 0.8 × 16000 = 12800 samples before `end`. Capping the
            // step at `end` keeps the unsigned subtraction from wrapping round.
            const std::size_t offset = overlaps ? end - std::min(overlap, end) : end + pause;
            mixIn(fixture.samples, offset, recording.data() + from, to - from);
            fixture.turns.push_back({voice, double(offset) / rate, double(offset + to - from) / rate});
            // An overlapping turn shorter than the overlap ends before the earlier one does, so
            // the mark must not move back.
            end = std::max(end, offset + to - from);
        }
    }
    fixture.samples.resize(end + rate / 2, 0.0f);
    // If the turn before the overlap is shorter than 0.8 s, the overlapping turn starts first
    // although it was stored later, so the list has to be sorted.
    std::stable_sort(fixture.turns.begin(), fixture.turns.end(),
                     [](const SpeakerTurn& a, const SpeakerTurn& b) { return a.start < b.start; });
    return fixture;
}

} // namespace qm::test
