// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/system/SystemSpeechProvider.h"

namespace qm {

class PocketsphinxDecoderPool;
class SpeechAudioReader;

// The system recogniser on Linux: pocketsphinx with Debian's US English model.
// Every English code maps to en_US; nothing else is served. An automatic
// language choice is English whatever the user's locale (C, es_ES, ru_RU): it
// is the one language the model recognises. The model comes with the system packages, so there
// is never anything to download: a missing model is reported as no model.
// By default it reads any audio the media libraries decode, a piece at a
// time while it recognises.
class PocketsphinxSpeechProvider final : public SystemSpeechProvider {
public:
    static constexpr const char* localeIdentifier = "en_US";

    // Where pocketsphinx-en-us installs the model.
    static QString defaultModelFolder();

    // Recordings take their decoders from `decoders`, the engine's pool over
    // the model in `modelFolder`; without one the provider makes its own.
    explicit PocketsphinxSpeechProvider(QString modelFolder = defaultModelFolder(),
                                        std::shared_ptr<const SpeechAudioReader> reader = {},
                                        std::shared_ptr<PocketsphinxDecoderPool> decoders = {});

    std::optional<QString> supportedLocale(const QString& identifier) const override;
    std::optional<QString> automaticLocale(const QString& currentLocale) const override;
    std::unique_ptr<SystemSpeechAssetRequest> assetInstallationRequest(const QString& locale) override;
    std::unique_ptr<SystemSpeechRecognition> openFile(const QString& path, const QString& locale) override;

private:
    bool modelIsPresent() const;

    QString m_modelFolder;
    std::shared_ptr<const SpeechAudioReader> m_reader;
    // Loaded once for the engine, reused by every recording.
    std::shared_ptr<PocketsphinxDecoderPool> m_decoders;
};

} // namespace qm
