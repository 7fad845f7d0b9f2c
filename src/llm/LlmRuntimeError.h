// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// A failure of the model runtime. Its what() is the English sentence; the
// engine passes `message()` through the interface-string lookup.
class LlmRuntimeError : public std::runtime_error {
public:
    enum class Kind {
        unreadableModel,
        missingModel,
        loadCancelled,
        notLoaded,
        missingChatTemplate,
        unknownChatTemplate,
        promptTooLong,
        generationFailed,
    };

    static constexpr auto unreadableModelMessage = "The local AI model file could not be loaded: it is damaged or incomplete.";
    static constexpr auto missingModelMessage = "The local AI model file could not be loaded: it is missing.";
    static constexpr auto loadCancelledMessage = "Loading the local AI model was cancelled.";
    static constexpr auto notLoadedMessage = "The local AI model is not loaded.";
    static constexpr auto missingChatTemplateMessage = "The local AI model has no chat template.";
    static constexpr auto unknownChatTemplateMessage = "The local AI model's chat template is not supported.";
    static constexpr auto promptTooLongMessage = "The text is too long for the local AI model.";
    static constexpr auto generationFailedMessage = "The local AI model failed while generating.";

    explicit LlmRuntimeError(Kind kind);
    // The failure of a load of the file at `path`: missing when nothing is
    // there (now: a file removed while it loaded counts as missing too),
    // else unreadable.
    static LlmRuntimeError unloadable(const QString& path);

    Kind kind() const { return m_kind; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    Kind m_kind;
};

} // namespace qm
