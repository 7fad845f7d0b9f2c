// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CatalogEntry.h"
#include "CatalogEntryListModel.h"
#include "ModelsPaneContext.h"
#include "ModelsPaneJobs.h"
#include "RoleCard.h"
#include "RolePreparation.h"
#include "RoleStatus.h"
#include "RoleStatusRules.h"
#include "SpeechServerPanelModel.h"
#include "VoiceOptionsModel.h"
#include "core/settings/AdaptiveModelRole.h"
#include "speech/view/SupertonicTermsSheetModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace qm {

// One model role's section of the models pane: the Auto row, the chosen
// model, the list of other models, the role's card with its one action, the
// live Russian prompt (speech only), the speech-server block and, for the
// voice, the voice options and the licence sheet. Everything it shows is
// derived again whenever the settings, the adaptive setup, the downloads or
// the role's job change. The role's jobs run in the pane's job slot of the
// role, so a second job cancels the first and a late progress line of a
// replaced or finished job is dropped. Main thread.
class RoleSectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the models pane")
    // The line under the section's title: what the role is used for.
    Q_PROPERTY(QString description READ description NOTIFY changed)
    // The picker.
    Q_PROPERTY(QString autoTitle READ autoTitle NOTIFY changed)
    Q_PROPERTY(QString autoDetail READ autoDetail NOTIFY changed)
    Q_PROPERTY(bool autoSelected READ autoSelected NOTIFY changed)
    Q_PROPERTY(bool hasChosenEntry READ hasChosenEntry NOTIFY changed)
    Q_PROPERTY(QString chosenTitle READ chosenTitle NOTIFY changed)
    Q_PROPERTY(QString chosenDetail READ chosenDetail NOTIFY changed)
    Q_PROPERTY(QString chosenBadge READ chosenBadge NOTIFY changed)
    Q_PROPERTY(bool chosenHasBadge READ chosenHasBadge NOTIFY changed)
    Q_PROPERTY(bool chosenAvailable READ chosenAvailable NOTIFY changed)
    Q_PROPERTY(QString otherLevelsLabel READ otherLevelsLabel NOTIFY changed)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)
    Q_PROPERTY(CatalogEntryListModel* otherEntries READ otherEntries CONSTANT)
    // The card.
    Q_PROPERTY(QString cardName READ cardName NOTIFY changed)
    Q_PROPERTY(QString cardIcon READ cardIcon NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString actionKind READ actionKind NOTIFY changed)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY changed)
    Q_PROPERTY(QString actionHelp READ actionHelp NOTIFY changed)
    Q_PROPERTY(bool actionEnabled READ actionEnabled NOTIFY changed)
    // The live Russian prompt.
    Q_PROPERTY(bool showsLiveRussianPrompt READ showsLiveRussianPrompt NOTIFY changed)
    Q_PROPERTY(QString livePromptCaption READ livePromptCaption NOTIFY changed)
    Q_PROPERTY(QString livePromptButton READ livePromptButton NOTIFY changed)
    Q_PROPERTY(bool livePromptEnabled READ livePromptEnabled NOTIFY changed)
    // The blocks below the card.
    Q_PROPERTY(bool showsSpeechServerPanel READ showsSpeechServerPanel NOTIFY changed)
    Q_PROPERTY(SpeechServerPanelModel* speechServerPanel READ speechServerPanel CONSTANT)
    Q_PROPERTY(VoiceOptionsModel* voiceOptions READ voiceOptions CONSTANT)
    Q_PROPERTY(SupertonicTermsSheetModel* voiceTerms READ voiceTerms NOTIFY voiceTermsChanged)

