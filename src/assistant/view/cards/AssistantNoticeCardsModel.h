// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/view/conversation/AssistantApprovalCardText.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace qm {

class AssistantStore;
class HelpWindowControl;
class UserDefaults;

// The three notices the chat screen shows above the composer, worked out
// afresh from the chat store on every read: the consent to download the
// built-in model for a parked turn, the approval of the one pending action
// with what exactly it applies to, and the error row with the memory the
// model lacked. Each control forwards to one store operation; nothing is
// kept here. Main thread only.
class AssistantNoticeCardsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the chat screen's pieces")

    // The download consent.
    Q_PROPERTY(bool showsConsent READ showsConsent NOTIFY changed)
    Q_PROPERTY(QString consentTitle READ consentTitle NOTIFY changed)
    Q_PROPERTY(QString consentDetail READ consentDetail NOTIFY changed)
    Q_PROPERTY(QString consentDownloadLabel READ consentDownloadLabel NOTIFY changed)

    // The pending approval.
    Q_PROPERTY(bool showsApproval READ showsApproval NOTIFY changed)
    Q_PROPERTY(QString approvalTitle READ approvalTitle NOTIFY changed)
    Q_PROPERTY(QString approvalDetail READ approvalDetail NOTIFY changed)
    Q_PROPERTY(QString approvalTarget READ approvalTarget NOTIFY changed)
    Q_PROPERTY(QString approvalSymbol READ approvalSymbol NOTIFY changed)
    Q_PROPERTY(int approvalTone READ approvalTone NOTIFY changed)
    Q_PROPERTY(bool canApprove READ canApprove NOTIFY changed)

    // The error row.
    Q_PROPERTY(bool showsError READ showsError NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // The line is a neutral note of the user's choice, not a failure.
    Q_PROPERTY(bool errorIsNote READ errorIsNote NOTIFY changed)
    Q_PROPERTY(bool showsMemoryShortfall READ showsMemoryShortfall NOTIFY changed)
    Q_PROPERTY(QString memoryLine READ memoryLine NOTIFY changed)
    Q_PROPERTY(bool showsCheckAndRetry READ showsCheckAndRetry NOTIFY changed)
    Q_PROPERTY(bool canCheckAndRetry READ canCheckAndRetry NOTIFY changed)
    Q_PROPERTY(bool canContactSupport READ canContactSupport NOTIFY changed)

public:
    // `defaults` holds "ui.showModelNames" and the Listen Mode sources; both outlive the model.
    AssistantNoticeCardsModel(AssistantStore& store, UserDefaults& defaults, QObject* parent = nullptr);
    ~AssistantNoticeCardsModel() override;

    // Where "Contact support" goes; none: the row offers no support.
    void setHelpWindow(std::shared_ptr<HelpWindowControl> helpWindow);

    bool showsConsent() const;
    QString consentTitle() const;
    QString consentDetail() const;
    QString consentDownloadLabel() const;
    Q_INVOKABLE void downloadModel();
    Q_INVOKABLE void declineDownload();

    bool showsApproval() const;
    QString approvalTitle() const;
    QString approvalDetail() const;
    QString approvalTarget() const;
    QString approvalSymbol() const;
    int approvalTone() const;
    bool canApprove() const;
    // Approve goes only to a proposal the card could name the target of.
    Q_INVOKABLE void approve();
    Q_INVOKABLE void decline();

    bool showsError() const;
    QString errorText() const;
    bool errorIsNote() const;
    bool showsMemoryShortfall() const;
    QString memoryLine() const;
    bool showsCheckAndRetry() const;
    bool canCheckAndRetry() const;
    bool canContactSupport() const;
    // Answers the chat's failed last message again.
    Q_INVOKABLE void checkAndRetry();
    // The Help & Feedback window, on the research form when the chat's last
    // message asked for research.
    Q_INVOKABLE void contactSupport();
    // Hides the row; the memory shortfall stays until the store clears it.
    Q_INVOKABLE void dismissError();

signals:
    void changed();

private:
    bool showModelNames() const;
    // The card's texts for the pending proposal, none while nothing waits.
    std::optional<AssistantApprovalCardText> approvalCard() const;

    AssistantStore& m_store;
    UserDefaults& m_defaults;
    std::shared_ptr<HelpWindowControl> m_helpWindow;
};

} // namespace qm
