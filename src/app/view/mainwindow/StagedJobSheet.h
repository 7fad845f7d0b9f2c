// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

#include <optional>

namespace qm {

// The job waiting in the job setup sheet: the files or the link staged for
// it, and whether the sheet is shown or waits until the user leaves settings.
// The window model owns it and forwards its state to the views. Main thread only.
class StagedJobSheet : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Stages the web link `url` and presents the sheet.
    void stageLink(const QUrl& url);

    // The first file of a staged job.
    const std::optional<QUrl>& pendingJobURL() const { return m_pendingJobURL; }
    void setPendingJobURL(const std::optional<QUrl>& value);
    // Every file of a staged job.
    const QList<QUrl>& pendingJobURLs() const { return m_pendingJobURLs; }
    void setPendingJobURLs(const QList<QUrl>& value);
    // The link of a staged link job.
    const std::optional<QUrl>& pendingRemoteURL() const { return m_pendingRemoteURL; }
    void setPendingRemoteURL(const std::optional<QUrl>& value);
    // Presents the sheet.
    bool isShown() const { return m_shown; }
    void setShown(bool value);
    // The sheet waits until the user leaves settings.
    bool isDeferred() const { return m_deferred; }
    void setDeferred(bool value);

signals:
    void pendingJobURLChanged();
    void pendingJobURLsChanged();
    void pendingRemoteURLChanged();
    void shownChanged();
    void deferredChanged();

private:
    std::optional<QUrl> m_pendingJobURL;
    QList<QUrl> m_pendingJobURLs;
    std::optional<QUrl> m_pendingRemoteURL;
    bool m_shown = false;
    bool m_deferred = false;
};

} // namespace qm
