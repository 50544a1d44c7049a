/*
 * Tracks the codes of one device as small state machines in a heap array sized in advance. Create
 * or Initialise must come before AddCode; Update then moves each entry by at most one state, and
 * the queries compare the stored state without touching the device.
 */
#include "game/Input/AInputHelperSimple.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "game/Memory/AMemory.h"

AInputHelperSimple::~AInputHelperSimple()
{
	Varen::TMemory::Free(m_pEntries);
}

void AInputHelperSimple::Allocate(TINT a_iSize, Varen::TInputDevice* a_pDevice)
{
	Varen::TMemory::Free(m_pEntries);
	// Size zero returns early below; a stale pointer left here would be freed a second time later.
	m_pEntries = TNULL;
	m_iArraySize = a_iSize > 0 ? a_iSize : 0;
	m_pDevice = a_pDevice;
	if (m_iArraySize == 0)
		return;
	TUINT32 uiBytes = TUINT32(m_iArraySize) * sizeof(Entry);
	m_pEntries = static_cast<Entry*>(
	    Varen::TMemory::Alloc(uiBytes, AMemory::GetPool(AMemory::POOL_FrequentAllocations)));
	std::memset(m_pEntries, 0, uiBytes);
}

void AInputHelperSimple::Create(TINT a_iSize, Varen::TInputDevice* a_pDevice)
{
	m_iArrayIndex = 0;
	Allocate(a_iSize, a_pDevice);
	TASSERT_MSG(0 != m_iArraySize, "ERROR: Initialising with zero array size\n");
}

void AInputHelperSimple::Initialise(TINT a_iDoodadCount, Varen::TInputDevice* a_pDevice)
{
	TASSERT_MSG(0 != a_iDoodadCount, "ERROR: Initialising with zero array size\n");
	Allocate(a_iDoodadCount, a_pDevice);
	// Update and HasState run up to the index, so it must not pass the new end: 6 counted codes
	// and a new size of 4 give 4.
	if (m_iArrayIndex > m_iArraySize)
		m_iArrayIndex = m_iArraySize;
}

void AInputHelperSimple::AddCode(TINT a_iCode)
{
	TASSERT(0 != m_iArraySize);
	TASSERT(m_iArrayIndex < m_iArraySize);
	if (m_iArrayIndex >= m_iArraySize)
		return;
	m_pEntries[m_iArrayIndex++] = {a_iCode, STATE_Up};
}

void AInputHelperSimple::Update()
{
	if (m_pDevice == TNULL)
		return;
	// A disconnected keyboard freezes the states where they are; nothing is reported as released.
	if (m_pDevice->IsA(&TGetClass(Varen::TInputDeviceKeyboard)) && !m_pDevice->IsConnected())
		return;
	for (TINT i = 0; i < m_iArrayIndex; i++) {
		Entry& rEntry = m_pEntries[i];
		TBOOL bDown = m_pDevice->IsDown(rEntry.m_iCode);
		// STATE_Released goes to STATE_Up even if the code is down again, so a quick second press
		// shows one update later: down, down, up, down, down gives pressed, held, released, up,
		// pressed.
		switch (rEntry.m_iState) {
		case STATE_Up: if (bDown) rEntry.m_iState = STATE_Pressed; break;
		case STATE_Pressed: rEntry.m_iState = bDown ? STATE_Held : STATE_Released; break;
		case STATE_Held: if (!bDown) rEntry.m_iState = STATE_Released; break;
		default: rEntry.m_iState = STATE_Up; break;
		}
	}
}

TBOOL AInputHelperSimple::HasState(TINT a_iCode, TINT32 a_iState) const
{
	// The first entry with the code decides; a duplicate further on is not looked at.
	for (TINT i = 0; i < m_iArrayIndex; i++)
		if (m_pEntries[i].m_iCode == a_iCode)
			return m_pEntries[i].m_iState == a_iState;
	return TFALSE;
}
