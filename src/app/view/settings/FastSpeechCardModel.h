// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FastSpeechSetup.h"
#include "ModelPackCardModel.h"

#include <QtQml/qqmlregistration.h>

namespace qm {

class AppSettings;
class WorkPool;

// The models pane's fast speech card: what the engine does and in which
// languages, its pack's download size, whether it is installed, switched on
// and ready, the preparation's failure, and one action (Install, or Turn on
// once the pack is there). A preparation that succeeds switches the engine on,
// so dictation and live audio use it from then on. Main thread.
class FastSpeechCardModel : public ModelPackCardModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the models pane")
    Q_PROPERTY(bool released READ released NOTIFY changed)
    Q_PROPERTY(QString descriptionText READ descriptionText NOTIFY changed)

public:
    // Without a setup or settings the card is not shown. Its reads and the
    // preparation run on `work`, which outlives the card.
    FastSpeechCardModel(WorkPool& work, FastSpeechSetup* setup, AppSettings* settings, QObject* parent = nullptr);

    bool available() const override { return m_setup && m_settings; }
    bool released() const { return m_pack.released; }
    QString descriptionText() const;
    QString statusText() const override;
    bool ready() const override;
    bool busy() const override { return m_preparing; }
    bool canPrepare() const override { return available() && m_pack.released && !m_preparing && !ready(); }
    QString prepareText() const override;
    QString errorText() const override { return m_preparing ? QString() : m_error; }

    void refreshReadiness() override;
    void prepare() override;

private:
    struct Reading {
        FastSpeechSetup::Pack pack;
        bool loaded = false;
    };
    void apply(const Reading& reading);

    WorkPool& m_work;
    FastSpeechSetup* m_setup;
    AppSettings* m_settings;
    FastSpeechSetup::Pack m_pack;
    bool m_loaded = false;
    bool m_preparing = false;
    QString m_error;
};

} // namespace qm
