// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/AdaptiveModelRole.h"
#include "ModelsPaneContext.h"
#include "speech/server/SpeechModelPackManifest.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The local speech server's setup panel of a role section (the speech
// recognition role, or the voice): switching the optional speech pack on,
// downloading the role's model pack, and the engine step. This build has no
// local speech server, so the engine step says so and offers no install; the
// model pack can still be downloaded. The panel's running action and its note
// live in the pane's speech-server job slot, shared by both roles' panels.
// Main thread.
class SpeechServerPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the models pane")
    Q_PROPERTY(QString header READ header NOTIFY changed)
    Q_PROPERTY(bool showsSwitchOnStep READ showsSwitchOnStep NOTIFY changed)
    Q_PROPERTY(QString switchOnTitle READ switchOnTitle NOTIFY changed)
    Q_PROPERTY(QString switchOnDetail READ switchOnDetail NOTIFY changed)
    Q_PROPERTY(int modelStepNumber READ modelStepNumber NOTIFY changed)
    Q_PROPERTY(bool modelDownloaded READ modelDownloaded NOTIFY changed)
    Q_PROPERTY(QString modelTitle READ modelTitle NOTIFY changed)
    Q_PROPERTY(QString modelDetail READ modelDetail NOTIFY changed)
    Q_PROPERTY(bool canDownload READ canDownload NOTIFY changed)
    Q_PROPERTY(int engineStepNumber READ engineStepNumber NOTIFY changed)
    Q_PROPERTY(QString engineTitle READ engineTitle NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(QString closingText READ closingText NOTIFY changed)

public:
    SpeechServerPanelModel(AdaptiveModelRole role, const ModelsPaneContext& context, QObject* parent = nullptr);

    QString header() const;
    // Only while the optional speech pack is off.
    bool showsSwitchOnStep() const;
    QString switchOnTitle() const;
    QString switchOnDetail() const;
    int modelStepNumber() const { return showsSwitchOnStep() ? 2 : 1; }
    bool modelDownloaded() const { return m_downloaded; }
    QString modelTitle() const;
    QString modelDetail() const;
    // Not while a panel action runs, setup scans, or the model is on disk.
    bool canDownload() const;
    int engineStepNumber() const { return modelStepNumber() + 1; }
    QString engineTitle() const;
    bool busy() const;
    QString note() const;
    QString closingText() const;

    // The role's pack as the speech-server settings choose it: the large pack
    // for "quality" recognition or "studio" voice, otherwise the small one.
    static const SpeechModelPackManifest::Artifact& packFor(AdaptiveModelRole role, const QString& asrMode,
                                                             const QString& ttsMode);
    // The share of a download report, truncated; 0 while the total is unknown.
    static int downloadPercent(qint64 completedBytes, qint64 totalBytes);

    // Switches the speech pack on, then checks again.
    Q_INVOKABLE void enableSpeechPack();
    // Lets the role follow the recommended plan again.
    Q_INVOKABLE void useAutomaticChoice();
    // Downloads the role's model pack.
    Q_INVOKABLE void download();
    // Reads the statuses again and says where the setup stands.
    Q_INVOKABLE void checkAgain();
    // Reads whether the role's pack is on disk, off the main thread.
    Q_INVOKABLE void refresh();

signals:
    void changed();

private:
    bool isVoice() const { return m_role == AdaptiveModelRole::textToSpeech; }
    bool showModelNames() const;
    bool isScanning() const;
    const SpeechModelPackManifest::Artifact& packFor(AdaptiveModelRole role) const;

    AdaptiveModelRole m_role;
    ModelsPaneContext m_context;
    bool m_downloaded = false;
    quint64 m_readGeneration = 0; // the latest readiness read
};

} // namespace qm
