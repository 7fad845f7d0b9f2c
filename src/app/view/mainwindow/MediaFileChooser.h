// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace qm {

// The open panel of the main window: lets the user pick media files or a
// folder to transcribe. `chosen` carries the picked items when the user
// confirms; nothing is emitted when the panel is closed otherwise. Tests hand
// in chosen items by emitting `chosen` themselves. Main thread only.
class MediaFileChooser : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void open() = 0;

signals:
    void chosen(const QList<QUrl>& urls);
};

} // namespace qm
