// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/whisper/DecodingOptions.h"

#include "core/settings/SettingsKeys.h"

namespace qm {

// Builds the options for a run from explicit values or from the stored settings, and can extend
// the prompt afterwards. Fields not set here keep their defaults. Earlier text must be added after
// this step, since it is appended to whatever prompt exists.
DecodingOptions DecodingOptions::make(Task task, std::optional<LanguageChoice> choice, const QString& storedLanguage,
                                      const QString& vocabulary, const Encoder& encode)
{
    DecodingOptions options;
    options.task = task;
    const LanguageChoice language = choice.value_or(languageChoiceFromRaw(storedLanguage).value_or(LanguageChoice::auto_));
    options.language = languageCode(language);
    // Derived from the language, so detection is on exactly when no code was found.
    options.detectLanguage = !options.language.has_value();
    options.wordTimestamps = true;
    const QString trimmed = vocabulary.trimmed();
    if (!trimmed.isEmpty() && encode)
        options.promptTokens = encode(u' ' + trimmed);
    return options;
}

void DecodingOptions::addEarlierText(const QString& earlier, const Encoder& encode)
{
    const QString trimmed = earlier.trimmed();
    if (trimmed.isEmpty() || !encode)
        return;
    const std::vector<int> tokens = encode(u' ' + trimmed);
    // Leaving here keeps an unset prompt unset instead of turning it into an empty one.
    if (tokens.empty())
        return;
    if (!promptTokens)
        promptTokens.emplace();
    // Appending keeps the order: a prompt of {5, 6} and new tokens {7, 8} give {5, 6, 7, 8}, and
    // repeated calls add up.
    promptTokens->insert(promptTokens->end(), tokens.begin(), tokens.end());
}

DecodingOptions DecodingOptions::fromSettings(Task task, std::optional<LanguageChoice> choice, const Encoder& encode)
{
    return make(task, choice, SettingsKeys::languageRaw.read(), SettingsKeys::customVocabulary.read(), encode);
}

} // namespace qm
