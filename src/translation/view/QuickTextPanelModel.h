// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"
#include "core/FeedbackErrorCode.h"
#include "translation/view/QuickTranslationRun.h"
#include "translation/view/TranslateWorkspaceEnvironment.h"
#include "translation/view/TranslationLanguageListModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace qm {

class TranslationJobController;
class UserDefaults;

// The quick text panel of the translation section: the pasted text, its two
// language menus and the swap, one translation run at a time streaming its
// text in, the error card, read-aloud, copy, and the confirmations of Clear
// and "Delete result". A run works on the translation area's request
// threads; a stopped or replaced run winds down there and its late texts are
// dropped. Main thread only.
class QuickTextPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the translate view model")
    Q_PROPERTY(QString quickInput READ quickInput WRITE setQuickInput NOTIFY quickChanged)
    Q_PROPERTY(QString quickOutput READ quickOutput NOTIFY quickChanged)
    Q_PROPERTY(bool quickIsTranslating READ quickIsTranslating NOTIFY quickChanged)
    Q_PROPERTY(QString quickStatus READ quickStatus NOTIFY quickChanged)
    Q_PROPERTY(bool hasQuickError READ hasQuickError NOTIFY quickChanged)
    Q_PROPERTY(QString errorCardText READ errorCardText NOTIFY textsChanged)
    Q_PROPERTY(QString progressLine READ progressLine NOTIFY textsChanged)
    Q_PROPERTY(QString quickSource READ quickSource NOTIFY quickChanged)
    Q_PROPERTY(QString quickTarget READ quickTarget NOTIFY quickChanged)
    Q_PROPERTY(QString sourcePillTitle READ sourcePillTitle NOTIFY textsChanged)
    Q_PROPERTY(QString targetPillTitle READ targetPillTitle NOTIFY textsChanged)
    Q_PROPERTY(QString inputPaneTitle READ inputPaneTitle NOTIFY textsChanged)
    Q_PROPERTY(QString outputPaneTitle READ outputPaneTitle NOTIFY textsChanged)
    Q_PROPERTY(bool canQuickTranslate READ canQuickTranslate NOTIFY quickChanged)
    Q_PROPERTY(bool languageMenusEnabled READ languageMenusEnabled NOTIFY quickChanged)
    Q_PROPERTY(bool swapEnabled READ swapEnabled NOTIFY quickChanged)
    Q_PROPERTY(QString swapToolTip READ swapToolTip NOTIFY textsChanged)
    Q_PROPERTY(bool showClear READ showClear NOTIFY quickChanged)
    Q_PROPERTY(QString quickTranslateTitle READ quickTranslateTitle NOTIFY textsChanged)
    Q_PROPERTY(QString quickTranslateHelp READ quickTranslateHelp NOTIFY textsChanged)
    Q_PROPERTY(bool isSpeaking READ isSpeaking NOTIFY speechChanged)
    Q_PROPERTY(bool confirmClearQuickText READ confirmClearQuickText WRITE setConfirmClearQuickText NOTIFY confirmationsChanged)
    Q_PROPERTY(bool confirmDeleteQuickResult READ confirmDeleteQuickResult WRITE setConfirmDeleteQuickResult NOTIFY confirmationsChanged)
    Q_PROPERTY(TranslationLanguageListModel* quickSourceLanguages READ quickSourceLanguages CONSTANT)
    Q_PROPERTY(TranslationLanguageListModel* quickTargetLanguages READ quickTargetLanguages CONSTANT)

public:
    // The shortest time between two "model active" status lines of a run, in seconds.
    static constexpr double activityInterval = 1.0;

    // `environment` has its quick services and pools filled in; every object
    // it names outlives the panel.
    QuickTextPanelModel(const TranslateWorkspaceEnvironment& environment, UserDefaults& defaults,
                        QObject* parent = nullptr);
    // Asks a running translation to stop; it ends on its thread.
    ~QuickTextPanelModel() override;

    const QString& quickInput() const { return m_quickInput; }
    void setQuickInput(const QString& text);
    const QString& quickOutput() const { return m_quickOutput; }
    bool quickIsTranslating() const { return m_quickIsTranslating; }
    const QString& quickStatus() const { return m_quickStatus; }
    const std::optional<CausedFailure>& quickError() const { return m_quickError; }
    bool hasQuickError() const { return m_quickError.has_value(); }
    QString errorCardText() const;
    QString progressLine() const;
    const QString& quickSource() const { return m_quickSource; }
    const QString& quickTarget() const { return m_quickTarget; }
    int quickGeneration() const { return m_quickGeneration; }
    Q_INVOKABLE void chooseQuickSource(const QString& code);
    Q_INVOKABLE void chooseQuickTarget(const QString& code);
    QString sourcePillTitle() const;
    QString targetPillTitle() const;
    QString inputPaneTitle() const;
    QString outputPaneTitle() const;
    bool canQuickTranslate() const;
    // The language menus and the swap stay shut while a run streams, so its
    // text never lands under another language's title.
    bool languageMenusEnabled() const { return !m_quickIsTranslating; }
    bool swapEnabled() const;
    QString swapToolTip() const;
    bool showClear() const;
    QString quickTranslateTitle() const;
    QString quickTranslateHelp() const;
    bool isSpeaking() const;
    bool confirmClearQuickText() const { return m_confirmClearQuickText; }
    void setConfirmClearQuickText(bool value);
    bool confirmDeleteQuickResult() const { return m_confirmDeleteQuickResult; }
    void setConfirmDeleteQuickResult(bool value);
    TranslationLanguageListModel* quickSourceLanguages() const { return m_quickSourceLanguages; }
    TranslationLanguageListModel* quickTargetLanguages() const { return m_quickTargetLanguages; }

    Q_INVOKABLE void startQuickTranslation();
    Q_INVOKABLE void stopQuickTranslation();
    Q_INVOKABLE void swapQuickLanguages();
    // The confirmed Clear: stops the run and empties input, output and status.
    Q_INVOKABLE void clearQuickText();
    // The confirmed "Delete result": empties output and status only.
    Q_INVOKABLE void deleteQuickResult();
    Q_INVOKABLE void speakSource();
    Q_INVOKABLE void speakTranslation();
    Q_INVOKABLE void copyQuickResult();

signals:
    void quickChanged();
    void textsChanged();
    void speechChanged();
    void confirmationsChanged();

private:
    struct Run;

    void emitQuick();
    void toggleReadAloud(const QString& text, const std::optional<QString>& language);
    void setQuickStatusText(const QString& status);
    QuickTranslationRequest quickRequest() const;
    void launchRun(const QuickTranslationRequest& request, int generation);
    void applyActivity(int generation);
    void applyPartial(int generation, const QString& text);
    void applyOutcome(int generation, const QuickTranslationOutcome& outcome);
    void reportSuccess();
    void reportFailure(FeedbackErrorCode code);
    void syncQuickMenus();

    TranslateWorkspaceEnvironment m_env;
    TranslationJobController& m_jobs;
    UserDefaults& m_defaults;
    TranslationLanguageListModel* m_quickSourceLanguages = nullptr;
    TranslationLanguageListModel* m_quickTargetLanguages = nullptr;

    QString m_quickInput;
    QString m_quickOutput;
    bool m_quickIsTranslating = false;
    QString m_quickStatus;
    std::optional<CausedFailure> m_quickError;
    QString m_quickTarget;
    QString m_quickSource = QStringLiteral("auto");
    int m_quickGeneration = 0;
    bool m_confirmClearQuickText = false;
    bool m_confirmDeleteQuickResult = false;
    std::shared_ptr<Run> m_quickTask;
};

} // namespace qm
