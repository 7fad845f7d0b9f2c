// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/view/EngineChoicesModel.h"
#include "translation/view/FilesDockModel.h"
#include "translation/view/FilesPanelModel.h"
#include "translation/view/ModelDownloadController.h"
#include "translation/view/TranslateWorkspaceEnvironment.h"
#include "translation/view/TranslationLanguageListModel.h"
#include "translation/view/TranslationPreset.h"
#include "translation/view/TranslationReviewModel.h"
#include "core/PlacementLog.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace qm {


// The translation section: its two modes (quick text, files), the drop of
// files anywhere over it, the style presets with the quality and document
// options of files mode, and the quick text panel with its run. The mode,
// extra reasoning and the style are stored settings; the draft of the next
// file job lives in the job controller. Main thread only.
class TranslateViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the translate section")
    // --- frame ---
    Q_PROPERTY(bool filesMode READ filesMode NOTIFY settingsChanged)
    Q_PROPERTY(bool isDropTargeted READ isDropTargeted WRITE setDropTargeted NOTIFY viewStateChanged)
    Q_PROPERTY(bool showModelDownload READ showModelDownload WRITE setShowModelDownload NOTIFY viewStateChanged)
    Q_PROPERTY(bool showAdvancedOptions READ showAdvancedOptions WRITE setShowAdvancedOptions NOTIFY viewStateChanged)
    Q_PROPERTY(bool showBookOptions READ showBookOptions WRITE setShowBookOptions NOTIFY viewStateChanged)
    Q_PROPERTY(bool forceRetranslate READ forceRetranslate WRITE setForceRetranslate NOTIFY viewStateChanged)
    Q_PROPERTY(bool confirmClearQuickText READ confirmClearQuickText WRITE setConfirmClearQuickText NOTIFY viewStateChanged)
    Q_PROPERTY(bool confirmDeleteQuickResult READ confirmDeleteQuickResult WRITE setConfirmDeleteQuickResult NOTIFY viewStateChanged)
    Q_PROPERTY(bool canDownloadModels READ canDownloadModels CONSTANT)
    // The side-by-side review while it is open; null otherwise.
    Q_PROPERTY(TranslationReviewModel* review READ review NOTIFY viewStateChanged)
    Q_PROPERTY(FilesPanelModel* files READ files CONSTANT)
    Q_PROPERTY(FilesDockModel* dock READ dock CONSTANT)
    // --- presets, quality and document handling ---
    Q_PROPERTY(QString currentPreset READ currentPresetRaw NOTIFY settingsChanged)
    Q_PROPERTY(QString presetTitle READ presetTitleText NOTIFY textsChanged)
    Q_PROPERTY(QString presetDescription READ presetDescriptionText NOTIFY textsChanged)
    Q_PROPERTY(bool thinkingEnabled READ thinkingEnabled WRITE setThinkingEnabled NOTIFY settingsChanged)
    Q_PROPERTY(QString style READ styleRaw WRITE setStyleRaw NOTIFY settingsChanged)
    Q_PROPERTY(QString styleDescription READ styleDescriptionText NOTIFY textsChanged)
    Q_PROPERTY(bool bookContext READ bookContext WRITE setBookContext NOTIFY settingsChanged)
    Q_PROPERTY(bool preserveOriginalFormat READ preserveOriginalFormat WRITE setPreserveOriginalFormat NOTIFY settingsChanged)
    Q_PROPERTY(bool preserveCodeSwitching READ preserveCodeSwitching WRITE setPreserveCodeSwitching NOTIFY settingsChanged)
    Q_PROPERTY(QString formatStateLine READ formatStateLine NOTIFY textsChanged)
    Q_PROPERTY(QString glossaryStateLine READ glossaryStateLine NOTIFY textsChanged)
    Q_PROPERTY(QString codeSwitchStateLine READ codeSwitchStateLine NOTIFY textsChanged)
    Q_PROPERTY(bool showQualityCard READ showQualityCard NOTIFY settingsChanged)
    Q_PROPERTY(bool showEngineRow READ showEngineRow NOTIFY settingsChanged)
    Q_PROPERTY(bool modelReady READ modelReady NOTIFY jobsChanged)
    Q_PROPERTY(bool reasoningSupported READ reasoningSupported NOTIFY jobsChanged)
    Q_PROPERTY(bool reasoningEffective READ reasoningEffective NOTIFY textsChanged)
    Q_PROPERTY(QString reasoningState READ reasoningState NOTIFY textsChanged)
    Q_PROPERTY(QString reasoningExplanation READ reasoningExplanation NOTIFY textsChanged)
    Q_PROPERTY(QString reasoningToolTip READ reasoningToolTip NOTIFY textsChanged)
    Q_PROPERTY(QString reasoningAccessibleValue READ reasoningAccessibleValue NOTIFY textsChanged)
    Q_PROPERTY(QString engineMenuLabel READ engineMenuLabel NOTIFY jobsChanged)
    Q_PROPERTY(EngineChoicesModel* engineChoices READ engineChoices CONSTANT)
    // --- quick text ---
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
    Q_PROPERTY(TranslationLanguageListModel* quickSourceLanguages READ quickSourceLanguages CONSTANT)
    Q_PROPERTY(TranslationLanguageListModel* quickTargetLanguages READ quickTargetLanguages CONSTANT)

