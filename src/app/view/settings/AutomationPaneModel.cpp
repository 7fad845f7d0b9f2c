// SPDX-License-Identifier: GPL-3.0-or-later
#include "AutomationPaneModel.h"

#include "base/ThreadContract.h"
#include "base/RequiredCollaborator.h"
#include "base/WorkPool.h"
#include "core/Localization.h"
#include "core/roles/SourcesControl.h"
#include "core/settings/AppSettings.h"
#include "ui/InterfaceLanguage.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace qm {

namespace {

// Ties the pane's controls to the settings and to the folder watcher. A typed path is trimmed,
// checked on a worker and only then stored, while a picked folder is stored without that check;
// both raise m_checkGeneration, so the answer to an older check is dropped. The watched folder's
// switch and path are written to the settings before restartWatcher() runs, so the restart finds
// the new values. Status, help and problem texts share one signal, watchedChanged, and are
// translated when read.
bool isExistingFolder(const QString& path)
{
    return QFileInfo(path).isDir();
}

} // namespace

// m_work is taken from m_context, not from the moved parameter, so m_context has to stay declared
// before m_work in the class.
AutomationPaneModel::AutomationPaneModel(Context context, QObject* parent)
    : QObject(parent), m_context(std::move(context))
    , m_work(requiredCollaborator(m_context.work, "AutomationPaneModel", "work"))
{
    QM_EXPECT_MAIN_THREAD();
    // Filling in the default here lets applyTypedWatchedFolder() call the check without testing
    // for an empty function.
    if (!m_context.folderExists)
        m_context.folderExists = isExistingFolder;
    AppSettings* s = m_context.settings;
    for (auto signal : {&AppSettings::watchedFolderPathChanged, &AppSettings::watchedFolderEnabledChanged})
        connect(s, signal, this, &AutomationPaneModel::watchedChanged);
    connect(s, &AppSettings::commentsCapChanged, this, &AutomationPaneModel::commentsCapChanged);
    if (m_context.sources)
        connect(m_context.sources.get(), &SourcesControl::changed, this, &AutomationPaneModel::watchedChanged);
    // The comment limit is announced too, because its digits and separators are written by locale.
    InterfaceLanguage::followChanges(this, [this] {
        emit watchedChanged();
        emit commentsCapChanged();
    });
}

QObject* AutomationPaneModel::settingsObject() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_context.settings;
}

QString AutomationPaneModel::watchedFolderPath() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_context.settings->watchedFolderPath();
}

bool AutomationPaneModel::watchEnabled() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_context.settings->watchedFolderEnabled();
}

void AutomationPaneModel::setWatchEnabled(bool enabled)
{
    QM_EXPECT_MAIN_THREAD();
    // Writing back the current value returns here, so it does not stop and restart a running
    // watcher.
    if (enabled == watchEnabled())
        return;
    m_context.settings->setWatchedFolderEnabled(enabled);
    restartWatcher();
}

bool AutomationPaneModel::canWatch() const
{
    QM_EXPECT_MAIN_THREAD();
    // Tests only that a path is stored, not that the folder still exists.
    return !watchedFolderPath().isEmpty();
}

QString AutomationPaneModel::watchHelp() const
{
    QM_EXPECT_MAIN_THREAD();
    return localized(canWatch() ? QStringLiteral("Transcribe new audio and video files dropped into this folder")
                                : QStringLiteral("Choose a folder first"));
}

QString AutomationPaneModel::pathProblem() const
{
    QM_EXPECT_MAIN_THREAD();
    // The English key is what is kept, so a problem already on show changes with the interface
    // language.
    return m_pathProblemKey.isEmpty() ? QString() : localized(m_pathProblemKey);
}

QString AutomationPaneModel::statusText() const
{
    QM_EXPECT_MAIN_THREAD();
    // The watcher's real state comes first; the setting only decides between the two texts for not
    // watching. Without sources, an enabled switch therefore reads "Not watching".
    if (m_context.sources && m_context.sources->state().isWatching)
        return localized(QStringLiteral("Watching"));
    return localized(watchEnabled() ? QStringLiteral("Not watching — check the folder") : QStringLiteral("Off"));
}

