#include "ui/sharing/balloonTip.h"

namespace {
BalloonTip::Maker& maker()
{
    static BalloonTip::Maker m;
    return m;
}
} // namespace

QWidget* BalloonTip::make(const QString& text, QWidget* parent)
{
    return maker() ? maker()(text, parent) : nullptr;
}

void BalloonTip::setMaker(Maker m)
{
    maker() = std::move(m);
}
