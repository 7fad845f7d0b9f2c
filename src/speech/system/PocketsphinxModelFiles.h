// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace qm {

// The files of Debian's pocketsphinx-en-us model under its folder: the acoustic
// model folder, the language model and the pronunciation dictionary.
struct PocketsphinxModelFiles {
    explicit PocketsphinxModelFiles(const QString& folder)
        : acousticModel(folder + QStringLiteral("/en-us"))
        , languageModel(folder + QStringLiteral("/en-us.lm.bin"))
        , dictionary(folder + QStringLiteral("/cmudict-en-us.dict"))
    {
    }

    // Every file the decoder opens; all must be present for the model to load.
    QStringList requiredFiles() const
    {
        QStringList files{languageModel, dictionary};
        for (const char* name : {"mdef", "means", "variances", "transition_matrices", "sendump", "feat.params", "noisedict"})
            files << acousticModel + u'/' + QLatin1String(name);
        return files;
    }

    QString acousticModel;
    QString languageModel;
    QString dictionary;
};

} // namespace qm
