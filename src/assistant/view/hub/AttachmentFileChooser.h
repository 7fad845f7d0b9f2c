// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

namespace qm {

// The window's open panel for chat files: several files at once, no
// folders. `chosen` carries the picked files in the panel's order when the
// user confirms; a cancelled panel emits nothing. Tests emit `chosen`
// themselves. Main thread only.
class AttachmentFileChooser : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void chooseFiles(const QString& title, const QString& acceptLabel) = 0;

signals:
    void chosen(const QList<QUrl>& files);
};

} // namespace qm
