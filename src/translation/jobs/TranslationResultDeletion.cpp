// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/jobs/TranslationResultDeletion.h"

#include "base/AtomicFile.h"
#include "base/Json.h"
#include "documents/repack/EPUBCompletionProvenance.h"
#include "documents/repack/EPUBResumeLocations.h"
#include "library/ResultTrash.h"
#include "translation/jobs/TargetLanguageCode.h"
#include "translation/jobs/TranslationResultPlan.h"
#include "translation/jobs/TranslationResultDeletionReceipt.h"
#include "translation/jobs/TranslationResumeError.h"
#include "translation/jobs/TranslationResumeStoreManifest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace qm {
namespace {

using Error = TranslationResumeError;

// Ties a translated output to its source and gathers the files that may be trashed with it.
// Evidence comes from three places: a receipt, a completion record and hidden state folders.
// Evidence that is missing or cannot be parsed counts as absent, so a damaged file proves nothing
// rather than raising an error. Planning checks the path's shape first, then compares the output's
// digest with the recorded ones. Deletion plans everything again before it hands over the first
// file.
QString standardized(const QString& path)
{
    return TranslationResumeStore::standardizedPath(path);
}

QString withoutLastExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot at index 0 marks a hidden name, not an extension: ".notes" stays whole, while
    // "book.tar.gz" becomes "book.tar".
    return dot > 0 ? name.left(dot) : name;
}

QString resolved(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath returns an empty string for a path that does not exist. Falling back to
    // the path itself keeps two missing files from comparing equal.
    return canonical.isEmpty() ? path : canonical;
}

bool isRegularFile(const QString& path)
{
    struct stat attributes {};
    // lstat looks at the item itself, so a link to a regular file gives false, as does a missing
    // item.
    return ::lstat(QFile::encodeName(path).constData(), &attributes) == 0 && S_ISREG(attributes.st_mode);
}

// An evidence file's bytes; a link, a missing or an unreadable file is absent.
std::optional<QByteArray> evidence(const QString& path)
{
    // Opening a QFile follows links, so the link test has to come first.
    if (TranslationResultDeletion::isSymbolicLink(path))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// A parse error only means that this folder offers no proof; callers carry on with the next
// candidate.
std::optional<TranslationResumeStore::Manifest> manifestIn(const QString& stateFolder)
{
    const auto bytes = evidence(QDir(stateFolder).filePath(QString::fromLatin1(TranslationResumeStore::Manifest::fileName)));
    if (!bytes)
        return std::nullopt;
    try {
        return TranslationResumeStore::Manifest::fromJson(json::parseObject(*bytes));
    } catch (const json::JsonError&) {
        return std::nullopt;
    }
}

std::optional<DocumentRepacker::EPUBCompletionProvenance> completionRecordOf(const QString& output)
{
    const auto bytes = evidence(TranslationResultDeletion::completionRecordPath(output));
    if (!bytes)
        return std::nullopt;
    try {
        return DocumentRepacker::EPUBCompletionProvenance::fromJson(json::parseObject(*bytes));
    } catch (const json::JsonError&) {
        return std::nullopt;
    }
}

std::optional<TranslationResultDeletion::Receipt> receiptOf(const QString& output)
{
    const auto bytes = evidence(TranslationResultDeletion::receiptPath(output));
    // Receipt::decoded turns its own parse errors into an empty result, so this needs no try
    // block, unlike the two readers above.
    return bytes ? TranslationResultDeletion::Receipt::decoded(*bytes) : std::nullopt;
}

// Whether the state folder `folder` is the accepted resume state of `output`.
bool isOwnedStateFolder(const QString& folder, const QString& source, const QString& output, const QString& digest,
                        bool proven)
{
    const auto manifest = manifestIn(folder);
    // Paths are compared as exact strings, so callers must pass source and output standardized, as
    // plan does.
    if (!manifest || manifest->schemaVersion != 1 || manifest->configuration.sourcePath != source
        || !manifest->completedOutput || manifest->completedOutput->path != output)
        return false;
    // Once other evidence has matched the digest, this manifest's own digest no longer matters,
    // and a folder left from an earlier write of the output is still accepted.
    if (!proven && manifest->completedOutput->sha256 != digest)
        return false;
    const QString expected = standardized(manifest->configuration.expectedOutputPath);
    if (!TranslationResultDeletion::isGeneratedOutput(source, expected, false))
        return false;
    // A state folder is named after the expected output, which may differ from the recorded one:
    // "/b/translate/fr/a.pdf" gives "/b/translate/fr/.a.pdf.quillmarsh-translation". A manifest
    // copied into some other folder therefore does not make that folder owned.
    return standardized(folder) == standardized(TranslationResumeStore::stateDirectory(expected))
           && !TranslationResultDeletion::isSymbolicLink(folder);
}

// The book's completion record and state folder, when the record proves `output`.
std::optional<QStringList> bookEvidence(const QString& source, const QString& output, const QString& digest)
{
    const auto record = completionRecordOf(output);
    // The digest must match here even when a receipt has already proven the output.
    if (!record || record->schemaVersion != 3 || record->identity.sourcePath != source
        || record->identity.outputPath != output || record->outputSHA256 != digest)
        return std::nullopt;
    QStringList files{TranslationResultDeletion::completionRecordPath(output)};
    const auto locations = DocumentRepacker::resumeLocations(record->identity);
    if (!TranslationResultDeletion::isSymbolicLink(locations.manifestURL)) {
        const auto stored = DocumentRepacker::readResumeManifest(locations.manifestURL);
        // A stored identity that differs from the record's leaves the state folder out, but the
        // record still counts as proof.
        if (stored && *stored == record->identity && !TranslationResultDeletion::isSymbolicLink(locations.stateDirectory))
            files.append(locations.stateDirectory);
    }
    return files;
}

} // namespace

