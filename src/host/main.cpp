// velmo [host options] [options] [GIFfilename]
#include "frame/program.h"
#include "pc/machine.h"
#include "pc/pc.h"

int main(int argumentCount, char** arguments) {
  pc::Machine machine(pc::MachineConfig{});
  pc::MakeCurrent(&machine);
  pc::Exitprogram(Velmomain(argumentCount, arguments));
}
