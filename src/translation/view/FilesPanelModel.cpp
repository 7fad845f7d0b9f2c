// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/FilesPanelModel.h"

#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "core/PlaceholderFormat.h"
#include "core/types/TranslationLanguage.h"
#include "documents/DocumentExtractor.h"
#include "translation/jobs/TranslationJobController.h"
#include "translation/view/DraftSourcesModel.h"
#include "translation/view/SourceFileChooser.h"
#include "translation/view/TargetChipsModel.h"
#include "translation/view/TranslationLanguageListModel.h"
#include "ui/InterfaceLanguage.h"

#include <algorithm>

namespace qm {

// Shows and edits the draft of the next job, which itself stays in the job controller. Each edit
// hands the controller a whole new list or code rather than changing anything shown here. When the
// controller emits draftChanged, sync refills the four list models and emits changed, upon which
// QML reads the text getters again; these work from the draft on every read. Of what is shown,
// only the picker's open state is kept in this class.
FilesPanelModel::FilesPanelModel(TranslationJobController& jobs, SourceFileChooser* chooser, QObject* parent)
    : QObject(parent), m_jobs(jobs), m_chooser(chooser), m_sources(new DraftSourcesModel(this)),
      m_targetChips(new TargetChipsModel(this)), m_sourceLanguages(new TranslationLanguageListModel(this)),
      m_pickerLanguages(new TranslationLanguageListModel(this))
{
    connect(&m_jobs, &TranslationJobController::draftChanged, this, &FilesPanelModel::sync);
    InterfaceLanguage::followChanges(this, &FilesPanelModel::changed);
    // Without a chooser the panel still works: canChoose is false and both choose methods do
    // nothing.
    if (m_chooser)
        connect(m_chooser, &SourceFileChooser::chosen, this, &FilesPanelModel::addFiles);
    // A draft may exist before this panel does, and no signal would announce it, so the models are
    // filled once here.
    sync();
}

// The list models are filled before changed is emitted, so a handler that reads both the lists and
// the texts sees one and the same draft.
void FilesPanelModel::sync()
{
    m_sources->setFiles(m_jobs.draftFiles());
    m_targetChips->setCodes(m_jobs.draftTargets());
    // The model takes a list of selected codes, so the single source language is wrapped in a list
    // of one.
    m_sourceLanguages->setSelected({m_jobs.draftSourceLanguage()});
    m_pickerLanguages->setSelected(m_jobs.draftTargets());
    emit changed();
}

void FilesPanelModel::addFiles(const QList<QUrl>& files)
{
    QList<QUrl> draft = m_jobs.draftFiles();
    for (const QUrl& file : files) {
        const QString path = file.toLocalFile();
        // Looks in the growing draft, not the stored one, so a path given twice in the same batch
        // is added once.
        const bool listed = std::any_of(draft.begin(), draft.end(), [&](const QUrl& u) { return u.toLocalFile() == path; });
        // toLocalFile is empty for a URL that is not a local file; such entries are skipped.
        if (!path.isEmpty() && !listed)
            draft.append(file);
    }
    m_jobs.setDraftFiles(draft);
}

void FilesPanelModel::removeSource(const QString& path)
{
    QList<QUrl> draft = m_jobs.draftFiles();
    draft.removeIf([&](const QUrl& u) { return u.toLocalFile() == path; });
    m_jobs.setDraftFiles(draft);
}

void FilesPanelModel::clearSources()
{
    m_jobs.setDraftFiles({});
}

QStringList FilesPanelModel::nameFilters() const
{
    QStringList patterns;
    for (const QString& extension : DocumentExtractor::supportedExtensions())
        patterns.append(u"*."_qs + extension);
    // Sorted so that the filter text does not depend on the order the extensions come in: epub and
    // docx give "*.docx *.epub".
    std::sort(patterns.begin(), patterns.end());
    return {localized(u"Documents"_qs) + u" ("_qs + patterns.join(u' ') + u')', localized(u"All files"_qs) + u" (*)"_qs};
}

void FilesPanelModel::chooseFiles()
{
    if (m_chooser)
        m_chooser->chooseFiles(
            localized(u"Choose text, Office/OpenDocument, EPUB/PDF, spreadsheet, presentation, or subtitle files — or a folder"_qs),
            localized(u"Translate"_qs), nameFilters());
}

void FilesPanelModel::chooseFolder()
{
    if (m_chooser)
        m_chooser->chooseFolder(
            localized(u"Choose text, Office/OpenDocument, EPUB/PDF, spreadsheet, presentation, or subtitle files — or a folder"_qs),
            localized(u"Translate"_qs));
}

void FilesPanelModel::chooseSourceLanguage(const QString& code)
{
    m_jobs.setDraftSourceLanguage(code);
}

void FilesPanelModel::toggleTarget(const QString& code)
{
    QStringList targets = m_jobs.draftTargets();
    // removeAll returns how many entries it removed, and zero means the code was not selected.
    // With de and fr selected, toggling de leaves fr; toggling it again gives fr, de, as a new
    // code goes to the end.
    if (!targets.removeAll(code))
        targets.append(code);
    m_jobs.setDraftTargets(targets);
}

void FilesPanelModel::removeTarget(const QString& code)
{
    QStringList targets = m_jobs.draftTargets();
    targets.removeAll(code);
    m_jobs.setDraftTargets(targets);
}

void FilesPanelModel::clearTargets()
{
    m_jobs.setDraftTargets({});
}

bool FilesPanelModel::hasFiles() const
{
    return !m_jobs.draftFiles().isEmpty();
}

QString FilesPanelModel::countLine() const
{
    const qsizetype count = m_jobs.draftFiles().size();
    if (count == 0)
        return localized(u"Documents, books and subtitles are supported"_qs);
    return formatPlaceholders(localizedCount(u"%d item(s) selected"_qs, count), {QString::number(count)});
}

QString FilesPanelModel::chooseTitle() const
{
    return localized(hasFiles() ? u"Add more…"_qs : u"Choose…"_qs);
}

bool FilesPanelModel::sourceIsAuto() const
{
    return m_jobs.draftSourceLanguage() == u"auto"_qs;
}

QString FilesPanelModel::sourceLanguageTitle() const
{
    return sourceIsAuto() ? localized(u"Auto-detect"_qs) : translationLanguageDisplayName(m_jobs.draftSourceLanguage());
}

bool FilesPanelModel::hasTargets() const
{
    return !m_jobs.draftTargets().isEmpty();
}

QString FilesPanelModel::targetButtonTitle() const
{
    const qsizetype count = m_jobs.draftTargets().size();
    if (count == 0)
        return localized(u"Choose languages…"_qs);
    return formatPlaceholders(localized(u"%d selected"_qs), {QString::number(count)});
}

QString FilesPanelModel::pickerCountLine() const
{
    // Unlike the button's title, this line has no special text for an empty selection and shows a
    // zero count.
    return formatPlaceholders(localized(u"%d selected"_qs), {QString::number(m_jobs.draftTargets().size())});
}

void FilesPanelModel::setShowTargetPicker(bool value)
{
    if (value == m_showTargetPicker)
        return;
    m_showTargetPicker = value;
    emit changed();
}

} // namespace qm
