// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/OfflineDiarizerConfiguration.h"

#include "core/settings/SettingsKeys.h"

#include <algorithm>
#include <limits>

namespace qm {

OfflineDiarizerConfiguration OfflineDiarizerConfiguration::make(qint64 speakerCount, bool maxQuality)
{
    OfflineDiarizerConfiguration configuration;
    configuration.segmentation.stepFraction = maxQuality ? 0.1 : 0.2;
    configuration.vbx.maximumIterations = maxQuality ? 30 : 20;
    configuration.vbx.convergenceTolerance = maxQuality ? 0.00001 : 0.0001;
    if (speakerCount > 0) {
        // A count beyond any real meeting is clamped to what the back end can hold.
        configuration.clustering.exactSpeakers =
            static_cast<int>(std::min<qint64>(speakerCount, std::numeric_limits<int>::max()));
    }
    return configuration;
}

QString OfflineDiarizerConfiguration::key(qint64 speakerCount, bool maxQuality)
{
    const qint64 count = speakerCount > 0 ? speakerCount : 0;
    return QStringLiteral("n") + QString::number(count) + QStringLiteral("-q") + (maxQuality ? u'1' : u'0');
}

std::pair<OfflineDiarizerConfiguration, QString> OfflineDiarizerConfiguration::fromSettings(const UserDefaults& defaults)
{
    const qint64 speakerCount = SettingsKeys::diarSpeakerCount.read(defaults);
    const bool maxQuality = SettingsKeys::diarMaxQuality.read(defaults);
    return {make(speakerCount, maxQuality), key(speakerCount, maxQuality)};
}

} // namespace qm
