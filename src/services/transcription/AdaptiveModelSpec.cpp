// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/AdaptiveModelSpec.h"

#include "core/ConfigurationFile.h"

#include <algorithm>

namespace qm {

namespace {

// Looks up a Whisper variant by its settings name and yields a record only when its revision is a
// full commit id. The commit and variant names are fixed here, while the repository comes from the
// bundled configuration. The public lookup passes the cached records to pinnedSpecIn, which works
// on any list.
const QString whisperRevision = QStringLiteral("97a5bf9bbc74c7d9c12c755d04dea59e672e3808");

bool isCommitId(const QString& revision)
{
    // A branch name or a shortened hash fails here, so a pin cannot come to mean other content
    // later.
    return revision.size() == 40 && std::all_of(revision.begin(), revision.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}

const std::vector<AdaptiveModelSpec>& configuredWhisperRecords()
{
    static const std::vector<AdaptiveModelSpec> records = AdaptiveModelSpec::whisperRecords(
        readBundledConfiguration(AdaptiveModelSpec::resourceName, QStringLiteral("Whisper model pins"))
            .value(u"repository")
            .toString());
    return records;
}

} // namespace

std::vector<AdaptiveModelSpec> AdaptiveModelSpec::whisperRecords(const QString& repository)
{
    const QString small = QStringLiteral("openai_whisper-small_216MB");
    const QString turbo = QStringLiteral("openai_whisper-large-v3-v20240930_turbo_632MB");
    // The values follow the field order; the variant name fills both modelID and preferenceValue.
    return {
        {QStringLiteral("whisperSmall216MB"), small, small, repository, whisperRevision},
        {QStringLiteral("whisperLargeV3Turbo632MB"), turbo, turbo, repository, whisperRevision},
    };
}

std::optional<AdaptiveModelSpec> AdaptiveModelSpec::pinnedSpecIn(const std::vector<AdaptiveModelSpec>& records,
                                                                 const QString& modelID)
{
    for (const AdaptiveModelSpec& record : records) {
        if (record.preferenceValue == modelID && isCommitId(record.revision))
            return record;
    }
    return std::nullopt;
}

std::optional<AdaptiveModelSpec> AdaptiveModelSpec::pinnedSpec(const QString& modelID)
{
    return pinnedSpecIn(configuredWhisperRecords(), modelID);
}

} // namespace qm
