// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/DownloadStatusCardModel.h"

#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "services/view/transcribe/CardStatusText.h"
#include "ui/InterfaceLanguage.h"
#include "ui/SettingsWatch.h"

namespace qm {

// Builds the texts and the tone of a download card from the state and the keys a subclass supplies
// through virtual functions. The state is fetched anew at each read, so the subclass must emit
// `changed` when it moves; this class emits it only for the language and the model name setting.
DownloadStatusCardModel::DownloadStatusCardModel(UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    auto* settings = new SettingsWatch(m_defaults, {SettingsKeys::showModelNames.name()}, this);
    connect(settings, &SettingsWatch::changed, this, &DownloadStatusCardModel::changed);
    InterfaceLanguage::followChanges(this, &DownloadStatusCardModel::changed);
}

QuillmarshStatusTone DownloadStatusCardModel::tone() const
{
    return failed() ? QuillmarshStatusTone::Danger : QuillmarshStatusTone::Information;
}

QString DownloadStatusCardModel::header() const { return localized(headerKey()); }

QString DownloadStatusCardModel::statusText() const
{
    // An empty status shows the fallback, as does one with technical detail while model names are
    // hidden.
    return cardStatusText(state().status, QString::fromUtf8(fallbackKey()), SettingsKeys::showModelNames.read(m_defaults));
}

} // namespace qm
