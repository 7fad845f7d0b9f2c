// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/jobs/TranslationJobRun.h"

#include "base/AtomicFile.h"
#include "base/CancellationError.h"
#include "base/NativePath.h"
#include "base/RequiredCollaborator.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"
#include "core/roles/ProductHealthControl.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/TranslationLanguage.h"
#include "documents/DocumentExtractor.h"
#include "documents/DocumentReader.h"
#include "documents/DocumentRepacker.h"
#include "library/TelemetryFailureCategory.h"
#include "platform/FileManager.h"
#include "translation/engine/BookContextBox.h"
#include "translation/engine/ChatProtocol.h"
#include "translation/jobs/PinnedGlossary.h"
#include "translation/jobs/StallTick.h"
#include "translation/jobs/TranslationFailureClassifier.h"
#include "translation/jobs/TranslationJobEnding.h"
#include "translation/jobs/TranslationJobInputs.h"
#include "translation/jobs/TranslationJobNotes.h"
#include "translation/jobs/TranslationOutputFolder.h"
#include "translation/jobs/TranslationResultDeletion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

using Published = TranslationJobController::Published;
using namespace TranslationEngine;

// Runs one translation job on a worker: it collects the input files, takes each file with each
// target language in turn, and hands the outcome to a TranslationJobEnding. Counts and the last
// failure live in a tally that belongs to the run, while the panel's state is changed through
// calls posted to the main thread. A unit ends in writeOutcome, failedOutcome, or one of the
// refusal paths, which count it, record its failure and set the note. Stopping is polled between
// steps, and a stopped unit counts as neither completed nor failed.
const QString separator = QStringLiteral(" \u00B7 ");

// The real name, used to build paths in the output folder; shownName is for display only and may
// differ from what is on disk.
QString fileName(const QString& path) { return QFileInfo(path).fileName(); }
// The file's name as notes and logs show it: a byte that is no UTF-8 as "\xE9".
QString shownName(const QString& path) { return shownPath(QFileInfo(path).fileName()); }

// The code a write refused because something Quillmarsh did not make is in
// the result's place (a link, a file no job wrote) is recorded with: its
// advice names that cause. Another run meets it again until the user moves it.
const QString notOursCode = QStringLiteral("write.notOurs");

} // namespace

// The clock, defaults, notification centre and document reader are not owned and must outlive the
// run. Elapsed time counts from construction, not from the call of run().
TranslationJobRun::TranslationJobRun(Inputs inputs, Clock& clock, UserDefaults& defaults,
                                     NotificationCenter& notifications, const DocumentReader* documents,
                                     MainThreadCall onMain, std::shared_ptr<const std::atomic_bool> cancelled,
                                     std::stop_token token)
    : m_inputs(std::move(inputs)), m_clock(clock), m_defaults(defaults), m_notifications(notifications),
      m_documents(documents), m_onMain(std::move(onMain)), m_cancelled(std::move(cancelled)), m_token(std::move(token)),
      m_startedAt(clock.now())
{
}

// Two independent signals stop a run: the shared cancel flag, which the run only reads, and the
// worker's stop token.
bool TranslationJobRun::stopped() const { return m_cancelled->load() || m_token.stop_requested(); }

// Read afresh on each call, so a change of the setting during a run applies from the next call on.
bool TranslationJobRun::keepFormat() const { return SettingsKeys::preserveOriginalFormat.read(m_defaults); }

// The reader is checked here rather than in the constructor, so a run without one still starts and
// fails only when a file is read. The token lets a stop reach the extraction.
QString TranslationJobRun::extractText(const QString& path) const
{
    return requiredCollaborator(m_documents, "TranslationJobRun", "document reader").extract(path, m_token);
}

// Before run() has named a unit there is no current item, so the file's own name stands in as the
// failure's context.
QString TranslationJobRun::itemOr(const QString& path) const
{
    return m_currentItem.isEmpty() ? shownName(path) : m_currentItem;
}

void TranslationJobRun::publish(std::function<void(Published&)> change)
{
    // The change is moved into the posted call and applied by the controller. Callers must capture
    // values, not the run's members, because the change is applied on another thread.
    m_onMain([change = std::move(change)](TranslationJobController& controller) { controller.apply(change); });
}

