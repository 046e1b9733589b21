#include "ui/room/roomConfigDialog.h"

#include "store/permissionIds.h"
#include "ui/room/roomWidget.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kAngleStep = 15;
constexpr int kTickStep = 60;
constexpr int kTicksDone = 601;
constexpr int kDiscRadius = 20;
constexpr int kDiscAboveBottom = 21;
constexpr int kScreenGap = 2;
} // namespace

// Transparent, over the whole dialog and above its form, so the picture is not hidden by it.
class ApplyAnimationLayer : public QWidget {
public:
    explicit ApplyAnimationLayer(RoomConfigDialog* dialog)
        : QWidget(dialog)
        , m_dialog(dialog)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_dialog->paintAnimation(painter, pos());
    }

private:
    RoomConfigDialog* m_dialog;
};

const QList<RoomConfigDialog::Feature>& RoomConfigDialog::features()
{
    static const QList<Feature> list {
        { QT_TRANSLATE_NOOP("RoomWidget", "People"), RoomPermission::People, RoomPermission::People, true },
        { QT_TRANSLATE_NOOP("RoomWidget", "Room chat"), RoomPermission::RoomChat, RoomPermission::RoomChat, true },
        { QT_TRANSLATE_NOOP("RoomWidget", "Private chat"), RoomPermission::PrivateChat, RoomPermission::PrivateChat,
            true },
        { QT_TRANSLATE_NOOP("RoomWidget", "Raise hand"), RoomPermission::RaiseHand, RoomPermission::RaiseHand, true },
        { QT_TRANSLATE_NOOP("RoomWidget", "Applaud"), RoomPermission::Applaud, RoomPermission::Applaud, true },
        { QT_TRANSLATE_NOOP("RoomWidget", "Add questions"), RoomPermission::AddQuestions,
            RoomPermission::ViewAllQuestions, true },
        { QT_TRANSLATE_NOOP("RoomWidget", "Add answers to questions"), RoomPermission::AddAnswers,
            RoomPermission::ViewAllQuestions, false },
        { QT_TRANSLATE_NOOP("RoomWidget", "View all questions"), RoomPermission::ViewAllQuestions,
            RoomPermission::ViewAllQuestions, false },
        { QT_TRANSLATE_NOOP("RoomWidget", "Transfer file"), RoomPermission::SendFiles, RoomPermission::SendFiles,
            false },
        { QT_TRANSLATE_NOOP("RoomWidget", "Microphone"), RoomPermission::Microphone, RoomPermission::Microphone,
            false },
        { QT_TRANSLATE_NOOP("RoomWidget", "Speaker"), RoomPermission::Speaker, RoomPermission::Speaker, true },
        { QT_TRANSLATE_NOOP("RoomWidget", "Video camera"), RoomPermission::Camera, RoomPermission::Camera, false },
        { QT_TRANSLATE_NOOP("RoomWidget", "Drawing tools"), RoomPermission::DrawingTools, RoomPermission::DrawingTools,
            false },
        { QT_TRANSLATE_NOOP("RoomWidget", "Erase annotations"), RoomPermission::EraseAnnotations,
            RoomPermission::DrawingTools, false },
        { QT_TRANSLATE_NOOP("RoomWidget", "Handouts folder"), RoomPermission::Handouts, RoomPermission::Handouts,
            false },
        { QT_TRANSLATE_NOOP("RoomWidget", "Export content"), RoomPermission::Export, RoomPermission::ContentPanel,
            false },
        { QT_TRANSLATE_NOOP("RoomWidget", "Print content"), RoomPermission::Print, RoomPermission::ContentPanel, true },
    };
    return list;
}

QString RoomConfigDialog::failureText()
{
    return RoomWidget::tr("The changes could not be applied: the room is not connected.");
}

