// The sounds a device plays, for a page to play them too: every audio source with a clip that
// has started at least once, as an "AudioSource" widget (its clip, whether it plays, how often it
// started, loop, volume, how 3D it is and where it stands). The VR page hears them where they
// stand; the Director's page from the camera it watches.
#pragma once

namespace platform {
class Runtime;
}

namespace cabin::web {

struct PageView;

// Appends the device's audio sources to `view`; inside the device's scope.
void AddAudioSources(platform::Runtime& device, PageView& view);

}  // namespace cabin::web
