// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace qm::test {

// The JFK sample that ships with whisper.cpp's sources (tests only: the path
// comes from CTest's environment).
QString jfkSamplePath();

// A recording of real speech between long silences, made from the fixtures
// the real-model tests read: the JFK sample that ships with whisper.cpp's
// sources and the five LibriVox sentences, where the speech lies, and what
// was said. The silences hold a faint hiss, as a room does.
struct SpeechBetweenSilences {
    std::vector<float> samples; // 16 kHz mono
    std::vector<std::pair<float, float>> speech; // seconds
    QString said;

    float seconds() const { return float(samples.size()) / 16000.0f; }
    float speechSeconds() const;
    // Whether a span of time (a segment's) lies inside one piece of speech,
    // give or take `slack` seconds.
    bool insideOnePiece(float start, float end, float slack) const;

    // The sample read twice, between silences of 20, 60 and 10 seconds.
    static SpeechBetweenSilences sampleTwice(const QString& jfkPath);
    // The six pieces read twice over, between silences of one to four
    // minutes: just over thirty minutes in all.
    static SpeechBetweenSilences halfHour(const QString& jfkPath);
    // The six pieces read once, between silences of 45 seconds to two and a
    // half minutes: just over ten minutes in all.
    static SpeechBetweenSilences tenMinutes(const QString& jfkPath);
};

} // namespace qm::test
