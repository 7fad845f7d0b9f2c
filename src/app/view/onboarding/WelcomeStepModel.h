// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "OnboardingContext.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The welcome step: what stays on this computer, the interface language (which
// applies at once) and the optional local technical record. It keeps no state:
// both controls read and write the settings store.
class WelcomeStepModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the onboarding model")
    Q_PROPERTY(QString eyebrow READ eyebrow CONSTANT)
    Q_PROPERTY(QStringList highlights READ highlights NOTIFY textsChanged)
    Q_PROPERTY(QStringList highlightSymbols READ highlightSymbols CONSTANT)
    Q_PROPERTY(QStringList languageOptions READ languageOptions NOTIFY textsChanged)
    Q_PROPERTY(int languageIndex READ languageIndex WRITE setLanguageIndex NOTIFY settingsChanged)
    Q_PROPERTY(QString languageAccessibleValue READ languageAccessibleValue NOTIFY settingsChanged)
    Q_PROPERTY(bool recordEnabled READ recordEnabled WRITE setRecordEnabled NOTIFY settingsChanged)
    Q_PROPERTY(QString recordAccessibleValue READ recordAccessibleValue NOTIFY settingsChanged)
public:
    explicit WelcomeStepModel(OnboardingContext context, QObject* parent = nullptr);

    // Not looked up: a label of the product's own, the same in every language.
    QString eyebrow() const { return QStringLiteral("AI Audio Orchestration"); }
    QStringList highlights() const;
    QStringList highlightSymbols() const;

    // "System (<native name>)", "English", "Русский", "Español": the values
    // "system", "en", "ru", "es" in that order.
    QStringList languageOptions() const;
    // The stored value's place in the options; -1 for a value that is none of them.
    int languageIndex() const;
    void setLanguageIndex(int index);
    QString languageAccessibleValue() const;
    // The system option's label for a system language code.
    static QString systemOptionLabel(const QString& systemLanguageCode);

    bool recordEnabled() const;
    void setRecordEnabled(bool enabled);
    QString recordAccessibleValue() const;

signals:
    void textsChanged();
    void settingsChanged();

private:
    OnboardingContext m_context;
};

} // namespace qm
