// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/view/mainwindow/DialogMediaFileChooser.h"

#include "core/Localization.h"
#include "services/output/MediaContentTypes.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

// Passes the user's pick of media files or a folder on through `chosen`, whichever side drew the
// dialog. `open` only signals the view, which then calls `openFilesDialog` or `openFolderDialog`;
// a false answer leaves the dialog to the view, and its pick comes back through `choose`. Picks
// made in the `dialogs` object reach the same `choose` by signal, so both ways share one check for
// an empty pick.
DialogMediaFileChooser::DialogMediaFileChooser(QObject* parent) : DialogMediaFileChooser(nullptr, parent) {}

DialogMediaFileChooser::DialogMediaFileChooser(SourceFileChooser* dialogs, QObject* parent)
    : MediaFileChooser(parent), m_dialogs(dialogs)
{
    InterfaceLanguage::followChanges(this, &DialogMediaFileChooser::textsChanged);
    if (m_dialogs)
        connect(m_dialogs, &SourceFileChooser::chosen, this, &DialogMediaFileChooser::choose);
}

bool DialogMediaFileChooser::openFilesDialog()
{
    // The QPointer turns null once the dialogs object is destroyed, so the answer is then false as
    // well and the view opens its own dialog.
    if (!m_dialogs)
        return false;
    m_dialogs->chooseFiles(message(), acceptTitle(), nameFilters());
    return true;
}

bool DialogMediaFileChooser::openFolderDialog()
{
    if (!m_dialogs)
        return false;
    m_dialogs->chooseFolder(message(), acceptTitle());
    return true;
}

void DialogMediaFileChooser::open()
{
    emit openRequested();
}

void DialogMediaFileChooser::choose(const QList<QUrl>& urls)
{
    // An empty list ends here without a signal, so a pick passed on from here holds at least one
    // URL.
    if (!urls.isEmpty())
        emit chosen(urls);
}

QString DialogMediaFileChooser::acceptTitle() const
{
    return localized(u"Transcribe"_qs);
}

QString DialogMediaFileChooser::message() const
{
    return localized(u"Select audio/video files or a folder. Quillmarsh verifies each codec before transcription."_qs);
}

QString DialogMediaFileChooser::filesTitle() const
{
    return localized(u"Choose Files…"_qs);
}

QString DialogMediaFileChooser::folderTitle() const
{
    return localized(u"Choose a Folder…"_qs);
}

QString DialogMediaFileChooser::cancelTitle() const
{
    return localized(u"Cancel"_qs);
}

QStringList DialogMediaFileChooser::nameFilters() const
{
    return {mediaFileDialogFilter()};
}

} // namespace qm
