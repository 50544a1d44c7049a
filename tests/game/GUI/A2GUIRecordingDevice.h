/*
 * Lets tests inspect the calls A2GUIRenderer makes without a GPU. Calls are kept in public lists
 * in the order they arrive, apart from order table flushes, which are only counted, and the
 * texture, which is held as current state. Draw stores that texture with its vertices, so a batch
 * shows what it was drawn with even after the texture changes. Nothing here empties the lists, so
 * they grow over the device's whole life.
 */
#pragma once
// A device for the game's 2D GUI back end that records what it is asked, on a 1280 x 720
// display, instead of drawing.

#include <string>
#include <vector>

#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector2.h"
#include "engine/Platform/DX11/TPrimShader_DX11.h"
#include "engine/Platform/DX11/TTexture.h"
#include "game/GUI/A2GUIRenderer_DX11.h"

namespace A2GUITest {

struct Batch
{
	TUINT32 m_ePrimType;
	std::vector<Varen::TPrimShader::Vertex> m_vecVertices;
	Varen::TTexture* m_pTexture;
};

struct Viewport
{
	TFLOAT x, y, w, h;
};

// Records what the back end asks of the GPU, on a 1280 x 720 display.
class RecordingDevice final : public A2GUIRenderer::Device
{
public:
	void GetDisplaySize(TFLOAT& a_rfWidth, TFLOAT& a_rfHeight) override
	{
		a_rfWidth = 1280.0f;
		a_rfHeight = 720.0f;
	}
	void FlushOrderTables() override { m_iOrderTableFlushes++; }
	void SetViewMatrix(const Varen::TMatrix44& a_rMatrix) override { m_vecViews.push_back(a_rMatrix); }
	void SetOrthographic(const Varen::TVector2& a_rvCentre, const Varen::TVector2& a_rvScale) override
	{
		m_vecProjections.push_back({a_rvCentre, a_rvScale});
	}
	void SetViewport(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fWidth, TFLOAT a_fHeight) override
	{
		m_vecViewports.push_back({a_fX, a_fY, a_fWidth, a_fHeight});
	}
	void SetTexture(Varen::TTexture* a_pTexture) override { m_pTexture = a_pTexture; }
	void Draw(TUINT32 a_ePrimType, const Varen::TPrimShader::Vertex* a_pVertices, TINT a_iCount) override
	{
		// The vertices are copied, so the caller may reuse its buffer after the call. A count of 0
		// still records a batch, with no vertices.
		m_vecBatches.push_back({a_ePrimType, std::vector<Varen::TPrimShader::Vertex>(a_pVertices, a_pVertices + a_iCount),
		                        m_pTexture});
	}
	Varen::TTexture* FindTexture(const TCHAR* a_szName, const TCHAR* a_szRequester) override
	{
		m_vecTextureNames.push_back(a_szName);
		// A std::string cannot be built from null, so a missing requester gets a marker. Both
		// lists grow together, and the same index belongs to the same request.
		m_vecTextureRequesters.push_back(a_szRequester != nullptr ? a_szRequester : "(probe)");
		return &m_oFound;
	}

	struct Projection
	{
		Varen::TVector2 m_vCentre;
		Varen::TVector2 m_vScale;
	};

	int m_iOrderTableFlushes = 0;
	std::vector<Varen::TMatrix44> m_vecViews;
	std::vector<Projection> m_vecProjections;
	std::vector<Viewport> m_vecViewports;
	std::vector<Batch> m_vecBatches;
	std::vector<std::string> m_vecTextureNames;
	std::vector<std::string> m_vecTextureRequesters;
	Varen::TTexture* m_pTexture = nullptr;
	// Only its address is used.
	Varen::TTexture m_oFound = {};
};

} // namespace A2GUITest
