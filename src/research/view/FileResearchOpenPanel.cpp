// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/FileResearchOpenPanel.h"

#include "base/NativePath.h"
#include "core/Localization.h"
#include "documents/DocumentExtractor.h"

#include <algorithm>

namespace qm {

namespace {

// The image formats text recognition reads besides the documents.
const QStringList imageExtensions{u"bmp"_qs,  u"gif"_qs, u"heic"_qs, u"jpeg"_qs, u"jpg"_qs,
                                  u"png"_qs,  u"tif"_qs, u"tiff"_qs, u"webp"_qs};

} // namespace

// Starts an import question. The callback waits in m_answer until accept, reject or unavailable
// ends the question. The fields are set before openRequested goes out, because title, nameFilters
// and multiple are worked out from them.
void FileResearchOpenPanel::choose(Purpose purpose, ResearchOpenPanel::Answer answer)
{
    // A question still open ends here with an empty answer instead of being dropped without one.
    // The parameter hides the method of the same name, hence this->.
    this->answer({});
    m_saving = false;
    m_purpose = purpose;
    m_answer = std::move(answer);
    emit openRequested();
}

void FileResearchOpenPanel::chooseSaveLocation(Format format, const QString& suggestedName,
                                               ResearchSavePanel::Answer answer)
{
    // Import and export share one dialog, so an open question of either kind ends before this one
    // begins.
    this->answer({});
    m_saving = true;
    m_saveFormat = format;
    m_suggestedName = suggestedName;
    m_saveAnswer = std::move(answer);
    emit openRequested();
}

QString FileResearchOpenPanel::title() const
{
    if (m_saving)
        return localized(QStringLiteral("Export research"));
    return m_purpose == Purpose::documents ? localized(QStringLiteral("Import books or documents"))
                                           : localized(QStringLiteral("Import research archive"));
}

QStringList FileResearchOpenPanel::documentFilters()
{
    QStringList extensions;
    for (const QString& extension : DocumentExtractor::supportedExtensions()) {
        if (!DocumentExtractor::explainedUnsupportedExtensions().contains(extension))
            extensions << extension;
    }
    extensions << imageExtensions;
    // An image format that the extractor lists as well would appear twice in the filter; removing
    // the repeat leaves the sorted order intact.
    std::ranges::sort(extensions);
    extensions.removeDuplicates();
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    // With just pdf and png, the first entry would read "Documents and images (*.pdf *.png)".
    return {localized(QStringLiteral("Documents and images")) + QStringLiteral(" (") + patterns.join(u' ') + u')',
            localized(QStringLiteral("All files")) + QStringLiteral(" (*)")};
}

QStringList FileResearchOpenPanel::nameFilters() const
{
    // Tested first because m_purpose still holds the value of the last import question while an
    // export is open.
    if (m_saving)
        return {m_saveFormat == Format::json ? QStringLiteral("JSON (*.json)") : QStringLiteral("Markdown (*.md)")};
    if (m_purpose == Purpose::documents)
        return documentFilters();
    return {QStringLiteral("JSON (*.json)")};
}

void FileResearchOpenPanel::accept(const QList<QUrl>& files)
{
    QStringList paths;
    for (const QUrl& file : files) {
        if (file.isLocalFile())
            paths << pathOfUrl(file);
    }
    // An archive question takes one file: of three picked paths, the first goes on.
    if (m_purpose == Purpose::archive && paths.size() > 1)
        paths = paths.mid(0, 1);
    // If no local file was among the choice, paths is empty and the caller gets the same answer as
    // after reject.
    answer(paths);
}

void FileResearchOpenPanel::reject()
{
    answer({});
}

void FileResearchOpenPanel::unavailable()
{
    answer({});
    if (m_unavailable)
        m_unavailable();
}

void FileResearchOpenPanel::answer(QStringList paths)
{
    // The callback that is set decides which kind of question is answered. Exchanging it for null
    // before the call means a second accept or reject finds nothing to run, so one question is
    // answered once.
    if (ResearchSavePanel::Answer saving = std::exchange(m_saveAnswer, nullptr)) {
        // An export callback takes one optional path, so an empty list becomes nullopt.
        saving(paths.isEmpty() ? std::nullopt : std::optional<QString>(paths.front()));
        return;
    }
    // Taken out first: the answer may ask again.
    ResearchOpenPanel::Answer pending = std::exchange(m_answer, nullptr);
    if (pending)
        pending(std::move(paths));
}

} // namespace qm
