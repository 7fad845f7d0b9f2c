// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ModelPackCardModel.h"
#include "ModelsPaneContext.h"

#include <QtQml/qqmlregistration.h>

namespace qm {

// The models pane's speaker detection card: the models' download size,
// whether they are ready, installed or missing, the preparation's note and
// failure, and Install (or Load, when the pack is already on disk). Main thread.
class SpeakerModelsCardModel : public ModelPackCardModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the models pane")
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY changed)

public:
    SpeakerModelsCardModel(const ModelsPaneContext& context, QObject* parent = nullptr);

    // Without the speaker models' setup the card is not shown.
    bool available() const override { return m_context.speakerModels != nullptr; }
    QString sizeText() const;
    QString statusText() const override;
    bool ready() const override;
    bool busy() const override;
    bool canPrepare() const override { return available() && !busy() && !ready(); }
    QString prepareText() const override;
    QString errorText() const override;
    bool installed() const { return m_installed; }

    // Reads whether the pack is on disk and its size (off the main thread).
    void refreshReadiness() override;
    void prepare() override;

private:
    ModelsPaneContext m_context;
    bool m_installed = false;
    // From Install until the preparation returns.
    bool m_preparing = false;
    std::int64_t m_downloadBytes = 0;
};

} // namespace qm
