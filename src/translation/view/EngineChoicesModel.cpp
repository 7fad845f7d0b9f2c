// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/EngineChoicesModel.h"

namespace qm {

namespace {

const EngineChoicesModel::RowRoles& choiceRoles()
{
    using Model = EngineChoicesModel;
    static const Model::RowRoles roles{
        Model::field(Model::ModelIdRole, "modelId", &EngineChoice::modelId),
        Model::field(Model::TitleRole, "title", &EngineChoice::title),
        Model::field(Model::CheckedRole, "current", &EngineChoice::checked),
    };
    return roles;
}

} // namespace

EngineChoicesModel::EngineChoicesModel(QObject* parent) : RowListModel(choiceRoles(), parent) {}

void EngineChoicesModel::setChoices(const QList<Choice>& choices)
{
    resetRowsWhenChanged(choices);
}

} // namespace qm
