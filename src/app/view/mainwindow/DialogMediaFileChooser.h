// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MediaFileChooser.h"
#include "translation/view/SourceFileChooser.h"

#include <QPointer>

#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The open panel drawn by the window's QML (MediaOpenPanel): `open` asks the
// view to show it, and the view hands the user's pick back through `choose`.
// The view first offers files or a folder, since one dialog of this toolkit
// cannot pick both; each then opens the application's file dialogs when it
// was given them (`dialogs`, the same the Translate section opens: the
// desktop's through its portal, Qt's own with its places otherwise), the
// view's own dialogs when not. Texts follow the interface language.
// Main thread only.
class DialogMediaFileChooser : public MediaFileChooser {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application's wiring")
    Q_PROPERTY(QString acceptTitle READ acceptTitle NOTIFY textsChanged)
    Q_PROPERTY(QString message READ message NOTIFY textsChanged)
    Q_PROPERTY(QString filesTitle READ filesTitle NOTIFY textsChanged)
    Q_PROPERTY(QString folderTitle READ folderTitle NOTIFY textsChanged)
    Q_PROPERTY(QString cancelTitle READ cancelTitle NOTIFY textsChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters NOTIFY textsChanged)

public:
    explicit DialogMediaFileChooser(QObject* parent = nullptr);
    // `dialogs`, when given, opens the files and folder dialogs; its pick is
    // this chooser's. Not owned; it must outlive the chooser.
    explicit DialogMediaFileChooser(SourceFileChooser* dialogs, QObject* parent = nullptr);

    void open() override;
    // Opens the files or the folder dialog of `dialogs`; false without them,
    // when the view opens its own.
    Q_INVOKABLE bool openFilesDialog();
    Q_INVOKABLE bool openFolderDialog();
    // The user's pick; an empty pick is the same as closing the dialog.
    Q_INVOKABLE void choose(const QList<QUrl>& urls);

    // The dialogs' default button and title.
    QString acceptTitle() const;
    QString message() const;
    QString filesTitle() const;
    QString folderTitle() const;
    QString cancelTitle() const;
    // The files dialog shows media files only; folders stay open to browse.
    QStringList nameFilters() const;

signals:
    void openRequested();
    void textsChanged();

private:
    QPointer<SourceFileChooser> m_dialogs;
};

} // namespace qm
