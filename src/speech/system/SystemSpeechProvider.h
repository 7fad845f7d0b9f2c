// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace qm {

class SystemSpeechAssetRequest;
class SystemSpeechRecognition;

// The platform's own speech recogniser as the system speech engine uses it:
// which locales it serves, what it still has to install for one, and the
// recognition of a file. Implementations are safe to call from any thread.
class SystemSpeechProvider {
public:
    virtual ~SystemSpeechProvider() = default;

    // The supported locale equivalent to `identifier` ("en", "en-GB", "ru_RU"),
    // as a locale identifier such as "en_US"; none when no model serves it.
    virtual std::optional<QString> supportedLocale(const QString& identifier) const = 0;

    // The locale an automatic language choice recognises in, for a user whose
    // current locale is `currentLocale`: by default its supported equivalent,
    // none when no model serves it. A recogniser that serves only some
    // languages names one of its own instead, so that "Auto" never asks for a
    // language nothing here can recognise.
    virtual std::optional<QString> automaticLocale(const QString& currentLocale) const
    {
        return supportedLocale(currentLocale);
    }

    // What must be installed before `locale` can be recognised; null when
    // everything is in place. Throws when the inventory cannot tell.
    virtual std::unique_ptr<SystemSpeechAssetRequest> assetInstallationRequest(const QString& locale) = 0;

    // Opens the audio file for a recognition in `locale`; throws when the file
    // cannot be read.
    virtual std::unique_ptr<SystemSpeechRecognition> openFile(const QString& path, const QString& locale) = 0;
};

} // namespace qm
