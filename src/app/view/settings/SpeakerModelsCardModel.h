// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ModelsPaneContext.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The models pane's speaker detection card: the models' download size,
// whether they are ready, installed or missing, the preparation's note and
// failure, and Install (or Load, when the pack is already on disk). Main thread.
class SpeakerModelsCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the models pane")
    Q_PROPERTY(bool available READ available CONSTANT)
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool canPrepare READ canPrepare NOTIFY changed)
    Q_PROPERTY(QString prepareText READ prepareText NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    SpeakerModelsCardModel(const ModelsPaneContext& context, QObject* parent = nullptr);

    // Without the speaker models' setup the card is not shown.
    bool available() const { return m_context.speakerModels != nullptr; }
    QString sizeText() const;
    QString statusText() const;
    bool ready() const;
    bool busy() const;
    bool canPrepare() const { return available() && !busy() && !ready(); }
    QString prepareText() const;
    QString errorText() const;
    bool installed() const { return m_installed; }

    // Reads whether the pack is on disk and its size (off the main thread).
    Q_INVOKABLE void refreshReadiness();
    Q_INVOKABLE void prepare();

signals:
    void changed();

private:
    ModelsPaneContext m_context;
    bool m_installed = false;
    // From Install until the preparation returns.
    bool m_preparing = false;
    std::int64_t m_downloadBytes = 0;
};

} // namespace qm
