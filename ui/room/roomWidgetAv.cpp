// Microphone, speaker, cameras, calls, the audio bridge, recording and network health of the room window.
// The top bar connects its controls here; each slot gets its behaviour with its feature and until then
// does nothing.
#include "ui/room/roomWidget.h"

void RoomWidget::onMicButton() { }
void RoomWidget::onMicHover() { }
void RoomWidget::onMicLeave() { }
void RoomWidget::onSpeakerButton() { }
void RoomWidget::onSpeakerHover() { }
void RoomWidget::onSpeakerLeave() { }
void RoomWidget::onVideoOneButton() { }
void RoomWidget::onVideoOneHover() { }
void RoomWidget::onVideoOneLeave() { }
void RoomWidget::onVideoTwoButton() { }
void RoomWidget::onVideoTwoHover() { }
void RoomWidget::onVideoTwoLeave() { }
void RoomWidget::onVoipCall() { }
void RoomWidget::onCallHover() { }
void RoomWidget::onCallLeave() { }
void RoomWidget::onMakeSipCall() { }
void RoomWidget::onShowRecordingToolbar() { }
void RoomWidget::onRecordingStatusClicked() { }
void RoomWidget::onHealthBtnHover() { }
void RoomWidget::onHealthBtnLeave() { }
