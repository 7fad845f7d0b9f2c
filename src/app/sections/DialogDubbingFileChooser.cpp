// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/DialogDubbingFileChooser.h"

#include "app/sections/ApplicationFileDialog.h"
#include "core/Localization.h"
#include "services/output/MediaContentTypes.h"

#include <QFileDialog>

namespace qm {

std::function<void(std::function<void(const QUrl&)> chosen)> dubbingFileChooser(const Appearance& appearance)
{
    return [&appearance](std::function<void(const QUrl&)> chosen) {
        QFileDialog* dialog = newApplicationFileDialog(appearance, localized(u"Choose audio or video…"_qs));
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setNameFilters({mediaFileDialogFilter(), localized(u"All files"_qs) + u" (*)"_qs});
        dialog->setLabelText(QFileDialog::Accept, localized(u"Open"_qs));
        dialog->setLabelText(QFileDialog::Reject, localized(u"Cancel"_qs));
        dialog->setWindowModality(Qt::ApplicationModal);
        answerWhenClosed(dialog, [chosen = std::move(chosen)](std::optional<QString> path) {
            if (path)
                chosen(QUrl::fromLocalFile(*path));
        });
        dialog->open();
    };
}

} // namespace qm
