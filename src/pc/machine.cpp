/*
 * Builds the devices of one machine, brings them to their power-on state and publishes their
 * addresses for the inline port and memory calls. Construction follows dependencies: the adapter
 * joins the bus, the ROM is filled, the BIOS sets a mode, and then the run-time services are made.
 * MakeCurrent must select a machine before the program makes those inline calls, since they use
 * the pointers in detail::current without a null test.
 */
#include "pc/machine.h"

#include <stdexcept>

#include "pc/clock.h"
#include "pc/console.h"
#include "pc/cpu.h"
#include "pc/dos.h"
#include "pc/far_heap.h"
#include "pc/keyboard.h"
#include "pc/pc.h"
#include "pc/port_bus.h"
#include "pc/speaker.h"
#include "pc/svga/boards.h"
#include "pc/system_memory.h"
#include "pc/vga/chipset.h"
#include "pc/vga/scanout.h"
#include "pc/vga/video_adapter.h"
#include "pc/vga/video_bios.h"

namespace pc {

namespace {

std::unique_ptr<VideoAdapter> MakeVideo(const MachineConfig& config, PortBus& bus) {
  // A board carries only the memory sizes it was sold with.
  if (std::string problem = VideoMemoryProblem(config.adapter, config.videoMemoryKB); !problem.empty()) {
    throw std::invalid_argument(problem);
  }
  std::unique_ptr<Chipset> chipset = MakeChipset(config.adapter);
  uint32_t memoryKB = config.videoMemoryKB;
  // A board without a chipset object gets 256 KB when the configuration names no size.
  if (memoryKB == 0) memoryKB = chipset ? chipset->DefaultMemoryKB() : 256;
  return std::make_unique<VideoAdapter>(BoardOf(config.adapter).family, memoryKB, bus, std::move(chipset));
}

// The plain video ROM: the option-ROM signature and its length in 512-byte blocks.
void FillPlainRom(std::span<uint8_t> rom) {
  std::fill(rom.begin(), rom.end(), uint8_t{0x00});
  rom[0] = 0x55;
  rom[1] = 0xAA;
  // The length byte counts blocks: a 32 KB ROM would store 64.
  rom[2] = static_cast<uint8_t>(rom.size() / 512);
}

}  // namespace

// Members are destroyed in reverse order, so the services go first, then the BIOS and the adapter,
// and the bus they were given goes last. Keep a device below those it refers to.
struct Machine::Devices {
  PortBus bus;
  Cpu cpu;
  SystemMemory memory;
  std::unique_ptr<VideoAdapter> video;
  std::unique_ptr<VideoBios> bios;
  // The run-time library's services.
  std::unique_ptr<Console> console;
  std::unique_ptr<Keyboard> keyboard;
  std::unique_ptr<Clock> clock;
  std::unique_ptr<pc::Speaker> speaker;
  std::unique_ptr<FarHeap> heap;
  std::unique_ptr<Dos> dos;
};

Machine::Machine(const MachineConfig& config) : config_(config), devices_(std::make_unique<Devices>()) {
  Devices& d = *devices_;
  d.video = MakeVideo(config_, d.bus);
  d.bus.AttachVideo(d.video.get());
  // Chip() is null for a board without a chipset object; this step and the two other chip steps
  // below are then skipped.
  if (Chipset* chip = d.video->Chip()) {
    for (const PortRange& range : chip->ExtraPorts()) d.bus.Claim(range, *d.video);
  }
  FillPlainRom(d.memory.Rom());
  // Runs after the plain image, which would otherwise zero whatever the chip puts in the ROM.
  if (Chipset* chip = d.video->Chip()) chip->FillRom(d.memory.Rom());
  d.bios = std::make_unique<VideoBios>(d.bus, *d.video, d.memory);

  // The machine starts as after power-on: the BIOS has set text mode 3.
  d.bios->SetStandardMode(0x03, true);
  // Follows the mode set, so that setting mode 3 cannot undo what the chip does here.
  if (Chipset* chip = d.video->Chip()) chip->PowerOn(*d.bios);

  // These constructors receive a machine that is still incomplete: an accessor such as Keys()
  // dereferences a null pointer until its device has been made.
  d.console = std::make_unique<Console>(*this);
  d.keyboard = std::make_unique<Keyboard>(*this);
  d.clock = std::make_unique<Clock>(*this);
  d.speaker = std::make_unique<pc::Speaker>(*this);
  d.heap = std::make_unique<FarHeap>(config_.farHeapKB);
  // Passes the machine's own copy of the configuration, which lives as long as the machine, and
  // not the constructor's argument. The keyboard must already exist.
  d.dos = std::make_unique<Dos>(config_, *d.keyboard);
}

Machine::~Machine() {
  // Without this the inline calls would keep pointers into freed devices. If another machine is
  // current, it stays so.
  if (detail::current.machine == this) MakeCurrent(nullptr);
}

PortBus& Machine::Bus() { return devices_->bus; }
Cpu& Machine::Processor() { return devices_->cpu; }
VideoAdapter& Machine::Video() { return *devices_->video; }
VideoBios& Machine::Bios() { return *devices_->bios; }
SystemMemory& Machine::Memory() { return devices_->memory; }
Console& Machine::Text() { return *devices_->console; }
Keyboard& Machine::Keys() { return *devices_->keyboard; }
Clock& Machine::Time() { return *devices_->clock; }
pc::Speaker& Machine::Beeper() { return *devices_->speaker; }
FarHeap& Machine::Heap() { return *devices_->heap; }
Dos& Machine::Disk() { return *devices_->dos; }
const VideoAdapter& Machine::Video() const { return *devices_->video; }

ScanOut Machine::Scanout(ScanOutPicture picture) const { return RenderScanout(*devices_->video, picture); }

void MakeCurrent(Machine* machine) {
  if (machine == nullptr) {
    detail::current = {};
    return;
  }
  // These are plain addresses, valid because a machine can be neither copied nor moved and its
  // devices stay where they were built.
  detail::current = {machine, &machine->Bus(), &machine->Bus().ProgramRecorder(), &machine->Processor(), &machine->Video(),
                     &machine->Memory()};
}

Machine& Current() {
  if (detail::current.machine == nullptr) throw std::logic_error("no current pc::Machine");
  return *detail::current.machine;
}

void Int10(Registers& registers) {
  // Recorded before the BIOS gets the registers, so ax is still the caller's value.
  if (detail::Recording()) detail::Record(BusAccess::Kind::int10, 0x10, registers.ax, 0);
  Current().Bios().Int10(registers);
}

}  // namespace pc
