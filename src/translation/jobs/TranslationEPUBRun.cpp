// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/jobs/TranslationEPUBRun.h"

#include "base/AtomicFile.h"
#include "base/CancellationError.h"
#include "base/NativePath.h"
#include "base/text/Graphemes.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"
#include "documents/DocumentExtractor.h"
#include "documents/repack/EPUBBookRun.h"
#include "documents/repack/EPUBCompletionProvenance.h"
#include "documents/repack/EPUBResumeLocations.h"
#include "documents/repack/RepackError.h"
#include "library/TelemetryFailureCategory.h"
#include "translation/engine/BookContextBox.h"
#include "translation/engine/ChatProtocol.h"
#include "translation/engine/ChunkedTranslation.h"
#include "translation/engine/EngineError.h"
#include "translation/engine/GlossaryPrescan.h"
#include "translation/engine/TokenBudgets.h"
#include "translation/jobs/PinnedGlossary.h"
#include "translation/jobs/StallTick.h"
#include "translation/jobs/TranslationJobNotes.h"
#include "translation/jobs/TranslationJobRules.h"
#include "translation/jobs/TranslationJobRun.h"
#include "translation/jobs/TranslationOutputFolder.h"
#include "translation/jobs/TranslationResultDeletion.h"
#include "translation/jobs/TranslationResumeStoreSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <sys/stat.h>
#include <thread>

