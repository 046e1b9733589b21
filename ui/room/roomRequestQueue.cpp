// One queue of asks that wait for this user's answer, each with the question it opened.
#include "ui/room/roomRequestQueue.h"

#include "ui/foundation/vDialog.h"

#include <QDialog>

RoomRequestQueue::RoomRequestQueue(QWidget* parent, Answer yes, Answer no)
    : m_parent(parent)
    , m_yes(std::move(yes))
    , m_no(std::move(no))
{
}

// The open questions belong to the window; an answer given after the queue is gone reaches nobody.
RoomRequestQueue::~RoomRequestQueue() = default;

void RoomRequestQueue::ask(uint64_t requester, const QString& title, const QString& text)
{
    if (m_requests.value(requester))
        return;
    // A request that opened no question is replaced by the next one.
    for (auto it = m_requests.begin(); it != m_requests.end();)
        it = it.value() ? std::next(it) : m_requests.erase(it);
    VYesNoDialog* dialog = nullptr;
    if (!text.isEmpty()) {
        dialog = new VYesNoDialog(nullptr, title, text, nullptr, nullptr, m_parent);
        connect(dialog, &QDialog::accepted, this, [this, requester] { answer(requester, true); });
        connect(dialog, &QDialog::rejected, this, [this, requester] { answer(requester, false); });
    }
    m_requests.insert(requester, dialog);
}

VYesNoDialog* RoomRequestQueue::question(uint64_t requester) const
{
    return m_requests.value(requester);
}

void RoomRequestQueue::answer(uint64_t requester, bool yes)
{
    if (!m_requests.contains(requester))
        return;
    QPointer<VYesNoDialog> dialog = m_requests.take(requester);
    if (yes) {
        // An accepted question only hides: it goes now.
        if (dialog)
            dialog->deleteLater();
        if (m_yes)
            m_yes(requester);
    } else if (m_no) {
        m_no(requester);
    }
}
