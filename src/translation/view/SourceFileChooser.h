// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace qm {

// The open dialogs of the files panel. This toolkit has no one dialog that
// picks files and folders together, so there is one for each; both return at
// once and hand the user's pick over in `chosen` (nothing is emitted when the
// dialog is closed otherwise). Tests emit `chosen` themselves. Main thread.
class SourceFileChooser : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Several files of the given name filters ("Documents (*.txt *.epub)").
    virtual void chooseFiles(const QString& title, const QString& acceptLabel, const QStringList& nameFilters) = 0;
    // One folder.
    virtual void chooseFolder(const QString& title, const QString& acceptLabel) = 0;

signals:
    void chosen(const QList<QUrl>& urls);
};

} // namespace qm
