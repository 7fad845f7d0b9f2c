// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace qm {

class AssistantStartStore;
class WorkPool;

// Files and folders dropped on the chat screen. A recording or a folder
// writes a ready "Transcribe …" request into the composer (nothing is
// attached or sent); any other file is attached to the chat and, when the
// composer is empty, the composer asks what to do with it; a path that is no
// longer there changes nothing and says so on the error line. Every handled
// drop asks for the composer's focus. Whether a path exists is asked off the
// main thread; each dropped item is handled on its own, in the order its
// answer comes back. Main thread only.
class AssistantDropImport : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the chat screen")
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY pendingCountChanged)

public:
    // `store` and `work` (where the paths are looked at) outlive this object.
    AssistantDropImport(AssistantStartStore& store, WorkPool& work, QObject* parent = nullptr);

    // Whether a drag carrying these formats may be dropped here ("text/uri-list").
    Q_INVOKABLE bool acceptsFormats(const QStringList& formats) const;
    // Handles every local file among `urls`; true when there was at least one.
    Q_INVOKABLE bool handleDrop(const QList<QUrl>& urls);

    // Dropped items whose check has not come back yet.
    int pendingCount() const { return m_pending; }

signals:
    void pendingCountChanged();
    // The composer should take the keyboard focus.
    void composerFocusRequested();

private:
    struct Found {
        bool exists = false;
        bool isDirectory = false;
    };
    void check(const QString& path);
    void handleDroppedPath(const QString& path, Found found);
    void askAboutAttachment(const QString& name);

    AssistantStartStore& m_store;
    WorkPool& m_work;
    int m_pending = 0;
};

} // namespace qm