void TranslationJobRun::setNote(const QString& note)
{
    publish([note](Published& p) { p.state.note = note; });
}

void TranslationJobRun::setItemNote(const QString& key)
{
    setNote(m_currentItem + separator + localizedFromDefaults(key));
}

void TranslationJobRun::addFailedUnit() { ++m_tally.failedUnits; }

// A refused unit is counted as failed too, so refusedUnits never exceeds failedUnits; a caller
// must not also call addFailedUnit.
void TranslationJobRun::addRefusedUnit()
{
    ++m_tally.failedUnits;
    ++m_tally.refusedUnits;
}

void TranslationJobRun::recordFailure(const std::optional<QString>& message, const std::optional<QString>& code,
                                      const std::optional<QString>& context, std::optional<FailureCause> cause)
{
    // The failure is worked out once in a scratch state. The tally can then be read on the worker
    // without asking the controller, and the panel gets the same reason, code and time.
    Published mirror;
    TranslationJobController::storeFailure(mirror, message, code, context, cause);
    m_tally.lastFailureCode = mirror.lastFailureCode;
    m_tally.lastFailureReason = mirror.state.lastFailureReason;
    // Copied field by field: the scratch state's other fields are defaults and would wipe the
    // job's progress if it were assigned whole.
    publish([mirror](Published& p) {
        p.lastFailureCode = mirror.lastFailureCode;
        p.state.lastFailureReason = mirror.state.lastFailureReason;
        p.state.lastFailureCause = mirror.state.lastFailureCause;
        p.state.lastFailureCategory = mirror.state.lastFailureCategory;
        p.state.lastFailureAt = mirror.state.lastFailureAt;
        p.state.lastFailureContext = mirror.state.lastFailureContext;
    });
}

void TranslationJobRun::registerCompletedOutput(const QString& output, const QString& source)
{
    // The output is listed before the receipt is written, so a receipt that cannot be written is
    // logged but does not take the finished file off the list.
    m_tally.completedOutputs.append(output);
    publish([url = QUrl::fromLocalFile(output)](Published& p) { p.state.completedOutputs.append(url); });
    try {
        TranslationResultDeletion::writeReceipt(source, output);
    } catch (const std::exception& error) {
        QuillmarshLog::translate.error(u"Could not record generated-result ownership: "_qs
                                       + errorDescription(std::current_exception()));
    }
}

void TranslationJobRun::writeErrorMarker(const TranslationOutputFolder& folder, const QString& outputName,
                                         const QString& message)
{
    // The marker is named after the output: "a.txt" gets "a.txt.error.txt". writeOutcome removes
    // it by the same name once a later run succeeds.
    const QString marker = outputName + u".error.txt"_qs;
    try {
        folder.write(marker, (message + u'\n').toUtf8());
    } catch (const std::exception&) {
        QuillmarshLog::translate.error(u"TranslationJob: could not write error marker "_qs + marker
                                       + u": "_qs + errorDescription(std::current_exception()));
        // With no marker on disk, the status line is the place left to tell the user.
        setNote(u"\u26A0\uFE0F "_qs + message);
    }
}

// The returned callback holds a plain pointer to this run, so it must not be called after the run
// is gone. The tick is shared and kept alive by the callback.
std::function<void()> TranslationJobRun::activityCallback(std::shared_ptr<StallTick> tick, ActivityVariant variant)
{
    return [this, tick = std::move(tick), variant] {
        // Model output can arrive very often; activity that the tick does not accept posts nothing
        // to the main thread.
        if (!tick->markActivity(1.0))
            return;
        m_onMain([variant](TranslationJobController& controller) {
            // The job may have ended or been cancelled by the time this call is handled; a late
            // "model active" note would then replace the closing one.
            if (!controller.isRunning() || controller.isCancelled())
                return;
            // Item and chapter numbers come from the controller's state, not from the run's
            // members, which the worker may be changing meanwhile.
            const Published& p = controller.published();
            QString note;
            switch (variant) {
            case ActivityVariant::perFile:
                note = p.currentItem + separator + localized(u"model active · generating locally…"_qs);
                break;
            case ActivityVariant::bookChapter:
                note = p.currentItem + chapterPart(p.state.chapterDone, p.state.chapterTotal) + separator
                       + localized(u"model active · generating locally…"_qs);
                break;
            case ActivityVariant::fallback:
                note = p.currentItem + separator + localized(u"model active · generating fallback…"_qs);
                break;
            }
            controller.apply([note](Published& published) { published.state.note = note; });
        });
    };
}

