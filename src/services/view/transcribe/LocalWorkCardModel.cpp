// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/LocalWorkCardModel.h"

#include "core/Localization.h"

namespace qm {

LocalWorkCardModel::LocalWorkCardModel(QObject* parent) : QObject(parent) {}

void LocalWorkCardModel::setCapabilities(const std::vector<LocalCapabilitySnapshot>& capabilities)
{
    LocalWorkSummary summary = LocalWorkSummary::of(LocalWorkSummary::activeCapabilities(capabilities));
    if (summary.active == m_summary.active)
        return;
    m_summary = std::move(summary);
    m_rows.setCapabilities(m_summary.active);
    emit changed();
}

void LocalWorkCardModel::refreshTexts()
{
    m_rows.refreshTexts();
    emit changed();
}

QString LocalWorkCardModel::footnote() const
{
    const QString key = m_summary.footnoteKey();
    return key.isEmpty() ? QString() : localized(key);
}

} // namespace qm
