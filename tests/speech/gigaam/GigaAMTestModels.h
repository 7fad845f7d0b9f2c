// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/SupplyChainManifest.h"
#include "speech/gigaam/GigaAMModelPins.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <ostream>

// QString lives in the global namespace, so its printer must too.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace qm::test {

// Stand-in CTC models small enough to make in a test, with the pins that
// match them exactly.
struct GigaAMTestModel {
    // Remote path → contents.
    QHash<QString, QByteArray> files;

    // The pinned table of these files (real sizes and digests).
    SupplyChainManifest::ArtifactSet artifacts() const;
    // Pins naming a test repository and these files' digests.
    GigaAMModelPins pins() const;
    // Writes every file under `folder`.
    void writeTo(const QString& folder) const;

    // The Russian model: every frame scores "▁привет" (id 0) highest, so any
    // input of at least one frame reads "привет".
    static GigaAMTestModel russian();
    // The compact multilingual model: a frame whose mean log-mel band value is
    // above -10 scores "a" highest, any quieter frame the blank; so each loud
    // stretch of audio reads as one "a".
    static GigaAMTestModel multilingualCompact();
};

inline const QString testRepository = QStringLiteral("test/gigaam");

QString sha256Hex(const QByteArray& contents);

} // namespace qm::test
