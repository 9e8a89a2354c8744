#include "pc/vga/chipset.h"

namespace pc {

// The board models are not built yet: every super-VGA kind is a plain VGA until then.
std::unique_ptr<Chipset> MakeChipset(AdapterKind /*kind*/) { return nullptr; }

}  // namespace pc
