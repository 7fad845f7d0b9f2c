// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FastSpeechSetup.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qm {

class AppSettings;
class WorkPool;

// The models pane's fast speech card: what the engine does and in which
// languages, its pack's download size, whether it is installed, switched on
// and ready, the preparation's failure, and one action (Install, or Turn on
// once the pack is there). A preparation that succeeds switches the engine on,
// so dictation and live audio use it from then on. Main thread.
class FastSpeechCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the models pane")
    Q_PROPERTY(bool available READ available CONSTANT)
    Q_PROPERTY(bool released READ released NOTIFY changed)
    Q_PROPERTY(QString descriptionText READ descriptionText NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool canPrepare READ canPrepare NOTIFY changed)
    Q_PROPERTY(QString prepareText READ prepareText NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    // Without a setup or settings the card is not shown. Its reads and the
    // preparation run on `work`, which outlives the card.
    FastSpeechCardModel(WorkPool& work, FastSpeechSetup* setup, AppSettings* settings, QObject* parent = nullptr);

    bool available() const { return m_setup && m_settings; }
    bool released() const { return m_pack.released; }
    QString descriptionText() const;
    QString statusText() const;
    bool ready() const;
    bool busy() const { return m_preparing; }
    bool canPrepare() const { return available() && m_pack.released && !m_preparing && !ready(); }
    QString prepareText() const;
    QString errorText() const { return m_preparing ? QString() : m_error; }

    // Reads the pack's state (off the main thread).
    Q_INVOKABLE void refreshReadiness();
    Q_INVOKABLE void prepare();

signals:
    void changed();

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
