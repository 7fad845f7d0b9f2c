// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PlacementLog.h"

#include <QObject>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

namespace qm {

// Where parts of the settings sit in the window, written as "Settings <part>
// at X,Y size WxH in the window" (see PlacementLog), so that a script driving
// the real window clicks where a row or a button actually is. Views call it
// from a timer while the part is shown. Main thread.
class SettingsPlacements : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE void note(const QString& part, const QRectF& rectInWindow) { m_log.note(part, rectInWindow); }

private:
    PlacementLog m_log{QuillmarshLog::app, QStringLiteral("Settings")};
};

} // namespace qm
