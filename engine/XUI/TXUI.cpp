#include "engine/XUI/TXUI.h"

namespace Varen {

TMemoryHeap* TXUI::s_pHeap = TNULL;

} // namespace Varen
