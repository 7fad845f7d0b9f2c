// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/BuiltinModel.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qm {

// The built-in models a translation job may use on this computer and the one
// the next job takes.
struct TranslationModelChoice {
    // The ids of the current models that fit, smallest first.
    QStringList availableModels;
    // The download size of each listed id.
    QMap<QString, qint64> modelSizes;
    // The preferred model when it fits, else the largest that does, else the
    // smallest of all.
    QString chosenId;

    // `admittedSize` answers a model's size when it fits and none when it
    // does not; `preferred` is the stored built-in model, a retired id
    // standing for its successor. Pure.
    static TranslationModelChoice choose(const std::function<std::optional<qint64>(BuiltinModel)>& admittedSize,
                                         const QString& preferred);
    // This computer's answer: the model's admission and its pinned pack's size.
    static std::optional<qint64> admittedOnThisComputer(BuiltinModel model);
};

} // namespace qm
