/*
 * Routes the engine's input calls to one current back end, kept in a single pointer for the whole
 * program. While that pointer is null the SDL2 singleton answers, so calls work before SetBackend
 * was ever used. The back end is looked up afresh on each call, so a swap counts from the next
 * call on, while objects handed out earlier still belong to the back end that made them.
 */
#include "platform/input/InputBackend.h"

#include <cstdio>
#include <cstring>

#include "platform/input/SDLInputBackend.h"

namespace Input {

const GUID GUID_SysMouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

TBOOL operator==(const GUID& a_rA, const GUID& a_rB)
{
	return a_rA.Data1 == a_rB.Data1 && a_rA.Data2 == a_rB.Data2 && a_rA.Data3 == a_rB.Data3 &&
	       std::memcmp(a_rA.Data4, a_rB.Data4, sizeof(a_rA.Data4)) == 0;
}

namespace {

InputBackend* s_pBackend = TNULL;

} // namespace

InputBackend* SetBackend(InputBackend* a_pBackend)
{
	// Asks GetBackend rather than the raw pointer, so the caller gets a real back end even when
	// none was set, and can pass it back later to restore it.
	InputBackend* pPrevious = GetBackend();
	s_pBackend = a_pBackend;
	return pPrevious;
}

InputBackend* GetBackend()
{
	if (s_pBackend == TNULL)
		return &SDLInputBackend::GetInstance();
	return s_pBackend;
}

TINT32 DirectInput8Create(IDirectInput8A** a_ppDirectInput) { return GetBackend()->DirectInput8Create(a_ppDirectInput); }

TUINT32 XInputGetState(TUINT32 a_uiUserIndex, XINPUT_STATE* a_pState)
{
	return GetBackend()->XInputGetState(a_uiUserIndex, a_pState);
}

TUINT32 XInputSetState(TUINT32 a_uiUserIndex, const XINPUT_VIBRATION* a_pVibration)
{
	return GetBackend()->XInputSetState(a_uiUserIndex, a_pVibration);
}

TUINT32 JoyGetNumDevs() { return GetBackend()->JoyGetNumDevs(); }

TBOOL JoyGetDevCaps(TUINT32 a_uiId, TCHAR* a_szName, TCHAR* a_szRegKey, TINT a_iSize)
{
	return GetBackend()->JoyGetDevCaps(a_uiId, a_szName, a_szRegKey, a_iSize);
}

Wiimote* CreateWiimote() { return GetBackend()->CreateWiimote(); }
TBOOL SetDevPadButton(TUINT16 a_uiButton, TBOOL a_bDown) { return GetBackend()->SetDevPadButton(a_uiButton, a_bDown); }
const TCHAR* TakeDevPadFault() { return GetBackend()->TakeDevPadFault(); }
TUINT64 GetTickCount64() { return GetBackend()->GetTickCount64(); }
TBOOL GetProcessSeconds(TFLOAT* a_pfSeconds) { return GetBackend()->GetProcessSeconds(a_pfSeconds); }
void* FindMainWindow() { return GetBackend()->FindMainWindow(); }
TBOOL GetDisplayInfo(DisplayInfo* a_pInfo) { return GetBackend()->GetDisplayInfo(a_pInfo); }
void GetWindowMousePosition(TINT* a_piX, TINT* a_piY) { GetBackend()->GetWindowMousePosition(a_piX, a_piY); }
void GetCursorPos(TINT* a_piX, TINT* a_piY) { GetBackend()->GetCursorPos(a_piX, a_piY); }

void FormatGUID(TCHAR* a_szBuffer, TINT a_iSize, const GUID& a_rGUID)
{
	if (a_szBuffer == TNULL || a_iSize <= 0)
		return;
	// The text takes 36 characters and a terminator; a smaller buffer gets a cut but terminated
	// string.
	std::snprintf(a_szBuffer, size_t(a_iSize), "%08X-%04hX-%04hX-%02hhX%02hhX-%02hhX%02hhX%02hhX%02hhX%02hhX%02hhX",
	              a_rGUID.Data1, a_rGUID.Data2, a_rGUID.Data3, a_rGUID.Data4[0], a_rGUID.Data4[1], a_rGUID.Data4[2],
	              a_rGUID.Data4[3], a_rGUID.Data4[4], a_rGUID.Data4[5], a_rGUID.Data4[6], a_rGUID.Data4[7]);
}

GUID MakeProductGUID(TUINT16 a_uiVendor, TUINT16 a_uiProduct)
{
	// Widened before the shift, since a product id from 0x8000 up would reach the sign bit of an
	// int. Vendor 0x054C with product 0x09CC gives 0x09CC054C.
	GUID oGUID = {TUINT32(a_uiProduct) << 16 | a_uiVendor, 0, 0, {0, 0, 'P', 'I', 'D', 'V', 'I', 'D'}};
	return oGUID;
}

} // namespace Input
