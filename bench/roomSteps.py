"""Steps the bench scripts that run two installed clients take in the room, on the journey's clients."""


def both_cameras_on(journey):
    """Both clients' webcams on, until each shows the other's video tile."""
    for p in (journey.cara, journey.dev):
        p.click(journey.button(p, "Webcam"))
        p.wait_for("the camera on", lambda nodes, p=p: journey.button(p, "Webcam", nodes).checked)
    for p in (journey.cara, journey.dev):
        p.wait_for("the other's video tile", lambda nodes, p=p: journey.tile_picture(p, nodes))
