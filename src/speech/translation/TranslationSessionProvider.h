// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/translation/TranslationConfiguration.h"

#include <QString>

#include <exception>
#include <functional>

namespace qm {

// The platform's translation service, which hands out translation sessions
// only to a host on screen.
class TranslationSessionProvider {
public:
    // The translated text, or (with an empty text) the service's error.
    using Completion = std::function<void(const QString& translated, std::exception_ptr error)>;

    virtual ~TranslationSessionProvider() = default;

    // Whether this platform has the service; without it no host is mounted.
    virtual bool exists() const = 0;
    // Translates with a session for `configuration`. Returns at once; the
    // completion runs exactly once, on any thread.
    virtual void translate(const QString& text, const TranslationConfiguration& configuration,
                           Completion completion) = 0;
};

} // namespace qm
