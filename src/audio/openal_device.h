// OpenAL error reports and the device helpers. The game opens and closes its
// device itself; initOpenAl, shutdownOpenAl and openAlInfo serve a program
// that wants the default device set up in one call.
#pragma once
#include <string>

// Shows "OpenAL error: <text>" (caption "Error") when OpenAL holds an error,
// and returns false then; true when there is none.
bool checkAlError();
// The same for the device opened by initOpenAl, as "ALC error: <text>".
bool checkAlcError();

bool initOpenAl();
// Makes no context current, then destroys the context that was and closes its device.
void closeCurrentSoundContext();
void shutdownOpenAl();
std::string openAlInfo();
