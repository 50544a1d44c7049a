#pragma once
// The XUI system. So far only its heap: every XUI object, record and table is allocated on
// the current XUI heap. The game points it at its XUI pool; a packed resource's load points
// it at the resource's pile for the duration. Null means the global heap.

#include "engine/Core/TTypes.h"

namespace Varen {

struct TMemoryHeap;

class TXUI
{
public:
	static TMemoryHeap* s_pHeap;
};

} // namespace Varen
