#pragma once
// The screen sizes the display adapters offer, each width x height at 32 bits once, in the
// order first met. The game renderer fills it once and checks full-screen sizes against it.

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2Vector.h"
#include "engine/Varen/TObject.h"

namespace Varen {
class TRenderAdapter;
template <class T>
class TNodeList;
} // namespace Varen

class ADisplayModes_Win : public Varen::TObject
{
	TDECLARE_CLASS(ADisplayModes_Win, Varen::TObject)

public:
	static constexpr TINT CAPACITY = 1024;
	static constexpr TUINT32 BITS_PER_PIXEL = 32;

	struct Mode
	{
		TUINT32 m_uiWidth;
		TUINT32 m_uiHeight;
		TUINT32 m_uiBits;
	};

	// Logs the modes of the adapters (Direct3D 11 adapters), adapter by adapter and display by
	// display, and lists each size once. Sizes past CAPACITY are reported and not listed.
	void Initialise(Varen::TNodeList<Varen::TRenderAdapter>& a_rAdapters);
	void AddMode(TUINT32 a_uiWidth, TUINT32 a_uiHeight);
	TBOOL IsModeAvailable(TINT a_iWidth, TINT a_iHeight, TINT a_iBits) const;
	TINT GetNumModes() const { return m_oModes.Size(); }

private:
	Varen::T2Vector<Mode, CAPACITY> m_oModes;
};