void TranslationJobRun::run()
{
    QStringList inputFiles;
    const QSet<QString>& recognized = DocumentExtractor::recognizedExtensions();
    // Dropped single files come back from the collection unfiltered, so the extension is checked
    // here for them as well as for files found in folders.
    for (const QString& candidate : collectTranslationInputs(m_inputs.files)) {
        if (recognized.contains(QFileInfo(candidate).suffix().toLower()))
            inputFiles.append(candidate);
    }
    // A unit is one file in one target language: 3 files and 2 targets make 6 units.
    m_tally.totalUnits = static_cast<int>(inputFiles.size() * m_inputs.targets.size());
    publish([total = m_tally.totalUnits](Published& p) {
        p.totalUnits = total;
        p.completedUnits = 0;
    });
    recordUsage(u"started"_qs,
                {{u"files"_qs, double(inputFiles.size())}, {u"targets"_qs, double(m_inputs.targets.size())},
                 {u"units"_qs, double(m_tally.totalUnits)}},
                {});
    if (inputFiles.isEmpty()) {
        ending().noInput();
        return;
    }
    for (const QString& file : inputFiles) {
        for (const QString& target : m_inputs.targets) {
            // Checked before each unit, so a stop never starts another one; the ending decides
            // what is shown.
            if (stopped()) {
                ending().stopped();
                return;
            }
            // The target is named as its chip names it, in every interface language.
            m_currentItem = shownName(file) + u" \u2192 "_qs + translationLanguageDisplayName(target);
            // Numbered from the units already completed: after 1 of 6 the note starts with "2 /
            // 6".
            const QString note = QString::number(m_tally.completedUnits + 1) + u" / "_qs + QString::number(m_tally.totalUnits)
                                 + separator + m_currentItem;
            publish([item = m_currentItem, note](Published& p) {
                p.currentItem = item;
                p.state.note = note;
            });
            translateFile(file, target);
            // A unit that failed or was refused still counts as completed here, so progress
            // reaches the total; only a stop holds the count back.
            if (!stopped()) {
                ++m_tally.completedUnits;
                publish([done = m_tally.completedUnits](Published& p) { p.completedUnits = done; });
            }
        }
    }
    // A stop that came during the last unit leaves that unit unfinished, as
    // any other stop does: the run ends stopped and can be resumed.
    if (stopped())
        ending().stopped();
    else
        ending().normal();
}

// On false the unit has already been counted, recorded and noted, so the caller just returns and
// must not report it again.
bool TranslationJobRun::mayWrite(const QString& source, const QString& output)
{
    if (TranslationResultDeletion::mayReplace(source, output))
        return true;
    const QString name = shownName(output);
    QuillmarshLog::translate.error(u"TranslationJob: "_qs + name + u" is in the output folder and no record shows "
                                   u"that a job wrote it; it is left as it is"_qs);
    addRefusedUnit();
    recordFailure(u"A file that Quillmarsh did not write is already at "_qs + name
                      + u". Move or rename it, then run again."_qs,
                  notOursCode, itemOr(source));
    setNote(m_currentItem + separator
            + localizedNote(u"%@ is already there and was not written by Quillmarsh — move or rename it, then run again"_qs,
                            {name}));
    return false;
}

// Used when the output folder turns out to be linked. No error marker is written, since that would
// go through the same folder.
void TranslationJobRun::refuseWrite(const QString& source, const QString& description)
{
    QuillmarshLog::translate.error(u"TranslationJob: refused to write the translation of "_qs + shownName(source)
                                   + u" into a linked output folder: "_qs + description);
    addRefusedUnit();
    // Must come before the note, which shows the reason that recordFailure leaves in the tally.
    recordFailure(description, notOursCode, itemOr(source));
    setNote(shownName(source) + separator
            + localizedNote(u"failed: %@"_qs, {m_tally.lastFailureReason.value_or(description)}));
}

