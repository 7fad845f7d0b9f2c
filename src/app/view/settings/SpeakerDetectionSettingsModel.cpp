// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpeakerDetectionSettingsModel.h"

#include "SpeakerDetection.h"
#include "core/Localization.h"
#include "core/UserFacingErrorText.h"
#include "core/settings/AppSettings.h"
#include "core/settings/SettingsKeys.h"
#include "base/WorkPool.h"
#include "ui/InterfaceLanguage.h"

#include <algorithm>

namespace qm {

SpeakerDetectionSettingsModel::SpeakerDetectionSettingsModel(WorkPool& work, AppSettings& settings,
                                                             std::shared_ptr<SpeakerDetection> speakers,
                                                             QObject* parent)
    : QObject(parent), m_work(work), m_settings(settings), m_speakers(std::move(speakers))
{
    for (auto signal : {&AppSettings::enableDiarizationChanged, &AppSettings::diarSpeakerCountChanged,
                        &AppSettings::diarMethodChanged, &AppSettings::diarMaxQualityChanged,
                        &AppSettings::developerModeChanged})
        connect(&m_settings, signal, this, &SpeakerDetectionSettingsModel::settingsChanged);
    connect(&m_settings, &AppSettings::diarSpeakerCountChanged, this, &SpeakerDetectionSettingsModel::textsChanged);
    connect(&m_settings, &AppSettings::showModelNamesChanged, this, &SpeakerDetectionSettingsModel::stateChanged);
    InterfaceLanguage::followChanges(this, [this] {
        emit textsChanged();
        emit stateChanged();
    });
    if (m_speakers)
        m_speakers->observe(this, [this] { emit stateChanged(); });
}

bool SpeakerDetectionSettingsModel::enabled() const
{
    return m_settings.enableDiarization();
}

void SpeakerDetectionSettingsModel::setEnabled(bool on)
{
    m_settings.setEnableDiarization(on);
}

int SpeakerDetectionSettingsModel::speakerCount() const
{
    return static_cast<int>(std::clamp<qint64>(m_settings.diarSpeakerCount(), 0, maximumSpeakers));
}

void SpeakerDetectionSettingsModel::setSpeakerCount(int count)
{
    const int clamped = std::clamp(count, 0, maximumSpeakers);
    if (clamped == m_settings.diarSpeakerCount())
        return;
    m_settings.setDiarSpeakerCount(clamped);
    cancelPreparation();
}

QString SpeakerDetectionSettingsModel::speakerCountText() const
{
    const int count = speakerCount();
    return count == 0 ? localized(QStringLiteral("Auto")) : QString::number(count);
}

bool SpeakerDetectionSettingsModel::showsEngineRow() const
{
    return m_settings.developerMode();
}

int SpeakerDetectionSettingsModel::methodIndex() const
{
    return m_settings.diarMethod() == QLatin1String(SettingsKeys::diarMethodPipeline) ? 1 : 0;
}

void SpeakerDetectionSettingsModel::setMethodIndex(int index)
{
    if (index < 0 || index > 1 || index == methodIndex())
        return;
    m_settings.setDiarMethod(QString::fromLatin1(index == 1 ? SettingsKeys::diarMethodPipeline
                                                            : SettingsKeys::diarMethodOffline));
    cancelPreparation();
}

bool SpeakerDetectionSettingsModel::maxQuality() const
{
    return m_settings.diarMaxQuality();
}

void SpeakerDetectionSettingsModel::setMaxQuality(bool on)
{
    if (on == maxQuality())
        return;
    m_settings.setDiarMaxQuality(on);
    cancelPreparation();
}

bool SpeakerDetectionSettingsModel::preparing() const
{
    return m_speakers && m_speakers->state().preparing;
}

bool SpeakerDetectionSettingsModel::ready() const
{
    return m_speakers && m_speakers->state().ready;
}

bool SpeakerDetectionSettingsModel::canInstall() const
{
    return m_speakers && !preparing() && !ready();
}

QString SpeakerDetectionSettingsModel::statusText() const
{
    const SpeakerDetection::State state = m_speakers ? m_speakers->state() : SpeakerDetection::State{};
    if (!state.note.isEmpty()) {
        const QString note = localized(state.note);
        if (!m_settings.showModelNames() && containsTechnicalDetail(note))
            return localized(QStringLiteral("speaker detection is not ready"));
        return note;
    }
    return localized(state.ready ? QStringLiteral("Models loaded.")
                                 : QStringLiteral("Install speaker models before the first diarization run."));
}

void SpeakerDetectionSettingsModel::install()
{
    if (!canInstall())
        return;
    // The preparation is not tied to the pane: leaving it neither waits nor
    // cancels. It holds the detection it prepares.
    m_work.start([speakers = m_speakers](std::stop_token) { speakers->prepareFromSettings(); });
}

void SpeakerDetectionSettingsModel::cancelPreparation()
{
    if (m_speakers)
        m_speakers->cancelPrepare();
}

} // namespace qm
