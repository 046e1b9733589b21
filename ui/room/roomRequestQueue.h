#pragma once
// The asks of other participants that wait for this user's yes or no: a request for control of this
// desktop, or a request that this user share the screen. One queue per kind of ask; each requester has at
// most one open question, and each question answers for its own requester. GUI thread only.
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>

class QWidget;
class VYesNoDialog;

class RoomRequestQueue : public QObject {
public:
    using Answer = std::function<void(uint64_t requester)>;

    // The questions open over the parent (not owned); yes and no run with the requester answered.
    RoomRequestQueue(QWidget* parent, Answer yes, Answer no);
    ~RoomRequestQueue() override;

    // A request of the requester: the question opens unless one of his is open. An empty text (a
    // requester not in the people list) keeps the request without a question; the next request of
    // anybody drops such waiting requests.
    void ask(uint64_t requester, const QString& title, const QString& text);
    // The open question of the requester (null without one, or for a request without a question).
    VYesNoDialog* question(uint64_t requester) const;
    bool isWaiting(uint64_t requester) const { return m_requests.contains(requester); }

private:
    void answer(uint64_t requester, bool yes);

    QWidget* m_parent;
    Answer m_yes;
    Answer m_no;
    QMap<uint64_t, QPointer<VYesNoDialog>> m_requests;
};