QString TranslationResultDeletion::receiptPath(const QString& output)
{
    // The suffix follows the full name, so "a.pdf" and "a.txt" in one folder keep separate
    // receipts.
    return output + u".quillmarsh-result.json"_qs;
}

QString TranslationResultDeletion::completionRecordPath(const QString& output)
{
    return output + u".ostrel-done"_qs;
}

bool TranslationResultDeletion::isSymbolicLink(const QString& path)
{
    struct stat attributes {};
    return ::lstat(QFile::encodeName(path).constData(), &attributes) == 0 && S_ISLNK(attributes.st_mode);
}

bool TranslationResultDeletion::isGeneratedOutput(const QString& source, const QString& output, bool requireRegularFile)
{
    const QString s = standardized(source);
    const QString o = standardized(output);
    if (s == o)
        return false;
    const QFileInfo outputInfo(o);
    const QString languageFolder = outputInfo.path();
    const QString translateFolder = QFileInfo(languageFolder).path();
    // For source "/b/a.epub" and output "/b/translate/fr/a.pdf" the language folder is
    // "/b/translate/fr" and its parent "/b/translate", which must be the folder beside the source.
    if (translateFolder != QDir(QFileInfo(s).path()).filePath(u"translate"_qs))
        return false;
    // The job only ever writes under a language-code folder; nothing else there is ours.
    if (!isTargetLanguageCode(QFileInfo(languageFolder).fileName()))
        return false;
    // The extension may change in translation: "a.epub" and "a.pdf" both reduce to "a".
    if (withoutLastExtension(outputInfo.fileName()) != withoutLastExtension(QFileInfo(s).fileName()))
        return false;
    if (isSymbolicLink(translateFolder) || isSymbolicLink(languageFolder) || isSymbolicLink(o))
        return false;
    // Standardizing does not resolve links, so a source that is itself a link to the output is
    // only noticed here.
    if (resolved(s) == resolved(o))
        return false;
    return !requireRegularFile || isRegularFile(o);
}

