#pragma once
// An effect record ("tfxl" in asset containers): a named effect program with its constant
// tables. Records of the same name share the first one's programs and tables, so that an
// effect is compiled once however many containers carry it.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"

namespace Varen {

class TFXConstantTable;

class TFXEffect
{
public:
	// The "tfxl" asset handlers.
	static void InitHandler(void* a_pRecord);
	static void DeinitHandler(void* a_pRecord);

	// A record whose name or source lies outside its container is reported and not set up.
	void Init();
	// The last record of a name frees the shared tables; a record the manager does not hold
	// was never set up and is left alone.
	void Deinit();

	const TCHAR* GetName() const { return m_szName; }
	void* GetProgram(TINT a_iIndex) const { return m_apPrograms[a_iIndex & 1]; }
	TFXConstantTable* GetConstantTable(TINT a_iIndex) const { return m_apConstantTables[a_iIndex & 1]; }

	TPtr32<const TCHAR> m_szName;
	TPtr32<const TCHAR> m_szSource;
	TPtr32<void> m_apPrograms[2];
	TPtr32<TFXConstantTable> m_apConstantTables[2];
	TPtr32<TFXEffect> m_pNext;
	TPtr32<TFXEffect> m_pPrev;
};

static_assert(sizeof(TFXEffect) == 32);
static_assert(offsetof(TFXEffect, m_szSource) == 4 && offsetof(TFXEffect, m_apPrograms) == 8 &&
              offsetof(TFXEffect, m_apConstantTables) == 16 && offsetof(TFXEffect, m_pNext) == 24 &&
              offsetof(TFXEffect, m_pPrev) == 28);

} // namespace Varen
