// SPDX-License-Identifier: GPL-3.0-or-later
#include "MicrophonePickerModel.h"

#include "PaneWork.h"
#include "core/roles/DictationControl.h"
#include "core/settings/AppSettings.h"

#include <algorithm>

namespace qm {

MicrophonePickerModel::MicrophonePickerModel(WorkPool& work, AppSettings& settings, DictationControl* dictation,
                                             ListDevices listDevices, QObject* parent)
    : QObject(parent), m_work(work), m_settings(settings), m_dictation(dictation), m_listDevices(std::move(listDevices))
{
    connect(&m_settings, &AppSettings::microphoneUIDChanged, this, &MicrophonePickerModel::refreshChoice);
    connect(&m_settings, &AppSettings::developerModeChanged, this, &MicrophonePickerModel::refreshChoice);
    if (m_dictation)
        connect(m_dictation, &DictationControl::changed, this, &MicrophonePickerModel::levelChanged);
    refreshChoice();
}

MicrophonePickerModel::~MicrophonePickerModel()
{
    stopTest();
}

double MicrophonePickerModel::barWidth(double width, double level)
{
    return std::max(width * std::min(3.0 * level, 1.0), 2.0);
}

bool MicrophonePickerModel::followsSystemDefault() const
{
    return m_settings.microphoneUID().isEmpty();
}

QString MicrophonePickerModel::systemDefaultDetail() const
{
    return m_defaultInput ? m_defaultInput->name : QStringLiteral("—");
}

bool MicrophonePickerModel::showsUnavailableNotice() const
{
    const QString chosen = m_settings.microphoneUID();
    const auto& listed = m_devices.devices();
    return !chosen.isEmpty() && !listed.isEmpty()
        && std::none_of(listed.begin(), listed.end(), [&chosen](const AudioInputDevice& d) { return d.uid == chosen; });
}

QString MicrophonePickerModel::unavailableIdentifier() const
{
    return m_settings.developerMode() ? m_settings.microphoneUID() : QString();
}

double MicrophonePickerModel::testLevel() const
{
    return m_testing && m_dictation ? static_cast<double>(m_dictation->testLevel()) : 0.0;
}

void MicrophonePickerModel::viewShown()
{
    if (!m_listDevices)
        return;
    runPaneWork(m_work, this, m_listDevices, [this](Listing listing) { applyListing(std::move(listing)); });
}

void MicrophonePickerModel::viewHidden()
{
    stopTest();
}

void MicrophonePickerModel::choose(const QString& uid)
{
    m_settings.setMicrophoneUID(uid);
}

void MicrophonePickerModel::toggleTest()
{
    if (m_testing) {
        stopTest();
        return;
    }
    m_testFailure = m_dictation ? m_dictation->startMicTest() : QString();
    // A test that cannot start is not running: the button offers a start again.
    m_testing = m_dictation && m_testFailure.isEmpty();
    emit testChanged();
    emit levelChanged();
}

void MicrophonePickerModel::applyListing(Listing listing)
{
    m_defaultInput = std::move(listing.defaultInput);
    m_devices.setDevices(std::move(listing.devices));
    emit devicesChanged();
    refreshChoice();
}

void MicrophonePickerModel::refreshChoice()
{
    m_devices.setChoice(m_settings.microphoneUID(), m_settings.developerMode());
    emit choiceChanged();
}

void MicrophonePickerModel::stopTest()
{
    if (!m_testing)
        return;
    m_testing = false;
    if (m_dictation)
        m_dictation->stopMicTest();
    emit testChanged();
    emit levelChanged();
}

} // namespace qm
