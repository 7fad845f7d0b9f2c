// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PlacementLog.h"

#include <QObject>
#include <QRectF>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace qm {

class LiveCaptionsControl;

// The caption bar's text and its two actions: the caption follows the live
// captions controller (empty until words arrive; the view shows its
// placeholder then), the stop button stops captions, and a press on the
// glass drags the bar. Main thread.
class LiveCaptionViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The caption bar makes its model.")
    Q_PROPERTY(QString caption READ caption NOTIFY changed)

public:
    explicit LiveCaptionViewModel(LiveCaptionsControl* captions, QObject* parent = nullptr);

    QString caption() const;

    Q_INVOKABLE void stop();
    Q_INVOKABLE void startMove();
    // Where a part of the bar sits on the screen (see PlacementLog).
    Q_INVOKABLE void notePlacement(const QString& part, const QRectF& rectOnScreen)
    {
        m_placements.noteOnScreen(part, rectOnScreen);
    }
    // Set by the window that shows the view.
    std::function<void()> moveWindow;

signals:
    void changed();

private:
    QPointer<LiveCaptionsControl> m_captions;
    PlacementLog m_placements{QuillmarshLog::listen, QStringLiteral("Caption bar")};
};

} // namespace qm
