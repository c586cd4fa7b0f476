/*
 * Opens the default OpenAL device with one context, reports errors in message boxes and tears
 * everything down again. The device pointer kept here serves the ALC error check and lets shutdown
 * tell its own device from one opened elsewhere. Closing works on whichever context is current, so
 * it also serves a device that initOpenAl did not open.
 */
#include "audio/openal_device.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "audio/buffer_cache.h"
#include "platform/platform.h"

namespace {

ALCdevice* openedDevice = nullptr;

std::string alcText(ALCdevice* device, ALCenum name) {
    // A name the library does not know gives null, from which a std::string must not be built.
    const ALCchar* text = alcGetString(device, name);
    return text ? text : "";
}

std::string alText(ALenum name) {
    const ALchar* text = alGetString(name);
    return text ? text : "";
}

}  // namespace

bool checkAlError() {
    ALenum error = alGetError();
    if (error == AL_NO_ERROR) return true;
    std::string text = "OpenAL error: " + alText(error);
    platformMessageBox(text.c_str(), "Error", MbOk | MbIconExclamation);
    return false;
}

bool checkAlcError() {
    // Reading the error also clears it, so each one is reported once.
    ALCenum error = alcGetError(openedDevice);
    if (error == ALC_NO_ERROR) return true;
    std::string text = "ALC error: " + alcText(openedDevice, error);
    platformMessageBox(text.c_str(), "Error", MbOk | MbIconExclamation);
    return false;
}

bool initOpenAl() {
    openedDevice = alcOpenDevice(nullptr);
    if (!openedDevice) {
        platformMessageBox("Default sound device not present", "Error", MbOk | MbIconExclamation);
        return false;
    }
    ALCcontext* context = alcCreateContext(openedDevice, nullptr);
    if (!checkAlcError()) return false;
    alcMakeContextCurrent(context);
    // Drops an error left from before, so that the next checkAlError does not report it.
    alGetError();
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    // The first three numbers are the direction faced, along -z; the last three are up, along +y.
    const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_ORIENTATION, orientation);
    return true;
}

void shutdownOpenAl() {
    for (auto& [name, record] : bufferCache) alDeleteBuffers(1, &record.buffer);
    // The names are gone; a record left behind would hand a dead name to the next source.
    bufferCache.clear();
    ALCcontext* context = alcGetCurrentContext();
    // Has to be worked out before the close, after which no context is current to ask.
    const bool ownDevice = context && alcGetContextsDevice(context) == openedDevice;
    closeCurrentSoundContext();
    if (ownDevice) openedDevice = nullptr;
}

void closeCurrentSoundContext() {
    ALCcontext* context = alcGetCurrentContext();
    ALCdevice* device = context ? alcGetContextsDevice(context) : nullptr;
    // A context should not be destroyed while current, and a device closes only once its contexts
    // are gone, hence this order.
    alcMakeContextCurrent(nullptr);
    if (context) alcDestroyContext(context);
    if (device) alcCloseDevice(device);
}

std::string openAlInfo() {
    ALCdevice* device = nullptr;
    if (ALCcontext* context = alcGetCurrentContext()) device = alcGetContextsDevice(context);
    std::string info;
    info += "ALC info: \n";
    info += "DEFAULT_DEVICE_SPECIFIER: " + alcText(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER) + "\n";
    info += "DEVICE_SPECIFIER: " + alcText(device, ALC_DEVICE_SPECIFIER) + "\n";
    info += "EXTENSIONS: " + alcText(device, ALC_EXTENSIONS) + "\n";
    info += "\n";
    info += "AL info: \n";
    info += "VERSION: " + alText(AL_VERSION) + "\n";
    info += "RENDERER: " + alText(AL_RENDERER) + "\n";
    info += "VENDOR: " + alText(AL_VENDOR) + "\n";
    info += "EXTENSIONS: " + alText(AL_EXTENSIONS) + "\n";
    return info;
}
