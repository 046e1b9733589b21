/*
 * Polls by timer until the finder yields a widget or time runs out, and acts at most once.
 */
#include "support/modalAnswerer.h"

ModalAnswerer::ModalAnswerer(std::function<QWidget*()> finder, std::function<void(QWidget*)> action)
    : m_finder(std::move(finder))
    , m_action(std::move(action))
{
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
    m_elapsed.start();
    m_timer.start();
}

void ModalAnswerer::poll()
{
    if (m_elapsed.elapsed() > kGiveUpMs) {
        m_timer.stop();
        return;
    }
    QWidget* w = m_finder();
    if (!w)
        return;
    // Stopped first, since an action running its own event loop would let poll() act again.
    m_timer.stop();
    m_answered = true;
    m_answeredWidget = w;
    m_action(w);
}
