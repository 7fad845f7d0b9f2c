// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/jobs/TranslationFailureClassifier.h"

#include "base/NativePath.h"
#include "base/text/FoldedText.h"
#include "translation/engine/TokenBudgets.h"

#include <QFileInfo>

#include <initializer_list>

namespace qm {
namespace {

using Category = TranslationJobControl::FailureCategory;

// Sorts a failed translation job into a category and finds the advice for it.
// classifyTranslationFailure goes from the surest evidence to the weakest: categoryOf maps a known
// cause, otherwise the folded code and message are searched through the keyword groups, and the
// first group with a hit wins. Without a hit the failure is one of processing. Two further
// functions word the job's context line and decide which warm-up failures are reported. Nothing is
// kept between calls.
struct KeywordGroup {
    Category category;
    std::initializer_list<const char*> keywords;
};

// Tested in this order: "denied" before the storage keyword "permission", so
// "Permission denied" asks for access; input before connectivity, so
// "Unsupported network share" is about the source. The job's own codes
// ("model.warmUpFailed", "epub.resumeCache") reach their group once folded.
const KeywordGroup keywordGroups[] = {
    {Category::blockedOutput, {"write.notours"}},
    {Category::access, {"denied", "not allowed"}},
    {Category::input, {"input.unsupported", "extract", "unsupported", "cannot read", "can't read", "corrupt"}},
    {Category::localCapability, {"model.notready", "warmup", "not ready", "not loaded", "missing model"}},
    {Category::storage,
     {"no space", "disk full", "read-only", "permission", "could not write", "cannot write", "save",
      "epub.resumecache"}},
    {Category::resources, {"out of memory", "memory pressure", "allocation", "resource exhausted"}},
    {Category::connectivity, {"network", "offline", "timed out", "timeout", "connection", "download"}},
};

// The category of a failure whose cause is known: it decides whether the
// job offers another run, so a cause that fails the same way again is input.
Category categoryOf(FailureCause cause)
{
    // Without a default label, a compiler that checks switches can point out a new cause that has
    // no case here. The cases that break get the input category after the switch.
    switch (cause) {
    case FailureCause::noNetwork:
    case FailureCause::downloadRefused:
    case FailureCause::linkHostNotFound:
    case FailureCause::linkStalled:
    case FailureCause::linkTooSlow:
    case FailureCause::helperNotOnIndex: return Category::connectivity;
    case FailureCause::helperFolderLocked:
    case FailureCause::helperDiskFull: return Category::storage;
    case FailureCause::fileNotReadable: return Category::access;
    case FailureCause::fileEmpty:
    case FailureCause::recordingNotUnderstood:
    case FailureCause::recordingNotUnderstoodNoEngine:
    case FailureCause::linkHasNoSound:
    case FailureCause::linkTruncated: break;
    case FailureCause::noModel: return Category::localCapability;
    case FailureCause::noSoundServer:
    case FailureCause::noSpeech: return Category::processing;
    case FailureCause::noHelperPin:
    case FailureCause::noSpeechInFile:
    case FailureCause::textTooLong:
    case FailureCause::linkNotFound:
    case FailureCause::linkNotMedia:
    // Not a cause but the end of the enumeration. The caller filters it out, and the case only
    // completes the switch.
    case FailureCause::count: break;
    }
    return Category::input;
}

bool containsAny(const QString& text, std::initializer_list<const char*> keywords)
{
    // The text is already folded, so keywords must be lower case and without accents or they never
    // match. They match inside words as well: "warmup" is found in "model.warmupfailed".
    for (const char* keyword : keywords) {
        if (text.contains(QString::fromUtf8(keyword)))
            return true;
    }
    return false;
}

} // namespace

QString translationFailureAdvice(Category category)
{
    switch (category) {
    case Category::access:
        return u"Quillmarsh was not allowed to open this file or folder. Check its access rights, then try again."_qs;
    case Category::input:
        return u"Quillmarsh could not read this file or its format. Choose another source or export it to a supported format."_qs;
    case Category::localCapability:
        return u"The required local capability is not ready yet. Check Models & Quality, then try again."_qs;
    case Category::storage:
        return u"Quillmarsh could not prepare or save the result. Check free space and folder access, then try again."_qs;
    case Category::resources:
        return u"This computer did not have enough free resources for the task. Close heavy apps or choose a lighter quality level."_qs;
    case Category::connectivity:
        return u"A required local package could not finish downloading. Check the connection and try again."_qs;
    case Category::blockedOutput:
        return u"Something that Quillmarsh did not make, a file or a link, is where the result goes. Move or rename it, then run again."_qs;
    case Category::processing:
        // Processing shares the closing return, which also answers a value outside the
        // enumeration.
        break;
    }
    return u"The local task stopped before it could finish. Your source was not changed."_qs;
}

TranslationFailureClassification classifyTranslationFailure(const std::optional<QString>& message,
                                                            const std::optional<QString>& code,
                                                            std::optional<FailureCause> cause)
{
    // A known cause is told in its own sentence, as on every other surface.
    if (cause && *cause != FailureCause::count)
        return {categoryOf(*cause), failureCauseKey(*cause)};
    // Either part may be missing. With neither, the text is empty, no keyword is found and the
    // result is processing; so it is for the code "translate.partial" alone.
    QStringList parts;
    if (code)
        parts.append(*code);
    if (message)
        parts.append(*message);
    const QString text = foldedForMatching(parts.join(u' '));
    // The first hit decides. The code "extract.failed" with the message "Permission denied" has
    // keywords of the access, input and storage groups, and access wins because it stands first.
    for (const KeywordGroup& group : keywordGroups) {
        if (containsAny(text, group.keywords))
            return {group.category, translationFailureAdvice(group.category)};
    }
    return {Category::processing, translationFailureAdvice(Category::processing)};
}

QString translationFailureContextLabel(const QStringList& filePaths, const QStringList& targetCodes)
{
    QStringList names;
    // At most two languages are named, so a job with five targets still gives a short label.
    for (const QString& code : targetCodes.mid(0, 2))
        names.append(TranslationEngine::languageName(code));
    const QString targets = names.join(u", "_qs);
    // A single file is shown by its name; any other number is shown as a count, and an empty list
    // reads "0 files".
    if (filePaths.size() == 1) {
        const QString name = shownPath(QFileInfo(filePaths.first()).fileName());
        return targets.isEmpty() ? name : name + u" → "_qs + targets;
    }
    const QString count = QString::number(filePaths.size()) + u" files"_qs;
    return targets.isEmpty() ? count : count + u" · "_qs + targets;
}

bool shouldReportWarmUpFailure(const QString& errorText)
{
    // Folded first, so that "Cancelled" and "CANCELLED" match the lower-case words below. A text
    // of blanks alone counts as empty.
    const QString text = foldedForMatching(errorText).trimmed();
    if (text.isEmpty())
        return false;
    // The error text may be in another language than English, hence the translated words. The
    // Russian entry is a stem and so covers its different endings.
    for (const QString& cancelled : {u"cancelled"_qs, u"canceled"_qs, u"cancelada"_qs, u"cancelado"_qs, u"отмен"_qs,
                                     u"nsurlerrordomain code=-999"_qs, u"nsurlerrorcancelled"_qs}) {
        if (text.contains(cancelled))
            return false;
    }
    return true;
}

} // namespace qm