RoomConfigDialog::RoomConfigDialog(RoomWidget* room)
    : BaseDialog(room)
    , m_room(room)
{
    setObjectName(QStringLiteral("roomConfigDialog"));
    auto* heading = new QLabel(RoomWidget::tr("Features that may be used by participants:"), mainWidget());

    m_scroll = new QScrollArea(mainWidget());
    m_scroll->setObjectName(QStringLiteral("roomConfigScroll"));
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea{background-color:transparent;}"));
    m_scroll->setWidgetResizable(true);
    m_boxHolder = new QWidget(m_scroll);
    auto* boxes = new QVBoxLayout(m_boxHolder);
    boxes->setContentsMargins(0, 0, 0, 0);
    boxes->setSpacing(4);
    for (const Feature& f : features()) {
        auto* box = new QCheckBox(RoomWidget::tr(f.text), m_boxHolder);
        box->setAccessibleName(box->text());
        connect(box, &QCheckBox::clicked, this, &RoomConfigDialog::onChecked);
        boxes->addWidget(box);
        m_boxes << box;
    }
    m_scroll->setWidget(m_boxHolder);

    auto button = [this](const QString& text) {
        auto* b = new QPushButton(text, mainWidget());
        b->setAccessibleName(text);
        return b;
    };
    m_resetButton = button(RoomWidget::tr("Reset to defaults"));
    connect(m_resetButton, &QPushButton::clicked, this, &RoomConfigDialog::onRestoreDefaults);
    m_applyButton = button(RoomWidget::tr("Apply"));
    connect(m_applyButton, &QPushButton::clicked, this, &RoomConfigDialog::onOK);
    m_closeDialogButton = button(RoomWidget::tr("Close"));
    connect(m_closeDialogButton, &QPushButton::clicked, this, &RoomConfigDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(m_resetButton);
    buttons->addWidget(m_applyButton);
    buttons->addWidget(m_closeDialogButton);

    m_status = new QLabel(QStringLiteral(" "), mainWidget());
    m_status->setAlignment(Qt::Alignment(0x84));

    auto* layout = new QVBoxLayout(mainWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(heading);
    layout->addWidget(m_scroll, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_status);

    m_animationLayer = new ApplyAnimationLayer(this);
    load();
    setTitle(RoomWidget::tr("Control participant features"));
    setSizeGripEnabled(true);
    connect(&m_animationTimer, &QTimer::timeout, this, &RoomConfigDialog::onTimer);
    showRaiseActivate(false);
    QTimer::singleShot(0, this, &RoomConfigDialog::onTimerToUpdateGeometry);
}

QCheckBox* RoomConfigDialog::boxNamed(const QString& text) const
{
    for (QCheckBox* b : m_boxes)
        if (b->text() == text)
            return b;
    return nullptr;
}

QList<QPair<RoomPermission, bool>> RoomConfigDialog::boxOptions() const
{
    QList<QPair<RoomPermission, bool>> options;
    const QList<Feature>& list = features();
    for (int i = 0; i < list.size(); ++i) {
        const bool on = m_boxes.at(i)->isChecked();
        options << qMakePair(list.at(i).option, on);
        // "Room chat" writes sending chat too.
        if (list.at(i).option == RoomPermission::RoomChat)
            options << qMakePair(RoomPermission::SendChat, on);
    }
    return options;
}

void RoomConfigDialog::load()
{
    const QList<Feature>& list = features();
    const bool haveOptions = m_room->roomOptionCount() > 0;
    bool corrected = false;
    for (int i = 0; i < list.size(); ++i) {
        QCheckBox* box = m_boxes.at(i);
        box->setChecked(haveOptions ? m_room->isRoomOptionSet(list.at(i).option) : list.at(i).byDefault);
        const bool shown = m_room->hasPermission(list.at(i).shownWith);
        box->setVisible(shown);
        if (!shown && box->isChecked()) {
            box->setChecked(false);
            corrected = true;
        }
    }
    if (corrected)
        m_room->handRoomOptions(boxOptions());
    resetAnimation();
    m_changed = false;
    m_applyButton->setEnabled(false);
}

void RoomConfigDialog::resetAnimation()
{
    m_animating = false;
    m_angle = 0;
    m_ticks = 0;
}

void RoomConfigDialog::onChecked(bool)
{
    m_changed = true;
    m_applyButton->setEnabled(true);
    m_status->setText(QStringLiteral(" "));
    m_animationTimer.stop();
}

void RoomConfigDialog::onOK()
{
    if (!m_changed)
        return;
    // Confirmed only once the options went to a connected room; otherwise they stay unapplied.
    if (!m_room->handRoomOptions(boxOptions())) {
        m_animationTimer.stop();
        resetAnimation();
        m_status->setText(failureText());
        m_applyButton->setEnabled(true);
        update();
        return;
    }
    m_changed = false;
    m_status->setText(QStringLiteral(" "));
    m_animating = true;
    m_ticks = 0;
    m_applyButton->setEnabled(false);
    m_animationLayer->setGeometry(rect());
    m_animationLayer->raise();
    m_animationLayer->show();
    m_animationTimer.start(kTickMs);
}

void RoomConfigDialog::onTimer()
{
    if (!m_animating) {
        m_animationTimer.stop();
        return;
    }
    m_angle += kAngleStep;
    if (m_angle > 360)
        m_angle = kAngleStep;
    m_ticks += kTickStep;
    if (m_ticks >= kTicksDone) {
        m_status->setText(RoomWidget::tr("Changes successfully applied"));
        resetAnimation();
        m_animationTimer.stop();
    }
    update();
    m_animationLayer->update();
}

void RoomConfigDialog::onRestoreDefaults()
{
    const QList<Feature>& list = features();
    for (int i = 0; i < list.size(); ++i)
        m_boxes.at(i)->setChecked(list.at(i).byDefault);
    m_changed = true;
    m_applyButton->setEnabled(true);
}

void RoomConfigDialog::paintEvent(QPaintEvent* event)
{
    BaseDialog::paintEvent(event);
}

void RoomConfigDialog::paintAnimation(QPainter& painter, const QPoint& offset)
{
    if (!m_animating)
        return;
    painter.translate(-offset);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre(width() / 2.0, height() - kDiscAboveBottom);
    QRadialGradient gradient(centre, kDiscRadius);
    gradient.setColorAt(0, QColor(0, 106, 180, 230));
    gradient.setColorAt(1, QColor(0, 106, 180, 40));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, kDiscRadius, kDiscRadius);
    const QPixmap picture(QStringLiteral(":sharedWidgets/running.png"));
    painter.translate(centre);
    painter.rotate(m_angle);
    painter.drawPixmap(QPointF(-picture.width() / 2.0, -picture.height() / 2.0), picture);
}

void RoomConfigDialog::closeEvent(QCloseEvent* event)
{
    m_animationTimer.stop();
    resetAnimation();
    m_status->clear();
    hide();
    event->accept();
}

void RoomConfigDialog::onTimerToUpdateGeometry()
{
    QScreen* own = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!own)
        return;
    const QRect available = own->availableGeometry();
    QRect g = frameGeometry();
    if (m_boxHolder->isVisible() && g.height() < available.height()) {
        // Tall enough for every box without scrolling, when that fits.
        const int missing = m_boxHolder->sizeHint().height() - m_scroll->viewport()->height();
        const int wanted = height() + qMax(0, missing);
        if (missing > 0 && wanted + (g.height() - height()) <= available.height()) {
            resize(width(), wanted);
            g = frameGeometry();
        }
    }
    if (g.bottom() > available.bottom())
        g.moveBottom(available.bottom() - kScreenGap);
    if (g.top() < available.top())
        g.moveTop(available.top() + kScreenGap);
    move(g.topLeft());
}
