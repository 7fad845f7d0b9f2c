// SPDX-License-Identifier: GPL-3.0-or-later
#include "PermissionsStepModel.h"

#include "app/desktop/DictationPermissions.h"
#include "core/Localization.h"
#include "ui/InterfaceLanguage.h"

#include <QPointer>

namespace qm {

PermissionsStepModel::PermissionsStepModel(OnboardingContext context, QObject* parent)
    : QObject(parent), m_context(context)
{
    InterfaceLanguage::followChanges(this, &PermissionsStepModel::textsChanged);
    InterfaceLanguage::followChanges(this, &PermissionsStepModel::changed);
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
    if (!accessibilityMissing() || m_context.permissions->canOpenAccessibilitySettings())
        return {};
    return localized(
        QStringLiteral("Turn on assistive technologies (AT-SPI) in your desktop's accessibility settings."));
}

bool PermissionsStepModel::microphoneGranted() const
{
    return !m_context.permissions || !m_context.permissions->needsMicrophone();
}

QString PermissionsStepModel::status() const
{
    // A pending restart outranks what is still missing.
    if (m_context.permissions && m_context.permissions->needsRestartForPermissions())
        return QStringLiteral("restart");
    if (accessibilityMissing() || !microphoneGranted())
        return QStringLiteral("missing");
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
    return localized(QStringLiteral("All set — dictation works everywhere."));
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
