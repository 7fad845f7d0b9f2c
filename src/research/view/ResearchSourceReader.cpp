// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchSourceReader.h"

#include "core/Localization.h"
#include "research/store/ResearchPassageCollector.h"
#include "research/store/ResearchStore.h"
#include "research/view/ResearchPassageLocator.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVariantMap>

#include <algorithm>

namespace qm {

// Shows one source's full text with a selection that can be searched, copied and saved as a
// passage of the selected research. It works on its own copy of the source, and each change of
// selection passes through applySelection, which also drops the saved mark. Selections made by
// code are followed by revealRequested so that the view shows them, while those made in the text
// are not. Saving goes through the store and answers in a callback guarded by a QPointer, as the
// reader may be closed meanwhile.
ResearchSourceReader::ResearchSourceReader(ResearchStore& store, ResearchSource source,
                                           std::optional<Range> initialSelection, OriginalOpener openOriginal,
                                           QObject* parent)
    : QObject(parent), m_store(&store), m_source(std::move(source)), m_initialSelection(initialSelection),
      m_openOriginal(std::move(openOriginal)), m_chunks(m_source.text, this)
{
    // Four store signals are merged into storeChanged, which in turn triggers canSaveChanged, as
    // does a new selection; canSave depends on both the store and the selection.
    for (auto signal : {&ResearchStore::isBusyChanged, &ResearchStore::errorMessageChanged,
                        &ResearchStore::selectedDossierIDChanged, &ResearchStore::dossiersChanged})
        connect(m_store, signal, this, &ResearchSourceReader::storeChanged);
    connect(this, &ResearchSourceReader::storeChanged, this, &ResearchSourceReader::canSaveChanged);
    connect(this, &ResearchSourceReader::selectionChanged, this, &ResearchSourceReader::canSaveChanged);
}

QString ResearchSourceReader::title() const
{
    const QString title = m_source.bibliography.title.trimmed();
    return title.isEmpty() ? m_source.displayName : title;
}

QString ResearchSourceReader::byline() const
{
    QStringList parts;
    for (const QString& part : {m_source.bibliography.author, m_source.bibliography.publication,
                                m_source.bibliography.language}) {
        // Empty parts are skipped so that no separator is left dangling: with no author, a
        // publication Journal and a language en, the line is "Journal · en".
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral(" · "));
}

QString ResearchSourceReader::locator() const
{
    // A range without a locator gives an empty string.
    return researchPassageLocator(m_source, m_selection.location, m_selection.length).value_or(QString());
}

void ResearchSourceReader::setFindTerm(const QString& term)
{
    if (term == m_findTerm)
        return;
    m_findTerm = term;
    emit findChanged();
}

QVariantList ResearchSourceReader::sectionItems() const
{
    QVariantList items;
    for (std::size_t i = 0; i < m_source.sections.size(); ++i) {
        const ResearchSourceSection& section = m_source.sections[i];
        // The section's first character, or an empty range at its start.
        const qint64 length = section.endUTF16Offset > section.startUTF16Offset ? 1 : 0;
        // A section that has no locator is labelled with its position counted from one, so the
        // third one reads "3".
        const QString label = researchPassageLocator(m_source, section.startUTF16Offset, length)
                                  .value_or(QString::number(i + 1));
        items.append(QVariantMap{{QStringLiteral("label"), label},
                                 {QStringLiteral("start"), section.startUTF16Offset},
                                 {QStringLiteral("length"), length}});
    }
    return items;
}

QStringList ResearchSourceReader::extractionNotes() const
{
    QStringList notes;
    if (!m_source.importNote.isEmpty())
        notes << localized(m_source.importNote);
    // Import note and warnings are both looked up as localization keys, the note first.
    for (const QString& warning : m_source.warnings)
        notes << localized(warning);
    return notes;
}

void ResearchSourceReader::setManualNote(const QString& note)
{
    if (note == m_manualNote)
        return;
    m_manualNote = note;
    emit noteChanged();
}

bool ResearchSourceReader::showsSavingBlock() const
{
    return m_store && m_store->selectedDossier().has_value();
}

bool ResearchSourceReader::canSave() const
{
    // An empty selection is only a caret position, so there is nothing to save.
    return m_store && !m_store->isBusy() && m_selection.length > 0;
}

QString ResearchSourceReader::errorMessage() const
{
    return m_store ? m_store->errorMessage().value_or(QString()) : QString();
}

bool ResearchSourceReader::isInText(Range range) const
{
    // Lengths count UTF-16 units, as QString does. The location is checked first, and the length
    // is compared with what is left after it, so no sum can overflow. In a text of 10, location 8
    // allows a length of 2 but not 3, and location 10 allows only an empty range.
    const qint64 n = m_source.text.size();
    return range.location >= 0 && range.length >= 0 && range.location <= n && range.length <= n - range.location;
}

void ResearchSourceReader::applySelection(Range range)
{
    // Every new selection, whoever made it, hides "Passage saved".
    m_selection = range;
    m_saved = false;
    // Also sent when the range is the same as before, because the saved mark may have changed.
    emit selectionChanged();
}

void ResearchSourceReader::appear()
{
    // The requested range is applied only if it lies in the text and is not selected already; this
    // is also the only path here that asks for the keyboard.
    if (m_initialSelection && isInText(*m_initialSelection) && *m_initialSelection != m_selection) {
        applySelection(*m_initialSelection);
        emit revealRequested(true);
        return;
    }
    // The text is new to the view: the range it already has is shown without taking the keyboard.
    emit revealRequested(false);
}

void ResearchSourceReader::setSelection(Range range, bool focus)
{
    // A range outside the text changes nothing and shows nothing.
    if (!isInText(range))
        return;
    // Applied before the reveal, so that whoever handles the request reads the new range.
    applySelection(range);
    emit revealRequested(focus);
}

void ResearchSourceReader::selectFromText(qint64 anchor, qint64 active)
{
    // Dragging backwards puts the active end before the anchor: anchor 12 and active 5 give
    // location 5, length 7.
    const Range range{std::min(anchor, active), std::abs(active - anchor)};
    // An unchanged range stops here, so the view reporting back a selection made by code does not
    // clear the saved mark. No reveal follows, since the user is already at that spot in the text.
    if (!isInText(range) || range == m_selection)
        return;
    applySelection(range);
}

void ResearchSourceReader::selectAll()
{
    setSelection({0, m_source.text.size()}, true);
}

void ResearchSourceReader::copySelection() const
{
    // With nothing selected the clipboard keeps what it holds.
    if (m_selection.length > 0)
        QGuiApplication::clipboard()->setText(m_source.text.mid(m_selection.location, m_selection.length));
}

void ResearchSourceReader::findNext()
{
    if (m_findTerm.isEmpty())
        return;
    const qint64 n = m_source.text.size();
    // The search goes on from the end of the selection, so repeated calls step from hit to hit and
    // not onto the same one.
    const qint64 start = std::min(selectionEnd(), n);
    qint64 at = m_source.text.indexOf(m_findTerm, start, Qt::CaseInsensitive);
    // Past the last hit the search starts over from the top. For "abc" in "abcabc", a selection of
    // the first hit leads to 3, and the next call finds nothing from 6 and wraps to 0.
    if (at < 0)
        at = m_source.text.indexOf(m_findTerm, 0, Qt::CaseInsensitive);
    // When nothing matches, the selection stays where it was and only the found state changes.
    m_found = at >= 0;
    emit findChanged();
    if (m_found)
        setSelection({at, m_findTerm.size()}, true);
}

void ResearchSourceReader::goToSection(int index)
{
    // Uses the same items QML lists, so an index from that list leads to the section shown there.
    // An index outside it does nothing.
    const QVariantList items = sectionItems();
    if (index < 0 || index >= items.size())
        return;
    const QVariantMap item = items.at(index).toMap();
    setSelection({item.value(QStringLiteral("start")).toLongLong(), item.value(QStringLiteral("length")).toLongLong()},
                 true);
}

void ResearchSourceReader::saveSelectedPassage()
{
    if (!m_store || !canSave())
        return;
    // Range and note are copied because the user may select or type something else before the
    // store answers.
    const Range range = m_selection;
    const QString note = m_manualNote;
    // Hides the mark of an earlier save while this one runs.
    m_saved = false;
    emit selectionChanged();
    const std::optional<ResearchDossier> dossier = m_store->selectedDossier();
    // A passage belongs to a source of the research, so a source the research does not have yet is
    // added first and the passage is saved from that callback.
    if (dossier && std::ranges::find(dossier->sourceIDs, m_source.id) == dossier->sourceIDs.end()) {
        QPointer<ResearchSourceReader> self(this);
        m_store->passages().addSourcesToDossier({m_source.id}, [self, range, note](bool) {
            // An error message in the store ends the save here; the flag passed to the callback is
            // not consulted.
            if (!self || !self->m_store || self->m_store->errorMessage())
                return;
            self->savePassage(range, note);
        });
        return;
    }
    savePassage(range, note);
}

void ResearchSourceReader::savePassage(Range range, const QString& note)
{
    QPointer<ResearchSourceReader> self(this);
    // The store takes start and end instead of start and length: a range at 40 with length 12 is
    // saved as 40 to 52.
    m_store->passages().saveManualPassage(m_source.id, range.location, range.location + range.length, note,
                               [self, note](bool ok) {
                                   if (!self || !self->m_store)
                                       return;
                                   // Set before selectionChanged is sent, as that signal also
                                   // announces the saved mark.
                                   self->m_saved = ok;
                                   emit self->selectionChanged();
                                   // A note changed while the save ran stays.
                                   if (ok && self->m_manualNote == note)
                                       self->setManualNote(QString());
                                   // A failure the store has already explained keeps its own
                                   // message; the general one is set only when there is none.
                                   if (!ok && !self->m_store->errorMessage())
                                       self->m_store->setErrorMessage(localized(QString::fromLatin1(unsavedRangeMessage)));
                               });
}

void ResearchSourceReader::openOriginal()
{
    // Without an opener the call does nothing.
    if (m_openOriginal)
        m_openOriginal(m_source.id);
}

} // namespace qm
