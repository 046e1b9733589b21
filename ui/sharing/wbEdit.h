#pragma once
// The text of a text annotation is typed into a borderless editor that lies over the tile's picture at
// the annotation's place; while the annotation is selected a small tool bar floats above it (bigger,
// smaller, colour, delete). Typing is reported to the room at most every 60 ms. GUI thread only.
#include <QPoint>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

class MediaSurface;
class MyAnnotation;
class QPushButton;

class WBedit : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int kReportDelayMs = 60;

    WBedit(MediaSurface* surface, MyAnnotation* annotation);

    MyAnnotation* annotation() const { return m_annotation; }
    bool updatePending() const { return m_pending; }
    // The timer of a pending report (tests fire it instead of waiting).
    QTimer* reportTimer() { return &m_reportTimer; }
    // The text changed: refit the editor and report soon.
    void onTextChanged();

public slots:
    void updateTimer();
    void onContextMenuAction();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    MediaSurface* m_surface;
    MyAnnotation* m_annotation;
    bool m_pending = false;
    QTimer m_reportTimer;
};

class WBTextToolBar : public QWidget {
    Q_OBJECT
public:
    explicit WBTextToolBar(MediaSurface* surface);

    QPushButton* biggerButton() const { return m_bigger; }
    QPushButton* smallerButton() const { return m_smaller; }
    QPushButton* colourButton() const { return m_colour; }
    QPushButton* deleteButton() const { return m_delete; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPushButton* makeButton(const QString& icon, const QString& toolTip, bool iconSize16);

    MediaSurface* m_surface;
    QPushButton* m_bigger = nullptr;
    QPushButton* m_smaller = nullptr;
    QPushButton* m_colour = nullptr;
    QPushButton* m_delete = nullptr;
    bool m_dragging = false;
    QPoint m_pressPermille;
    QPoint m_lastPermille;
};
