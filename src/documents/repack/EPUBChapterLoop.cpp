// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/repack/EPUBChapterLoop.h"

#include "base/AtomicFile.h"
#include "base/CancellationError.h"
#include "base/text/Graphemes.h"
#include "core/QuillmarshLog.h"
#include "documents/repack/BodySplit.h"
#include "documents/repack/ChapterText.h"
#include "documents/repack/EPUBResumeFolders.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <chrono>
#include <fcntl.h>
#include <unistd.h>

namespace qm::DocumentRepacker {

namespace {

// Takes each unmarked chapter file through reading, splitting, translation and writing, and turns
// its outcome into a marker, a count or both. translateChapters makes a short-lived ChapterRun per
// chapter, which sends only the body to the job's translate function and puts the prefix and
// suffix back around the answer. The marker is the lasting record that later runs go by, while
// ChapterCounts covers this pass alone. A marker therefore comes after the chapter's file is
// written, never before.
constexpr int fewestVisibleCharacters = 3;
// Used only for the "1/2" in the log lines; the real limit is retryAllowed in
// ChapterRun::translate, so the two must change together.
constexpr int attemptsPerChapter = 2;
constexpr std::chrono::seconds pauseBeforeSecondAttempt{3};

const QuillmarshLog::Channel& log = QuillmarshLog::translate;

bool exists(const QString& path)
{
    return QFileInfo::exists(path);
}

// An empty marker file; a failure only means the chapter is tried again later.
void createMarker(const QString& marker)
{
    // O_NOFOLLOW makes the open fail when the marker's name is a symbolic link, so no file is
    // created at the link's target. Without O_EXCL, a marker that already exists is no error.
    const int descriptor = ::open(QFile::encodeName(marker).constData(),
                                  O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor >= 0)
        ::close(descriptor);
}

QString describe(const std::exception_ptr& failure)
{
    // Rethrowing is the way to look inside an exception_ptr. The pointer must not be null;
    // translate calls this only after a failure was captured.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

qsizetype visibleCharacters(const QString& body)
{
    // Compiled once and shared by all chapters. A body of nothing but an image tag counts 0 and
    // one whose only text is "12" counts 2, both under the limit of 3; "Two" counts 3 and is
    // translated.
    static const QRegularExpression tags(QStringLiteral("<[^>]+>"));
    QString visible = body;
    visible.remove(tags);
    return graphemeCount(visible.trimmed());
}

// One chapter from reading to its outcome.
class ChapterRun {
public:
    ChapterRun(const QString& file, const QString& marker, const EPUBChapterWork& work, ChapterCounts& counts)
        : m_file(file), m_name(QFileInfo(file).fileName()), m_marker(marker), m_work(work), m_counts(counts)
    {
    }

    void run()
    {
        const std::optional<QString> text = readChapter(m_file);
        if (!text) {
            log.error(QStringLiteral("EPUB ") + m_name
                      + QStringLiteral(": unreadable as text (utf8/utf16/latin1) — left in original language"));
            // The marker settles the chapter for good, though no counter moves: a book with one
            // such chapter and eleven translated ones logs translated=11 resumed=0 failed=0. The
            // next run, if any, counts it as resumed.
            createMarker(m_marker);
            return;
        }
        const BodySplit split = splitAtBody(*text);
        const qsizetype visible = visibleCharacters(split.body);
        if (visible < fewestVisibleCharacters) {
            log.info(QStringLiteral("EPUB ") + m_name + QStringLiteral(": ") + QString::number(visible)
                     + QStringLiteral(" visible chars — skipped as non-text"));
            createMarker(m_marker);
            return;
        }
        log.info(QStringLiteral("EPUB ch=") + m_name + QStringLiteral(" bodyChars=")
                 + QString::number(graphemeCount(split.body)) + QStringLiteral(" → translating"));
        translate(split);
    }

private:
    void translate(const BodySplit& split)
    {
        // A transient first failure clears this after the pause, so a second failure of any kind
        // gives up with attempt 2; a terminal first failure gives up with attempt 1.
        bool retryAllowed = true;
        for (int attempt = 1;; ++attempt) {
            m_work.throwIfCancelled();
            std::exception_ptr failure;
            QString translated;
            try {
                translated = m_work.translate(split.body);
            } catch (...) {
                // Only captured here, so that classifying, logging and pausing happen outside the
                // handler.
                failure = std::current_exception();
            }
            if (!failure) {
                // No cancellation check comes between a finished translation and its write, so
                // work already done is kept even if the job was cancelled meanwhile.
                succeed(split, translated, attempt);
                return;
            }
            // Tested before anything is logged or counted: a cancelled chapter is not a failed
            // one, and the exception has to reach repackEPUB to end the run.
            if (isCancellation(failure))
                std::rethrow_exception(failure);
            // A cancelled job can also surface as some other error from translate; this ends the
            // run instead of recording a failure.
            m_work.throwIfCancelled();
            // An unset isTransientError makes every failure terminal.
            const bool transient = m_work.isTransientError && m_work.isTransientError(failure);
            logFailure(attempt, transient, describe(failure));
            if (!transient || !retryAllowed) {
                giveUp(attempt);
                return;
            }
            // The pause is given only the task's token; the owner's flag is noticed by
            // throwIfCancelled at the top of the next round. The clock pointer must not be null.
            cancellableSleep(pauseBeforeSecondAttempt, m_work.token, *m_work.clock);
            retryAllowed = false;
        }
    }

    void succeed(const BodySplit& split, const QString& translated, int attempt)
    {
        log.info(QStringLiteral("EPUB ch=") + m_name + QStringLiteral(" attempt ") + QString::number(attempt)
                 + QStringLiteral(" OK out=") + QString::number(graphemeCount(translated)) + QStringLiteral("ch cyr=")
                 + QString::number(cyrillicLetters(translated).size()));
        try {
            // The file is replaced before the marker exists. In the opposite order, a failed write
            // would leave a chapter marked done in its source language.
            writeFileAtomically(m_file, declaringUtf8(split.prefix + translated + split.suffix).toUtf8(), 0644);
        } catch (const std::exception& error) {
            const QString description = QString::fromUtf8(error.what());
            log.info(QStringLiteral("EPUB ch=") + m_name + QStringLiteral(" WRITE FAILED: ") + description
                     + QStringLiteral(" — NOT marked done"));
            log.error(QStringLiteral("EPUB chapter ") + m_name + QStringLiteral(": write failed: ") + description);
            ++m_counts.failed;
            return;
        }
        createMarker(m_marker);
        ++m_counts.translated;
    }

    void logFailure(int attempt, bool transient, const QString& description)
    {
        // Names the kind of failure, not what follows: the second attempt may also log "transient"
        // although no third one comes.
        const QString kind = transient ? QStringLiteral("transient") : QStringLiteral("terminal");
        const QString attempts = QString::number(attempt) + u'/' + QString::number(attemptsPerChapter);
        log.info(QStringLiteral("EPUB ch=") + m_name + QStringLiteral(" attempt ") + attempts
                 + QStringLiteral(" FAILED [") + kind + QStringLiteral("]: ") + description);
        log.error(QStringLiteral("EPUB chapter ") + m_name + QStringLiteral(" attempt ") + attempts
                  + QStringLiteral(" failed [") + kind + QStringLiteral("]: ") + description);
    }

    void giveUp(int attempt)
    {
        log.info(QStringLiteral("EPUB ch=") + m_name + QStringLiteral(" GAVE UP after ") + QString::number(attempt)
                 + QStringLiteral(" — kept original"));
        log.error(QStringLiteral("EPUB chapter ") + m_name + QStringLiteral(": kept original after ")
                  + QString::number(attempt) + QStringLiteral(" failed attempt(s)"));
        // Nothing needs restoring, since the chapter file is written only in succeed.
        ++m_counts.failed;
    }

    const QString m_file;
    const QString m_name;
    const QString m_marker;
    // Held by reference like the counts, so both must outlive the ChapterRun; translateChapters
    // uses it as a temporary within one statement.
    const EPUBChapterWork& m_work;
    ChapterCounts& m_counts;
};

} // namespace

ChapterCounts translateChapters(const QStringList& chapters, const QString& treeRoot, const QString& markerFolder,
                                bool resuming, const QString& bookName, const EPUBChapterWork& work)
{
    const int count = int(chapters.size());
    int done = 0;
    // Counted ahead of the loop because the progress total must be known before the first chapter
    // is reported.
    for (const QString& chapter : chapters)
        done += exists(chapterMarkerURL(chapter, treeRoot, markerFolder)) ? 1 : 0;
    log.info(QStringLiteral("EPUB ") + bookName + QStringLiteral(": resuming=")
             + (resuming ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", ")
             + QString::number(done) + u'/' + QString::number(count) + QStringLiteral(" chapters already done, ")
             + QString::number(count - done) + QStringLiteral(" to translate"));
    ChapterCounts counts;
    // Progress counts only the chapters this run translates, so a resumed
    // book reads "chapter 1/2" for the two chapters left.
    const int remaining = count - done;
    int position = 0;
    for (int i = 0; i < count; ++i) {
        // Stopping between chapters loses nothing: finished ones already have their file and
        // marker.
        work.throwIfCancelled();
        const QString marker = chapterMarkerURL(chapters[i], treeRoot, markerFolder);
        if (exists(marker)) {
            ++counts.resumed;
            continue;
        }
        if (work.progress)
            work.progress(++position, remaining);
        ChapterRun(chapters[i], marker, work, counts).run();
    }
    return counts;
}

} // namespace qm::DocumentRepacker
