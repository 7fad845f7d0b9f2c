// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/dubbing/helper/DubHelperVoices.h"

#include "speech/dubbing/DubbingReferenceName.h"

#include <QSet>

namespace qm::dubhelper {

namespace {

// The order is the order of preference: three low speakers get m3, m1 and m5. A variant must not
// stand in both lists, as chooseVoices tracks the used ones by name alone.
const QStringList maleVariants{QStringLiteral("m3"), QStringLiteral("m1"), QStringLiteral("m5"),
                               QStringLiteral("m7"), QStringLiteral("m2"), QStringLiteral("m4")};
const QStringList femaleVariants{QStringLiteral("f2"), QStringLiteral("f4"), QStringLiteral("f1"),
                                 QStringLiteral("f3"), QStringLiteral("f5"), QStringLiteral("m6")};
// The neural voice's five male and five female styles.
const QStringList maleStyles{QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3"), QStringLiteral("M4"),
                             QStringLiteral("M5")};
const QStringList femaleStyles{QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F3"),
                               QStringLiteral("F4"), QStringLiteral("F5")};

// Only an exact code matches, after trimming and lowercasing: " DE " gives "de", while "pt" and a
// regional code such as "de-AT" give "en".
QString systemLanguage(const QString& code)
{
    const QString lower = code.trimmed().toLower();
    for (const char* known : {"ru", "en", "es", "fr", "de"}) {
        if (lower == QLatin1String(known))
            return lower;
    }
    return QStringLiteral("en");
}

} // namespace

VoiceRoute routeOf(const QString& voice)
{
    return voice.startsWith(QLatin1String(neuralVoicePrefix)) ? VoiceRoute::neural : VoiceRoute::system;
}

QString neuralStyleOf(const QString& voice)
{
    return routeOf(voice) == VoiceRoute::neural ? voice.mid(qsizetype(qstrlen(neuralVoicePrefix))) : QString();
}

std::vector<SpeakerVoice> chooseVoices(const QString& targetLanguage, const QStringList& labels,
                                       const std::vector<std::optional<double>>& pitches, VoiceRoute route)
{
    const bool neural = route == VoiceRoute::neural;
    const QString prefix = neural ? QString::fromLatin1(neuralVoicePrefix) : systemLanguage(targetLanguage) + QLatin1Char('+');
    const QStringList& male = neural ? maleStyles : maleVariants;
    const QStringList& female = neural ? femaleStyles : femaleVariants;
    QSet<QString> used;
    std::vector<SpeakerVoice> voices;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        // A list of pitches shorter than the labels counts as unknown for the rest.
        const std::optional<double> pitch = i < qsizetype(pitches.size()) ? pitches[i] : std::nullopt;
        // Exactly 165 Hz is not low. Without a pitch the position decides: the first speaker is
        // taken as low, the second as high, and so on in turn.
        const bool low = pitch ? *pitch < lowVoiceHz : i % 2 == 0;
        const QStringList& first = low ? male : female;
        const QStringList& second = low ? female : male;
        QString variant;
        for (const QStringList* list : {&first, &second}) {
            for (const QString& candidate : *list) {
                // The first free candidate wins, because `variant` is no longer empty for those
                // after it, in the second list as well.
                if (variant.isEmpty() && !used.contains(candidate))
                    variant = candidate;
            }
        }
        // Reached only when both lists are used up, after 12 system or 10 neural voices. The
        // eleventh speaker on the neural route, if low, has i = 10, and 10 % 5 = 0 gives M1 again.
        if (variant.isEmpty())
            variant = first[i % first.size()];
        used.insert(variant);
        voices.push_back(SpeakerVoice{labels[i], DubbingReferenceName::fileName(labels[i]), pitch,
                                      prefix + variant});
    }
    return voices;
}

} // namespace qm::dubhelper
