// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/ListenCardModel.h"

#include "base/RequiredCollaborator.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/roles/ListeningControl.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "services/view/transcribe/ActivityCenterEnvironment.h"
#include "services/view/transcribe/ActivityNoteText.h"
#include "ui/InterfaceLanguage.h"
#include "ui/SettingsWatch.h"

namespace qm {

ListenCardModel::ListenCardModel(const ActivityCenterEnvironment& environment, QObject* parent)
    : QObject(parent),
      m_listening(environment.listening),
      m_defaults(requiredCollaborator(environment.defaults, "ListenCardModel", "defaults"))
{
    if (m_listening)
        connect(m_listening.get(), &ListeningControl::changed, this, &ListenCardModel::changed);
    // Queued, so a switch made on the main thread redraws the card once the writer's
    // call has returned, as a switch made on another thread does.
    connect(new SettingsWatch(m_defaults, {SettingsKeys::showModelNames.name()}, this), &SettingsWatch::changed, this,
            &ListenCardModel::changed, Qt::QueuedConnection);
    // The source and status lines are looked-up texts too.
    InterfaceLanguage::followChanges(this, &ListenCardModel::changed);
    InterfaceLanguage::followChanges(this, &ListenCardModel::textsChanged);
}

bool ListenCardModel::shown() const
{
    return m_listening && m_listening->isListening();
}

QString ListenCardModel::sourceText() const
{
    const QString label = m_listening ? m_listening->sourceLabel() : QString();
    if (label.isEmpty())
        return {};
    return formatPlaceholders(localized(QStringLiteral("· %@")), {label});
}

QString ListenCardModel::statusText() const
{
    if (!m_listening)
        return {};
    return activityNoteText(m_listening->status(), QStringLiteral("Listening…"),
                            SettingsKeys::showModelNames.read(m_defaults));
}

void ListenCardModel::stop()
{
    if (m_listening)
        m_listening->stop();
}

} // namespace qm
