// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/view/mainwindow/DialogMediaFileChooser.h"

#include "core/Localization.h"
#include "services/output/MediaContentTypes.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

DialogMediaFileChooser::DialogMediaFileChooser(QObject* parent) : MediaFileChooser(parent)
{
    InterfaceLanguage::followChanges(this, &DialogMediaFileChooser::textsChanged);
}

void DialogMediaFileChooser::open()
{
    emit openRequested();
}

void DialogMediaFileChooser::choose(const QList<QUrl>& urls)
{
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