public:
    RoleSectionModel(AdaptiveModelRole role, const ModelsPaneContext& context, QObject* parent = nullptr);
    ~RoleSectionModel() override;

    AdaptiveModelRole role() const { return m_role; }
    const RoleStatus& status() const { return m_status; }
    const RoleCard& card() const { return m_card; }
    // Every entry of the role's catalogue, in the picker's order.
    const std::vector<CatalogEntry>& entries() const { return m_entries; }
    // The stored choice: the preferred model when pinned, else "auto".
    QString currentChoice() const;
    // What the role's status rules read: the plan, the engines' readings and
    // which engines run here.
    RoleStatusInputs statusInputs() const;

    QString description() const;
    QString autoTitle() const { return m_autoTitle; }
    QString autoDetail() const;
    bool autoSelected() const { return currentChoice() == u"auto"; }
    bool hasChosenEntry() const { return m_chosen.has_value(); }
    QString chosenTitle() const { return m_chosen ? m_chosen->title : QString(); }
    QString chosenDetail() const { return m_chosen ? m_chosen->detail : QString(); }
    QString chosenBadge() const { return m_chosen ? m_chosen->badge.value_or(QString()) : QString(); }
    bool chosenHasBadge() const { return m_chosen && m_chosen->badge; }
    bool chosenAvailable() const { return m_chosen && m_chosen->available; }
    QString otherLevelsLabel() const;
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    CatalogEntryListModel* otherEntries() { return &m_otherEntries; }

    QString cardName() const { return m_status.name; }
    QString cardIcon() const;
    QString statusLine() const { return m_card.statusLine; }
    QString errorText() const;
    bool busy() const;
    QString actionKind() const;
    QString actionLabel() const { return m_card.actionLabel; }
    QString actionHelp() const { return m_card.actionHelp; }
    bool actionEnabled() const { return m_card.actionEnabled; }

    bool showsLiveRussianPrompt() const { return m_showsLivePrompt; }
    QString livePromptCaption() const;
    QString livePromptButton() const;
    bool livePromptEnabled() const;

    bool showsSpeechServerPanel() const { return m_showsSpeechServerPanel; }
    SpeechServerPanelModel* speechServerPanel() const { return m_speechServerPanel; }
    VoiceOptionsModel* voiceOptions() const { return m_voiceOptions; }
    SupertonicTermsSheetModel* voiceTerms() const { return m_voiceTerms; }

    // Back to the automatic choice: the role follows the plan again.
    Q_INVOKABLE void chooseAutomatic();
    // Pins one entry of the role's catalogue; an entry that cannot be chosen
    // here, or a value the catalogue does not offer, changes nothing.
    Q_INVOKABLE void chooseEntry(const QString& value);
    // The card's action: the licence sheet, a preparation of the role, or
    // the recommended package's install.
    Q_INVOKABLE void triggerAction();
    // Downloads (when needed) and loads the model the role's settings select,
    // as the role's job: a running job of the role is stopped first.
    Q_INVOKABLE void prepare();
    // Asks the role's running job to stop.
    Q_INVOKABLE void cancel();
    // Installs the streaming recogniser as the role's job.
    Q_INVOKABLE void installLiveRussian();

signals:
    void changed();
    void expandedChanged();
    void voiceTermsChanged();

private:
    ModelsPaneJobs& jobs() const;
    void observe();
    void refresh();
    void refreshPicker();
    void refreshCard();
    bool computeLivePrompt() const;
    bool computeSpeechServerPanel() const;
    std::optional<QString> liveSpeechUnavailable() const;

    void startJob(const RolePreparationRequest& request);
    void finishJob(const RolePreparationRequest& request, const ModelsPaneJobs::Ticket& ticket,
                   const RolePreparation::Outcome& outcome);
    void showVoiceTerms();
    void closeVoiceTerms();

    AdaptiveModelRole m_role;
    ModelsPaneContext m_context;
    ModelsPaneJobs* m_ownJobs = nullptr; // only when the context brings none
    CatalogEntryListModel m_otherEntries;
    std::vector<CatalogEntry> m_entries;
    std::optional<CatalogEntry> m_chosen;
    RoleStatus m_status;
    RoleCard m_card;
    QString m_autoTitle;
    bool m_expanded = false;
    bool m_showsLivePrompt = false;
    bool m_showsSpeechServerPanel = false;
    SpeechServerPanelModel* m_speechServerPanel = nullptr;
    VoiceOptionsModel* m_voiceOptions = nullptr;
    QPointer<SupertonicTermsSheetModel> m_voiceTerms;
};

} // namespace qm
