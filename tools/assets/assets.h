// The generator's parts: each writes one kind of file of the data set under base/.
#pragma once
#include <string>

#include "paint.h"

namespace art {

// Writes a canvas as base/textures/<name>; ".tga" names keep alpha when channels is 4.
bool saveTexture(const std::string& base, const std::string& name, const Canvas& canvas, int channels = 3);

bool writeFontTexture(const std::string& base);
bool writeHudTextures(const std::string& base);
bool writeMenuTextures(const std::string& base);
bool writeCityMapTextures(const std::string& base);
bool writeTitleScreen(const std::string& base);
bool writeLoadingScreen(const std::string& base);
bool writeSkyTextures(const std::string& base);
bool writeParticleTextures(const std::string& base);
bool writeMaterialTextures(const std::string& base);
bool writeSoundEffects(const std::string& base);
bool writeMusicTrack(const std::string& base, int track);   // 0 is the menu theme, 1 to 4 the races
bool writeEffectFiles(const std::string& base);
bool writeStaticPage(const std::string& base);

}  // namespace art
