// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PlacementLog.h"

#include <QObject>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The "Assistant is off" notice of the home section: its one action asks the
// main window to open its settings at Models & Quality, where the assistant
// is turned on. The notice reads and changes no setting itself.
class AssistantUnavailableModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the home section")

public:
    using QObject::QObject;

    Q_INVOKABLE void openModelsAndQuality();
    // Where the view put its button, for a script that clicks it.
    Q_INVOKABLE void notePlacement(const QString& part, const QRectF& rectInWindow)
    {
        m_placements.note(part, rectInWindow);
    }

private:
    PlacementLog m_placements{QuillmarshLog::app, QStringLiteral("Notice")};
};

} // namespace qm