public:
    // The shortest time between two "model active" status lines of a run, in seconds.
    static constexpr double activityInterval = 1.0;

    explicit TranslateViewModel(TranslateWorkspaceEnvironment environment, QObject* parent = nullptr);
    // Stops a running quick translation and waits for its worker to end.
    ~TranslateViewModel() override;

    // --- frame ---
    bool filesMode() const;
    // "text" or "files"; any other text is stored as given and reads as text.
    Q_INVOKABLE void selectMode(const QString& raw);
    // Each local file or folder joins the draft once (by path) and the view
    // turns to files mode; web addresses and other non-file items are skipped.
    Q_INVOKABLE void addDroppedUrls(const QList<QUrl>& urls);
    // The view came on screen: the quick target is filled, the models are
    // listed and the chosen one is warmed up.
    Q_INVOKABLE void appear();
    bool isDropTargeted() const { return m_isDropTargeted; }
    void setDropTargeted(bool value);
    bool showModelDownload() const { return m_showModelDownload; }
    void setShowModelDownload(bool value);
    bool showAdvancedOptions() const { return m_showAdvancedOptions; }
    void setShowAdvancedOptions(bool value);
    bool showBookOptions() const { return m_showBookOptions; }
    void setShowBookOptions(bool value);
    bool forceRetranslate() const { return m_forceRetranslate; }
    void setForceRetranslate(bool value);
    bool confirmClearQuickText() const { return m_confirmClearQuickText; }
    void setConfirmClearQuickText(bool value);
    bool confirmDeleteQuickResult() const { return m_confirmDeleteQuickResult; }
    void setConfirmDeleteQuickResult(bool value);
    FilesPanelModel* files() const { return m_files; }
    FilesDockModel* dock() const { return m_dock; }
    // Whether the model sheet can download (a language-model engine is there).
    bool canDownloadModels() const { return m_env.modelPulls != nullptr; }
    // The model sheet's controller, made for each showing of the sheet.
    Q_INVOKABLE ModelDownloadController* makeModelDownloadController();
    TranslationReviewModel* review() const { return m_review; }
    // "Review translation…": opens the review on the first file of the draft.
    Q_INVOKABLE void showReview();
    // The review asked to close: it goes at the next turn.
    Q_INVOKABLE void closeReview();

    // --- presets, quality and document handling ---
    QString currentPresetRaw() const;
    std::optional<TranslationPreset> currentPreset() const;
    QString presetTitleText() const;
    QString presetDescriptionText() const;
    Q_INVOKABLE void applyPreset(const QString& raw);
    bool thinkingEnabled() const;
    void setThinkingEnabled(bool value);
    TranslationEngine::Style style() const;
    QString styleRaw() const;
    void setStyleRaw(const QString& raw);
    QString styleDescriptionText() const;
    bool bookContext() const;
    void setBookContext(bool value);
    bool preserveOriginalFormat() const;
    void setPreserveOriginalFormat(bool value);
    bool preserveCodeSwitching() const;
    void setPreserveCodeSwitching(bool value);
    QString formatStateLine() const;
    QString glossaryStateLine() const;
    QString codeSwitchStateLine() const;
    bool showQualityCard() const;
    bool showEngineRow() const;
    bool modelReady() const;
    bool reasoningSupported() const;
    bool pastedTextOnly() const;
    bool reasoningEffective() const;
    QString reasoningState() const;
    QString reasoningExplanation() const;
    QString reasoningToolTip() const;
    QString reasoningAccessibleValue() const;
    QString engineMenuLabel() const;
    EngineChoicesModel* engineChoices() const { return m_engineChoices; }
    // An engine menu entry: a "qwen3" pick turns extra reasoning off first.
    Q_INVOKABLE void selectTranslationModel(const QString& id);

    // --- quick text ---
    const QString& quickInput() const { return m_quickInput; }
    void setQuickInput(const QString& text);
    const QString& quickOutput() const { return m_quickOutput; }
    bool quickIsTranslating() const { return m_quickIsTranslating; }
    const QString& quickStatus() const { return m_quickStatus; }
    const std::optional<QString>& quickError() const { return m_quickError; }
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
    // Where a part of the view sits in the window, for scripts that drive it.
    Q_INVOKABLE void notePlacement(const QString& part, const QRectF& rectInWindow) { m_placements.note(part, rectInWindow); }

