// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/DialogResearchFilePanel.h"

#include "app/sections/ApplicationFileDialog.h"
#include "core/Localization.h"
#include "research/view/FileResearchOpenPanel.h"

#include <QFileDialog>

namespace qm {

DialogResearchFilePanel::DialogResearchFilePanel(const Appearance& appearance) : m_appearance(appearance) {}

DialogResearchFilePanel::~DialogResearchFilePanel()
{
    closeOpen();
}

void DialogResearchFilePanel::closeOpen()
{
    if (!m_open)
        return;
    QObject::disconnect(m_open, &QFileDialog::finished, nullptr, nullptr);
    delete m_open.data();
}

DialogResearchFilePanel::Setup DialogResearchFilePanel::setupFor(const FileResearchOpenPanel& panel)
{
    Setup setup;
    setup.title = panel.title();
    if (panel.saving()) {
        setup.acceptMode = QFileDialog::AcceptSave;
        setup.fileMode = QFileDialog::AnyFile;
        setup.acceptLabel = localized(u"Save"_qs);
        setup.proposedName = panel.suggestedName();
    } else {
        setup.fileMode = panel.multiple() ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile;
        setup.acceptLabel = localized(u"Open"_qs);
    }
    setup.rejectLabel = localized(u"Cancel"_qs);
    setup.nameFilters = panel.nameFilters();
    setup.folder = userStartFolder();
    return setup;
}

void DialogResearchFilePanel::ask(FileResearchOpenPanel& panel)
{
    closeOpen();
    const Setup setup = setupFor(panel);
    QFileDialog* dialog = newApplicationFileDialog(m_appearance, setup.title, setup.folder);
    dialog->setAcceptMode(setup.acceptMode);
    dialog->setFileMode(setup.fileMode);
    dialog->setLabelText(QFileDialog::Accept, setup.acceptLabel);
    dialog->setLabelText(QFileDialog::Reject, setup.rejectLabel);
    dialog->setNameFilters(setup.nameFilters);
    if (!setup.proposedName.isEmpty())
        dialog->selectFile(setup.proposedName);
    dialog->setWindowModality(Qt::ApplicationModal);
    QObject::connect(dialog, &QFileDialog::finished, &panel, [dialog, target = QPointer(&panel)](int result) {
        if (!target)
            return;
        if (result == QDialog::Accepted)
            target->accept(dialog->selectedUrls());
        else
            target->reject();
    });
    m_open = dialog;
    dialog->open();
}

} // namespace qm
