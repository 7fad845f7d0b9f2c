// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/FileResearchOpenPanel.h"

#include "core/Localization.h"
#include "documents/DocumentExtractor.h"

#include <algorithm>

namespace qm {

namespace {

// The image formats text recognition reads besides the documents.
const QStringList imageExtensions{u"bmp"_qs,  u"gif"_qs, u"heic"_qs, u"jpeg"_qs, u"jpg"_qs,
                                  u"png"_qs,  u"tif"_qs, u"tiff"_qs, u"webp"_qs};

} // namespace

void FileResearchOpenPanel::choose(Purpose purpose, Answer answer)
{
    this->answer({});
    m_purpose = purpose;
    m_answer = std::move(answer);
    emit requestChanged();
    emit openRequested();
}

QString FileResearchOpenPanel::title() const
{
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
    std::ranges::sort(extensions);
    extensions.removeDuplicates();
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    return {localized(QStringLiteral("Documents and images")) + QStringLiteral(" (") + patterns.join(u' ') + u')',
            localized(QStringLiteral("All files")) + QStringLiteral(" (*)")};
}

QStringList FileResearchOpenPanel::nameFilters() const
{
    if (m_purpose == Purpose::documents)
        return documentFilters();
    return {QStringLiteral("JSON (*.json)")};
}

void FileResearchOpenPanel::accept(const QList<QUrl>& files)
{
    QStringList paths;
    for (const QUrl& file : files) {
        if (file.isLocalFile())
            paths << file.toLocalFile();
    }
    if (m_purpose == Purpose::archive && paths.size() > 1)
        paths = paths.mid(0, 1);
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
    // Taken out first: the answer may ask again.
    Answer pending = std::exchange(m_answer, nullptr);
    if (pending)
        pending(std::move(paths));
}

} // namespace qm