signals:
    void settingsChanged();
    void viewStateChanged();
    void textsChanged();
    void jobsChanged();
    void quickChanged();
    void speechChanged();

private:
    struct Run;

    void emitSettings();
    void watchModel();
    void refreshAndWarm();
    void toggleReadAloud(const QString& text, const std::optional<QString>& language);
    void setQuickStatusText(const QString& status);
    QuickTranslationRequest quickRequest() const;
    void launchRun(const QuickTranslationRequest& request, int generation);
    void applyActivity(int generation);
    void applyPartial(int generation, const QString& text);
    void applyOutcome(int generation, const QuickTranslationOutcome& outcome);
    void finishQuickTranslation(int generation);
    void reportSuccess();
    void reportFailure(FeedbackErrorCode code);
    void joinEndedRuns();
    void syncQuickMenus();

    TranslateWorkspaceEnvironment m_env;
    TranslationJobController& m_jobs;
    UserDefaults& m_defaults;
    FilesPanelModel* m_files = nullptr;
    FilesDockModel* m_dock = nullptr;
    EngineChoicesModel* m_engineChoices = nullptr;
    TranslationLanguageListModel* m_quickSourceLanguages = nullptr;
    TranslationLanguageListModel* m_quickTargetLanguages = nullptr;
    std::optional<QString> m_lastModel;

    bool m_isDropTargeted = false;
    bool m_showModelDownload = false;
    bool m_showAdvancedOptions = false;
    bool m_showBookOptions = false;
    bool m_forceRetranslate = false;
    bool m_confirmClearQuickText = false;
    bool m_confirmDeleteQuickResult = false;
    TranslationReviewModel* m_review = nullptr;

    QString m_quickInput;
    QString m_quickOutput;
    bool m_quickIsTranslating = false;
    QString m_quickStatus;
    std::optional<QString> m_quickError;
    QString m_quickTarget;
    QString m_quickSource = QStringLiteral("auto");
    int m_quickGeneration = 0;
    std::shared_ptr<Run> m_quickTask;
    std::vector<std::shared_ptr<Run>> m_runs;
    PlacementLog m_placements{QuillmarshLog::translate, QStringLiteral("Translate")};
};

} // namespace qm
