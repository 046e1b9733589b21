#pragma once
// A timed bubble beside a control: the window places it by its geometry and shows it; it goes by itself
// when its time is up. The bubble itself comes with the sharing area's widgets, which register how one is
// made; until a maker is registered no bubble is made and callers show nothing.
#include <QString>

#include <functional>

class QWidget;

class BalloonTip {
public:
    // Makes a bubble with the text on the parent; its widget belongs to the parent.
    using Maker = std::function<QWidget*(const QString& text, QWidget* parent)>;

    // The bubble's widget (sized for its text, not yet shown), or null while no maker is registered.
    static QWidget* make(const QString& text, QWidget* parent);
    // Replaces the maker; an empty one removes it.
    static void setMaker(Maker maker);
};
