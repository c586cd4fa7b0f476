// What the fuzz targets share: a scratch folder for the readers that take a
// file name, and a check that ends the run when a reader breaks a promise it
// makes about what it accepted.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The target's own scratch folder (made on first use, removed at exit). Readers
// of fixed relative names run with it as the working directory.
const std::string& fuzzScratchDir();
// Writes the input to `name` under the scratch folder, making its folders, and
// returns the full path.
std::string writeFuzzInput(const std::string& name, const uint8_t* data, size_t size);
// Makes the scratch folder the working directory.
void enterFuzzScratchDir();

[[noreturn]] void fuzzCheckFailed(const char* condition, const char* file, int line);
#define FUZZ_CHECK(condition) ((condition) ? (void)0 : fuzzCheckFailed(#condition, __FILE__, __LINE__))
