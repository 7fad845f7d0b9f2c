// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/view/transcribe/SubscribedChannelsModel.h"
#include "ui/QuillmarshStatusTone.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace qm {

class AppSettings;
class SourcesControl;
class WorkPool;

// The Automation pane: the watched folder with its status, the channel
// subscriptions, the automatic TXT and SRT export and the download of a
// video's comments. Every control writes its setting at once; a change of the
// watched folder's switch or path restarts the watcher (stop, then start when
// configured). A path typed by hand is applied only when the field is left or
// Return is pressed, and only when it names an existing folder (or is empty),
// so a half-typed "/ho" never restarts the watcher. Main thread.
class AutomationPaneModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings section")
    Q_PROPERTY(QObject* settings READ settingsObject CONSTANT)
    Q_PROPERTY(SubscribedChannelsModel* channels READ channels CONSTANT)
    Q_PROPERTY(QString watchedFolderPath READ watchedFolderPath NOTIFY watchedChanged)
    Q_PROPERTY(bool watchEnabled READ watchEnabled WRITE setWatchEnabled NOTIFY watchedChanged)
    Q_PROPERTY(bool canWatch READ canWatch NOTIFY watchedChanged)
    Q_PROPERTY(QString watchHelp READ watchHelp NOTIFY watchedChanged)
    Q_PROPERTY(QString pathProblem READ pathProblem NOTIFY watchedChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY watchedChanged)
    Q_PROPERTY(qm::StatusTones::QuillmarshStatusTone statusTone READ statusTone NOTIFY watchedChanged)
    Q_PROPERTY(QString lastActivity READ lastActivity NOTIFY watchedChanged)
    Q_PROPERTY(QString commentsCapText READ commentsCapText NOTIFY commentsCapChanged)

public:
    // Whether a path names an existing folder; asked on a worker thread.
    using FolderCheck = std::function<bool(const QString& path)>;

    struct Context {
        AppSettings* settings = nullptr;                // required
        WorkPool* work = nullptr;                       // required: the folder checks run here
        std::shared_ptr<SourcesControl> sources;        // none: never watching
        SubscribedChannelsModel* channels = nullptr;    // none: the section shows nothing
        FolderCheck folderExists;                       // none: the file system's answer
    };

    explicit AutomationPaneModel(Context context, QObject* parent = nullptr);

    QObject* settingsObject() const;
    SubscribedChannelsModel* channels() const { return m_context.channels; }
    QString watchedFolderPath() const;
    bool watchEnabled() const;
    void setWatchEnabled(bool enabled);
    bool canWatch() const;
    QString watchHelp() const;
    // Why the typed path was not applied; empty when nothing is wrong.
    QString pathProblem() const;
    QString statusText() const;
    QuillmarshStatusTone statusTone() const;
    QString lastActivity() const;
    // The comment limit written in the interface locale.
    QString commentsCapText() const;

    // A path typed into the watched-folder field, on Return or when the field
    // loses focus: applied once a worker has found the folder (at once when
    // empty); an unchanged path does nothing.
    Q_INVOKABLE void applyTypedWatchedFolder(const QString& path);
    // A folder picked in the folder chooser.
    Q_INVOKABLE void chooseWatchedFolder(const QUrl& folder);
    Q_INVOKABLE void chooseExportFolder(const QUrl& folder);
    // A number typed into the comment limit; false (and nothing stored) when
    // it is no whole number.
    Q_INVOKABLE bool setCommentsCapText(const QString& text);

signals:
    void watchedChanged();
    void commentsCapChanged();

private:
    void storeWatchedFolder(const QString& path);
    void restartWatcher();
    void setPathProblem(const QString& englishKey);

    Context m_context;
    WorkPool& m_work;
    QString m_pathProblemKey;
    // Only the newest typed path's check applies.
    int m_checkGeneration = 0;
};

} // namespace qm
