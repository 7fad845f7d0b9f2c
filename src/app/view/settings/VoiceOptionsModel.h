// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ModelsPaneContext.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The voice options under the voice role's card. Main thread.
class VoiceOptionsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the models pane")

public:
    VoiceOptionsModel(const ModelsPaneContext& context, QObject* parent = nullptr);

private:
    ModelsPaneContext m_context;
};

} // namespace qm
