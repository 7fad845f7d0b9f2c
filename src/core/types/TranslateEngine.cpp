#include "core/types/TranslateEngine.h"

#include <array>

namespace qm {

namespace {
constexpr std::array<TranslateEngine, 2> cases{TranslateEngine::apple, TranslateEngine::builtIn};
constexpr std::array<const char*, 2> raws{"apple", "builtin"};
} // namespace

std::span<const TranslateEngine> TranslateEngines::allCases()
{
    return cases;
}

QString rawValue(TranslateEngine engine)
{
    return QString::fromLatin1(raws[static_cast<std::size_t>(engine)]);
}

std::optional<TranslateEngine> translateEngineFromRaw(const QString& raw)
{
    for (std::size_t i = 0; i < raws.size(); ++i) {
        if (raw == QLatin1String(raws[i]))
            return cases[i];
    }
    return std::nullopt;
}

} // namespace qm
