// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/AdaptiveModelRole.h"
#include "ModelsPaneContext.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qm {

// One model role's section of the models pane: its picker, card and jobs. Main thread.
class RoleSectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the models pane")

public:
    RoleSectionModel(AdaptiveModelRole role, const ModelsPaneContext& context, QObject* parent = nullptr);

private:
    ModelsPaneContext m_context;
};

} // namespace qm
