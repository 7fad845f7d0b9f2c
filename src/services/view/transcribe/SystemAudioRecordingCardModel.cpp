// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/SystemAudioRecordingCardModel.h"

#include "services/view/transcribe/MeetingApps.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "services/capture/SystemAudioCaptureController.h"
#include "ui/InterfaceLanguage.h"

#include <algorithm>

namespace qm {

SystemAudioRecordingCardModel::SystemAudioRecordingCardModel(SystemAudioCaptureController& capture, QObject* parent)
    : QObject(parent), m_capture(capture)
{
    using Capture = SystemAudioCaptureController;
    for (auto signal : {&Capture::noteChanged, &Capture::levelChanged, &Capture::currentLabelChanged})
        connect(&m_capture, signal, this, &SystemAudioRecordingCardModel::changed);
    InterfaceLanguage::followChanges(this, &SystemAudioRecordingCardModel::changed);
}

QString SystemAudioRecordingCardModel::title() const
{
    return formatPlaceholders(localized(QStringLiteral("REC · %@")), {m_capture.currentLabel()});
}

QString SystemAudioRecordingCardModel::note() const
{
    return m_capture.note();
}

bool SystemAudioRecordingCardModel::ringVisibleAt(float level)
{
    return level > 0.02F;
}

double SystemAudioRecordingCardModel::ringScaleAt(float level)
{
    return 1.0 + std::min(0.6, 3.0 * double(level));
}

float SystemAudioRecordingCardModel::levelNow() const
{
    return m_capture.level();
}

void SystemAudioRecordingCardModel::discard()
{
    // The controller's discard does nothing when no capture runs.
    m_capture.discard();
}

void SystemAudioRecordingCardModel::stopAndTranscribe()
{
    // The controller's toggle would start a new capture when none runs: a
    // click that arrives after the recording ended must not record again.
    if (!m_capture.isRecording())
        return;
    const QString label = m_capture.currentLabel();
    m_capture.toggle(MeetingApps::idsForLabel(label), label);
}

} // namespace qm
