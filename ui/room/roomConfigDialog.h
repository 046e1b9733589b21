#pragma once
// The dialog in which a presenter chooses which room features participants may use. One check box per
// feature, each standing for a room option; boxes the presenter may not grant are hidden (and switched
// off). "Apply" hands the options to the room and confirms with a short spinning picture. The dialog is
// made once per room window, hidden on close and reloaded whenever it is opened again or the options
// change on the server. GUI thread only.
#include "store/permissionIdTypes.h"
#include "ui/foundation/baseDialog.h"

#include <QList>
#include <QTimer>

class QCheckBox;
class QLabel;
class QPainter;
class QPushButton;
class QScrollArea;
class RoomWidget;

class RoomConfigDialog : public BaseDialog {
    Q_OBJECT
public:
    // One feature: its text, the room option, the permission that shows it and its default.
    struct Feature {
        const char* text;
        RoomPermission option;
        RoomPermission shownWith;
        bool byDefault;
    };
    static const QList<Feature>& features();
    static constexpr int kTickMs = 50;

    explicit RoomConfigDialog(RoomWidget* room);

    // Fills the boxes from the room options; hidden boxes are switched off and, if that changed any,
    // the options are written back and sent at once.
    void load();

    QCheckBox* box(int index) const { return m_boxes.value(index); }
    QCheckBox* boxNamed(const QString& text) const;
    QPushButton* applyButton() const { return m_applyButton; }
    QPushButton* resetButton() const { return m_resetButton; }
    QPushButton* closeDialogButton() const { return m_closeDialogButton; }
    QLabel* statusLabel() const { return m_status; }
    QTimer& animationTimer() { return m_animationTimer; }
    bool changed() const { return m_changed; }
    bool animating() const { return m_animating; }
    double angle() const { return m_angle; }
    int ticks() const { return m_ticks; }
    // The text shown when the options could not reach the room.
    static QString failureText();

public slots:
    void onOK();
    void onRestoreDefaults();
    void onChecked(bool checked);
    void onTimer();
    void onTimerToUpdateGeometry();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Every box as (option, on); "Room chat" also as its sending option.
    QList<QPair<RoomPermission, bool>> boxOptions() const;
    void resetAnimation();
    void paintAnimation(QPainter& painter, const QPoint& offset);
    friend class ApplyAnimationLayer;

    RoomWidget* m_room = nullptr;
    QList<QCheckBox*> m_boxes;
    QWidget* m_boxHolder = nullptr;
    QScrollArea* m_scroll = nullptr;
    QPushButton* m_resetButton = nullptr;
    QPushButton* m_applyButton = nullptr;
    QPushButton* m_closeDialogButton = nullptr;
    QLabel* m_status = nullptr;
    bool m_changed = false;
    bool m_animating = false;
    double m_angle = 0;
    int m_ticks = 0;
    QTimer m_animationTimer;
    // The picture goes over the form, which covers the dialog's own surface.
    QWidget* m_animationLayer = nullptr;
};
