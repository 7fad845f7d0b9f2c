// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/whisper/WhisperDecodedSegment.h"

#include <whisper.h>

#include <algorithm>
#include <cmath>

namespace qm {
namespace {

// whisper.cpp's times are in hundredths of a second, one spectrogram frame.
float seconds(std::int64_t centiseconds)
{
    return static_cast<float>(centiseconds) / 100.0f;
}

float meanProbability(double logSum, int count)
{
    return static_cast<float>(std::exp(logSum / std::max(count, 1)));
}

// A word runs from its first token's start to its last token's end.
std::vector<TranscriptionWordTiming> wordsOf(const std::vector<WhisperDecodedToken>& tokens, std::int64_t shift)
{
    std::vector<TranscriptionWordTiming> words;
    double logSum = 0;
    int count = 0;
    for (const WhisperDecodedToken& token : tokens) {
        if (!token.isText)
            continue;
        if (words.empty() || token.text.startsWith(u' ')) {
            if (!words.empty())
                words.back().probability = meanProbability(logSum, count);
            words.push_back({token.text.trimmed(), seconds(token.start + shift), seconds(token.end + shift), 0});
            logSum = 0;
            count = 0;
        } else {
            words.back().word += token.text;
            words.back().end = seconds(token.end + shift);
        }
        logSum += token.logProbability;
        ++count;
    }
    if (!words.empty())
        words.back().probability = meanProbability(logSum, count);
    return words;
}

} // namespace

WhisperDecodedSegment WhisperDecodedSegment::read(whisper_context* context, int index)
{
    WhisperDecodedSegment segment;
    segment.start = whisper_full_get_segment_t0(context, index);
    segment.end = whisper_full_get_segment_t1(context, index);
    segment.text = QString::fromUtf8(whisper_full_get_segment_text(context, index));
    segment.noSpeechProbability = whisper_full_get_segment_no_speech_prob(context, index);
    const whisper_token endOfText = whisper_token_eot(context);
    for (int i = 0; i < whisper_full_n_tokens(context, index); ++i) {
        const whisper_token_data data = whisper_full_get_token_data(context, index, i);
        segment.tokens.push_back({data.id, QString::fromUtf8(whisper_full_get_token_text(context, index, i)), data.t0,
                                  data.t1, data.plog, data.id < endOfText});
    }
    return segment;
}

TranscriptionSegment WhisperDecodedSegment::transcription(std::int64_t shift, bool withWords) const
{
    TranscriptionSegment segment;
    segment.start = seconds(start + shift);
    segment.end = seconds(end + shift);
    segment.text = text;
    segment.noSpeechProb = noSpeechProbability;
    double logSum = 0;
    for (const WhisperDecodedToken& token : tokens) {
        segment.tokens.push_back(token.id);
        logSum += token.logProbability;
    }
    segment.avgLogprob = tokens.empty() ? 0.0f : static_cast<float>(logSum / double(tokens.size()));
    if (withWords)
        segment.words = wordsOf(tokens, shift);
    return segment;
}

} // namespace qm
