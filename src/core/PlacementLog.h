// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/QuillmarshLog.h"

#include <QHash>
#include <QRectF>
#include <QString>

namespace qm {

// Where a view's parts sit in its window, written at debug level as
// "<prefix> <part> at X,Y size WxH in the window" each time a part moves, so
// that a script driving the real window (scripts/person-path) clicks where a
// part actually is. Main thread.
class PlacementLog {
public:
    PlacementLog(const QuillmarshLog::Channel& channel, QString prefix) : m_channel(channel), m_prefix(std::move(prefix))
    {
    }

    void note(const QString& part, const QRectF& rectInWindow);
    // The same for a part of a window of its own (a floating panel), whose
    // place is given in screen coordinates: "... on the screen".
    void noteOnScreen(const QString& part, const QRectF& rectOnScreen);

private:
    void write(const QString& part, const QRectF& rect, const QString& where);

    const QuillmarshLog::Channel& m_channel;
    QString m_prefix;
    QHash<QString, QRectF> m_placements;
};

} // namespace qm
