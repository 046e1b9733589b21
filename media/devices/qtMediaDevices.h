#pragma once
// The media devices over Qt Multimedia: what the devices module answers, and what test and benchmark
// programs that link this library name with mediadevices::use.
#include "media/mediaDevices.h"

MediaDevices* linkedMediaDevices();
