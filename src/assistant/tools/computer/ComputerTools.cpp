// SPDX-License-Identifier: GPL-3.0-or-later
// The file tools' entries: descriptions are what the model reads, verbatim,
// with this platform's nouns ("this computer", "the file manager").
#include "assistant/tools/computer/ComputerTools.h"

#include "assistant/tools/AssistantToolProtocol.h"
#include "assistant/tools/AssistantToolTable.h"
#include "assistant/tools/DeepResearchTool.h"
#include "assistant/tools/computer/ComputerItemOpener.h"
#include "assistant/tools/computer/ComputerToolPaths.h"
#include "assistant/tools/computer/ComputerToolRuns.h"

#include <QDir>
#include <QStandardPaths>

#include <map>

namespace qm {
namespace {

using Risk = AssistantToolRisk;
using AssistantToolTable::makeToolSchema;

// Builds one table entry. The literals become QStrings, and the argument list and the required
// names are merged into one schema. No approval target is set here: withApprovalTargets adds it
// afterwards, by name.
AssistantTool tool(const char16_t* name, Risk risk, const char16_t* description,
                   const std::vector<AssistantToolTable::Argument>& arguments, const QStringList& required,
                   AssistantTool::Run run)
{
    // The braces fill AssistantTool by position, so this order has to follow the order of its
    // members.
    return {QString::fromUtf16(name), QString::fromUtf16(description), makeToolSchema(arguments, required), risk,
            std::move(run)};
}

// list_folder without a path lists the desktop folder.
std::optional<QString> listedFolderTarget(const AssistantToolCall& call)
{
    // resolvedPathsTarget gives nothing both for a missing path and for one that resolves to no
    // entry, and either case falls through to the desktop.
    if (const std::optional<QString> target = ComputerToolRuns::resolvedPathsTarget(call))
        return target;
    // runListFolder works out its default folder with this same expression. Change the two
    // together, or the card would name another folder than the one listed.
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

// Fits a run that needs no services to the three-argument signature of the table. The run may take
// the call alone, or the call and the stop token. runWriteFile, for example, takes the call alone,
// so the token is dropped and a stop request does not reach it.
template <typename Run>
AssistantTool::Run ignoringServices(Run run)
{
    // The run is captured by value because the returned function outlives this parameter.
    return [run](const AssistantToolCall& call, const AssistantToolServices&, std::stop_token token) {
        // The choice is made at compile time for each Run type. A plain `if` would have to compile
        // both calls, and the one with the wrong number of arguments would fail.
        if constexpr (std::is_invocable_v<Run, const AssistantToolCall&, std::stop_token>)
            return run(call, token);
        else
            return run(call);
    };
}

// Lists the entries in the order the header promises. Argument names here must match the strings
// the runs pass to readToolArgument, and tool names must match the keys in withApprovalTargets. A
// mismatch compiles, but the argument is then never found or the card gets no target.
std::vector<AssistantTool> buildComputerTools()
{
    using namespace ComputerToolRuns;
    // The limits quoted in these texts are plain literals, while the runs cut at constants such as
    // listingLimit and defaultReadCharacters. When a constant changes, its text has to be changed
    // by hand.
    return {
        tool(u"list_folder", Risk::localRead,
             u"List what is inside a folder on this computer (name · kind · size · modified). Use it before "
             u"transcribe_files / read_file / organize_files. Defaults to the Desktop when path is empty.",
             {{u"path"_qs, u"absolute or ~ path (default ~/Desktop)"_qs},
              {u"recursive"_qs, u"true to include subfolders (max 400 entries)"_qs}},
             {}, ignoringServices(&runListFolder)),
        tool(u"read_file", Risk::localRead,
             u"Read a document on this computer as text: txt/md/json/csv/tsv, docx/odt/rtf, pdf, epub, xlsx/pptx, "
             u"srt/vtt. Returns up to max_chars (default 12000).",
             {{u"path"_qs, u"absolute or ~ path"_qs}, {u"max_chars"_qs, u"cap (default 12000, max 60000)"_qs}},
             {u"path"_qs}, &runReadFile),
        tool(u"write_file", Risk::localWrite,
             u"Create a file on this computer with the given content. format: txt | md | csv | json | html | docx | "
             u"xlsx. For docx, content paragraphs are separated by blank lines (lines starting with # / ## become "
             u"headings). For xlsx/csv, content is CSV text (one row per line). Default folder: ~/Desktop/Quillmarsh.",
             {{u"path"_qs, u"absolute/~ path or just a file name"_qs},
              {u"content"_qs, u"the text to write"_qs},
              {u"format"_qs, u"txt | md | csv | json | html | docx | xlsx (default from the extension, else md)"_qs}},
             {u"path"_qs, u"content"_qs}, ignoringServices(&runWriteFile)),
        tool(u"fill_spreadsheet", Risk::localWrite,
             u"Fill in or extend a spreadsheet (xlsx/csv/tsv). Read the sheet first with read_file, then pass the "
             u"COMPLETE resulting table as CSV in `rows` (header row first). Writes a new file next to the original "
             u"(\"<name> (filled).xlsx\" or .csv) — the original is never modified.",
             {{u"path"_qs, u"the original spreadsheet (xlsx/csv/tsv)"_qs},
              {u"rows"_qs, u"the full table as CSV text"_qs},
              {u"format"_qs, u"xlsx | csv (default: same as the original, xls→xlsx)"_qs}},
             {u"path"_qs, u"rows"_qs}, ignoringServices(&runFillSpreadsheet)),
        tool(u"organize_files", Risk::localWrite,
             u"Tidy files on this computer: action = move | copy | rename | new_folder | trash. move/copy take `path` "
             u"and `to` (a folder or a full new path); rename takes `path` and `to` (new name); new_folder takes "
             u"`path`; trash moves `path` to the Trash (recoverable). Several paths: separate with newlines.",
             {{u"action"_qs, u"move | copy | rename | new_folder | trash"_qs},
              {u"path"_qs, u"source path(s)"_qs},
              {u"to"_qs, u"destination folder / new path / new name"_qs}},
             {u"action"_qs, u"path"_qs}, ignoringServices(&runOrganizeFiles)),
        tool(u"open_item", Risk::localRead,
             u"Open a file with its default app, or reveal it in the file manager (reveal=true).",
             {{u"path"_qs, u"absolute or ~ path"_qs},
              {u"reveal"_qs, u"true to show in the file manager instead of opening"_qs}},
             {u"path"_qs}, ignoringServices([](const AssistantToolCall& call) {
                 // The opener is fetched when the tool is called, not when the table is built. It
                 // posts the work to the main thread, so the run returns its message without
                 // waiting for the item to open.
                 return runOpenItem(call, ComputerItemOpener::desktop());
             })),
        tool(u"deep_research", Risk::networkRead,
             u"Run a multi-source deep research (plan → search → read → synthesize → verify) on the owner's local "
             u"DeepSearch engine and return a cited Markdown report. Takes 1–10 minutes. depth: fast | balanced | "
             u"deep. Requires `deepsearch serve` running (Settings → Listen & Ask → Deep research).",
             {{u"question"_qs, u"what to research"_qs},
              {u"depth"_qs, u"fast | balanced | deep (default balanced)"_qs},
              {u"language"_qs, u"report language code, e.g. ru / en (default: the question's)"_qs}},
             {u"question"_qs},
             [](const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token token) {
                 // This run needs a service as well as the call, so it is written out instead of
                 // being wrapped by ignoringServices. The token is passed on so that a stop
                 // request can reach the research.
                 return DeepResearchTool::runDeepResearch(call, services.deepResearch, token);
             }),
    };
}

// Each file tool's card names the places its run works out from the call.
std::vector<AssistantTool> withApprovalTargets(std::vector<AssistantTool> tools)
{
    using namespace ComputerToolRuns;
    // The keys are tool names. writeFileTarget and filledSpreadsheetTarget are also called by the
    // runs themselves, so the path on the card is the path that gets written. deep_research has no
    // key because it names no place on the disk.
    const std::map<QString, decltype(AssistantTool::approvalTarget)> targets{
        {u"list_folder"_qs, &listedFolderTarget},
        {u"read_file"_qs, &resolvedPathsTarget},
        {u"write_file"_qs, &writeFileTarget},
        {u"fill_spreadsheet"_qs, &filledSpreadsheetTarget},
        {u"organize_files"_qs, &resolvedPathsTarget},
        {u"open_item"_qs, &resolvedPathsTarget},
    };
    // The entries are taken by reference so that the change lands in the vector. One without a key
    // keeps the approvalTarget it was built with.
    for (AssistantTool& entry : tools)
        if (const auto found = targets.find(entry.name); found != targets.end())
            entry.approvalTarget = found->second;
    // A by-value parameter is moved out on return, so the entries are not copied again.
    return tools;
}

} // namespace

// Gives the resolved form of `path`, one path per line, for the approval card. No value means that
// there is nothing to name, which listedFolderTarget relies on to choose the desktop.
std::optional<QString> ComputerToolRuns::resolvedPathsTarget(const AssistantToolCall& call)
{
    const std::optional<QString> argument = AssistantToolProtocol::readToolArgument(call.args, u"path"_qs);
    // A missing argument becomes an empty list, so it leaves by the same test as an argument that
    // resolves to nothing.
    const QStringList paths = argument ? resolvedToolPaths(*argument) : QStringList();
    if (paths.isEmpty())
        return std::nullopt;
    // With two source paths the card shows two lines, in the order resolvedToolPaths returned
    // them.
    return paths.join(u'\n');
}

const std::vector<AssistantTool>& computerTools()
{
    // A local static is built on the first call, and the language guarantees that this happens
    // once even if several threads arrive together. Later calls get the same vector, so references
    // to its entries stay valid while the program runs.
    static const std::vector<AssistantTool> tools = withApprovalTargets(buildComputerTools());
    return tools;
}

} // namespace qm
