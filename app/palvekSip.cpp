// The main window's side of a room's audio bridge.
#include "app/palvek.h"

void Palvek::dropBridgeAudio()
{
    deleteUserAudioStream(0);
}
