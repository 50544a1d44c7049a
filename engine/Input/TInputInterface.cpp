/*
 * Keeps the list of input devices and drives them once per frame, and implements the event object
 * they throw. AddDevice links a device and gives it a pointer back to the interface. ProcessEvents
 * then updates the acquired devices and lets them throw through the one shared emitter. An event
 * carries either integer or float magnitudes in the same storage, and its getters convert between
 * the two.
 */
#include "engine/Input/TInputInterface.h"

#include <cstdio>

#include "engine/Input/TInputDevice.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Varen/TString8.h"

namespace Varen {

TDEFINE_CLASS_FULL(TInputInterface, TObject, TNULL, TNULL, &TClassNoOperation, &TClassNoOperation, 0, 1, 1);

// The other constructors delegate here and then fill in what differs. With an axis count of 0,
// both magnitude getters return 0.
TInputInterface::InputEvent::InputEvent(TInputDevice* a_pSource, TINT a_iCode, EventType a_eType)
    : m_iCode(a_iCode), m_iEventType(a_eType), m_bIsMagnitudeFloat(TFALSE), m_iAxisCount(0), m_pSource(a_pSource),
      m_wszString{0, 0, 0, 0}, m_aiMagnitudes{0, 0}
{
}

TInputInterface::InputEvent::InputEvent(TInputDevice* a_pSource, TINT a_iCode, EventType a_eType,
                                        const TWCHAR* a_wszText)
    : InputEvent(a_pSource, a_iCode, a_eType)
{
	// Copies at most three characters, so the fourth stays 0 and ends the string. Null text leaves
	// it empty.
	for (TINT i = 0; i < 3 && a_wszText != TNULL && a_wszText[i] != 0; i++)
		m_wszString[i] = a_wszText[i];
}

TInputInterface::InputEvent::InputEvent(TInputDevice* a_pSource, TINT a_iCode, EventType a_eType, TINT a_iMagnitude)
    : InputEvent(a_pSource, a_iCode, a_eType)
{
	m_iAxisCount = 1;
	m_aiMagnitudes[0] = a_iMagnitude;
}

TInputInterface::InputEvent::InputEvent(TInputDevice* a_pSource, TINT a_iCode, EventType a_eType, TINT a_iMagnitude1,
                                        TINT a_iMagnitude2)
    : InputEvent(a_pSource, a_iCode, a_eType)
{
	m_iAxisCount = 2;
	m_aiMagnitudes[0] = a_iMagnitude1;
	m_aiMagnitudes[1] = a_iMagnitude2;
}

TInputInterface::InputEvent::InputEvent(TInputDevice* a_pSource, TINT a_iCode, EventType a_eType, TFLOAT a_fMagnitude)
    : InputEvent(a_pSource, a_iCode, a_eType)
{
	// Records which union member is live; GetMagnitudeInt, GetMagnitudeFloat and ToString choose
	// by it.
	m_bIsMagnitudeFloat = TTRUE;
	m_iAxisCount = 1;
	m_afMagnitudes[0] = a_fMagnitude;
}

TInputInterface::InputEvent::InputEvent(TInputDevice* a_pSource, TINT a_iCode, EventType a_eType, TFLOAT a_fMagnitude1,
                                        TFLOAT a_fMagnitude2)
    : InputEvent(a_pSource, a_iCode, a_eType)
{
	m_bIsMagnitudeFloat = TTRUE;
	m_iAxisCount = 2;
	m_afMagnitudes[0] = a_fMagnitude1;
	m_afMagnitudes[1] = a_fMagnitude2;
}

TBOOL TInputInterface::InputEvent::IsAxisValid(TINT a_iAxis) const
{
	TASSERT(a_iAxis >= 0 && a_iAxis < m_iAxisCount);
	// Tested again after the assert, so that the getters can fall back to 0 instead of reading
	// past the two magnitudes.
	return a_iAxis >= 0 && a_iAxis < m_iAxisCount;
}

TINT TInputInterface::InputEvent::GetMagnitudeInt(TINT a_iAxis) const
{
	if (!IsAxisValid(a_iAxis))
		return 0;
	if (!m_bIsMagnitudeFloat)
		return m_aiMagnitudes[a_iAxis];
	TFLOAT fValue = m_afMagnitudes[a_iAxis];
	// Both bounds are exclusive: 0.5 gives 0, 0.7 gives 1 and -0.7 gives -1.
	return fValue < -0.5f ? -1 : fValue > 0.5f ? 1 : 0;
}

TFLOAT TInputInterface::InputEvent::GetMagnitudeFloat(TINT a_iAxis) const
{
	if (!IsAxisValid(a_iAxis))
		return 0.0f;
	return m_bIsMagnitudeFloat ? m_afMagnitudes[a_iAxis] : TFLOAT(m_aiMagnitudes[a_iAxis]);
}

void TInputInterface::InputEvent::StartRepeat(TFLOAT a_fFirstDelay, TFLOAT a_fInterval) const
{
	if (m_pSource != TNULL)
		m_pSource->StartRepeat(m_iCode, a_fFirstDelay, a_fInterval);
}

void TInputInterface::InputEvent::ToString(TString8& a_rOut) const
{
	TCHAR szText[256];
	TINT iLength = std::snprintf(szText, sizeof(szText), "%s - %s",
	                             m_pSource != TNULL ? m_pSource->GetCodeName(m_iCode) : "UNKNOWN",
	                             GetEventTypeName(m_iEventType));
	// snprintf returns the length the full text would have had, so iLength can reach the buffer
	// size or pass it. Testing it before each append keeps uiRoom from wrapping around; text that
	// is too long is cut.
	for (TINT i = 0; i < m_iAxisCount && iLength > 0 && iLength < TINT(sizeof(szText)); i++) {
		const TCHAR* szBefore = i == 0 ? " (" : ", ";
		TCHAR* pEnd = szText + iLength;
		size_t uiRoom = sizeof(szText) - size_t(iLength);
		iLength += m_bIsMagnitudeFloat ? std::snprintf(pEnd, uiRoom, "%s%f", szBefore, m_afMagnitudes[i])
		                               : std::snprintf(pEnd, uiRoom, "%s%d", szBefore, m_aiMagnitudes[i]);
	}
	if (m_iAxisCount > 0 && iLength > 0 && iLength < TINT(sizeof(szText)))
		std::snprintf(szText + iLength, sizeof(szText) - size_t(iLength), ")");
	a_rOut = szText;
}

TInputInterface::TInputInterface()
    : m_bIsExclusiveMode(TFALSE), m_oInputEventEmitter(this), m_oControllerStatusEmitter(this)
{
}

TInputInterface::~TInputInterface() { m_oDevices.RemoveAll(); }

// Lets the template in the header check a class while TInputDevice is only forward-declared there.
TBOOL TInputInterface::TObjectIsA(const TInputDevice* a_pDevice, const TClass* a_pClass)
{
	return a_pDevice->IsA(a_pClass);
}

void TInputInterface::AddDevice(TInputDevice* a_pDevice)
{
	if (a_pDevice == TNULL)
		return;
	m_oDevices.InsertTail(a_pDevice);
	a_pDevice->SetInterface(this);
}

void TInputInterface::RemoveDevice(TInputDevice* a_pDevice)
{
	if (a_pDevice == TNULL)
		return;
	// The device is unlinked but not deleted; from here on it belongs to the caller.
	a_pDevice->TNodeList<TInputDevice>::TNode::Remove();
	a_pDevice->SetInterface(TNULL);
}

TBOOL TInputInterface::ReleaseAllDevices()
{
	while (!m_oDevices.IsEmpty()) {
		TInputDevice* pDevice = m_oDevices.Head().Get();
		// Unacquire comes first, while the device still has its interface, so that a controller
		// can still report its loss. The node is unlinked before the delete because the list lives
		// on links inside the device.
		pDevice->Unacquire();
		pDevice->Release();
		m_oDevices.Remove(pDevice);
		delete pDevice;
	}
	return TTRUE;
}

// Devices of other classes don't use up the index: with a keyboard and two controllers listed,
// index 1 for the controller class gives the second controller. Null if there are too few.
TInputDevice* TInputInterface::GetDeviceByIndex(const TClass* a_pClass, TINT a_iIndex) const
{
	for (auto it = m_oDevices.Begin(); it != m_oDevices.End(); ++it) {
		if (!it->IsA(a_pClass))
			continue;
		if (a_iIndex == 0)
			return it.Get();
		a_iIndex--;
	}
	return TNULL;
}

TBOOL TInputInterface::AcquireAll()
{
	TBOOL bAll = TTRUE;
	// The call stands to the left of &&, so an earlier failure can't short-circuit it.
	for (auto it = m_oDevices.Begin(); it != m_oDevices.End(); ++it)
		bAll = it->Acquire() && bAll;
	return bAll;
}

TBOOL TInputInterface::UnacquireAll()
{
	TBOOL bAll = TTRUE;
	for (auto it = m_oDevices.Begin(); it != m_oDevices.End(); ++it)
		bAll = it->Unacquire() && bAll;
	return bAll;
}

TBOOL TInputInterface::FlushAll()
{
	TBOOL bAll = TTRUE;
	for (auto it = m_oDevices.Begin(); it != m_oDevices.End(); ++it)
		bAll = it->Flush() && bAll;
	return bAll;
}

TINT TInputInterface::ProcessEvents(TFLOAT a_fDeltaTime)
{
	// Updating is a pass of its own: by the time the first event is thrown, each acquired device
	// has this frame's state, whichever one a listener asks.
	for (auto it = m_oDevices.Begin(); it != m_oDevices.End(); ++it)
		if (it->IsAcquired())
			it->Update(a_fDeltaTime);

	TINT iCount = 0;
	TBOOL bDevKeys = TInputDeviceKeyboard::IsDevKeyModeOn();
	for (auto it = m_oDevices.Begin(); it != m_oDevices.End(); ++it) {
		it->DropReleasedClaims();
		// In dev key mode a keyboard gets to throw events even when it isn't acquired; the update
		// pass above has skipped it in that case.
		if (it->IsAcquired() || (bDevKeys && it->IsA(&TGetClass(TInputDeviceKeyboard))))
			iCount += it->ProcessEvents(&m_oInputEventEmitter, a_fDeltaTime);
	}
	return iCount;
}

void TInputInterface::StopAllRepeats()
{
	for (auto it = m_oDevices.Begin(); it != m_oDevices.End(); ++it)
		it->StopAllRepeats();
}

const TCHAR* TInputInterface::GetEventTypeName(TINT a_iEventType)
{
	switch (a_iEventType) {
		case EVENT_TYPE_GONE_DOWN: return "GONEDOWN";
		case EVENT_TYPE_GONE_UP: return "GONEUP";
		case EVENT_TYPE_REPEAT: return "REPEAT";
		case EVENT_TYPE_MOVED_ABS: return "MOVEDABS";
		case EVENT_TYPE_MOVED_REL: return "MOVEDREL";
		default: return "UNKNOWN";
	}
}

} // namespace Varen
