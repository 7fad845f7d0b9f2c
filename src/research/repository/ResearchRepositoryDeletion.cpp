// SPDX-License-Identifier: GPL-3.0-or-later
// Deleting a source as a small file transaction, and settling the
// transactions an interrupted deletion left behind.
#include "research/repository/ResearchRepository.h"

#include "base/AtomicFile.h"
#include "core/QuillmarshLog.h"
#include "research/ResearchCoding.h"
#include "research/ResearchFailure.h"
#include "research/repository/ResearchFileSystem.h"
#include "research/repository/ResearchStorageError.h"

#include <QFileInfo>

#include <algorithm>

namespace qm {

namespace {

using Code = ResearchStorageError::Code;

const QString committedPrefix = QStringLiteral("committed-");
const QString setAsidePrefix = QStringLiteral("failed-");
const QString planName = QStringLiteral("plan.json");

QString recordName(const QUuid& id)
{
    return researchcoding::uuidText(id) + u".json"_qs;
}

[[noreturn]] void refuse()
{
    throw ResearchFailure(QString::fromLatin1(ResearchRepository::originalUnverifiedMessage));
}

// A plan's original must be one plain name of the planned source's original.
bool isPlannedOriginalName(const QString& name, const QUuid& sourceID)
{
    return !name.isEmpty() && name != u"."_qs && name != u".."_qs && QFileInfo(name).fileName() == name
           && !name.contains(u'/') && name.startsWith(researchcoding::uuidText(sourceID) + u'.');
}

QString messageOf(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

} // namespace

void ResearchRepository::deleteSource(const QUuid& id)
{
    std::lock_guard lock(m_mutex);
    deleteSourceLocked(id);
}

void ResearchRepository::deleteSourceLocked(const QUuid& id)
{
    prepareStorageLocked();
    const auto dossiers = readRecords<ResearchDossier>(QStringLiteral("dossiers"));
    const bool inUse = std::ranges::any_of(dossiers, [&](const ResearchDossier& dossier) {
        return std::ranges::find(dossier.sourceIDs, id) != dossier.sourceIDs.end();
    });
    if (inUse)
        throw ResearchFailure(QString::fromLatin1(sourceInUseMessage));

    const QString record = pathOf(u"sources/"_qs + recordName(id));
    if (researchfiles::isSymbolicLink(m_root, record))
        refuse();
    const auto source = readRecord<ResearchSource>(record);
    const std::optional<QString> original = originalToMove(source);

    const QString transaction = pathOf(u".source-deletions/"_qs + researchcoding::uuidText(QUuid::createUuid()));
    researchfiles::makePrivateFolder(m_root, transaction);
    SourceDeletionPlan plan{id, std::nullopt};
    if (original)
        plan.originalFileName = QFileInfo(*original).fileName();
    try {
        writeRecord(plan.toJson(), transaction + u'/' + planName);
        if (original)
            m_move(*original, transaction + u'/' + *plan.originalFileName);
        m_move(record, transaction + u'/' + recordName(id));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        try {
            recoverSourceDeletion(transaction, plan);
        } catch (...) {
            QuillmarshLog::app.error(u"Research source deletion %1 could not be rolled back: %2"_qs.arg(
                QFileInfo(transaction).fileName(), messageOf(std::current_exception())));
            throw ResearchFailure(QString::fromLatin1(deletionStuckMessage));
        }
        std::rethrow_exception(failure);
    }
    commitSourceDeletion(transaction);
}

std::optional<QString> ResearchRepository::originalToMove(const ResearchSource& source)
{
    if (!source.originalRelativePath)
        return std::nullopt;
    const QString place = originalPlace(source);
    // A missing original does not block the deletion.
    if (!researchfiles::exists(place))
        return std::nullopt;
    if (researchfiles::isSymbolicLink(m_root, place))
        refuse();
    return place;
}

void ResearchRepository::commitSourceDeletion(const QString& transaction)
{
    const QFileInfo info(transaction);
    const QString committed = info.path() + u'/' + committedPrefix + info.fileName();
    try {
        researchfiles::moveWithoutReplacing(m_root, transaction, committed);
        researchfiles::removeItem(m_root, committed);
    } catch (const ResearchStorageError&) {
        // An unrenamed folder is completed by the next recovery (its record
        // is already out of `sources`); a committed one is removed by it.
    }
}

void ResearchRepository::recoverSourceDeletion(const QString& transaction, const SourceDeletionPlan& plan)
{
    const QString staged = transaction + u'/' + recordName(plan.sourceID);
    const QString live = pathOf(u"sources/"_qs + recordName(plan.sourceID));
    const bool hasStaged = researchfiles::exists(staged);
    const bool hasLive = researchfiles::exists(live);
    if (hasStaged && hasLive)
        throw ResearchStorageError(Code::fileExists, relativeName(staged));
    if (hasStaged) {
        commitSourceDeletion(transaction);
        return;
    }
    if (!hasLive)
        throw ResearchStorageError(Code::noSuchFile, relativeName(live));
    if (plan.originalFileName) {
        const QString& name = *plan.originalFileName;
        if (!isPlannedOriginalName(name, plan.sourceID))
            throw ResearchStorageError(Code::corruptFile, relativeName(transaction + u'/' + planName));
        const QString moved = transaction + u'/' + name;
        if (researchfiles::exists(moved)) {
            const QString back = pathOf(u"originals/"_qs + name);
            if (researchfiles::exists(back))
                throw ResearchStorageError(Code::fileExists, relativeName(back));
            m_move(moved, back);
        }
    }
    researchfiles::removeItem(m_root, transaction);
}

void ResearchRepository::recoverInterruptedDeletions()
{
    const QString folder = pathOf(u".source-deletions"_qs);
    for (const QString& name : researchfiles::list(m_root, folder, true)) {
        const QString entry = folder + u'/' + name;
        if (researchfiles::isSymbolicLink(m_root, entry))
            continue;
        if (name.startsWith(committedPrefix) && researchcoding::parseUuid(name.mid(committedPrefix.size()))) {
            try {
                researchfiles::removeItem(m_root, entry);
            } catch (const ResearchStorageError&) {
                // Removed by a later scan.
            }
            continue;
        }
        // "failed-<T>" and anything else that is not a transaction stays.
        if (!researchcoding::parseUuid(name))
            continue;
        if (!researchfiles::exists(entry + u'/' + planName)) {
            if (isUnplannedTransaction(entry))
                removeLeftover(entry);
            continue;
        }
        try {
            settleTransaction(entry);
        } catch (...) {
            setAside(entry, std::current_exception());
        }
    }
}

// A transaction folder a process died in before its plan was written: the
// plan comes first, so nothing was moved into it, and it holds at most the
// plan's temporary. Anything else in it, or a folder made since this process
// opened the store, stays.
bool ResearchRepository::isUnplannedTransaction(const QString& folder) const
{
    if (researchfiles::isSymbolicLink(m_root, folder))
        return false;
    const auto modified = lastModified(folder);
    if (!modified || *modified >= m_opened)
        return false;
    const QStringList names = researchfiles::list(m_root, folder, true);
    return std::ranges::all_of(names, [&](const QString& name) {
        return isAtomicWriteTemporaryName(name) && !researchfiles::isSymbolicLink(m_root, folder + u'/' + name);
    });
}

void ResearchRepository::settleTransaction(const QString& folder)
{
    const auto plan = readRecord<SourceDeletionPlan>(folder + u'/' + planName);
    recoverSourceDeletion(folder, plan);
}

// A transaction the recovery cannot settle would otherwise fail every start
// and nearly every operation, and a restart cannot change that. It is kept
// whole under another name, which later scans leave alone, and reported once.
void ResearchRepository::setAside(const QString& folder, const std::exception_ptr& failure)
{
    const QFileInfo info(folder);
    const QString target = info.path() + u'/' + setAsidePrefix + info.fileName();
    try {
        researchfiles::moveWithoutReplacing(m_root, folder, target);
    } catch (const ResearchStorageError&) {
        std::rethrow_exception(failure);
    }
    QuillmarshLog::app.error(u"Research source deletion %1 could not be settled and is kept as %2: %3"_qs.arg(
        info.fileName(), QFileInfo(target).fileName(), messageOf(failure)));
    m_setAside = true;
}

} // namespace qm
