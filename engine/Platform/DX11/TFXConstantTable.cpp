/*
 * Builds and frees constant tables on the process heap, while the constructor and the setters just
 * assert and pass nothing on to the device.
 */
#include "engine/Platform/DX11/TFXConstantTable.h"

#include <new>

#include "engine/Core/TDebug.h"
#include "platform/win32/Win32Memory.h"

namespace Varen {

TFXConstantTable* TFXConstantTable::Create(void* a_pProgram)
{
	// Placement new on heap memory means a table must go back through Destroy, not delete. A
	// failed allocation returns null.
	void* pMemory = Win32::HeapAlloc(Win32::GetProcessHeap(), sizeof(TFXConstantTable));
	return pMemory != TNULL ? new (pMemory) TFXConstantTable(a_pProgram) : TNULL;
}

void TFXConstantTable::Destroy(TFXConstantTable* a_pTable)
{
	if (a_pTable == TNULL)
		return;
	// HeapFree runs no destructor, so it is called by hand first.
	a_pTable->~TFXConstantTable();
	Win32::HeapFree(Win32::GetProcessHeap(), a_pTable);
}

TFXConstantTable::TFXConstantTable(void* a_pProgram) : m_pProgram(a_pProgram)
{
	TASSERT_SITE(TFALSE, "TFALSE", "TASSERT");
}

void TFXConstantTable::SetVector(TUINT32, const TVector4&)
{
	TASSERT_SITE(TFALSE, "TFALSE", "TASSERT");
}

void TFXConstantTable::SetMatrix(TUINT32, const TMatrix44&)
{
	TASSERT_SITE(TFALSE, "TFALSE", "TASSERT");
}

void TFXConstantTable::SetTexture(TUINT32, TTexture*)
{
	TASSERT_SITE(TFALSE, "TFALSE", "TASSERT");
}

} // namespace Varen
