#pragma once
// A view of the room that shows the room's live audio levels while it is open: the task list's audio
// dialog and the video-message dialog. The room window hands each level report of its microphone and
// of the speakers to the open views that implement this. GUI thread only.

class AudioLevelView {
public:
    // The raw level of the local microphone, as the audio engine reports it.
    virtual void onMicLevel(int level) = 0;
    // The raw level of a remote speaker.
    virtual void onSpeakerLevel(int level) = 0;

protected:
    ~AudioLevelView() = default;
};
