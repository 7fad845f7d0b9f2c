// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/engine/ScriptClass.h"
#include "translation/engine/Server.h"

#include <QString>

#include <array>
#include <map>
#include <optional>

namespace qm::TranslationEngine {

// Sizes and languages without a tokenizer: every estimate works on
// user-perceived characters and Unicode ranges alone.

struct LanguageRow {
    const char* code;
    const char* englishName;
    const char16_t* nativeName;
};

// The fifteen supported languages in order; the native names serve the views.
const std::array<LanguageRow, 15>& languageTable();
// The English name of an exact (case-sensitive) code; any other code upper-cased.
QString languageName(const QString& code);
bool isLatinScriptCode(const QString& lowerCode);
// The class of a language code (lower-cased first); none for other codes.
std::optional<ScriptClass> scriptClass(const QString& code);

// The window sizes tried for HTTP backends, largest first.
inline constexpr std::array<int, 5> contextWindowCandidates = {32768, 16384, 8192, 4096, 2048};

// The window for the built-in backend from the stored "adaptiveSetup.contextTokens":
// 16,384 below 1, else clamped to 2,048…65,536, halved (from at least 4,096)
// when the machine is hot or saving power.
int builtInContextWindow(qint64 stored, bool constrained);
// The context window to ask a backend for. Built-in: the rule above, never
// beyond what the in-process engine holds. HTTP: the largest candidate that
// fits half of the memory, logged.
int bookNumCtx(const Server& server);
double estimateWeightsGB(const QString& modelName);
std::optional<int> fitContextWindow(double weightsGB, double memoryGB);

bool isLatinScript(const std::optional<QString>& code, const QString& text);
int outputTokenBudget(const QString& text, const QString& targetLanguage);
int estimateTokens(const QString& text);
bool isThinkingModel(const Server& server);

struct ScriptLetterCounts {
    int total = 0;
    std::map<ScriptClass, int> counts;
    int operator[](ScriptClass c) const
    {
        const auto it = counts.find(c);
        return it == counts.end() ? 0 : it->second;
    }
};
ScriptLetterCounts scriptLetterCounts(const QString& text);
// Whether a text given as `source` is already almost entirely in the target's script.
bool isSourceLanguageMismatch(const QString& text, const std::optional<QString>& source, const QString& target);

// Calls `visit` with every Unicode scalar of the text, in order.
template <typename Visit>
void forEachScalar(QStringView text, Visit visit)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(text[i + 1].unicode())) {
            visit(char32_t(QChar::surrogateToUcs4(unit, text[i + 1].unicode())));
            ++i;
        } else {
            visit(char32_t(unit));
        }
    }
}

} // namespace qm::TranslationEngine
