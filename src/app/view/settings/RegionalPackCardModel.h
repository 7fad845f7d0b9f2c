// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ModelsPaneContext.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The regional file-recognition packs' card of the models pane. Main thread.
class RegionalPackCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the models pane")

public:
    RegionalPackCardModel(const ModelsPaneContext& context, QObject* parent = nullptr);

private:
    ModelsPaneContext m_context;
};

} // namespace qm
