// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/LiveCaptionsCardModel.h"

#include "core/types/HotkeyKeyChoice.h"
#include "core/SettingsSectionRequest.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/roles/LiveCaptionsControl.h"
#include "core/settings/SettingsKeys.h"
#include "ui/InterfaceLanguage.h"
#include "ui/SettingsWatch.h"

namespace qm {

LiveCaptionsCardModel::LiveCaptionsCardModel(LiveCaptionsControl& captions, UserDefaults& defaults, QObject* parent)
    : QObject(parent),
      m_captions(captions),
      m_defaults(defaults),
      m_settings(new SettingsWatch(
          defaults, {SettingsKeys::captionsHotkeyKey.name(), SettingsKeys::captionsHotkeyMods.name()}, this))
{
    connect(&m_captions, &LiveCaptionsControl::changed, this, &LiveCaptionsCardModel::changed);
    connect(m_settings, &SettingsWatch::changed, this, &LiveCaptionsCardModel::changed);
    InterfaceLanguage::followChanges(this, &LiveCaptionsCardModel::changed);
}

bool LiveCaptionsCardModel::isAvailable() const
{
    return m_captions.isPartOfBuild();
}

QString LiveCaptionsCardModel::buttonTooltip() const
{
    return isAvailable() ? QString() : localized("Live captions are not part of this build yet");
}

bool LiveCaptionsCardModel::isRunning() const
{
    return m_captions.isRunning();
}

QString LiveCaptionsCardModel::icon() const
{
    return isRunning() ? QStringLiteral("captions.bubble.fill") : QStringLiteral("captions.bubble");
}

QString LiveCaptionsCardModel::title() const
{
    return isRunning() ? localized("Live captions are on") : localized("Live captions are off");
}

QString LiveCaptionsCardModel::statusLine() const
{
    if (!isRunning())
        return formatPlaceholders(localized("Floating subtitles for the microphone · %@ anywhere"), {hotkeyText()});
    const QString caption = m_captions.currentCaption();
    return caption.isEmpty() ? localized("Listening…") : caption;
}

QString LiveCaptionsCardModel::buttonTitle() const
{
    return isRunning() ? localized("Stop") : localized("Start captions");
}

bool LiveCaptionsCardModel::showsError() const
{
    return m_captions.lastError().has_value();
}

QString LiveCaptionsCardModel::errorText() const
{
    return m_captions.lastError().value_or(QString());
}

QString LiveCaptionsCardModel::hotkeyText() const
{
    return chordDisplayName(SettingsKeys::captionsHotkeyKey.read(m_defaults),
                            SettingsKeys::captionsHotkeyMods.read(m_defaults));
}

void LiveCaptionsCardModel::toggle()
{
    // Captions transcribe through the service even when start-up has not handed it over yet.
    m_captions.attach();
    if (m_captions.isRunning())
        m_captions.stopCaptions();
    else
        m_captions.startCaptions();
}

void LiveCaptionsCardModel::changeHotkey()
{
    requestSettingsSection(QStringLiteral("hotkeys"));
}

bool LiveCaptionsCardModel::changeHotkeyShown() const
{
    return isSettingsSectionAvailable(QStringLiteral("hotkeys"));
}

} // namespace qm
