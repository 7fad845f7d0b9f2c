// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModelsQualityPaneModel.h"

#include "ModelsPaneJobs.h"
#include "RegionalPackCardModel.h"
#include "RoleSectionModel.h"

namespace qm {

ModelsQualityPaneModel::ModelsQualityPaneModel(ModelsPaneContext context, QObject* parent)
    : QObject(parent)
    , m_jobs(new ModelsPaneJobs(this))
    , m_context(context)
{
    m_context.jobs = m_jobs;
    m_speech = new RoleSectionModel(AdaptiveModelRole::speechRecognition, m_context, this);
    m_languageModel = new RoleSectionModel(AdaptiveModelRole::languageModel, m_context, this);
    m_voice = new RoleSectionModel(AdaptiveModelRole::textToSpeech, m_context, this);
    m_regionalPack = new RegionalPackCardModel(m_context, this);
}

ModelsQualityPaneModel::~ModelsQualityPaneModel() = default;

} // namespace qm
