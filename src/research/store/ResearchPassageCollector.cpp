// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/store/ResearchPassageCollector.h"

#include "base/text/Graphemes.h"
#include "core/Localization.h"
#include "research/ResearchEngine.h"
#include "research/ResearchText.h"
#include "research/repository/ResearchRepository.h"
#include "research/store/ResearchEvidenceEditor.h"
#include "research/store/ResearchScanRunner.h"
#include "research/store/ResearchStore.h"
#include "research/store/ResearchUserFailure.h"

#include <algorithm>

namespace qm {

namespace {

// A boundary that falls between the two halves of a surrogate pair.
bool splitsPair(const QString& text, qint64 position)
{
    // Position 0 and the end of the text cannot split a pair, and excluding them keeps both
    // lookups in bounds. In "a" followed by an emoji (three UTF-16 units) position 2 splits the
    // pair, while 1 and 3 do not.
    return position > 0 && position < text.size() && text.at(position - 1).isHighSurrogate()
        && text.at(position).isLowSurrogate();
}

bool isReadableRange(const QString& text, qint64 start, qint64 end)
{
    // The bounds are tested first, so the pair checks and the slice below work on a valid range.
    // In a text of 10 units 0 to 10 passes, while 4 to 4 is empty and 4 to 11 runs past the end.
    if (start < 0 || start >= end || end > text.size() || splitsPair(text, start) || splitsPair(text, end))
        return false;
    // A range that trims to nothing is refused, although its offsets are valid.
    return !trimmedText(text.mid(start, end - start)).isEmpty();
}

} // namespace

ResearchPassageCollector::ResearchPassageCollector(ResearchStore& store) : ResearchStorePart(store) {}

ResearchPassageCollector::~ResearchPassageCollector() = default;

void ResearchPassageCollector::addSourcesToDossier(const std::vector<QUuid>& sourceIDs, std::function<void(bool)> done)
{
    QM_EXPECT_MAIN_THREAD();
    QPointer<ResearchPassageCollector> self(this);
    m_store.openChange(
        [self, sourceIDs, done] {
            // The work is done on a copy, so a refusal or a failed count leaves the store's
            // dossier as it was.
            std::optional<ResearchDossier> copy = self->m_store.selectedDossier();
            if (!copy) {
                if (done)
                    done(false);
                return;
            }
            // Holds the requested ids that are known and new, in the order asked for. If the
            // dossier has A and the request is B, A, B and an unknown id, B alone remains.
            std::vector<QUuid> kept;
            for (const QUuid& id : sourceIDs) {
                const bool known = std::ranges::any_of(self->m_store.m_sources, [&](const ResearchSource& s) { return s.id == id; });
                if (known && std::ranges::find(copy->sourceIDs, id) == copy->sourceIDs.end()
                    && std::ranges::find(kept, id) == kept.end())
                    kept.push_back(id);
            }
            // Nothing new to add counts as not done and is reported without a write or an error
            // message.
            if (kept.empty()) {
                if (done)
                    done(false);
                return;
            }
            // Set after the refusals above, so that they have no busy state to undo.
            self->m_store.setBusy(true);
            copy->sourceIDs.insert(copy->sourceIDs.end(), kept.begin(), kept.end());
            // The count covers the old sources as well as the added ones, because totalChunks
            // stands for the whole collection. An id without a source adds nothing to it.
            std::vector<ResearchSource> sources;
            for (const QUuid& id : copy->sourceIDs) {
                const auto source = std::ranges::find_if(self->m_store.m_sources, [&](const ResearchSource& s) { return s.id == id; });
                if (source != self->m_store.m_sources.end())
                    sources.push_back(*source);
            }
            // Cutting the texts into parts runs off the main thread on copies of the sources. The
            // empty stop token means that this count cannot be stopped.
            self->m_store.runDetached<qint64>([sources](std::stop_token) { return ResearchScanRunner::totalChunkCount(sources); }, {},
                                      [self, dossier = *copy, done](ResearchOutcome<qint64> total) mutable {
                                          if (!self)
                                              return;
                                          if (!total.succeeded()) {
                                              // Nothing has been written yet, so a failed count
                                              // drops the added sources together with the copy.
                                              self->m_store.endChange({std::nullopt, total.error}, done);
                                              return;
                                          }
                                          dossier.totalChunks = *total.value;
                                          // New parts are still unread, so a completed collection
                                          // does not stay completed. With 12 parts processed and 5
                                          // added it becomes paused at 17; with none processed it
                                          // is ready.
                                          dossier.status = dossier.processedChunkIDs.isEmpty() ? ResearchRunStatus::ready
                                                                                              : ResearchRunStatus::paused;
                                          dossier.lastError.reset();
                                          // The sources, the total and the status go out in one
                                          // write, so they cannot disagree in the saved dossier.
                                          self->m_store.persistDossier(dossier, [self, done](ResearchDone saved) {
                                              if (self)
                                                  self->m_store.endChange(saved, done);
                                          });
                                      });
        },
        done);
}

void ResearchPassageCollector::saveManualPassage(const QUuid& sourceID, qint64 start, qint64 end, const QString& note,
                                      std::function<void(bool)> done)
{
    QM_EXPECT_MAIN_THREAD();
    QPointer<ResearchPassageCollector> self(this);
    // The dossier is read after the flush, so the copy written below starts from the state the
    // flush leaves behind.
    m_store.evidence().flushEvidenceEdits([self, sourceID, start, end, note, done](bool flushed) {
        if (!self || !flushed) {
            if (done)
                done(false);
            return;
        }
        // Captures by reference, which holds because it is called only within this callback.
        const auto refuse = [&](const char* message) {
            self->m_store.setErrorMessage(localizedFromDefaults(message));
            if (done)
                done(false);
        };
        std::optional<ResearchDossier> copy = self->m_store.selectedDossier();
        const auto source = std::ranges::find_if(self->m_store.m_sources, [&](const ResearchSource& s) { return s.id == sourceID; });
        // Checked here and not before the flush, since the selection or the sources may have
        // changed while it ran. The source is compared with the end before its text is read.
        if (!self->m_store.canStartWork() || !copy || std::ranges::find(copy->sourceIDs, sourceID) == copy->sourceIDs.end()
            || source == self->m_store.m_sources.end() || !isReadableRange(source->text, start, end)) {
            refuse(rangeMessage);
            return;
        }
        // Only the exact same range is a duplicate: with 10 to 20 saved, 10 to 25 is still
        // accepted.
        const bool duplicate = std::ranges::any_of(copy->evidence, [&](const ResearchEvidence& e) {
            return e.sourceID == sourceID && e.startUTF16Offset == start && e.endUTF16Offset == end;
        });
        if (duplicate) {
            refuse(duplicatePassageMessage);
            return;
        }
        self->m_store.setBusy(true);
        ResearchEvidence passage = manualPassage(*source, start, end, note);
        // Choosing a passage by hand takes back an earlier deletion of the same id; left on the
        // list, the id would still be skipped by a scan's mergePassages. An emptied list is stored
        // as none.
        if (copy->deletedEvidenceIDs) {
            std::erase(*copy->deletedEvidenceIDs, passage.id);
            if (copy->deletedEvidenceIDs->empty())
                copy->deletedEvidenceIDs.reset();
        }
        // Moved last, because the passage's id is still needed for the deletion list above.
        copy->evidence.push_back(std::move(passage));
        self->m_store.persistDossier(*copy, [self, done](ResearchDone saved) {
            if (self)
                self->m_store.endChange(saved, done);
        });
    });
}

ResearchEvidence ResearchPassageCollector::manualPassage(const ResearchSource& source, qint64 start, qint64 end,
                                              const QString& note)
{
    const QString before = source.text.left(start);
    ResearchEvidence passage;
    // The third argument is a length: a range from 120 to 150 passes 30.
    passage.id = ResearchEngine::evidenceID(source, start, end - start);
    passage.sourceID = source.id;
    // The quote is the untrimmed slice, so it matches the two offsets exactly.
    passage.quote = source.text.mid(start, end - start);
    passage.startUTF16Offset = start;
    passage.endUTF16Offset = end;
    // The context is counted in graphemes while the offsets count UTF-16 units, so 500 characters
    // of context may span more than 500 units.
    passage.contextBefore = before.mid(graphemesBefore(before, before.size(), manualContextCharacters));
    passage.contextAfter = leadingGraphemes(source.text.mid(end), manualContextCharacters);
    passage.relation = ResearchRelation::direct;
    // The translated text itself is stored, so a passage keeps the language in use when it was
    // saved.
    passage.reason = localizedFromDefaults(manualReason);
    passage.note = note;
    passage.tags = {localizedFromDefaults(manualTag)};
    passage.isIncluded = true;
    // Records which state of the source text the offsets were taken from.
    passage.sourceDigest = source.digest;
    return passage;
}

void ResearchPassageCollector::savedOriginalURL(const QUuid& sourceID, std::function<void(std::optional<QString>)> done)
{
    QM_EXPECT_MAIN_THREAD();
    const auto source = std::ranges::find_if(m_store.m_sources, [&](const ResearchSource& s) { return s.id == sourceID; });
    if (source == m_store.m_sources.end()) {
        done(std::nullopt);
        return;
    }
    QPointer<ResearchPassageCollector> self(this);
    // The source is copied into the request, so the repository's work does not depend on the
    // store's list staying unchanged.
    m_store.m_repository.perform([copy = *source](ResearchRepository& repository) { return repository.originalURL(copy); },
                         [self, done = std::move(done)](ResearchOutcome<std::optional<QString>> found) {
                             // The caller gets an answer even if the collector is gone; only the
                             // error message needs the store. A lookup that succeeds without a
                             // file also gives none, but sets no error.
                             if (!found.succeeded()) {
                                 if (self)
                                     setResearchFailure(self->m_store, found.error);
                                 done(std::nullopt);
                                 return;
                             }
                             done(*found.value);
                         });
}

} // namespace qm
