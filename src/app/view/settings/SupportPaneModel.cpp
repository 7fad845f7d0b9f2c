// SPDX-License-Identifier: GPL-3.0-or-later
#include "SupportPaneModel.h"

#include "core/Localization.h"

#include "core/roles/HelpWindowControl.h"
#include "health/ProductHealth.h"
#include "health/view/FeedbackTexts.h"
#include "ui/InterfaceLanguage.h"

#include <QDesktopServices>

namespace qm {

SupportPaneModel::SupportPaneModel(Context context, QObject* parent) : QObject(parent), m_context(std::move(context))
{
    connect(m_context.health, &ProductHealth::changed, this, &SupportPaneModel::consentChanged);
    InterfaceLanguage::followChanges(this, &SupportPaneModel::textsChanged);
}

bool SupportPaneModel::diagnosticsConsent() const
{
    return m_context.health->diagnosticsEnabled();
}

void SupportPaneModel::setDiagnosticsConsent(bool granted)
{
    if (granted != diagnosticsConsent())
        m_context.health->setConsent(FeedbackChannel::diagnostics, granted);
}

bool SupportPaneModel::usageConsent() const
{
    return m_context.health->usageEnabled();
}

void SupportPaneModel::setUsageConsent(bool granted)
{
    if (granted != usageConsent())
        m_context.health->setConsent(FeedbackChannel::usage, granted);
}

QVariantMap SupportPaneModel::texts() const
{
    QVariantMap shown;
    for (const char* role :
         {"errorsTitle", "errorsDescription", "usageTitle", "usageDescription", "privacyNote", "privacyLink",
          "noPrivacyPage"}) {
        const QString key = QString::fromLatin1(role);
        shown.insert(key, FeedbackTexts::text(key));
    }
    // The note says where reports go only where there is a server for them,
    // as the Help & Feedback window's own note does.
    if (!m_context.hasReportServer)
        shown.insert(QStringLiteral("privacyNote"), FeedbackTexts::text(QStringLiteral("privacyNoteNoServer")));
    // Delivery can be tracked only where reports are delivered.
    shown.insert(QStringLiteral("intro"),
                 m_context.hasReportServer
                     ? localized(u"Ask a question, report a problem or suggest an improvement. You can see what is sent and "
                                 u"track delivery here."_qs)
                     : localized(u"Ask a question, report a problem or suggest an improvement. You can see here what a "
                                 u"report holds; this build sends none."_qs));
    return shown;
}

bool SupportPaneModel::canOpenSupport() const
{
    return m_context.helpWindow != nullptr;
}

void SupportPaneModel::openSupport()
{
    if (m_context.helpWindow)
        m_context.helpWindow->open(FeedbackContext::general);
}

void SupportPaneModel::openPrivacy()
{
    if (!privacyAvailable())
        return;
    if (m_context.openUrl)
        m_context.openUrl(m_context.privacyPolicy);
    else
        QDesktopServices::openUrl(m_context.privacyPolicy);
}

} // namespace qm
