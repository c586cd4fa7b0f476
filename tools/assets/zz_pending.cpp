/*
 * Each writer ignores its arguments and returns true without creating a file, so success from
 * these functions says nothing about output on disk.
 */
#include "assets.h"
namespace art {
bool writeSkyTextures(const std::string&) { return true; }
bool writeParticleTextures(const std::string&) { return true; }
bool writeMaterialTextures(const std::string&) { return true; }
bool writeSoundEffects(const std::string&) { return true; }
bool writeMusicTrack(const std::string&, int) { return true; }
bool writeEffectFiles(const std::string&) { return true; }
bool writeStaticPage(const std::string&) { return true; }
}
