#pragma once
// Answers blocking dialogs in tests: while exec() (or a static prompt built on it) runs its own event
// loop, a zero-interval timer looks for a visible top-level widget of the wanted type and hands it to
// the given action, which clicks or fills it so the loop ends without a person. Never sleeps.
#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <functional>

class ModalAnswerer : public QObject {
public:
    // Gives up (answered() stays false) when no such dialog appeared within this time.
    static constexpr int kGiveUpMs = 5000;

    // finder returns the dialog to answer, or null while it has not appeared yet.
    ModalAnswerer(std::function<QWidget*()> finder, std::function<void(QWidget*)> action);

    bool answered() const { return m_answered; }
    // The widget that was answered (null before, or once it is gone).
    QWidget* answeredWidget() const { return m_answeredWidget; }

    // The first visible top-level T; with modalOnly, only a modal one.
    template<class T> static T* findTopLevel(bool modalOnly = true)
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (T* t = qobject_cast<T*>(w)) {
                if (w->isVisible() && (!modalOnly || w->isModal()))
                    return t;
            }
        }
        return nullptr;
    }

private:
    void poll();

    std::function<QWidget*()> m_finder;
    std::function<void(QWidget*)> m_action;
    QTimer m_timer;
    QElapsedTimer m_elapsed;
    QPointer<QWidget> m_answeredWidget;
    bool m_answered = false;
};

// Answers the next visible modal T with the action.
template<class T> ModalAnswerer* answerNextModal(std::function<void(T*)> action, QObject* owner = nullptr)
{
    auto* answerer = new ModalAnswerer([] { return static_cast<QWidget*>(ModalAnswerer::findTopLevel<T>()); },
        [action](QWidget* w) { action(static_cast<T*>(w)); });
    if (owner)
        answerer->setParent(owner);
    return answerer;
}
