#pragma once
// The engine's abstract renderer, reduced to what the platform renderer's state caches,
// draw calls and adapter enumeration use. Its resources, contexts, frame and display
// operations arrive with the rest of the renderer.

#include "engine/Core/TTypes.h"
#include "engine/Render/TRenderAdapter.h"
#include "engine/Varen/TNodeList.h"
#include "engine/Varen/TObject.h"
#include "engine/Varen/TRefCounted.h"
#include "engine/Varen/TSingleton.h"

namespace Varen {

class TRender : public TObject, public TSingleton<TRender>, public TRefCounted
{
	TDECLARE_CLASS(TRender, TObject)

public:
	enum DEPTHSTENCILFORMAT : TINT
	{
		DEPTHSTENCILFORMAT_D16_S0,
		DEPTHSTENCILFORMAT_D15_S1,
		DEPTHSTENCILFORMAT_D24_S0,
		DEPTHSTENCILFORMAT_D24_S8,
		DEPTHSTENCILFORMAT_D32_S0,
		DEPTHSTENCILFORMAT_NUMOF,
	};

	TRender();
	// Destroys the adapter list and with it every adapter, mode and device record.
	~TRender() override;

	TNodeList<TRenderAdapter>& GetAdapterList() { return m_oAdapterList; }

private:
	TNodeList<TRenderAdapter> m_oAdapterList;
};

} // namespace Varen
