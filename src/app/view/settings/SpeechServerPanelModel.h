// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/AdaptiveModelRole.h"
#include "ModelsPaneContext.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The local speech server's setup panel of a role section. Main thread.
class SpeechServerPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the models pane")

public:
    SpeechServerPanelModel(AdaptiveModelRole role, const ModelsPaneContext& context, QObject* parent = nullptr);

private:
    ModelsPaneContext m_context;
};

} // namespace qm
