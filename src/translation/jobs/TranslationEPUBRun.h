// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/repack/EPUBResumeIdentity.h"

#include <QString>

#include <exception>
#include <memory>

namespace qm {

class StallTick;
class TranslationJobRun;
class TranslationOutputFolder;
namespace TranslationEngine {
class BookContextBox;
}

// One EPUB book into one language with its format kept: identified by size,
// modification time and digest; skipped when its completion record proves
// the output; translated chapter by chapter by the document repacker over one
// book memory, resuming where an earlier run stopped; written as plain text
// when no book can be packed. Runs on the job's worker; never throws.
class TranslationEPUBRun {
public:
    TranslationEPUBRun(TranslationJobRun& run, const QString& source, const QString& target,
                       const TranslationOutputFolder& folder);
    ~TranslationEPUBRun();
    void run();

private:
    DocumentRepacker::EPUBResumeIdentity identify() const;
    void prepare(const DocumentRepacker::EPUBResumeIdentity& identity);
    void seedGlossary();
    void translateChapters(const DocumentRepacker::EPUBResumeIdentity& identity);
    QString translateChapter(const QString& text);
    void reportChapterProgress(int done, int total);
    void prepareFailed(const std::exception_ptr& error);
    // The whole book as plain text when no book could be packed; true when
    // the unit is settled: the text file was written, or the book was
    // refused for safety and counted so.
    bool translatePlainTextFallback(const QString& reason);

    TranslationJobRun& m_run;
    const QString m_source;
    const QString m_target;
    const TranslationOutputFolder& m_folder;
    const QString m_output;
    const QString m_record;
    std::shared_ptr<TranslationEngine::BookContextBox> m_book;
    std::shared_ptr<StallTick> m_tick;
};

} // namespace qm
