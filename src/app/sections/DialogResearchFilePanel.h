// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace qm {

class Appearance;
class FileResearchOpenPanel;

// The research workspace's questions (documents to import, an archive, where
// an export goes) asked in the application's one file dialog: in its colours
// and the interface language, starting in the user's folder
// (`userStartFolder`), an export's proposed name filled in. A new question
// takes down the dialog still open without an answer from it (the panel has
// already answered the old question with nothing). Main thread only.
class DialogResearchFilePanel final {
public:
    // How the dialog is set up for a question.
    struct Setup {
        QString title;
        QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
        QFileDialog::FileMode fileMode = QFileDialog::ExistingFile;
        QString acceptLabel;
        QString rejectLabel;
        QStringList nameFilters;
        QString folder;
        QString proposedName; // empty: none
    };
    static Setup setupFor(const FileResearchOpenPanel& panel);

    // `appearance` outlives the dialogs.
    explicit DialogResearchFilePanel(const Appearance& appearance);
    ~DialogResearchFilePanel();
    DialogResearchFilePanel(const DialogResearchFilePanel&) = delete;
    DialogResearchFilePanel& operator=(const DialogResearchFilePanel&) = delete;

    // Opens the dialog for the panel's current question; its choice goes to
    // `panel.accept`, a cancel to `panel.reject`.
    void ask(FileResearchOpenPanel& panel);

private:
    void closeOpen();

    const Appearance& m_appearance;
    QPointer<QFileDialog> m_open;
};

} // namespace qm
