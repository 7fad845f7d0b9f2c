// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/TokenBudgets.h"

#include "base/text/Graphemes.h"
#include "core/QuillmarshLog.h"
#include "core/settings/SettingsKeys.h"
#include "translation/engine/EngineServices.h"
#include "resources/SystemResourceProbe.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <set>

namespace qm::TranslationEngine {
namespace {

// Estimates token counts, context windows and scripts from character counts, model names and
// Unicode ranges. A backend's window comes either from the stored setting, reduced under machine
// strain, or from the model's estimated weight set against memory. Output budgets follow the
// target language's script, while the mismatch test compares the letters in the text with the
// scripts of both languages. Apart from constant tables nothing is kept between calls; only the
// window choice reads settings and machine state.
bool isAsciiLetter(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

// The non-Latin ranges the token estimate and the Latin test share.
bool isOtherScriptLetter(char32_t c)
{
    // Scripts outside these ranges, such as Greek, are not counted as letters by the callers.
    return (c >= 0x0400 && c <= 0x04FF) || (c >= 0x0590 && c <= 0x06FF) || (c >= 0x0900 && c <= 0x0DFF)
           || (c >= 0x3040 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF);
}

// A missing code, an empty one and "auto" in any letter case all mean that no language was named.
bool isAutomatic(const std::optional<QString>& code)
{
    if (!code)
        return true;
    const QString lower = code->toLower();
    return lower.isEmpty() || lower == u"auto"_qs;
}

} // namespace

const std::array<LanguageRow, 15>& languageTable()
{
    static const std::array<LanguageRow, 15> table = {{
        {"en", "English", u"English"},      {"ru", "Russian", u"Русский"},   {"es", "Spanish", u"Español"},
        {"fr", "French", u"Français"},      {"de", "German", u"Deutsch"},    {"it", "Italian", u"Italiano"},
        {"pt", "Portuguese", u"Português"}, {"nl", "Dutch", u"Nederlands"},  {"pl", "Polish", u"Polski"},
        {"tr", "Turkish", u"Türkçe"},       {"zh", "Chinese", u"中文"},      {"ja", "Japanese", u"日本語"},
        {"ko", "Korean", u"한국어"},        {"uk", "Ukrainian", u"Українська"}, {"ar", "Arabic", u"العربية"},
    }};
    return table;
}

QString languageName(const QString& code)
{
    for (const LanguageRow& row : languageTable()) {
        if (code == QLatin1StringView(row.code))
            return QString::fromLatin1(row.englishName);
    }
    return code.toUpper();
}

bool isLatinScriptCode(const QString& lowerCode)
{
    // The lookup is exact, so callers lower-case first, and a regional form such as "pt-br" is not
    // found.
    static const std::set<QString> codes = {
        u"en"_qs, u"es"_qs, u"fr"_qs, u"de"_qs, u"it"_qs, u"pt"_qs, u"nl"_qs, u"pl"_qs, u"ro"_qs,
        u"sv"_qs, u"da"_qs, u"no"_qs, u"fi"_qs, u"cs"_qs, u"sk"_qs, u"hu"_qs, u"tr"_qs, u"id"_qs,
        u"ms"_qs, u"vi"_qs, u"tl"_qs, u"sw"_qs, u"af"_qs, u"ca"_qs, u"eu"_qs, u"gl"_qs, u"lt"_qs,
        u"lv"_qs, u"et"_qs, u"sl"_qs, u"hr"_qs, u"sq"_qs, u"is"_qs, u"mt"_qs, u"ga"_qs, u"cy"_qs,
    };
    return codes.count(lowerCode) > 0;
}

std::optional<ScriptClass> scriptClass(const QString& code)
{
    const QString lower = code.toLower();
    if (isLatinScriptCode(lower))
        return ScriptClass::latin;
    // Languages that share a class, such as "ru" and "uk", cannot be told apart by their letters
    // later on.
    static const std::map<QString, ScriptClass> others = {
        {u"ru"_qs, ScriptClass::cyrillic}, {u"uk"_qs, ScriptClass::cyrillic}, {u"be"_qs, ScriptClass::cyrillic},
        {u"bg"_qs, ScriptClass::cyrillic}, {u"mk"_qs, ScriptClass::cyrillic}, {u"sr"_qs, ScriptClass::cyrillic},
        {u"ar"_qs, ScriptClass::arabic},   {u"fa"_qs, ScriptClass::arabic},   {u"ur"_qs, ScriptClass::arabic},
        {u"zh"_qs, ScriptClass::cjk},      {u"ja"_qs, ScriptClass::cjk},      {u"ko"_qs, ScriptClass::hangul},
    };
    const auto it = others.find(lower);
    return it == others.end() ? std::nullopt : std::optional(it->second);
}

int builtInContextWindow(qint64 stored, bool constrained)
{
    qint64 n = stored < 1 ? 16384 : std::clamp<qint64>(stored, 2048, 65536);
    // Raising to 4,096 before halving keeps the result at 2,048 or more; a stored 65,536 becomes
    // 32,768.
    if (constrained)
        n = std::max<qint64>(n, 4096) / 2;
    return int(n);
}

int bookNumCtx(const Server& server)
{
    const EngineServices services = EngineServices::current();
    const SystemResourceReadings machine = services.requiredResources().read();
    if (server.kind == Server::Kind::builtInMLX) {
        using Thermal = SystemResourceReadings::ThermalState;
        const bool hot = machine.thermalState == Thermal::serious || machine.thermalState == Thermal::critical;
        // An unknown power mode counts as not saving power.
        const bool constrained = hot || machine.lowPowerMode.value_or(false);
        const int n = builtInContextWindow(SettingsKeys::adaptiveContextTokens.read(), constrained);
        // A larger request would fail in the engine as too long.
        return std::min(n, services.builtInContextLimit);
    }
    // A missing memory reading counts as 0, for which no window fits, so the request falls back to
    // 2,048.
    const double ram = double(machine.physicalMemoryBytes.value_or(0)) / double(1ull << 30);
    const double weights = estimateWeightsGB(server.model);
    const std::optional<int> fitted = fitContextWindow(weights, ram);
    const int n = fitted.value_or(2048);
    QuillmarshLog::translate.info(u"bookNumCtx: model=%1 weights=%2GB ram=%3GB safe=%4 → num_ctx=%5"_qs.arg(
        server.model, QString::asprintf("%.1f", weights), QString::number(qint64(ram)),
        fitted ? u"true"_qs : u"false"_qs, QString::number(n)));
    return n;
}

double estimateWeightsGB(const QString& modelName)
{
    // The first number followed by "b" is read as billions of parameters: "7b" gives 7 * 0.65 =
    // 4.55 GB. A name without one counts as 8 GB.
    static const QRegularExpression size(uR"((\d+(?:\.\d+)?)\s*b)"_qs);
    const QRegularExpressionMatch match = size.match(modelName.toLower());
    if (!match.hasMatch())
        return 8.0;
    // The whole match still holds the "b" and any space before it, so both are taken off before
    // the number is read.
    QString number = match.captured(0);
    number.chop(1);
    while (!number.isEmpty() && (number.back() == u' ' || number.back() == u'\t'))
        number.chop(1);
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value * 0.65 : 8.0;
}

std::optional<int> fitContextWindow(double weightsGB, double memoryGB)
{
    if (weightsGB <= 0 || memoryGB <= 0)
        return std::nullopt;
    // Half of the memory is left for everything else.
    const double safe = memoryGB * 0.5;
    // Grows with the parameter count and linearly with the window: 9 GB for
    // 27 billion parameters at 32,768 tokens.
    const double scale = weightsGB / 0.65 / 27.0;
    for (const int n : contextWindowCandidates) {
        // The candidates fall in size, so the first that fits is the largest. For 4.55 GB of
        // weights, 32,768 tokens need about 6.9 GB and 16,384 about 5.7 GB: 16 GB of memory (8
        // usable) takes the first, 12 GB (6 usable) the second. With 8 GB not even the weights
        // fit.
        if (safe >= weightsGB + scale * (double(n) / 32768.0) * 9.0)
            return n;
    }
    return std::nullopt;
}

bool isLatinScript(const std::optional<QString>& code, const QString& text)
{
    // A named language decides alone; the text matters only when the language is automatic.
    if (!isAutomatic(code))
        return isLatinScriptCode(code->toLower());
    if (text.isEmpty())
        return true;
    int letters = 0;
    int latin = 0;
    forEachScalar(text, [&](char32_t c) {
        if (isAsciiLetter(c)) {
            ++letters;
            ++latin;
        } else if ((c >= 0x0041 && c <= 0x024F) || isOtherScriptLetter(c)) {
            ++letters;
        }
    });
    // With 20 letters or fewer the share says too little, so the text counts as Latin.
    if (letters <= 20)
        return true;
    return double(latin) / double(letters) > 0.5;
}

int outputTokenBudget(const QString& text, const QString& targetLanguage)
{
    // The empty text has an effect only for an automatic target, which then counts as Latin.
    const bool latin = isLatinScript(targetLanguage, QString());
    const double n = double(graphemeCount(text));
    // The same rates as in `estimateTokens` with a fifth on top: 1,000 characters give about 300
    // for a Latin target and 500 for others. The result is cut down to a whole number, so three
    // Latin characters give 0.
    const double x = latin ? (n * 0.25) * 1.2 : (n / 2.4) * 1.2;
    return int(x);
}

int estimateTokens(const QString& text)
{
    if (text.isEmpty())
        return 0;
    int letters = 0;
    int nonLatin = 0;
    forEachScalar(text, [&](char32_t c) {
        if (isAsciiLetter(c)) {
            ++letters;
        } else if (isOtherScriptLetter(c)) {
            ++letters;
            ++nonLatin;
        }
    });
    const qsizetype n = graphemeCount(text);
    // More than 30% non-Latin letters switch the whole text to the denser rate: 240 characters
    // then count as 100 tokens instead of 60.
    if (letters > 0 && double(nonLatin) / double(letters) > 0.3)
        return int(double(n) / 2.4);
    return int(n / 4);
}

bool isThinkingModel(const Server& server)
{
    // A declared capability settles the question; the model and family names are searched only
    // without one.
    for (const QString& capability : server.capabilities) {
        if (capability.toLower() == u"thinking"_qs)
            return true;
    }
    QString joined = server.model;
    if (server.modelFamily)
        joined += u' ' + *server.modelFamily;
    QString kept;
    for (const QChar c : joined.toLower()) {
        // Dropping hyphens, dots and spaces lets different spellings of a name match the same
        // pattern.
        if (c.isLetterOrNumber())
            kept += c;
    }
    return kept.contains(u"qwen3"_qs) || kept.contains(u"deepseekr1"_qs);
}

ScriptLetterCounts scriptLetterCounts(const QString& text)
{
    ScriptLetterCounts result;
    forEachScalar(text, [&](char32_t c) {
        // Scalars without a class are left out, so `total` equals the sum of the counts.
        if (const auto cls = scriptClassOfScalar(c)) {
            ++result.total;
            ++result.counts[*cls];
        }
    });
    return result;
}

bool isSourceLanguageMismatch(const QString& text, const std::optional<QString>& source, const QString& target)
{
    if (isAutomatic(source))
        return false;
    const std::optional<ScriptClass> src = scriptClass(*source);
    // With a source of unknown class there is nothing to compare, so no mismatch is reported.
    if (!src)
        return false;
    const std::optional<ScriptClass> tgt = scriptClass(target);
    if (!tgt || *tgt == *src)
        return false;
    const ScriptLetterCounts counts = scriptLetterCounts(text);
    // Fewer than 24 classified letters are too few for the shares to mean much.
    if (counts.total < 24)
        return false;
    const double total = counts.total;
    // Both shares must hold: of 100 letters, 92 in the target's script and 8 in the source's count
    // as a mismatch, while 88 and 12 do not. The rest may belong to other scripts.
    return counts[*tgt] / total >= 0.85 && counts[*src] / total <= 0.10;
}

} // namespace qm::TranslationEngine
