// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "OnboardingContext.h"
#include "PackageContentsRow.h"
#include "core/settings/AdaptiveModelRole.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace qm {

struct AdaptiveAdmissionFailure;
struct AdaptiveModelDecision;
struct AdaptiveSetupPlan;

// What the recommended package holds: one row per role of the setup's plan
// (speech, assistant, voice and stand-in voice), whether each is on this
// computer or how much it downloads, and the switches that leave the
// optional parts out; below the rows, the notice for a plan without a voice,
// the studio-voice note and the voice licence. Rebuilt from the controller
// and the settings whenever either changes; it stores nothing itself.
class PackageContentsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the package step")
    Q_PROPERTY(bool switchesEnabled READ switchesEnabled NOTIFY changed)
    Q_PROPERTY(QString noVoiceNotice READ noVoiceNotice NOTIFY changed)
    Q_PROPERTY(QString studioVoiceNote READ studioVoiceNote NOTIFY changed)
    Q_PROPERTY(bool showsLicenceNotice READ showsLicenceNotice NOTIFY changed)
    Q_PROPERTY(bool licenceAccepted READ licenceAccepted NOTIFY changed)
    Q_PROPERTY(QString licenceText READ licenceText NOTIFY changed)
    Q_PROPERTY(QString licenceButtonTitle READ licenceButtonTitle NOTIFY changed)
public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        DescriptionRole,
        SymbolRole,
        ModelLineRole,
        ProblemRole,
        StatusKindRole,
        StatusTextRole,
        HasSwitchRole,
        IncludedRole,
        SwitchCaptionRole,
        SwitchHelpRole,
    };

    explicit PackageContentsModel(OnboardingContext context, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<PackageContentsRow>& rows() const { return m_rows; }
    bool switchesEnabled() const;
    // Empty when the plan has a voice (or there is no plan).
    QString noVoiceNotice() const;
    // Empty unless the voice is a studio voice and not left out.
    QString studioVoiceNote() const;
    bool showsLicenceNotice() const;
    bool licenceAccepted() const;
    QString licenceText() const;
    QString licenceButtonTitle() const;

    // The switch of row `row`: include or leave out its part.
    Q_INVOKABLE void setIncluded(int row, bool included);
    // Reads the controller and the settings again.
    void rebuild();
    // Whether `rows` are the rows shown now, one for one, with other contents.
    bool sameRowsOfOtherState(const QList<PackageContentsRow>& rows) const;

signals:
    void changed();

private:
    // Why a part cannot be installed here, as its row says it.
    static QString problemText(const AdaptiveAdmissionFailure& failure);
    PackageContentsRow makeRow(const AdaptiveModelDecision& decision, const QString& title, const QString& description,
                               const QString& symbol, bool optional) const;
    bool isDeclined(int role) const;
    // The finished install left this selected part out (the voice's licence, a failed download).
    bool skippedByLastInstall(AdaptiveModelRole role) const;
    // The plan when it holds a local voice the user has not left out.
    const AdaptiveSetupPlan* planWithKeptVoice() const;

    OnboardingContext m_context;
    QList<PackageContentsRow> m_rows;
};

} // namespace qm
