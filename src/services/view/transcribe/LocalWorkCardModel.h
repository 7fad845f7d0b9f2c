// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/view/transcribe/LocalWorkRowsModel.h"
#include "services/view/transcribe/LocalWorkSummary.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The local work card: which local capabilities prepare, wait, work, are
// paused to protect the computer or need memory, and what the user can do.
// The activity center hands it the newest snapshot's capabilities. Main thread.
class LocalWorkCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the activity center")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(qm::StatusTones::QuillmarshStatusTone tone READ tone NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString footnote READ footnote NOTIFY changed)
    Q_PROPERTY(LocalWorkRowsModel* rows READ rows CONSTANT)

public:
    explicit LocalWorkCardModel(QObject* parent = nullptr);

    // Every capability of the newest snapshot; the idle ones are left out.
    void setCapabilities(const std::vector<LocalCapabilitySnapshot>& capabilities);
    void refreshTexts();

    bool shown() const { return !m_summary.active.empty(); }
    QuillmarshStatusTone tone() const { return m_summary.tone; }
    QString symbol() const { return m_summary.symbol(); }
    // Empty when the card has no footnote.
    QString footnote() const;
    LocalWorkRowsModel* rows() { return &m_rows; }

signals:
    void changed();

private:
    LocalWorkSummary m_summary;
    LocalWorkRowsModel m_rows{this};
};

} // namespace qm
