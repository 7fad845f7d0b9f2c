// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/SubscribedChannelsModel.h"

#include "core/Localization.h"
#include "core/roles/ChannelSubscriptionsControl.h"
#include "services/sources/ChannelBatchController.h"
#include "ui/InterfaceLanguage.h"

#include <QUuid>

namespace qm {

// Joins the subscription store and the channel batch into one view model: store and language
// changes rebuild the rows, while batch changes only signal. User actions go straight to the
// store, and their results come back through its changed signal, not as return values.
SubscribedChannelsModel::SubscribedChannelsModel(std::shared_ptr<ChannelSubscriptionsControl> store,
                                                 ChannelBatchController& batch, Now now, QObject* parent)
    : QObject(parent),
      m_store(std::move(store)),
      m_batch(batch),
      m_now(now ? std::move(now) : Now([] { return QDateTime::currentDateTimeUtc(); }))
{
    connect(m_store.get(), &ChannelSubscriptionsControl::changed, this, &SubscribedChannelsModel::refresh);
    // No row depends on the batch, only canCheck does, so the list is not reset and the signal is
    // just passed on.
    connect(&m_batch, &ChannelBatchController::changed, this, &SubscribedChannelsModel::changed);
    InterfaceLanguage::followChanges(this, &SubscribedChannelsModel::refresh);
    // Fills the rows for the first time; without it the list would stay empty until the store's
    // first change.
    refresh();
}

void SubscribedChannelsModel::refresh()
{
    // The rows must be replaced before the signal, because showsEmptyState counts them when it is
    // read again.
    m_rows.setSubscriptions(m_store->subscriptions(), m_now());
    emit changed();
}

bool SubscribedChannelsModel::showsEmptyState() const
{
    return m_rows.rowCount() == 0 && !m_store->lastError().has_value();
}

bool SubscribedChannelsModel::isChecking() const
{
    return m_store->isChecking();
}

bool SubscribedChannelsModel::canCheck() const
{
    return !m_store->isChecking() && !m_batch.isRunning();
}

QString SubscribedChannelsModel::errorText() const
{
    return m_store->lastError().value_or(QString());
}

void SubscribedChannelsModel::checkForNew(const QString& subscriptionID)
{
    // The store refuses a check while a batch runs and reports it; the
    // disabled button keeps that from happening through this view.
    m_store->check(QUuid::fromString(subscriptionID));
}

void SubscribedChannelsModel::unsubscribe(const QString& subscriptionID)
{
    // Text that does not parse becomes a null QUuid and is passed on as such.
    m_store->unsubscribe(QUuid::fromString(subscriptionID));
}

} // namespace qm