QStringList TranslationResultDeletion::stateDirectoryCandidates(const QString& output)
{
    const QDir folder(QFileInfo(standardized(output)).path());
    QStringList candidates;
    // The names start with a dot, so the listing needs the Hidden flag. A matching name proves
    // nothing yet, as files and links can match too.
    for (const QString& name :
         folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        if (name.startsWith(u'.') && name.endsWith(u".quillmarsh-translation"_qs))
            candidates.append(folder.filePath(name));
    }
    return candidates;
}

void TranslationResultDeletion::writeReceipt(const QString& source, const QString& output)
{
    if (!isGeneratedOutput(source, output, true))
        throw Error(Error::Code::writeNoPermission);
    const QString o = standardized(output);
    // The digest is taken from the bytes on disk now, so the output must be finished before this
    // call. Paths are stored standardized because plan compares them as exact strings.
    const Receipt receipt{1, standardized(source), o, TranslationResumeStore::fileSHA256(o)};
    writeUserFileAtomically(receiptPath(o), receipt.encoded());
}

bool TranslationResultDeletion::mayReplace(const QString& source, const QString& output)
{
    struct stat attributes {};
    // lstat also succeeds for a link whose target is missing, so such a link counts as present and
    // is refused by the shape check below.
    if (::lstat(QFile::encodeName(output).constData(), &attributes) != 0)
        return true; // nothing there, or no folder to hold it: the write itself reports that
    if (!isGeneratedOutput(source, output, false))
        return false;
    // A result the job wrote and the user edited since is still the job's: a
    // forced run replaces it, as the user asked.
    const std::optional<QString> named = sourceURL(output);
    return named && standardized(*named) == standardized(source);
}

std::optional<QString> TranslationResultDeletion::sourceURL(const QString& output)
{
    const QString o = standardized(output);
    // The first evidence that can be read decides, and no digest is compared, so an edited output
    // still leads to its source.
    if (const auto receipt = receiptOf(o))
        return receipt->sourcePath;
    if (const auto record = completionRecordOf(o))
        return record->identity.sourcePath;
    for (const QString& folder : stateDirectoryCandidates(o)) {
        const auto manifest = manifestIn(folder);
        if (manifest && manifest->completedOutput && manifest->completedOutput->path == o)
            return manifest->configuration.sourcePath;
    }
    return std::nullopt;
}

TranslationResultDeletion::Plan TranslationResultDeletion::plan(const QString& source, const QString& output)
{
    const QString s = standardized(source);
    const QString o = standardized(output);
    if (!isGeneratedOutput(s, o, true))
        throw Error(Error::Code::writeNoPermission);
    const QString digest = TranslationResumeStore::fileSHA256(o);
    Plan plan{s, o, {o}};
    bool proven = false;
    const auto receipt = receiptOf(o);
    // A receipt with an old digest or other paths is neither listed nor counted as proof.
    if (receipt && receipt->version == 1 && receipt->sourcePath == s && receipt->outputPath == o
        && receipt->sha256 == digest) {
        plan.files.append(receiptPath(o));
        proven = true;
    }
    for (const QString& folder : stateDirectoryCandidates(o)) {
        if (isOwnedStateFolder(folder, s, o, digest, proven)) {
            plan.files.append(folder);
            proven = true;
        }
    }
    // A matching book record is proof enough by itself, so this returns before the check of the
    // other evidence.
    if (const auto book = bookEvidence(s, o, digest)) {
        plan.files.append(*book);
        return plan;
    }
    // An output edited after all its evidence was recorded ends here, although mayReplace can
    // still accept it.
    if (!proven)
        throw Error(Error::Code::writeNoPermission);
    return plan;
}

void TranslationResultDeletion::deleteResults(const QList<Plan>& plans)
{
    // All lists are gathered before anything moves, so a plan that throws leaves every file in
    // place.
    QStringList files;
    for (const Plan& given : plans)
        files.append(plan(given.source, given.output).files); // proven again; the given lists are not trusted
    ResultTrash::moveToTrash(files);
}

} // namespace qm
