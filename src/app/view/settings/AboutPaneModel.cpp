// SPDX-License-Identifier: GPL-3.0-or-later
#include "AboutPaneModel.h"

#include "UpdateChecker.h"
#include "core/ApplicationPackage.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/roles/AdaptiveSetupControl.h"
#include "core/types/LanguageNameInInterface.h"
#include "core/types/SpeechLanguageSupport.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

namespace {

// Stands in for an empty value, so a missing part of the version still shows as a dash.
QString orDash(const QString& value)
{
    return value.isEmpty() ? QStringLiteral("—") : value;
}

} // namespace

AboutPaneModel::AboutPaneModel(Context context, QObject* parent) : QObject(parent), m_context(std::move(context))
{
    if (m_context.updates)
        connect(m_context.updates, &UpdateChecker::changed, this, &AboutPaneModel::updatesChanged);
    // transcriptionHighlight() is worked out from the setup's state, so a change there counts as a
    // change of text.
    if (m_context.setup)
        connect(m_context.setup.get(), &AdaptiveSetupControl::changed, this, &AboutPaneModel::textsChanged);
    InterfaceLanguage::followChanges(this, &AboutPaneModel::updatesChanged);
    InterfaceLanguage::followChanges(this, &AboutPaneModel::textsChanged);
}

QString AboutPaneModel::transcriptionHighlight() const
{
    const QString multilingual = localized(QStringLiteral("On-device · multilingual"));
    if (!m_context.setup)
        return multilingual;
    const SpeechLanguageSupport& support = m_context.setup->state().speechLanguages;
    // The unknown case has to be settled before the empty one: an empty list means that no engine
    // is installed only once the support is known.
    if (!support.isKnown || support.installed.size() > 1)
        return multilingual;
    if (support.installed.empty())
        return localized(QStringLiteral("On-device · no speech engine installed yet"));
    // Exactly one language is left at this point, so front() is valid; the language's name fills
    // the placeholder.
    return formatPlaceholders(localized(QStringLiteral("On-device · %@ only")),
                              {languageNameInInterface(support.installed.front())});
}

QString AboutPaneModel::versionText(const ApplicationPackage* package)
{
    const QString version = package ? package->shortVersion() : QString();
    const QString build = package ? package->buildVersion() : QString();
    // Each part falls back on its own: version "1.2" without a build gives "1.2 (—)", and no
    // package at all gives "— (—)".
    return orDash(version) + QStringLiteral(" (") + orDash(build) + QLatin1Char(')');
}

bool AboutPaneModel::canCheck() const
{
    // False while a check is running too, so a second one cannot be started from here on top of
    // it.
    return m_context.updates && m_context.updates->canCheckForUpdates() && !m_context.updates->isChecking();
}

QString AboutPaneModel::statusLine() const
{
    if (!m_context.updates)
        return localized(QStringLiteral("Updates are not available for this build yet."));
    return m_context.updates->statusLine();
}

void AboutPaneModel::checkForUpdates()
{
    // Tested again at the call, whatever the button showed: this also covers a null update
    // checker, which canCheck() reports as false.
    if (canCheck())
        m_context.updates->checkForUpdates();
}

void AboutPaneModel::showHistoryFolder()
{
    if (m_context.showHistoryFolder)
        m_context.showHistoryFolder();
}

} // namespace qm
