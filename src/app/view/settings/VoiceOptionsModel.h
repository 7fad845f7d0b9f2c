// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ModelsPaneContext.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The voice options under the voice role's card: for the local neural voice
// its gender, variant and speed (and, in developer mode, its language and
// quality); for the studio voice the recorded voice or a preset speaker. The
// system voice has none. Every control writes its setting at once; the
// read-aloud synthesiser reads it the next time it speaks. Main thread.
class VoiceOptionsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the models pane")
    Q_PROPERTY(bool showsNeuralVoiceRows READ showsNeuralVoiceRows NOTIFY changed)
    Q_PROPERTY(bool showsDeveloperRows READ showsDeveloperRows NOTIFY changed)
    Q_PROPERTY(bool showsMyVoice READ showsMyVoice NOTIFY changed)
    Q_PROPERTY(bool showsPremiumVoice READ showsPremiumVoice NOTIFY changed)

    Q_PROPERTY(QStringList genderOptions READ genderOptions NOTIFY changed)
    Q_PROPERTY(int genderIndex READ genderIndex NOTIFY changed)
    Q_PROPERTY(QString genderValue READ genderValue NOTIFY changed)

    Q_PROPERTY(int variant READ variant NOTIFY changed)

    Q_PROPERTY(double speed READ speed NOTIFY changed)
    Q_PROPERTY(double speedMinimum READ speedMinimum CONSTANT)
    Q_PROPERTY(double speedMaximum READ speedMaximum CONSTANT)
    Q_PROPERTY(QString speedText READ speedText NOTIFY changed)

    Q_PROPERTY(QStringList languageOptions READ languageOptions NOTIFY changed)
    Q_PROPERTY(int languageIndex READ languageIndex NOTIFY changed)
    Q_PROPERTY(QString languageValue READ languageValue NOTIFY changed)

    Q_PROPERTY(QStringList qualityOptions READ qualityOptions NOTIFY changed)
    Q_PROPERTY(int qualityIndex READ qualityIndex NOTIFY changed)
    Q_PROPERTY(QString qualityValue READ qualityValue NOTIFY changed)

    Q_PROPERTY(QString premiumSubtitle READ premiumSubtitle NOTIFY changed)
    Q_PROPERTY(QStringList speakers READ speakers CONSTANT)
    Q_PROPERTY(int speakerIndex READ speakerIndex NOTIFY changed)
    Q_PROPERTY(QString speakerValue READ speakerValue NOTIFY changed)

public:
    static constexpr double minimumSpeed = 0.7;
    static constexpr double maximumSpeed = 1.4;

    VoiceOptionsModel(const ModelsPaneContext& context, QObject* parent = nullptr);

    // The quality word of a denoising step count (English; looked up when shown).
    static QString voiceQualityLabel(qint64 steps);
    // The neural voice's language codes in picker order, after "Auto".
    static const QStringList& pickerLanguages();

    bool showsNeuralVoiceRows() const;
    bool showsDeveloperRows() const;
    bool showsMyVoice() const;
    bool showsPremiumVoice() const;

    QStringList genderOptions() const;
    // 0 female ("F"), 1 male ("M"), -1 for any other stored text.
    int genderIndex() const;
    QString genderValue() const;

    int variant() const;

    double speed() const;
    double speedMinimum() const { return minimumSpeed; }
    double speedMaximum() const { return maximumSpeed; }
    QString speedText() const;

    // "Auto", then the codes upper-cased.
    QStringList languageOptions() const;
    // 0 for "auto", else 1 + the code's place; -1 for a code the picker lacks.
    int languageIndex() const;
    QString languageValue() const;

    QStringList qualityOptions() const;
    // The segment of exactly the stored count; -1 for a count between them.
    int qualityIndex() const;
    QString qualityValue() const;

    QString premiumSubtitle() const;
    QStringList speakers() const;
    int speakerIndex() const;
    QString speakerValue() const;

    Q_INVOKABLE void chooseGender(int index);
    Q_INVOKABLE void chooseVariant(int variant);
    Q_INVOKABLE void chooseSpeed(double speed);
    Q_INVOKABLE void chooseLanguage(int index);
    Q_INVOKABLE void chooseQuality(int index);
    Q_INVOKABLE void chooseSpeaker(int index);

signals:
    void changed();

private:
    QString engine() const;

    ModelsPaneContext m_context;
};

} // namespace qm
