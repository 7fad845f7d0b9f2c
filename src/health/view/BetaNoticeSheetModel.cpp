// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/view/BetaNoticeSheetModel.h"

#include "base/MainThread.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <QPointer>

namespace qm {

BetaNoticeSheetModel::BetaNoticeSheetModel(UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_defaults(defaults)
{
    // The switch follows the setting wherever it changes.
    QPointer<BetaNoticeSheetModel> self(this);
    m_observer = m_defaults.addObserver([self](const QString& key) {
        if (key != SettingsKeys::betaTelemetryEnabled.name())
            return;
        postToMainThread([self] {
            if (self)
                emit self->keepRecordChanged();
        });
    });
}

BetaNoticeSheetModel::~BetaNoticeSheetModel()
{
    m_defaults.removeObserver(m_observer);
}

bool BetaNoticeSheetModel::keepRecord() const
{
    return SettingsKeys::betaTelemetryEnabled.read(m_defaults);
}

void BetaNoticeSheetModel::setKeepRecord(bool keep)
{
    if (keep == keepRecord())
        return;
    SettingsKeys::betaTelemetryEnabled.write(m_defaults, keep);
    emit keepRecordChanged();
}

void BetaNoticeSheetModel::shown()
{
    if (!SettingsKeys::betaNoticeShown.read(m_defaults))
        setKeepRecord(false);
}

void BetaNoticeSheetModel::gotIt()
{
    SettingsKeys::betaNoticeShown.write(m_defaults, true);
    emit dismissRequested();
}

} // namespace qm
