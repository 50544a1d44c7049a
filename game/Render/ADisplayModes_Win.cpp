/*
 * Walks the mode list of each adapter, writes the modes to the log and gathers the distinct sizes
 * in one fixed list. Initialise drives the walk and hands each mode to AddMode, which asks
 * IsModeAvailable before it appends. Refresh rate and display are only logged, so modes that
 * differ in nothing else share one entry. Until modes have been added, IsModeAvailable answers
 * false for any size.
 */
#include "game/Render/ADisplayModes_Win.h"

#include <cstring>

#include "engine/Platform/DX11/TD3DAdapter.h"
#include "engine/Render/TRenderAdapter.h"
#include "engine/Varen/TUtil.h"

using namespace Varen;

TDEFINE_CLASS_EX(ADisplayModes_Win, TObject, &TClassNoOperation, &TClassNoOperation, 1, 1);

namespace {

constexpr TINT DISPLAY_NAME_LENGTH = 32;

// Copies all 32 characters without stopping at a terminator, so a_szOut needs room for 33.
void ToText(const D3D11::WCHAR* a_pName, TCHAR* a_szOut)
{
	for (TINT i = 0; i < DISPLAY_NAME_LENGTH; i++) a_szOut[i] = TCHAR(a_pName[i]);
	a_szOut[DISPLAY_NAME_LENGTH] = '\0';
}

} // namespace

void ADisplayModes_Win::Initialise(TNodeList<TRenderAdapter>& a_rAdapters)
{
	TUtil::Log("Enum Display Modes");
	TUtil::LogIndent();
	for (auto itAdapter = a_rAdapters.Begin(); itAdapter != a_rAdapters.End(); ++itAdapter) {
		TUtil::Log("Adapter: %s", itAdapter->GetDescription());
		TUtil::LogIndent();
		// Cleared for each adapter, so its first named display gets a heading even if the previous
		// adapter ended on the same name.
		D3D11::WCHAR aPreviousName[DISPLAY_NAME_LENGTH] = {};
		for (auto itMode = itAdapter->GetModeList().Begin(); itMode != itAdapter->GetModeList().End(); ++itMode) {
			const TD3DAdapter::Mode& rMode = static_cast<const TD3DAdapter::Mode&>(*itMode);
			const D3D11::DXGI_OUTPUT_DESC& rOutput = rMode.GetOutputDescription();
			// Compares with the previous mode only: a display whose modes were not adjacent would
			// get its heading again.
			if (std::memcmp(aPreviousName, rOutput.DeviceName, sizeof(aPreviousName)) != 0) {
				std::memcpy(aPreviousName, rOutput.DeviceName, sizeof(aPreviousName));
				TCHAR szName[DISPLAY_NAME_LENGTH + 1];
				ToText(rOutput.DeviceName, szName);
				const D3D11::RECT& rDesktop = rOutput.DesktopCoordinates;
				TUtil::Log("%s", "");
				TUtil::Log("Display: %s (%dx%d)", szName, TINT(rDesktop.right - rDesktop.left),
				           TINT(rDesktop.bottom - rDesktop.top));
				TUtil::Log("%s", "");
			}
			const D3D11::DXGI_RATIONAL& rRate = rMode.GetDescription().RefreshRate;
			// A rate of 60000 / 1001 is logged as 59.9401 Hz; a zero denominator is logged as 0
			// instead of being divided by.
			TFLOAT fRate = rRate.Denominator != 0 ? TFLOAT(rRate.Numerator) / TFLOAT(rRate.Denominator) : 0.0f;
			TUtil::Log("DisplayMode %d x %d (%.4f Hz) = [%d / %d]", TINT(rMode.GetWidth()), TINT(rMode.GetHeight()),
			           double(fRate), TINT(rRate.Numerator), TINT(rRate.Denominator));
			AddMode(rMode.GetWidth(), rMode.GetHeight());
		}
		TUtil::LogUnindent();
	}
	TUtil::LogUnindent();
}

void ADisplayModes_Win::AddMode(TUINT32 a_uiWidth, TUINT32 a_uiHeight)
{
	// A full list reports the size and does not take it.
	if (!IsModeAvailable(TINT(a_uiWidth), TINT(a_uiHeight), BITS_PER_PIXEL))
		m_oModes.PushBack({a_uiWidth, a_uiHeight, BITS_PER_PIXEL});
}

// All three values must match exactly. AddMode stores 32 bits only, so any other depth is never
// found.
TBOOL ADisplayModes_Win::IsModeAvailable(TINT a_iWidth, TINT a_iHeight, TINT a_iBits) const
{
	for (TINT i = 0; i < m_oModes.Size(); i++) {
		const Mode& rMode = m_oModes[i];
		if (TINT(rMode.m_uiWidth) == a_iWidth && TINT(rMode.m_uiHeight) == a_iHeight && TINT(rMode.m_uiBits) == a_iBits)
			return TTRUE;
	}
	return TFALSE;
}
