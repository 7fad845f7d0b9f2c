// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkHelperSettingsModel.h"

#include "PaneWork.h"
#include "core/FailureCause.h"
#include "core/Localization.h"
#include "ui/InterfaceLanguage.h"

#include <utility>

namespace qm {

LinkHelperSettingsModel::LinkHelperSettingsModel(WorkPool& work, Helper helper, QObject* parent)
    : QObject(parent), m_work(work), m_helper(std::move(helper))
{
    if (m_helper.cachedVersion)
        m_version = m_helper.cachedVersion();
    InterfaceLanguage::followChanges(this, &LinkHelperSettingsModel::changed);
}

QString LinkHelperSettingsModel::subtitle() const
{
    // This build is not a signed application: the helper is held to the
    // fingerprint the release carries, and changes only with a new release.
    if (m_version.isEmpty())
        return localized(QStringLiteral("Installed the first time you paste a link. Quillmarsh accepts only the exact "
                                        "helper this version was released with."));
    return localized(QStringLiteral("Verified version %@ · Updated only with a new Quillmarsh release."))
        .replace(QStringLiteral("%@"), m_version);
}

QString LinkHelperSettingsModel::buttonTitle() const
{
    return localized(m_checking ? QStringLiteral("Checking…") : QStringLiteral("Verify helper"));
}

QString LinkHelperSettingsModel::note() const
{
    return m_noteKey.isEmpty() ? QString() : localized(m_noteKey);
}

void LinkHelperSettingsModel::viewShown()
{
    // The note belongs to the pane as it was last shown; a check still
    // running keeps its state, so two never overlap.
    if (!m_checking && !m_noteKey.isEmpty()) {
        m_noteKey.clear();
        emit changed();
    }
    if (!m_version.isEmpty() || !m_helper.installedVersion)
        return;
    runPaneWork(m_work, this, m_helper.installedVersion, [this](const QString& version) {
        // A verification that finished meanwhile already read the version.
        if (m_version.isEmpty() && !version.isEmpty()) {
            m_version = version;
            emit changed();
        }
    });
}

void LinkHelperSettingsModel::verify()
{
    if (m_checking)
        return;
    m_checking = true;
    emit changed();
    runPaneWork(
        m_work, this,
        [helper = m_helper] {
            const std::optional<CausedFailure> failure =
                helper.ensureInstalled ? helper.ensureInstalled() : std::optional<CausedFailure>(CausedFailure{});
            const QString version = !failure && helper.installedVersion ? helper.installedVersion() : QString();
            return std::pair<std::optional<CausedFailure>, QString>(failure, version);
        },
        [this](const std::pair<std::optional<CausedFailure>, QString>& result) {
            verified(result.first, result.second);
        });
}

void LinkHelperSettingsModel::verified(const std::optional<CausedFailure>& failure, const QString& version)
{
    m_checking = false;
    if (!failure) {
        m_version = version;
        m_noteKey = QStringLiteral("The verified helper is ready.");
    } else if (failure->cause) {
        // A known cause (no helper in this build, no connection) is said as it
        // is: "try again" would not help where the helper is not set up.
        m_noteKey = failureCauseKey(*failure->cause);
    } else {
        // The version shown stays what it was.
        m_noteKey = QStringLiteral("The helper could not be verified. Try again when the connection is available.");
    }
    emit changed();
}

} // namespace qm