void TranslationJobRun::extractionFailed(const QString& source, const TranslationOutputFolder& folder,
                                         const std::exception_ptr& error)
{
    const CausedFailure failure = causedError(error);
    const QString& description = failure.message;
    QuillmarshLog::translate.error(u"TranslationJob: extraction failed for "_qs + shownName(source) + u": "_qs
                                   + description);
    // A file refused for safety is counted apart from one that merely could not be read; both are
    // recorded with the same code.
    if (DocumentExtractor::Error::isSafetyRefusal(error))
        addRefusedUnit();
    else
        addFailedUnit();
    recordFailure(description, u"extract.failed"_qs, itemOr(source), failure.cause);
    // The name is built from the source: "report.docx" gives "report.txt.error.txt".
    writeErrorMarker(folder, QFileInfo(source).completeBaseName() + u".txt"_qs, u"Extraction failed: "_qs + description);
    setNote(shownName(source) + separator + localizedNote(u"extraction failed: %@"_qs, {description}));
}

void TranslationJobRun::reportStopped(const QString& partial)
{
    // The disk decides the wording, so a partial kept by an earlier step or run is named too.
    // Callers must save their partial text first.
    setNote(QFileInfo::exists(partial) ? u"Stopped — partial saved as "_qs + shownName(partial)
                                       : u"Stopped — run again to translate this file"_qs);
}

// Settles a unit whose chunks have all been worked through: stopped, incomplete, or written in
// full. Only the last path removes old leftovers and registers the output.
void TranslationJobRun::writeOutcome(const TranslationOutputFolder& folder, const QString& source,
                                     const QString& output, const ChunkReport& report,
                                     const std::shared_ptr<TranslationResumeStore::Session>& session,
                                     const std::shared_ptr<BookContextBox>& book)
{
    const QString outputName = fileName(output);
    const QString partial = output + u".partial"_qs;
    // Checked before any write, so a stopped unit never puts a result in the output's place.
    if (stopped()) {
        reportStopped(partial);
        return;
    }
    const bool subtitles = DocumentExtractor::subtitleExtensions().contains(QFileInfo(source).suffix().toLower());
    const QString unit = subtitles ? u"cue(s)"_qs : u"chunk(s)"_qs;
    if (!report.failedChunks.empty()) {
        // The mixed text goes beside the output's name, not into it, and the method returns
        // without a receipt or a completion record. A failed write is ignored, because the unit is
        // reported as failed either way.
        writeTextIgnoringFailure(folder, outputName + u".partial"_qs, report.translation);
        addFailedUnit();
        recordFailure(std::nullopt, u"translate.partial"_qs, m_currentItem);
        // With chunks 3 and 7 of 12 failed, the marker says "chunk(s) 3, 7 of 12" and the note
        // below "2/12 chunk(s) failed".
        writeErrorMarker(folder, outputName, u"Translation incomplete: "_qs + unit + u' ' + joinedNumbers(report.failedChunks, u", "_qs)
                                     + u" of "_qs + QString::number(report.chunkCount)
                                     + u" stayed in the source language.\nMixed result kept as: "_qs + shownName(partial)
                                     + u"\nRe-run the job to retry."_qs);
        setNote(m_currentItem + separator
                + localizedNote(u"%d/%d %@ failed — run again to finish"_qs,
                                  {QString::number(report.failedChunks.size()), QString::number(report.chunkCount), unit}));
        return;
    }
    QString finalOutput = output;
    try {
        const QString extension = QFileInfo(output).suffix().toLower();
        if (DocumentRepacker::supportsFormat(extension)) {
            try {
                DocumentRepacker::repack(report.translation, folder.throughFolder(outputName));
            } catch (const CancellationError&) {
                // Rethrown to the outer handler so that a stop is not taken for a repacking fault
                // and answered with a .txt file.
                throw;
            } catch (const std::exception&) {
                QuillmarshLog::translate.error(u"Repack to ."_qs + extension + u" failed: "_qs
                                               + errorDescription(std::current_exception())
                                               + u" — writing .txt fallback"_qs);
                // The complete base name drops only the last extension: "a.b.epub" falls back to
                // "a.b.txt".
                finalOutput = folder.filePath(QFileInfo(source).completeBaseName() + u".txt"_qs);
                // The fallback is a different path from the output, so it needs its own check
                // against replacing a file no job wrote.
                if (!mayWrite(source, finalOutput))
                    return;
                folder.write(fileName(finalOutput), report.translation.toUtf8());
            }
        } else {
            folder.write(outputName, report.translation.toUtf8());
        }
    } catch (...) {
        // Also catches a failed write of the fallback. No partial text is passed, so a partial
        // already on disk is left as it is.
        failedOutcome(folder, source, output, std::current_exception(), QString());
        return;
    }
    // Done only after the result is written, so a failure before this point keeps the earlier
    // partial. Both names follow the planned output, even when the .txt fallback was written.
    QFile::remove(partial);
    QFile::remove(output + u".error.txt"_qs);
    // Takes the name of the file really written, which after a fallback is the .txt one.
    if (book)
        writeGlossaryFile(*book, folder.throughFolder(fileName(finalOutput)));
    // The completion record is optional: if it cannot be saved, the error is logged and the output
    // is still registered below.
    if (session) {
        try {
            session->recordCompletedOutput(finalOutput);
        } catch (const std::exception&) {
            QuillmarshLog::translate.error(u"Could not commit translation completion manifest for "_qs
                                           + shownName(finalOutput) + u": "_qs
                                           + errorDescription(std::current_exception()));
        }
    }
    registerCompletedOutput(finalOutput, source);
}

