// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantDropImport.h"

#include "AssistantStartStore.h"
#include "DroppedNameQuoting.h"

#include "base/WorkPool.h"
#include "base/NativePath.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "services/media/MediaExtensions.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <sys/stat.h>

namespace qm {

// Turns dropped local paths into composer requests, attachments or an error line. handleDrop
// filters the URLs and passes each path to check, which counts it as pending and looks at the disk
// through the work pool. The answer comes back to handleDroppedPath, which picks the outcome, and
// the store carries it out.
AssistantDropImport::AssistantDropImport(AssistantStartStore& store, WorkPool& work, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_work(work)
{
}

bool AssistantDropImport::acceptsFormats(const QStringList& formats) const
{
    return formats.contains(QStringLiteral("text/uri-list"));
}

bool AssistantDropImport::handleDrop(const QList<QUrl>& urls)
{
    bool any = false;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = QDir::cleanPath(pathOfUrl(url));
        if (path.isEmpty())
            continue;
        // True means that a local path was taken on, not that it exists; that answer arrives
        // later.
        any = true;
        check(path);
    }
    return any;
}

void AssistantDropImport::check(const QString& path)
{
    ++m_pending;
    emit pendingCountChanged();
    // A folder on a sleeping disk or a network mount may take its time to answer.
    m_work.start(
        this,
        [path](std::stop_token) {
            // By the name's own bytes: a name that is not UTF-8 is there too.
            struct stat status {};
            // stat follows symbolic links, so a link to a folder counts as a folder and a dangling
            // link as missing. The mode is read only after a successful call.
            const bool exists = ::stat(nativePath(path).constData(), &status) == 0;
            return Found{exists, exists && S_ISDIR(status.st_mode)};
        },
        [this, path](Found found) {
            --m_pending;
            emit pendingCountChanged();
            handleDroppedPath(path, found);
        });
}

void AssistantDropImport::handleDroppedPath(const QString& path, Found found)
{
    // Only the name and suffix are taken from this object. Both come from the path text, so the
    // disk is not touched again here.
    const QFileInfo info(path);
    const QString name = quotableDroppedName(qm::shownPath(info.fileName()));
    const QString shownPath = quotableDroppedName(qm::shownPath(path));
    if (!found.exists) {
        // Nothing to transcribe or attach: the draft stays as the user left it.
        m_store.setErrorMessage(formatPlaceholders(localized(QStringLiteral("Could not read file — %@")),
                                                   {QStringLiteral("“") + name + QStringLiteral("”")}));
        emit composerFocusRequested();
        return;
    }
    // The folder test comes first, so a folder named like a recording is still a folder. Lowering
    // the suffix lets "Talk.MP3" compare as "mp3".
    if (found.isDirectory || mediaFileExtensions().contains(info.suffix().toLower())) {
        const QString key =
            found.isDirectory
                ? QStringLiteral("Transcribe every recording in the folder “%@” (%@) and tell me when it is done.")
                : QStringLiteral("Transcribe “%@” (%@) with speakers and timecodes, then summarize it.");
        m_store.setDraft(formatPlaceholders(localized(key), {name, shownPath}));
        emit composerFocusRequested();
        return;
    }
    // The store holds this callback until the import ends, and this object may be gone by then;
    // the guarded pointer then reads as null.
    QPointer<AssistantDropImport> self(this);
    m_store.importAttachment(path, [self, name] {
        if (self)
            self->askAboutAttachment(name);
    });
}

// A draft of spaces alone counts as empty. Focus is requested whether or not the question was
// written.
void AssistantDropImport::askAboutAttachment(const QString& name)
{
    // A composer that already holds a request keeps it.
    if (m_store.draft().trimmed().isEmpty())
        m_store.setDraft(formatPlaceholders(
            localized(QStringLiteral("What should I do with “%@”? For example: transcribe, translate, summarize.")),
            {name}));
    emit composerFocusRequested();
}

} // namespace qm
