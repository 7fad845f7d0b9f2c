// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qm {

// The job waiting in the job setup sheet: the files or the link staged for
// it, and whether the sheet is shown or waits until the user leaves settings.
// The window model owns it; the views read it as the window's `stagedJob`.
// Main thread only.
class StagedJobSheet : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the main window model")
    Q_PROPERTY(QUrl pendingJobURL READ pendingJobURLForView NOTIFY pendingJobURLChanged)
    Q_PROPERTY(QList<QUrl> pendingJobURLs READ pendingJobURLs NOTIFY pendingJobURLsChanged)
    Q_PROPERTY(QUrl pendingRemoteURL READ pendingRemoteURLForView NOTIFY pendingRemoteURLChanged)
    Q_PROPERTY(bool shown READ isShown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(bool deferred READ isDeferred NOTIFY deferredChanged)

public:
    using QObject::QObject;

    // Stages the web link `url` and presents the sheet.
    void stageLink(const QUrl& url);

    // The first file of a staged job.
    const std::optional<QUrl>& pendingJobURL() const { return m_pendingJobURL; }
    void setPendingJobURL(const std::optional<QUrl>& value);
    QUrl pendingJobURLForView() const { return m_pendingJobURL.value_or(QUrl()); }
    // Every file of a staged job.
    const QList<QUrl>& pendingJobURLs() const { return m_pendingJobURLs; }
    void setPendingJobURLs(const QList<QUrl>& value);
    // The link of a staged link job.
    const std::optional<QUrl>& pendingRemoteURL() const { return m_pendingRemoteURL; }
    void setPendingRemoteURL(const std::optional<QUrl>& value);
    QUrl pendingRemoteURLForView() const { return m_pendingRemoteURL.value_or(QUrl()); }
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
