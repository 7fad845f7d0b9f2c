// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

namespace qm {

// The review's open panel: one existing file of the given name filters,
// starting in `startFolder` when it is not empty. It returns at once and hands
// the user's pick over in `chosen`; nothing is emitted when the panel is
// cancelled. Tests emit `chosen` themselves. Main thread.
class ReviewFileChooser : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void chooseFile(const QString& message, const QStringList& nameFilters, const QString& startFolder) = 0;

signals:
    void chosen(const QUrl& url);
};

} // namespace qm
