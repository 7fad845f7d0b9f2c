// SPDX-License-Identifier: GPL-3.0-or-later
#include "PermissionsStepModel.h"

#include "app/desktop/DictationPermissions.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "ui/InterfaceLanguage.h"

#include <QPointer>

namespace qm {

PermissionsStepModel::PermissionsStepModel(OnboardingContext context, QObject* parent)
    : QObject(parent), m_context(context)
{
    InterfaceLanguage::followChanges(this, &PermissionsStepModel::textsChanged);
    InterfaceLanguage::followChanges(this, &PermissionsStepModel::changed);
    connect(this, &PermissionsStepModel::changed, this, &PermissionsStepModel::logStatus);
    if (m_context.permissions) {
        QPointer<PermissionsStepModel> self(this);
        m_context.permissions->setChangeHandler([self] {
            if (self)
                emit self->changed();
        });
    }
}

bool PermissionsStepModel::accessibilityMissing() const
{
    return m_context.permissions && m_context.permissions->needsAccessibility();
}

bool PermissionsStepModel::accessibilityGranted() const
{
    return !m_context.permissions
           || (!accessibilityMissing() && m_context.permissions->assistiveTechnologiesEnabled());
}

bool PermissionsStepModel::showsAccessibilityButton() const
{
    return accessibilityMissing() && m_context.permissions->canOpenAccessibilitySettings();
}

QString PermissionsStepModel::accessibilityHint() const
{
    // Every unticked row without a button says what to turn on: AT-SPI can be
    // off on a desktop that needs no grant (X11) as well as one that does.
    if (accessibilityGranted() || showsAccessibilityButton())
        return {};
    return localized(
        QStringLiteral("Turn on assistive technologies (AT-SPI) in your desktop's accessibility settings."));
}

MicrophoneReach PermissionsStepModel::microphoneReach() const
{
    return m_context.permissions ? m_context.permissions->microphoneReach() : MicrophoneReach::available;
}

bool PermissionsStepModel::microphoneGranted() const
{
    return !m_context.permissions
           || (!m_context.permissions->needsMicrophone() && microphoneReach() == MicrophoneReach::available);
}

bool PermissionsStepModel::showsMicrophoneButton() const
{
    return m_context.permissions && m_context.permissions->needsMicrophone();
}

QString PermissionsStepModel::microphoneHint() const
{
    if (showsMicrophoneButton())
        return {};
    switch (microphoneReach()) {
    case MicrophoneReach::unknown: return localized(QStringLiteral("Checking the microphone…"));
    case MicrophoneReach::soundServerUnreachable:
        return localized(QStringLiteral("The sound server is not running. Start the desktop's sound service to "
                                        "dictate."));
    case MicrophoneReach::noMicrophone:
        return localized(QStringLiteral("No microphone found. Connect one to dictate."));
    case MicrophoneReach::available: break;
    }
    return {};
}

QString PermissionsStepModel::status() const
{
    // A pending restart outranks what is still missing.
    if (m_context.permissions && m_context.permissions->needsRestartForPermissions())
        return QStringLiteral("restart");
    // The rows' own tests: a row left unticked never sits above "All set".
    if (!accessibilityGranted() || showsMicrophoneButton())
        return QStringLiteral("missing");
    // Nothing to grant, yet no microphone can be heard: dictation does not
    // work everywhere, whatever the grants say.
    if (microphoneReach() != MicrophoneReach::available)
        return QStringLiteral("microphone");
    return QStringLiteral("allSet");
}

QString PermissionsStepModel::statusText() const
{
    const QString current = status();
    if (current == u"restart")
        return localized(QStringLiteral("Permissions granted — restart Quillmarsh to apply"));
    if (current == u"missing")
        // The main window keeps no list of missing permissions, so the line
        // promises none: the rows above are where the user sees them.
        return localized(QStringLiteral("Quillmarsh checks these permissions automatically. You can grant them later."));
    if (current == u"microphone")
        return microphoneReach() == MicrophoneReach::unknown
                   ? localized(QStringLiteral("Checking the microphone…"))
                   : localized(QStringLiteral("Dictation cannot hear a microphone yet. Quillmarsh checks again when "
                                              "you come back to this window."));
    return localized(QStringLiteral("All set — dictation works everywhere."));
}

// The status line and the microphone's reach, once for each change, for the
// scripts that walk the flow.
void PermissionsStepModel::logStatus()
{
    static const char* const reaches[] = {"unknown", "available", "no microphone", "no sound server"};
    const QString line = status() + QStringLiteral(", microphone: ")
                         + QString::fromLatin1(reaches[int(microphoneReach())]);
    if (line == m_loggedStatus)
        return;
    m_loggedStatus = line;
    QuillmarshLog::app.info(QStringLiteral("Permissions step status: ") + line);
}

QString PermissionsStepModel::trayNote() const
{
    if (!m_trayAvailable)
        m_trayAvailable = !m_context.trayAvailable || m_context.trayAvailable();
    if (*m_trayAvailable)
        return {};
    return localized(QStringLiteral("This desktop shows no tray icon: add a tray (StatusNotifier) extension to reach "
                                    "Quillmarsh from the tray."));
}

void PermissionsStepModel::refreshOnAppearance()
{
    if (!m_context.permissions)
        return;
    m_context.permissions->refreshPermissionStatus();
    m_context.permissions->refreshMicrophoneStatus();
}

void PermissionsStepModel::refreshOnActivation()
{
    if (m_context.permissions)
        m_context.permissions->refreshPermissionStatus();
}

void PermissionsStepModel::openAccessibilitySettings()
{
    if (m_context.permissions)
        m_context.permissions->openAccessibilitySettings();
}

void PermissionsStepModel::openMicrophoneSettings()
{
    if (m_context.permissions)
        m_context.permissions->openMicrophoneSettings();
}

void PermissionsStepModel::restart()
{
    if (m_context.permissions)
        m_context.permissions->relaunch();
}

} // namespace qm
