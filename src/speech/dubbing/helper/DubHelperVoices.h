// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qm::dubhelper {

// One speaker's synthetic voice: a style of the local neural voice, or the
// system voice of the target language with a variant of its own. The voices
// are synthetic, never copies of the speakers: the reference excerpt only
// tells a low voice from a high one.
struct SpeakerVoice {
    QString label;
    QString referenceFile; // in refs/, as DubbingReferenceName names it
    std::optional<double> pitch;
    // "neural:M1" for a style of the neural voice, else the espeak-ng voice
    // name with its variant, "en+m3".
    QString voice;
};

// Which voice speaks the lines.
enum class VoiceRoute { system, neural };

inline constexpr const char* neuralVoicePrefix = "neural:";

// The route a chosen voice belongs to.
VoiceRoute routeOf(const QString& voice);
// The neural voice's style of a "neural:" voice ("M1"); empty for any other.
QString neuralStyleOf(const QString& voice);

// Below this median pitch a speaker gets a male variant, else a female one.
inline constexpr double lowVoiceHz = 165;

// One distinct voice per speaker, in the speakers' order: a male voice for a
// low speaker and a female one for a high one while they last (the other
// gender's after), taken again in turn once all are used.
std::vector<SpeakerVoice> chooseVoices(const QString& targetLanguage, const QStringList& labels,
                                       const std::vector<std::optional<double>>& pitches,
                                       VoiceRoute route = VoiceRoute::system);

} // namespace qm::dubhelper
