// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/view/EngineChoice.h"
#include "ui/RowListModel.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The entries of the engine menu: each built-in model that fits this
// computer, titled by its tier label and download size (never looked up),
// and whether it is the model in use.
class EngineChoicesModel : public RowListModel<EngineChoice> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the translate view model")

public:
    enum Role { ModelIdRole = Qt::UserRole + 1, TitleRole, CheckedRole };
    using Choice = EngineChoice;

    explicit EngineChoicesModel(QObject* parent = nullptr);

    // Resets only when the choices changed.
    void setChoices(const QList<Choice>& choices);
    const std::vector<Choice>& choices() const { return rows(); }
};

} // namespace qm
