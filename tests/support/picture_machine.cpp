/*
 * Prepares the emulated PC and the program's globals so that a picture can be decoded without the
 * shell. The usual order is to make a machine, start the program on it, open a picture file and,
 * once an image descriptor has been read, call Decodeimage. The steps pass their results on
 * through globals such as pictureFile and rowBuffer rather than arguments.
 */
#include "support/picture_machine.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "colour/tables.h"
#include "frame/settings.h"
#include "frame/state.h"
#include "gif/display.h"
#include "gif/lzw.h"
#include "pc/keyboard.h"
#include "pc/pc.h"
#include "shell/command.h"

namespace testing_support {

void EscapeHost::WaitForKey(pc::Machine& machine) { machine.Keys().Push(pc::Keyboard::escape); }

std::unique_ptr<pc::Machine> MakePictureMachine(pc::AdapterKind adapter, const std::filesystem::path& driveC,
                                                pc::Host& host, uint32_t farHeapKB) {
  pc::MachineConfig config;
  config.adapter = adapter;
  config.farHeapKB = farHeapKB;
  config.mounts = {{'C', driveC.string()}};
  config.hostWorkingDirectory = driveC.string();
  auto machine = std::make_unique<pc::Machine>(config);
  // The caller keeps ownership of the host, which is passed by address.
  machine->AttachHost(&host);
  return machine;
}

void StartPictureProgram(pc::Machine& machine) {
  // Comes first because the later calls, Textmode among them, are not told which machine to use.
  pc::MakeCurrent(&machine);
  Resetprogramstate();
  Initcolortables();
  Resetsettings();
  pc::Textmode(3);  // pictures are shown from the text-mode shell
}

void WriteHostFile(const std::filesystem::path& path, const uint8_t* bytes, size_t size) {
  // The stream is a temporary, so the file is closed before the function returns and can be opened
  // at once.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

pc::File* OpenPictureFile(const std::string& name, char* buffer, size_t bufferSize) {
  // A name too long for pictureName is cut to fit, and the cut name is the one opened.
  std::snprintf(pictureName, sizeof pictureName, "%s", name.c_str());
  pictureFile = pc::Fopen(pictureName, "rb");
  if (pictureFile != nullptr) pc::Setvbuf(pictureFile, buffer, pc::fullyBuffered, bufferSize);
  return pictureFile;
}

void Decodeimage(uint16_t width, uint16_t height, bool interlaced) {
  // Decoderaster takes no arguments, so the buffers must be in their globals before it runs. A
  // zero width still asks for one byte.
  rowBuffer = static_cast<uint8_t*>(pc::Farmalloc(std::max<uint32_t>(width, 1)));
  if (interlaced) {
    interleaveTable = static_cast<uint16_t*>(pc::Farmalloc(2U * std::max<uint32_t>(height, 1)));
    Buildinterleavetable(interleaveTable, height);
  }
  Decoderaster();
  pc::Farfree(rowBuffer);
  pc::Farfree(interleaveTable);
  // Cleared so that no later decode finds a pointer to freed memory.
  rowBuffer = nullptr;
  interleaveTable = nullptr;
}

}  // namespace testing_support
