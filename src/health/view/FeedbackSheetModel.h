// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "health/FeedbackDraft.h"
#include "health/HealthConfiguration.h"
#include "health/view/FeedbackHistoryListModel.h"
#include "health/view/FeedbackQueueListModel.h"

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace qm {

class ProductHealth;

// The help and feedback sheet: the contact tab, where the user writes a
// support ticket and sends it (it is queued by product health and delivered
// in the background), and the reports tab with the consent switches, the
// queue and the receipts. Every text is chosen among its English, Russian
// and Spanish variants. Main thread.
class FeedbackSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the help and feedback window")
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY textsChanged)
    Q_PROPERTY(int selectedTab READ selectedTab WRITE setSelectedTab NOTIFY changed)
    Q_PROPERTY(QStringList kindLabels READ kindLabels NOTIFY textsChanged)
    Q_PROPERTY(QStringList contextLabels READ contextLabels NOTIFY textsChanged)
    Q_PROPERTY(int kindIndex READ kindIndex WRITE setKindIndex NOTIFY changed)
    Q_PROPERTY(int contextIndex READ contextIndex WRITE setContextIndex NOTIFY changed)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY changed)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(bool includeDiagnostics READ includeDiagnostics WRITE setIncludeDiagnostics NOTIFY changed)
    Q_PROPERTY(QString counterText READ counterText NOTIFY changed)
    Q_PROPERTY(bool counterOverLimit READ counterOverLimit NOTIFY changed)
    Q_PROPERTY(bool emailWarningShown READ emailWarningShown NOTIFY changed)
    Q_PROPERTY(QString preview READ preview NOTIFY changed)
    Q_PROPERTY(QString formError READ formError NOTIFY changed)
    Q_PROPERTY(bool storageFailed READ storageFailed NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY changed)
    Q_PROPERTY(bool offersRetry READ offersRetry CONSTANT)
    Q_PROPERTY(QString submissionNotice READ submissionNotice NOTIFY changed)
    Q_PROPERTY(bool submissionReceived READ submissionReceived NOTIFY changed)
    Q_PROPERTY(bool diagnosticsEnabled READ diagnosticsEnabled WRITE setDiagnosticsEnabled NOTIFY changed)
    Q_PROPERTY(bool usageEnabled READ usageEnabled WRITE setUsageEnabled NOTIFY changed)
    Q_PROPERTY(QString queueHeading READ queueHeading NOTIFY changed)
    Q_PROPERTY(QString historyHeading READ historyHeading NOTIFY changed)
    Q_PROPERTY(bool queueEmpty READ queueEmpty NOTIFY changed)
    Q_PROPERTY(bool historyEmpty READ historyEmpty NOTIFY changed)
    Q_PROPERTY(FeedbackQueueListModel* queue READ queue CONSTANT)
    Q_PROPERTY(FeedbackHistoryListModel* history READ history CONSTANT)
    Q_PROPERTY(QString pendingPreview READ pendingPreview NOTIFY changed)
    Q_PROPERTY(bool previewShown READ previewShown NOTIFY changed)
    Q_PROPERTY(bool confirmingClear READ confirmingClear WRITE setConfirmingClear NOTIFY changed)
    Q_PROPERTY(QString supportEmail READ supportEmail CONSTANT)
    Q_PROPERTY(bool asksForReplyAddress READ asksForReplyAddress CONSTANT)
    Q_PROPERTY(bool chatAvailable READ chatAvailable CONSTANT)
    Q_PROPERTY(bool privacyAvailable READ privacyAvailable CONSTANT)

public:
    struct Environment {
        ProductHealth* health = nullptr;                  // required: the health root's
        std::optional<HealthConfiguration> configuration; // none: the package's
        std::function<void(const QUrl&)> openUrl;         // none: the desktop's
    };

    FeedbackSheetModel(FeedbackContext openedFrom, Environment environment, QObject* parent = nullptr);

    QVariantMap texts() const;
    int selectedTab() const { return m_selectedTab; }
    void setSelectedTab(int tab);
    QStringList kindLabels() const;
    QStringList contextLabels() const;
    int kindIndex() const { return static_cast<int>(m_draft.kind); }
    void setKindIndex(int index);
    int contextIndex() const;
    void setContextIndex(int index);
    QString message() const { return m_draft.message; }
    void setMessage(const QString& message);
    QString email() const { return m_draft.email; }
    void setEmail(const QString& email);
    bool includeDiagnostics() const { return m_draft.includeDiagnostics; }
    void setIncludeDiagnostics(bool include);

    QString counterText() const;
    bool counterOverLimit() const;
    bool emailWarningShown() const { return m_draft.showsEmailWarning(); }
    QString preview() const;
    QString formError() const { return m_formError; }
    bool storageFailed() const;
    bool canSend() const;
    bool canRetry() const;
    // Retry is offered only where there is a server to send to.
    bool offersRetry() const { return hasServer(); }
    QString submissionNotice() const;
    bool submissionReceived() const;
    bool diagnosticsEnabled() const;
    void setDiagnosticsEnabled(bool enabled);
    bool usageEnabled() const;
    void setUsageEnabled(bool enabled);
    QString queueHeading() const;
    QString historyHeading() const;
    bool queueEmpty() const;
    bool historyEmpty() const;
    FeedbackQueueListModel* queue() { return &m_queue; }
    FeedbackHistoryListModel* history() { return &m_history; }
    QString pendingPreview() const { return m_pendingPreview.value_or(QString()); }
    bool previewShown() const { return m_pendingPreview.has_value(); }
    bool confirmingClear() const { return m_confirmingClear; }
    void setConfirmingClear(bool confirming);
    QString supportEmail() const { return m_configuration.supportEmail; }
    // A reply address is asked for only where a report can reach someone who
    // could reply: this build names a support server.
    bool asksForReplyAddress() const { return hasServer(); }
    bool chatAvailable() const { return !m_configuration.supportChat.isEmpty(); }
    bool privacyAvailable() const { return !m_configuration.privacyPolicy.isEmpty(); }

    const FeedbackDraft& draft() const { return m_draft; }
    std::optional<QUuid> submissionID() const { return m_submissionID; }
    // The ticket the draft makes now; throws FeedbackSubmissionError.
    FeedbackTicket makeTicket() const;

    // The sheet came on screen: the area becomes where it was opened from,
    // and product health is started.
    Q_INVOKABLE void shown();
    Q_INVOKABLE void send();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void removeQueued(const QString& id);
    Q_INVOKABLE void viewData(const QString& id);
    Q_INVOKABLE void closePreview();
    Q_INVOKABLE void clearQueue();
    Q_INVOKABLE void clearHistory();
    Q_INVOKABLE void openEmail();
    Q_INVOKABLE void openChat();
    Q_INVOKABLE void openPrivacy();
    Q_INVOKABLE void close();

    static QList<FeedbackContext> pickableContexts();

signals:
    void changed();
    void textsChanged();
    void closeRequested();

private:
    // Whether this build names a support server to deliver to.
    bool hasServer() const;
    void refreshLists();
    void open(const QUrl& url);

    ProductHealth& m_health;
    HealthConfiguration m_configuration;
    std::function<void(const QUrl&)> m_openUrl;
    FeedbackContext m_openedFrom;
    FeedbackDraft m_draft;
    int m_selectedTab = 0;
    std::optional<QUuid> m_submissionID;
    QString m_formError;
    std::optional<QString> m_pendingPreview;
    bool m_confirmingClear = false;
    FeedbackQueueListModel m_queue{this};
    FeedbackHistoryListModel m_history{this};
};

} // namespace qm