// Settles a unit that ended with an exception. A cancellation is reported as a stop, with no
// failure count and no marker; anything else is counted, recorded, noted and logged, and gets a
// marker.
void TranslationJobRun::failedOutcome(const TranslationOutputFolder& folder, const QString& source,
                                      const QString& output, const std::exception_ptr& error,
                                      const QString& partialText)
{
    const QString partial = output + u".partial"_qs;
    if (isCancellation(error)) {
        // Empty text is not written, as it could replace a useful partial from an earlier run.
        if (!partialText.isEmpty())
            writeTextIgnoringFailure(folder, fileName(partial), partialText);
        reportStopped(partial);
        return;
    }
    const CausedFailure failure = causedError(error);
    const QString& description = failure.message;
    addFailedUnit();
    // The code comes from the exception's category, the cause from the classified failure, so
    // usage records and the panel can each group it their own way.
    recordFailure(description, telemetryFailureCategory(error), itemOr(source), failure.cause);
    setNote(shownName(source) + separator + localizedNote(u"failed: %@"_qs, {description}));
    QuillmarshLog::translate.error(u"TranslationJob failed for "_qs + shownName(source) + u": "_qs + description);
    writeErrorMarker(folder, fileName(output), u"Translation failed: "_qs + description + u"\nPartial translation (if any) saved as: "_qs
                                 + shownName(partial));
}

QMap<QString, QString> TranslationJobRun::jobTags() const
{
    // A copy is sorted so that the same languages give the same tag whatever order they were
    // chosen in; the run itself keeps the chosen order. At most six are listed.
    QStringList targets = m_inputs.targets;
    targets.sort();
    return {{u"targets"_qs, targets.mid(0, 6).join(u',')},
            {u"model"_qs, m_inputs.backend.model},
            {u"style"_qs, rawValue(m_inputs.style)},
            {u"thinking"_qs, m_inputs.thinking ? u"on"_qs : u"off"_qs}};
}

double TranslationJobRun::elapsedSeconds() const
{
    // Clamped at zero in case the clock was set back since the start.
    return std::max(0.0, std::chrono::duration<double>(m_clock.now() - m_startedAt).count());
}

// Rounded to a tenth: 12.34 s is reported as 12.3.
double TranslationJobRun::seconds() const { return std::round(elapsedSeconds() * 10.0) / 10.0; }

// Made anew for each use; it refers back to this run and must not outlive it.
TranslationJobEnding TranslationJobRun::ending() { return TranslationJobEnding(*this, m_defaults, m_notifications); }

void TranslationJobRun::recordUsage(const QString& outcome, QMap<QString, double> numbers,
                                    QMap<QString, QString> extraTags)
{
    QMap<QString, QString> tags = jobTags();
    // Inserted last, so an extra tag replaces a job tag of the same key.
    tags.insert(extraTags);
    const QString name = u"job."_qs + m_inputs.kindTag + u'.' + outcome;
    // Everything is captured by value, so the call needs nothing from the run when the main thread
    // handles it.
    m_onMain([name, numbers, tags](TranslationJobController& controller) {
        controller.recordUsage(name, numbers, tags);
    });
}

} // namespace qm
