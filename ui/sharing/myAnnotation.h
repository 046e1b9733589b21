#pragma once
// An annotation as a media tile holds it: the record plus the text editor of a text, the picture of a
// picture annotation, the surface it is drawn on, and the geometry taken when it became selected, from
// which a resize by handle starts.
#include "store/annotation.h"

#include <QPixmap>
#include <QPoint>
#include <QPolygon>
#include <QVector>

class MediaSurface;
class WBedit;

class MyAnnotation : public Annotation {
public:
    // The geometry at selection time; width and height are at least 1.
    struct ResizeSnapshot {
        QVector<QPoint> points;
        int left = 0;
        int top = 0;
        int width = 1;
        int height = 1;
        double rotation = 0.0;
    };

    // A fresh annotation: black, kind 0, no points, 18 points of text.
    explicit MyAnnotation(MediaSurface* surface = nullptr);
    // A copy of any annotation's drawn fields; the editor is never copied.
    MyAnnotation(const Annotation& annotation, MediaSurface* surface);
    ~MyAnnotation() override;
    MyAnnotation(const MyAnnotation&) = delete;
    MyAnnotation& operator=(const MyAnnotation&) = delete;

    // The handle or the hit under a per-mille point, on the box as the surface shows it (turned and
    // scaled); without a surface, the record's own tests.
    int handleAt(int x, int y) const override;
    bool contains(int x, int y) const override;

    void takeResizeSnapshot();
    void beginResize() { takeResizeSnapshot(); }
    // Every point recomputed from the snapshot, the box stretched by (dx, dy) at the handle.
    void resizeByHandle(int dx, int dy, int handle);
    const ResizeSnapshot& resizeSnapshot() const { return m_snapshot; }

    MediaSurface* surface() const { return m_surface; }
    void setSurface(MediaSurface* surface) { m_surface = surface; }
    WBedit* editor() const { return m_editor; }
    // The annotation takes the editor over and destroys it with itself.
    void setEditor(WBedit* editor);

    QPixmap picture;

private:
    // The box around the points as shown: 8 per-mille outside top-left, 16 outside bottom-right.
    QPolygon shownBox() const;
    QPoint shown(QPoint permille) const;

    MediaSurface* m_surface = nullptr;
    WBedit* m_editor = nullptr;
    ResizeSnapshot m_snapshot;
};
