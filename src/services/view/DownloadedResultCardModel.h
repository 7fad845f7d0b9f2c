// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/VideoDownloadController.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

class FileManager;

// The card of the file the video download controller saved: its tone, icon
// and texts, its one action (Undo while the file is in the Trash, else Show
// in the file manager while a saved file exists), and the Delete confirmation.
// Everything follows the controller. Main thread.
class DownloadedResultCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the view that shows the card")
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    Q_PROPERTY(QString tone READ tone NOTIFY changed)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString fileName READ fileName NOTIFY changed)
    Q_PROPERTY(QString deletionError READ deletionError NOTIFY changed)
    Q_PROPERTY(QString actionTitle READ actionTitle NOTIFY changed)
    Q_PROPERTY(bool actionIsUndo READ actionIsUndo NOTIFY changed)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY changed)
    Q_PROPERTY(QString menuLabel READ menuLabel NOTIFY changed)
    Q_PROPERTY(QString confirmationMessage READ confirmationMessage NOTIFY changed)

public:
    // `files` null: the desktop's file manager.
    explicit DownloadedResultCardModel(VideoDownloadController& controller, FileManager* files = nullptr,
                                       QObject* parent = nullptr);

    bool visible() const { return m_controller.showsResultCard(); }
    QString tone() const; // "warning" while Undo is offered, else "success"
    QString icon() const; // "trash" or "film.fill"
    QString title() const;
    QString fileName() const { return m_controller.resultFileName(); }
    QString deletionError() const { return m_controller.resultDeletionError(); }
    // Empty when the card has no action button.
    QString actionTitle() const;
    bool actionIsUndo() const { return m_controller.canUndoResultDeletion(); }
    bool canDelete() const { return m_controller.canDeleteResult(); }
    QString menuLabel() const;
    QString confirmationMessage() const;

    // Undo, or show the saved file in the file manager.
    Q_INVOKABLE void runAction();
    // The confirmation's "Move to Trash".
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void dismiss();

signals:
    void changed();

private:
    VideoDownloadController& m_controller;
    FileManager* m_files;
};

} // namespace qm
