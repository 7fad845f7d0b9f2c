// SPDX-License-Identifier: GPL-3.0-or-later
#include "layering/LayeringRules.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <regex>
#include <string_view>

namespace qm::test {

namespace {

// The areas under src/, lowest first: an area includes only areas of a lower
// level (and itself). src/platform/http belongs to platform. The design kit
// (ui) links nothing above core, so it sits right above core; being the kit, it
// is included only by areas marked `usesKit` and by each area's view/ folder.
// The library sits below speech and services: media acquisition and the
// transcription service keep their results in its records (video metadata,
// usage failure codes), while the library reaches the readable copies of
// services only through its mirror role.
struct AreaRule {
    std::string_view name;
    int level;
    bool isKit;
    bool usesKit;
};

constexpr AreaRule areaRules[] = {
    {"base", 0, false, false},       {"platform", 1, false, false},  {"core", 2, false, false},
    {"ui", 3, true, false},          {"resources", 4, false, false}, {"models", 5, false, false},
    {"library", 6, false, false},    {"speech", 7, false, false},    {"services", 8, false, false},
    {"llm", 9, false, false},        {"documents", 10, false, false}, {"translation", 11, false, false},
    {"research", 12, false, false},  {"assistant", 13, false, false}, {"link", 14, false, false},
    {"health", 15, false, false},    {"app", 16, false, true},
};

const AreaRule* ruleOf(std::string_view area)
{
    const auto it = std::find_if(std::begin(areaRules), std::end(areaRules),
                                 [&](const AreaRule& rule) { return rule.name == area; });
    return it == std::end(areaRules) ? nullptr : it;
}

std::vector<std::string> componentsOf(const std::filesystem::path& path)
{
    std::vector<std::string> out;
    for (const auto& part : path)
        out.push_back(part.generic_string());
    return out;
}

bool hasComponent(const std::vector<std::string>& parts, std::string_view name)
{
    return std::find(parts.begin() + 1, parts.end(), name) != parts.end();
}

// Hubs a view never includes: it reads their published state and calls the
// narrow parts it needs, so a change inside the hub rebuilds no view.
constexpr std::string_view hubsViewsNeverInclude[] = {"services/transcription/TranscriptionService.h"};

bool isHubForViews(const std::string& included)
{
    return std::find(std::begin(hubsViewsNeverInclude), std::end(hubsViewsNeverInclude), included)
           != std::end(hubsViewsNeverInclude);
}

// The reason an include from `from` (a path under src/, area first) of
// `included` (as written) breaks the rules, or none.
std::optional<std::string> breach(const std::vector<std::string>& from, const std::string& included)
{
    const AreaRule* source = ruleOf(from.front());
    if (!source)
        return "the area \"" + from.front() + "\" has no place in the layering table";
    if (hasComponent(from, "view") && isHubForViews(included))
        return "a view may not include " + included + ": it reads the hub's published state instead";
    const std::vector<std::string> target = componentsOf(included);
    const AreaRule* reached = target.size() > 1 ? ruleOf(target.front()) : nullptr;
    if (!reached || reached == source)
        return std::nullopt; // the area itself, or a header of no area (generated, third-party)
    const std::string pair = std::string(source->name) + " may not include ";
    if (hasComponent(target, "internal"))
        return pair + "another area's internal header";
    if (reached->isKit) {
        if (source->usesKit || hasComponent(from, "view"))
            return std::nullopt;
        return pair + std::string(reached->name) + ", the design kit, outside its view/ folder";
    }
    if (reached->level > source->level)
        return pair + std::string(reached->name) + ", which lies above it";
    return std::nullopt;
}

bool isSourceFile(const std::filesystem::path& path)
{
    const std::string extension = path.extension().string();
    return extension == ".h" || extension == ".hpp" || extension == ".cpp";
}

void checkFile(const std::filesystem::path& root, const std::filesystem::path& file,
               std::vector<LayeringViolation>& out)
{
    static const std::regex includeLine(R"(^\s*#\s*include\s*"([^"]+)\")");
    const std::filesystem::path relative = file.lexically_relative(root);
    const std::vector<std::string> underSrc = componentsOf(file.lexically_relative(root / "src"));
    std::ifstream in(file);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::smatch match;
        if (!std::regex_search(text, match, includeLine))
            continue;
        if (const auto reason = breach(underSrc, match[1].str()))
            out.push_back({relative.generic_string(), line, match[1].str(), *reason});
    }
}

} // namespace

std::string LayeringViolation::toString() const
{
    return file + ":" + std::to_string(line) + ": includes \"" + include + "\": " + reason;
}

std::vector<LayeringViolation> findLayeringViolations(const std::filesystem::path& root)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "src")) {
        if (entry.is_regular_file() && isSourceFile(entry.path()))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<LayeringViolation> out;
    for (const auto& file : files)
        checkFile(root, file, out);
    return out;
}

std::vector<std::string> areasLowestFirst()
{
    std::vector<std::string> out;
    for (const AreaRule& rule : areaRules)
        out.emplace_back(rule.name);
    return out;
}

std::vector<std::string> areasNamedIn(const std::string& text)
{
    static const std::regex areaMention(R"(`src/([a-z]+)[`/])");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), areaMention); it != std::sregex_iterator(); ++it) {
        const std::string area = (*it)[1].str();
        if (std::find(out.begin(), out.end(), area) == out.end())
            out.push_back(area);
    }
    return out;
}

} // namespace qm::test
