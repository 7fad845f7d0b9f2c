// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ModelsPaneContext.h"
#include "RegionalPackOptionListModel.h"
#include "speech/gigaam/GigaAMMultilingualMode.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qm {

// The regional file-recognition packs' card of the models pane: Off or one of
// the two pack sizes, the chosen pack's status, and its installation on
// request. Choosing a size never downloads; only Install does. The running
// installation, its note and its failure live in the pane's regional-pack job
// slot, so they outlast the card. Main thread.
class RegionalPackCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the models pane")
    Q_PROPERTY(RegionalPackOptionListModel* options READ options CONSTANT)
    Q_PROPERTY(bool hasPacks READ hasPacks NOTIFY changed)
    Q_PROPERTY(bool showsStatus READ showsStatus NOTIFY changed)
    Q_PROPERTY(bool statusReady READ statusReady NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool canInstall READ canInstall NOTIFY changed)
    Q_PROPERTY(QString noteText READ noteText NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    RegionalPackCardModel(const ModelsPaneContext& context, QObject* parent = nullptr);

    RegionalPackOptionListModel* options() { return &m_options; }
    // Whether this build can install any pack; without one the card is not shown.
    bool hasPacks() const;
    // Whether a pack is chosen (its status row, note and error are shown).
    bool showsStatus() const { return selectedMode().has_value(); }
    bool statusReady() const;
    QString statusText() const;
    bool busy() const;
    // Install is offered for the chosen pack while it is not installed and nothing runs.
    bool canInstall() const { return showsStatus() && !busy() && !statusReady(); }
    QString noteText() const;
    QString errorText() const;

    bool compactReady() const { return m_compactReady; }
    // Always false below the memory the large pack needs.
    bool qualityReady() const { return m_qualityReady && qualityFits(); }

    // Stores the mode ("", "compact220M" or "maximum600M") and clears a shown
    // failure; the note, the readiness and a running installation stay.
    Q_INVOKABLE void select(const QString& modeRaw);
    // Starts installing the chosen pack.
    Q_INVOKABLE void install();
    // Asks the running installation to stop.
    Q_INVOKABLE void cancel();
    // Reads both packs' readiness again, off the main thread (the card does it
    // each time it is shown).
    Q_INVOKABLE void refreshReadiness();

signals:
    void changed();

private:
    struct Readiness {
        bool compact = false;
        bool quality = false;
    };

    // The stored mode, when this build can install its pack.
    std::optional<GigaAMMultilingualMode> selectedMode() const;
    bool isReleased(GigaAMMultilingualMode mode) const;
    bool qualityFits() const;
    bool showModelNames() const;
    QString packDetail(const char* lead, GigaAMMultilingualMode mode) const;
    void rebuild();
    void applyReadiness(Readiness readiness);

    ModelsPaneContext m_context;
    RegionalPackOptionListModel m_options{this};
    bool m_compactReady = false;
    bool m_qualityReady = false;
};

} // namespace qm
