// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/engine/Style.h"
#include "translation/view/EngineChoicesModel.h"
#include "translation/view/TranslationPreset.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qm {

class TranslationJobController;
class UserDefaults;

// How files mode translates: the style presets and what they are made of
// (extra reasoning, the style, the book glossary), the document options, the
// state lines under them, and the translation model with its engine menu.
// Everything but the model is a stored setting; the model is the job
// controller's. A change of the model to a Qwen3 one turns extra reasoning
// off. Main thread only.
class TranslationOptionsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the translate view model")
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

public:
    TranslationOptionsModel(TranslationJobController& jobs, UserDefaults& defaults, QObject* parent = nullptr);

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
    // Lists the models again, then warms up the chosen one.
    void refreshAndWarm();

signals:
    void settingsChanged();
    void textsChanged();
    void jobsChanged();

private:
    void emitSettings();
    void watchModel();

    TranslationJobController& m_jobs;
    UserDefaults& m_defaults;
    EngineChoicesModel* m_engineChoices = nullptr;
    std::optional<QString> m_lastModel;
};

} // namespace qm
