// The set-up shared by everything that shows pictures on the emulated PC without the
// shell: a machine with drive C: on a host directory, the program's globals reset as at
// start-up, and a picture file opened as command processing opens it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "pc/machine.h"
#include "pc/pc.h"

namespace testing_support {

// Answers every key read with Esc at once and lets no time pass.
class EscapeHost : public pc::Host {
 public:
  void WaitForKey(pc::Machine& machine) override;
  void Poll(pc::Machine&) override {}
  void Sleep(pc::Machine&, uint32_t) override {}
  void Speaker(pc::Machine&, uint32_t) override {}
};

// A machine with this adapter whose drive C: and working directory are driveC.
std::unique_ptr<pc::Machine> MakePictureMachine(pc::AdapterKind adapter, const std::filesystem::path& driveC,
                                                pc::Host& host,
                                                uint32_t farHeapKB = pc::MachineConfig{}.farHeapKB);

// Makes the machine current and puts the program where a picture is shown from: every
// global reset, colour tables built, settings at their defaults, text mode 3.
void StartPictureProgram(pc::Machine& machine);

// Writes the bytes as a host file, replacing it.
void WriteHostFile(const std::filesystem::path& path, const uint8_t* bytes, size_t size);

// Opens C:\<name> as pictureFile (pictureName set), buffered by buffer when it opens.
// Returns pictureFile.
pc::File* OpenPictureFile(const std::string& name, char* buffer, size_t bufferSize);

// Decodes the image whose descriptor has just been read, as the display flow does, with
// a row buffer and (interlaced) a row table taken from the far heap and given back after.
void Decodeimage(uint16_t width, uint16_t height, bool interlaced);

}  // namespace testing_support
