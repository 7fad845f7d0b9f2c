// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qm::dubhelper {

// One speaker's synthetic voice: the system voice of the target language with
// a variant of its own. The voices are synthetic, never copies of the
// speakers: the reference excerpt only tells a low voice from a high one.
struct SpeakerVoice {
    QString label;
    QString referenceFile; // in refs/, as DubbingReferenceName names it
    std::optional<double> pitch;
    QString voice; // espeak-ng voice name with its variant, "en+m3"
};

// Below this median pitch a speaker gets a male variant, else a female one.
inline constexpr double lowVoiceHz = 165;

// One distinct voice per speaker, in the speakers' order.
std::vector<SpeakerVoice> chooseVoices(const QString& targetLanguage, const QStringList& labels,
                                       const std::vector<std::optional<double>>& pitches);

} // namespace qm::dubhelper
