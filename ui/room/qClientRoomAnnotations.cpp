// The room bridge applies the annotations other participants draw on a video tile (their own stream or
// someone else's) to the tile that shows that stream here.
#include "ui/room/qClientRoom.h"

#include "base/log.h"
#include "store/annotation.h"
#include "ui/sharing/mediaSurface.h"
#include "ui/sharing/mediaWidget.h"
#include "ui/sharing/myAnnotation.h"

#include <memory>
#include <vector>

namespace {

// Exact stream id, never the owner's other stream.
constexpr int kExactStream = 3;

MediaWidget* tileOf(const VClientRoom* room, uint64_t owner, uint16_t streamId)
{
    return dynamic_cast<MediaWidget*>(room->findStream(owner, streamId, kExactStream));
}

} // namespace

void QClientRoom::onVideoAnnotation(Annotation* annotation, uint64_t videoOwner, uint16_t streamId)
{
    std::unique_ptr<Annotation> received(annotation);
    MediaWidget* tile = received ? tileOf(this, videoOwner, streamId) : nullptr;
    if (!tile)
        return;
    double fontSize = received->fontSize;
    if (const MyAnnotation* known = tile->findAnnotation(received->id))
        fontSize = known->fontSize;
    const int index = tile->removeAnnotation(received->id);
    auto* shown = new MyAnnotation(*received, tile->surface());
    shown->fontSize = fontSize;
    if (!tile->addAnnotation(shown, index))
        delete shown;
    tile->surface()->update();
}

void QClientRoom::onVideoAnnotationDel(const Guid& annotationId, uint64_t videoOwner, uint16_t streamId)
{
    if (MediaWidget* tile = tileOf(this, videoOwner, streamId))
        tile->removeAnnotation(annotationId);
}

void QClientRoom::onVideoAnnotationDelAll(uint64_t videoOwner, uint16_t streamId)
{
    if (MediaWidget* tile = tileOf(this, videoOwner, streamId))
        tile->clearAllAnnotations();
}

void QClientRoom::onVideoZorder(uint64_t videoOwner, uint16_t streamId, const DBSubItem& subItem)
{
    if (MediaWidget* tile = tileOf(this, videoOwner, streamId))
        tile->setAnnotationOrder(subItem);
}

void QClientRoom::onVideoAnalysisData(uint64_t userId, uint16_t streamId, const QList<Annotation*>& boxes)
{
    VLOG << "QClientRoom::onVideoAnalysisData(): uid[" << userId << "]; streamid[" << streamId
         << "]; VAD box cnt = " << boxes.size();
    // The boxes are this handler's whether or not a tile shows the stream.
    std::vector<std::unique_ptr<Annotation>> received;
    for (Annotation* box : boxes)
        received.emplace_back(box);
    MediaWidget* tile = tileOf(this, userId, streamId);
    if (!tile)
        return;
    tile->clearVideoAnalysisAnnotations();
    for (const auto& box : received) {
        auto* shown = new MyAnnotation(*box, tile->surface());
        if (!tile->addAnnotation(shown, -1))
            delete shown;
    }
    tile->surface()->update();
}
