// SPDX-License-Identifier: GPL-3.0-or-later
// qm_seed_research: writes one research into the research folder of the
// current home folder (HOME and the XDG variables decide where, as for the
// application), through the research repository, the way the application
// saves it. "Herons and marshes" holds two sources and 45 passages in 31
// groups: thirty lone passages about herons in the first source, then
// fifteen overlapping passages about the marsh in the second, the only ones
// that mention it. Its one analysis cites passages 1 and 2.
// scripts/person-path-research runs it on a fresh home before it starts the
// application. Prints the research folder; exits non-zero when a save fails.
#include "models/SHA256Digest.h"
#include "research/ResearchCoding.h"
#include "research/repository/ResearchRepository.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <exception>

namespace {

qm::ResearchSource sourceOf(const char* idText, const QString& name, const QString& text)
{
    qm::ResearchSource source;
    source.id = QUuid::fromString(QString::fromLatin1(idText));
    source.displayName = name;
    source.text = text;
    source.digest = qm::sha256Hex(text);
    source.createdAt = 800'000'000;
    return source;
}

qm::ResearchEvidence passageOf(const qm::ResearchSource& source, qint64 start, qint64 end, int number)
{
    qm::ResearchEvidence passage;
    passage.id = QUuid::fromString(QStringLiteral("%1-0000-4000-8000-000000000000").arg(number, 8, 10, QChar(u'0')));
    passage.sourceID = source.id;
    passage.quote = source.text.mid(start, end - start);
    passage.startUTF16Offset = start;
    passage.endUTF16Offset = end;
    passage.contextBefore = source.text.mid(std::max<qint64>(0, start - 40), std::min<qint64>(40, start));
    passage.contextAfter = source.text.mid(end, 40);
    passage.reason = QStringLiteral("Describes the birds.");
    passage.sourceDigest = source.digest;
    return passage;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    try {
        qm::ResearchRepository repository;
        QStringList herons;
        for (int i = 1; i <= 30; ++i)
            herons << QStringLiteral("Heron %1 stands in the shallow water at dawn and waits for fish.").arg(i, 2);
        const qm::ResearchSource birds =
            sourceOf("11111111-0000-4000-8000-000000000001", QStringLiteral("Birds of the shore.txt"), herons.join(u'\n'));
        QString marshText;
        for (int i = 1; i <= 16; ++i)
            marshText += QStringLiteral("The marsh floods again in spring %1. ").arg(i, 2);
        const qm::ResearchSource marsh =
            sourceOf("11111111-0000-4000-8000-000000000002", QStringLiteral("The marsh year.txt"), marshText);
        repository.saveSource(birds);
        repository.saveSource(marsh);

        qm::ResearchDossier research;
        research.id = QUuid::fromString(QStringLiteral("22222222-0000-4000-8000-000000000001"));
        research.title = QStringLiteral("Herons and marshes");
        research.topic = QStringLiteral("herons and the marsh through the year");
        research.sourceIDs = {birds.id, marsh.id};
        research.createdAt = 800'000'000;
        research.updatedAt = 800'000'000;
        research.status = qm::ResearchRunStatus::completed;
        int number = 0;
        for (qsizetype line = 0, at = 0; line < herons.size(); at += herons[line].size() + 1, ++line)
            research.evidence.push_back(passageOf(birds, at, at + 9, ++number)); // "Heron NN "
        // Each marsh sentence and the next overlap: one group of fifteen.
        const qint64 sentence = marshText.size() / 16;
        for (int i = 0; i < 15; ++i)
            research.evidence.push_back(passageOf(marsh, i * sentence, (i + 1) * sentence + 9, ++number));

        qm::ResearchAnalysis analysis;
        analysis.id = QUuid::fromString(QStringLiteral("33333333-0000-4000-8000-000000000001"));
        analysis.question = QStringLiteral("When do the herons feed?");
        analysis.text = QStringLiteral("They wait at dawn [E:%1] and in shallow water [E:%2].")
                            .arg(qm::researchcoding::uuidText(research.evidence[0].id),
                                 qm::researchcoding::uuidText(research.evidence[1].id));
        analysis.createdAt = 800'000'100;
        research.analyses = {analysis};
        repository.saveDossier(research);
        std::printf("%s\n", qPrintable(qm::ResearchRepository::defaultRoot()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qm_seed_research: %s\n", error.what());
        return 1;
    }
    return 0;
}