QuillmarshStatusTone AutomationPaneModel::statusTone() const
{
    QM_EXPECT_MAIN_THREAD();
    const bool watching = m_context.sources && m_context.sources->state().isWatching;
    return watching ? QuillmarshStatusTone::Success : QuillmarshStatusTone::Information;
}

QString AutomationPaneModel::lastActivity() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_context.sources ? m_context.sources->state().lastActivity : QString();
}

QString AutomationPaneModel::commentsCapText() const
{
    QM_EXPECT_MAIN_THREAD();
    return QLocale().toString(m_context.settings->commentsCap());
}

void AutomationPaneModel::applyTypedWatchedFolder(const QString& path)
{
    QM_EXPECT_MAIN_THREAD();
    const QString typed = path.trimmed();
    // Raised before the early returns, so going back to the stored path or clearing the field also
    // cancels a pending check. Otherwise a late answer for the abandoned path would still be
    // stored.
    ++m_checkGeneration;
    if (typed == watchedFolderPath()) {
        setPathProblem({});
        return;
    }
    if (typed.isEmpty()) {
        setPathProblem({});
        storeWatchedFolder(typed);
        return;
    }
    // The check reads the disk, so it runs on a worker; a newer typed path
    // or a chosen folder makes its answer stale.
    const int generation = m_checkGeneration;
    // The job carries copies of the path and the check function, so the worker reads no member of
    // this model.
    m_work.start(
        this, [typed, exists = m_context.folderExists](std::stop_token) { return exists(typed); },
        [this, generation, typed](bool found) {
            // If "/a" started as check 1 and "/b" as check 2, the answer for "/a" finds the
            // counter at 2 and is ignored.
            if (generation != m_checkGeneration)
                return;
            // The stored path and the watcher stay as they were; only the message changes.
            if (!found) {
                setPathProblem(QStringLiteral("There is no folder at this path."));
                return;
            }
            setPathProblem({});
            storeWatchedFolder(typed);
        });
}

void AutomationPaneModel::chooseWatchedFolder(const QUrl& folder)
{
    QM_EXPECT_MAIN_THREAD();
    // An empty or remote URL is ignored before the counter moves, so a pending check of a typed
    // path still applies.
    if (!folder.isLocalFile())
        return;
    ++m_checkGeneration;
    setPathProblem({});
    // cleanPath turns "/a//b/" into "/a/b", so spellings of one path compare equal in
    // storeWatchedFolder().
    storeWatchedFolder(QDir::cleanPath(folder.toLocalFile()));
}

void AutomationPaneModel::chooseExportFolder(const QUrl& folder)
{
    QM_EXPECT_MAIN_THREAD();
    if (folder.isLocalFile())
        m_context.settings->setAutoExportFolderPath(QDir::cleanPath(folder.toLocalFile()));
}

bool AutomationPaneModel::setCommentsCapText(const QString& text)
{
    QM_EXPECT_MAIN_THREAD();
    bool ok = false;
    // Parsed with the same default locale that commentsCapText() writes with, so a shown "1,500"
    // in an English locale reads back as 1500. Empty text or "abc" fails.
    const qint64 cap = QLocale().toLongLong(text.trimmed(), &ok);
    if (!ok) {
        // Shows the stored limit again in place of the text that was refused.
        emit commentsCapChanged();
        return false;
    }
    m_context.settings->setCommentsCap(cap);
    return true;
}

void AutomationPaneModel::storeWatchedFolder(const QString& path)
{
    if (path == watchedFolderPath())
        return;
    m_context.settings->setWatchedFolderPath(path);
    restartWatcher();
}

void AutomationPaneModel::restartWatcher()
{
    if (!m_context.sources)
        return;
    // The stop is unconditional and the start is not: after the switch goes off or the path is
    // cleared, the watcher simply stays stopped.
    m_context.sources->stopWatchedFolder();
    m_context.sources->startWatchedFolderIfConfigured();
}

void AutomationPaneModel::setPathProblem(const QString& englishKey)
{
    // watchedChanged makes the view read the whole group again, so an unchanged problem is not
    // announced.
    if (englishKey == m_pathProblemKey)
        return;
    m_pathProblemKey = englishKey;
    emit watchedChanged();
}

} // namespace qm
