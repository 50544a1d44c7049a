#pragma once
// A reader of raw input codes of one device: each watched code cycles up, pressed, held,
// released, so that a press and a release are each reported for exactly one update.

#include "engine/Core/TTypes.h"

namespace Varen {
class TInputDevice;
}

class AInputHelperSimple
{
public:
	enum STATE : TINT32
	{
		STATE_Up = 0,
		STATE_Pressed = 1,
		STATE_Held = 2,
		STATE_Released = 3,
	};

	struct Entry
	{
		TINT32 m_iCode;
		TINT32 m_iState;
	};

	AInputHelperSimple() = default;
	~AInputHelperSimple();

	AInputHelperSimple(const AInputHelperSimple&) = delete;
	AInputHelperSimple& operator=(const AInputHelperSimple&) = delete;

	void Create(TINT a_iSize, Varen::TInputDevice* a_pDevice);
	// As Create, but the codes added so far stay counted (as far as the new size holds them).
	void Initialise(TINT a_iDoodadCount, Varen::TInputDevice* a_pDevice);
	// A code beyond the size is reported and refused.
	void AddCode(TINT a_iCode);
	void Update();
	// Rebinds the reader; the watched codes and their states stay.
	void SetDevice(Varen::TInputDevice* a_pDevice) { m_pDevice = a_pDevice; }
	Varen::TInputDevice* GetDevice() const { return m_pDevice; }

	TBOOL IsPressed(TINT a_iCode) const { return HasState(a_iCode, STATE_Pressed); }
	TBOOL IsHeld(TINT a_iCode) const { return HasState(a_iCode, STATE_Held); }
	TBOOL IsReleased(TINT a_iCode) const { return HasState(a_iCode, STATE_Released); }
	TINT GetCount() const { return m_iArrayIndex; }

private:
	void Allocate(TINT a_iSize, Varen::TInputDevice* a_pDevice);
	TBOOL HasState(TINT a_iCode, TINT32 a_iState) const;

	Entry* m_pEntries = TNULL;
	TINT32 m_iArrayIndex = 0;
	TINT32 m_iArraySize = 0;
	Varen::TInputDevice* m_pDevice = TNULL;
};