namespace qm {

namespace {

using namespace TranslationEngine;
using Published = TranslationJobController::Published;

// Translates one EPUB into one language and leaves a packed book, a partly translated book with an
// error marker, or a plain-text file. run() identifies the source, reuses a proven result, seeds
// the glossary and hands over to translateChapters, where the repacker calls back for chapter
// texts and progress. These callbacks share the book memory and the stall tick, so seedGlossary
// has to run before the first chapter, and the tick has to exist before the watchdog thread
// starts. Failures in preparing and packing end as notes, counts and markers on the run.
constexpr qsizetype prescanCharacters = 20000;
// The time between two looks at the tick, so a stall can be reported up to one period after it
// first qualifies for a warning.
constexpr auto watchdogPeriod = std::chrono::seconds(60);

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

// Kind, model, family and sorted capabilities: what of the back end decides
// whether a finished book or its chapters can be reused.
QString runtimeIdentity(const Server& server)
{
    // Sorted so that the same capabilities in another order give the same identity. A missing
    // family leaves its field empty, which keeps the other fields in their places.
    QStringList capabilities(server.capabilities.begin(), server.capabilities.end());
    capabilities.sort();
    return QStringList{Server::rawValue(server.kind), server.model, server.modelFamily.value_or(QString()),
                       capabilities.join(u',')}
        .join(u'|');
}

// The settings that chapters and the plain-text fallback have in common. The callers add what
// differs: the activity callback and, for a chapter, the book memory.
ChunkedRequest chapterRequest(const TranslationJobRun& run, const QString& text, const QString& target)
{
    const TranslationJobRun::Inputs& inputs = run.inputs();
    ChunkedRequest request;
    request.text = text;
    request.sourceLanguage = inputs.sourceLanguage;
    request.targetLanguage = target;
    request.server = inputs.backend;
    request.maxChunkCharacters = 12000;
    request.thinking = inputs.thinking;
    request.style = inputs.style;
    // Derived from the back end and not from the text, so a short chapter asks for the same
    // context size as a long one.
    request.numCtx = bookNumCtx(inputs.backend);
    return request;
}

} // namespace

// m_record is computed from m_output, so m_output has to stay declared before it in the class. The
// run and the folder are held by reference and must outlive this object.
TranslationEPUBRun::TranslationEPUBRun(TranslationJobRun& run, const QString& source, const QString& target,
                                       const TranslationOutputFolder& folder)
    : m_run(run), m_source(source), m_target(target), m_folder(folder),
      m_output(folder.filePath(QFileInfo(source).fileName())),
      m_record(TranslationResultDeletion::completionRecordPath(m_output))
{
}

TranslationEPUBRun::~TranslationEPUBRun() = default;

// Gathers what a resume cache or a completion record is matched against: the source file's state,
// the output path and the settings that shape the translation. stat follows links, so a linked
// book is described by the size and time of the book itself. Throws when the source cannot be
// examined or is no regular file.
DocumentRepacker::EPUBResumeIdentity TranslationEPUBRun::identify() const
{
    struct stat status {};
    if (::stat(QFile::encodeName(m_source).constData(), &status) != 0)
        throw DocumentRepacker::Error::repackFailed(u"could not identify source EPUB: "_qs
                                                    + QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(status.st_mode))
        throw DocumentRepacker::Error::repackFailed(u"source EPUB has no stable size/modification metadata"_qs);
    const TranslationJobRun::Inputs& inputs = m_run.inputs();
    DocumentRepacker::EPUBResumeIdentity identity;
    identity.sourcePath = TranslationResumeStore::standardizedPath(m_source);
    identity.sourceSize = status.st_size;
    // Only the small nanosecond part goes through floating point, so the large count of seconds
    // loses no precision. 5 s and 1500 ns give 5,000,002 microseconds.
    identity.sourceModificationTimeMicroseconds =
        qint64(status.st_mtim.tv_sec) * 1'000'000 + std::llround(double(status.st_mtim.tv_nsec) / 1000.0);
    // Tells apart two versions of the book that happen to have the same size and modification
    // time.
    identity.sourceSHA256 = TranslationResumeStore::fileSHA256(m_source);
    identity.outputPath = TranslationResumeStore::standardizedPath(m_output);
    identity.sourceLanguage = DocumentRepacker::normalizedSourceLanguage(inputs.sourceLanguage.value_or(QString()));
    identity.targetLanguage = m_target;
    identity.model = inputs.backend.model;
    identity.runtimeIdentity = runtimeIdentity(inputs.backend);
    identity.style = rawValue(inputs.style);
    identity.thinking = inputs.thinking;
    return identity;
}

void TranslationEPUBRun::prepare(const DocumentRepacker::EPUBResumeIdentity& identity)
{
    // A forced run starts the book afresh: its cache and record are ours to
    // reset. The earlier output stays until the new book replaces it.
    if (!m_run.inputs().forceRetranslate)
        return;
    // Without this a forced run would take up chapters that an earlier run had kept.
    DocumentRepacker::clearEPUBResumeCache(identity, std::nullopt, m_folder.reachedPath());
    const QString record = m_folder.throughFolder(fileName(m_record));
    // A missing record is the usual case and no error. One that cannot be removed has to stop the
    // run, because run() could otherwise take it as proof and skip the book that was to be
    // translated again.
    if (QFileInfo::exists(record) && !QFile::remove(record))
        throw DocumentRepacker::Error::repackFailed(u"could not remove completion record "_qs + fileName(m_record));
}

void TranslationEPUBRun::run()
{
    DocumentRepacker::EPUBResumeIdentity identity;
    try {
        // The identity comes first because clearing the cache, checking the record and repacking
        // all work from it.
        identity = identify();
        prepare(identity);
    } catch (...) {
        prepareFailed(std::current_exception());
        return;
    }
    if (QFileInfo::exists(m_record)) {
        // The record counts only while the output still exists and the record fits the present
        // identity. A changed source or another model therefore leads to a new translation, not a
        // skip.
        if (QFileInfo::exists(m_output) && DocumentRepacker::verifyEPUBCompletion(m_record, identity)) {
            m_run.registerCompletedOutput(m_output, m_source);
            m_run.setItemNote(u"already translated, skipping"_qs);
            return;
        }
        QFile::remove(m_record);
    }
    // Asked before the glossary, the extraction and the pre-scan, so a refused output costs no
    // model time. The refusal is already counted there.
    if (!m_run.mayWrite(m_source, m_output))
        return;
    seedGlossary();
    QString text;
    try {
        text = m_run.extractText(m_source);
    } catch (const CancellationError&) {
        // A stop ends the unit quietly, without a failed count or an error marker.
        return;
    } catch (...) {
        // The repacker reads the book itself; only the pre-scan is lost.
    }
    // After a failed extraction the text is empty and counts 0, so the pre-scan is skipped. A text
    // of exactly 20000 characters is not scanned either.
    if (graphemeCount(text) > prescanCharacters) {
        m_run.setItemNote(u"pre-scanning names…"_qs);
        const auto pairs =
            prescanGlossary(text, m_run.inputs().sourceLanguage, m_target, m_run.inputs().backend, m_run.token());
        if (!pairs.empty()) {
            m_book->mergeGlossary(pairs);
            QuillmarshLog::translate.info(u"TranslationJob: pre-scan pinned "_qs + QString::number(pairs.size())
                                          + u" name renderings for "_qs + fileName(m_source));
        }
    }
    translateChapters(identity);
}

void TranslationEPUBRun::seedGlossary()
{
    BookContext context;
    context.maxTerms = 150;
    // Made even when nothing is pinned: the pre-scan and the glossary file dereference it without
    // a check, and the chapters of this run work over this one memory.
    m_book = std::make_shared<BookContextBox>(context);
    // The user's pinned renderings go in first, so a pre-scanned rendering
    // of the same name never replaces them.
    const GlossaryPairs pinned = loadPinnedGlossary(m_source, m_output);
    if (pinned.empty())
        return;
    m_book->mergeGlossary(pinned);
    m_run.setNote(m_run.currentItem() + u" \u00B7 "_qs
                  + localizedNote(u"glossary: %d pinned terms"_qs, {QString::number(pinned.size())}));
}

// Settles the unit in one of four ways: stopped with its progress kept, handed to the plain-text
// fallback, complete with a record, or partly translated with a marker.
void TranslationEPUBRun::translateChapters(const DocumentRepacker::EPUBResumeIdentity& identity)
{
    // Assigned before the thread below starts, since the watchdog reads the pointer without a
    // lock. It is not replaced while that thread runs.
    m_tick = std::make_shared<StallTick>(m_run.clock());
    // The watchdog only warns; it watches the book's tick, which the chapters
    // and the plain-text fallback both mark.
    std::jthread watchdog([this](std::stop_token stop) {
        while (!stop.stop_requested()) {
            try {
                // The jthread asks for a stop and joins when it goes out of scope, so each way out
                // of this method ends the watchdog while m_tick is still alive. The stop
                // interrupts the sleep with CancellationError, which spares the caller the rest of
                // the period.
                cancellableSleep(watchdogPeriod, stop, m_run.clock());
            } catch (const CancellationError&) {
                return;
            }
            // An empty text means no stall and leaves the current note alone. While a stall lasts,
            // the warning is set again each period.
            const QString warning = stallWarning(m_tick->secondsSinceActivity());
            if (!warning.isEmpty())
                m_run.setNote(warning);
        }
    });
    DocumentRepacker::EPUBChapterWork work;
    work.translate = [this](const QString& text) { return translateChapter(text); };
    work.isTransientError = &isTransientError;
    work.progress = [this](int done, int total) { reportChapterProgress(done, total); };
    // The stop goes along in both its forms, the shared flag and the token. The controller raises
    // them together.
    work.ownerCancelled = m_run.cancelledFlag();
    work.token = m_run.token();
    work.clock = &m_run.clock();
    bool complete = false;
    try {
        // True leads to the completion record below, false to the marker for failed chapters. The
        // book is written through the folder already reached, like the record and the markers.
        complete = DocumentRepacker::repackEPUB(m_source, m_output, identity, std::nullopt, work,
                                                &QDateTime::currentDateTimeUtc, m_folder.reachedPath());
    } catch (const CancellationError&) {
        m_run.setNote(localizedFromDefaults(u"Stopped — progress saved, run again to resume"_qs));
        return;
    } catch (...) {
        const QString description = errorDescription(std::current_exception());
        QuillmarshLog::translate.error(u"EPUB repack failed for "_qs + fileName(m_source) + u": "_qs + description
                                       + u" — falling back to .txt"_qs);
        // True means that the fallback has settled the unit, with a text file or a count of its
        // own, so counting it here as well would count it twice.
        if (!translatePlainTextFallback(u"EPUB packaging failed: "_qs + description))
            m_run.addFailedUnit();
        return;
    }
    if (complete) {
        try {
            // Written after the book is in place: an interruption between the two leaves a book
            // without proof, never proof without its book. A failure here is only logged, because
            // the book is complete and just loses the chance to be skipped next time.
            DocumentRepacker::writeEPUBCompletion(identity, m_folder.throughFolder(fileName(m_record)),
                                                  m_folder.reachedPath());
        } catch (const std::exception&) {
            QuillmarshLog::translate.error(u"EPUB completion marker failed for "_qs + fileName(m_source) + u": "_qs
                                           + errorDescription(std::current_exception()));
        }
        // The marker of an earlier, partly translated run no longer describes this output.
        QFile::remove(m_folder.throughFolder(fileName(m_output) + u".error.txt"_qs));
        writeGlossaryFile(*m_book, m_folder.throughFolder(fileName(m_output)));
        m_run.registerCompletedOutput(m_output, m_source);
        m_run.setItemNote(u"done"_qs);
        return;
    }
    // A partial book counts as failed, gets no completion record and is not registered as
    // completed, so the next run goes on with it instead of skipping it.
    m_run.addFailedUnit();
    m_run.recordFailure(std::nullopt, u"translate.partial"_qs, m_run.currentItem());
    writeGlossaryFile(*m_book, m_folder.throughFolder(fileName(m_output)));
    m_run.writeErrorMarker(m_folder, fileName(m_output), u"Book partly translated: some chapters failed this run. Re-run the same job — "
                                     u"completed chapters are kept, only failed ones are retried."_qs);
    m_run.setItemNote(u"partly translated — run again to finish"_qs);
}

QString TranslationEPUBRun::translateChapter(const QString& text)
{
    // Checked on entry so that a stopped run sends no further chapter to the model.
    if (m_run.stopped())
        throw CancellationError();
    ChunkedRequest request = chapterRequest(m_run, text, m_target);
    request.bookContext = m_book;
    request.onActivity = m_run.activityCallback(m_tick, TranslationJobRun::ActivityVariant::bookChapter);
    const ChunkReport report = translateChunked(request, m_run.token());
    // A chapter is handed back only when it has no failed chunk. Throwing otherwise keeps a mixed
    // text from being taken for a finished chapter, and the message names the chunks for the log.
    if (report.failedChunks.empty())
        return report.translation;
    throw EngineError(u"chapter partially translated: chunk(s) "_qs + joinedNumbers(report.failedChunks, u","_qs)
                          + u" of "_qs + QString::number(report.chunkCount) + u" failed"_qs,
                      EngineError::Kind::permanent);
}

void TranslationEPUBRun::reportChapterProgress(int done, int total)
{
    // A finished chapter counts as activity, so the watchdog sees a sign of life at least once per
    // chapter.
    m_tick->markActivity(1.0);
    const QString chapter = localizedNote(u"chapter %d/%d"_qs, {QString::number(done), QString::number(total)});
    const QString eta = remainingTimeText(done, total, m_run.elapsedSeconds());
    // The lambda copies its values and does not hold this object, which may be gone when the main
    // thread runs it. The note is put together there because it needs the controller's current
    // item.
    m_run.onMain([done, total, chapter, eta](TranslationJobController& controller) {
        const QString note = controller.currentItem() + u" \u00B7 "_qs + chapter;
        // One apply for the four fields, so listeners get a single signal and see the count, the
        // note and the remaining time change together.
        controller.apply([&](Published& p) {
            p.state.chapterDone = done;
            p.state.chapterTotal = total;
            p.state.note = note;
            p.state.etaText = eta;
        });
    });
}

void TranslationEPUBRun::prepareFailed(const std::exception_ptr& error)
{
    // Splits the exception into a message and, if there is one, a known cause. The cause goes on
    // to recordFailure, where it takes precedence over a keyword search in the message.
    const CausedFailure failure = causedError(error);
    const QString& description = failure.message;
    m_run.addFailedUnit();
    const QString message = u"Could not prepare a clean EPUB translation: "_qs + description;
    QuillmarshLog::translate.error(u"TranslationJob: "_qs + message);
    // Folded, this code is itself a storage keyword, so without a known cause or a hit in an
    // earlier group the failure is classed as storage.
    m_run.recordFailure(description, u"epub.resumeCache"_qs, m_run.currentItem(), failure.cause);
    m_run.writeErrorMarker(m_folder, fileName(m_output), message);
    m_run.setItemNote(u"could not prepare resume cache"_qs);
}

bool TranslationEPUBRun::translatePlainTextFallback(const QString& reason)
{
    const QString item = m_run.itemOr(m_source);
    const QString name = shownPath(fileName(m_source));
    // Only the last suffix is dropped, so "book.v2.epub" becomes "book.v2.txt".
    const QString txt = m_folder.filePath(QFileInfo(m_source).completeBaseName() + u".txt"_qs);
    if (!m_run.mayWrite(m_source, txt))
        return true; // counted as failed, and left as it is
    QString text;
    try {
        text = m_run.extractText(m_source);
    } catch (const CancellationError&) {
        m_run.setNote(localizedFromDefaults(u"Stopping…"_qs));
        return false;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        const CausedFailure failure = causedError(error);
        const QString& description = failure.message;
        QuillmarshLog::translate.error(u"Fallback TXT extract failed for "_qs + name + u": "_qs + description);
        m_run.recordFailure(description, u"extract.failed"_qs, item, failure.cause);
        m_run.writeErrorMarker(m_folder, fileName(txt), reason + u"\nText-extraction fallback also failed: "_qs + description);
        m_run.setNote(name + u" \u00B7 "_qs + localizedNote(u"fallback extraction failed: %@"_qs, {description}));
        // A safety refusal is counted as refused, not failed, and returns true so that the caller
        // adds nothing. Other extraction errors return false and are counted by the caller.
        if (!DocumentExtractor::Error::isSafetyRefusal(error))
            return false;
        m_run.addRefusedUnit();
        return true;
    }
    ChunkedRequest request = chapterRequest(m_run, text, m_target);
    // The book's own tick, so the watchdog sees the fallback working.
    request.onActivity = m_run.activityCallback(m_tick, TranslationJobRun::ActivityVariant::fallback);
    try {
        const ChunkReport report = translateChunked(request, m_run.token());
        // A text with untranslated chunks goes to a ".partial" name, so the ".txt" name is not
        // taken for a full translation. For "book.txt" that is "book.txt.partial" with its own
        // error marker.
        if (!report.failedChunks.empty()) {
            const QString partial = txt + u".partial"_qs;
            // The marker names the mixed result even when it is missing.
            writeTextIgnoringFailure(m_folder, fileName(partial), report.translation);
            m_run.writeErrorMarker(m_folder, fileName(txt), reason + u'\n' + QString::number(report.failedChunks.size()) + u" of "_qs
                                            + QString::number(report.chunkCount) + u" chunks stayed untranslated (chunks "_qs
                                            + joinedNumbers(report.failedChunks, u", "_qs) + u"). Mixed result kept as "_qs
                                            + fileName(partial) + u". Re-run to retry."_qs);
            m_run.recordFailure(std::nullopt, u"translate.partial"_qs, item);
            m_run.setNote(name + u" \u00B7 "_qs
                          + localizedNote(u"%d chunks untranslated — run again"_qs,
                                            {QString::number(report.failedChunks.size())}));
            return false;
        }
        // A failed write throws into the handlers below and is recorded like a failed translation.
        m_folder.write(fileName(txt), report.translation.toUtf8());
    } catch (const CancellationError&) {
        m_run.setNote(localizedFromDefaults(u"Stopped — run again to translate this file"_qs));
        return false;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        const CausedFailure failure = causedError(error);
        const QString& description = failure.message;
        QuillmarshLog::translate.error(u"Fallback TXT translate failed for "_qs + name + u": "_qs + description);
        m_run.recordFailure(description, telemetryFailureCategory(error), item, failure.cause);
        m_run.writeErrorMarker(m_folder, fileName(txt), reason + u"\nPlain-text fallback translation also failed: "_qs + description);
        m_run.setNote(name + u" \u00B7 "_qs + localizedNote(u"fallback failed: %@"_qs, {description}));
        return false;
    }
    QFile::remove(txt + u".error.txt"_qs);
    // The text counts as this unit's completed output although the book could not be packed; the
    // note tells the user why it is a text file.
    m_run.registerCompletedOutput(txt, m_source);
    m_run.setNote(name + u" \u00B7 "_qs + localizedNote(u"saved as .txt (%@)"_qs, {reason}));
    return true;
}

} // namespace qm
