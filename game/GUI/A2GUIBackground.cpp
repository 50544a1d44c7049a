/*
 * Covers the GUI's root area with a grid of textured tiles. Create stores the name, loads the
 * material library of that name and then builds one polygon per tile, sized by its texture's share
 * of the grid. The library is loaded first because the tiles ask for their textures by name.
 * Release undoes all of this and runs both at the start of Create and on destruction, so a
 * background can be created again with another name.
 */
#include "game/GUI/A2GUIBackground.h"

#include <cstdio>
#include <cstring>

#include "engine/Core/T2Allocator.h"
#include "engine/Core/TDebug.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIMaterial.h"
#include "engine/GUI/T2GUIPolygon.h"
#include "engine/Math/TVector2.h"
#include "engine/Platform/DX11/TPrimShader_DX11.h"
#include "engine/Varen/TUtil.h"
#include "game/Memory/AMemory.h"

using namespace Varen;

namespace {

constexpr TINT s_iA2GUIBackgroundPathSize = 256;
constexpr TINT s_iA2GUIBackgroundTextureNameSize = T2GUI::TEXTURE_NAME_SIZE;

// "<name>_<tile>.tga"; false when it does not fit.
TBOOL FormatTileTexture(TCHAR (&a_rszBuffer)[s_iA2GUIBackgroundTextureNameSize], const TCHAR* a_szName,
                        TINT a_iTile)
{
	// snprintf returns the length it needed without the terminator, so a result equal to the
	// buffer size already means a cut name.
	TINT iLength = std::snprintf(a_rszBuffer, sizeof(a_rszBuffer), "%s_%d.tga", a_szName, a_iTile);
	return iLength >= 0 && iLength < s_iA2GUIBackgroundTextureNameSize;
}

} // namespace

A2GUIBackground::A2GUIBackground() : m_pMatLib(TNULL), m_apTiles{}, m_szName{} {}

A2GUIBackground::~A2GUIBackground()
{
	Release();
}

void A2GUIBackground::Create(const TCHAR* a_szName, TBOOL)
{
	// BuildTiles asserts that the tile slots are empty, so an earlier background has to go first.
	Release();
	std::snprintf(m_szName, sizeof(m_szName), "%s", a_szName != TNULL ? a_szName : "");
	// Without a 2D GUI there is nothing to draw the tiles on.
	if (T2GUI::GetInstance() == TNULL) return;
	LoadLibrary();
	BuildTiles();
}

void A2GUIBackground::Release()
{
	T2GUI* pGUI = T2GUI::GetInstance();
	T2Allocator* pAllocator = AMemory::GetFrequentAllocationsAllocator();
	for (T2GUIPolygon*& rpTile : m_apTiles) {
		if (rpTile == TNULL) continue;
		// The GUI destroys the material, so the tile's pointer is cleared before the tile itself
		// is deleted.
		if (pGUI != TNULL) pGUI->DestroyMaterial(rpTile->GetMaterial());
		rpTile->SetMaterial(TNULL);
		// The tile must leave its parent's child list before its memory is freed.
		rpTile->Unlink();
		pAllocator->Delete(rpTile);
		rpTile = TNULL;
	}
	if (m_pMatLib != TNULL) {
		// Assets are shut down while the library holding them is still open.
		TAssetInit::DeinitAssets(m_pMatLib);
		m_pMatLib->Close();
		delete m_pMatLib;
		m_pMatLib = TNULL;
	}
	// Unbinds the shader's current texture, which could otherwise be one that was just released.
	if (TPrimShader* pShader = TPrimShader::GetSingleton()) pShader->SetTexture(TNULL);
}

T2GUIPolygon* A2GUIBackground::GetTile(TINT a_iIndex) const
{
	return a_iIndex >= 0 && a_iIndex < MAX_TILES ? m_apTiles[a_iIndex] : TNULL;
}

void A2GUIBackground::LoadLibrary()
{
	TCHAR szPath[s_iA2GUIBackgroundPathSize];
	TINT iLength = std::snprintf(szPath, sizeof(szPath), "data/matlibs/%s.vrb", m_szName);
	if (m_pMatLib == TNULL) m_pMatLib = new TVRB;
	// A path that was cut short never reaches Load; -1 sends it through the same error branch.
	TINT eRet = iLength >= 0 && iLength < s_iA2GUIBackgroundPathSize ? m_pMatLib->Load(szPath, 0) : -1;
	if (eRet != TVRB::ERROR_OK) {
		// The tiles still get built, from the invalid texture.
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "GUI background library '%s' could not be loaded (error %d)", szPath, eRet);
		delete m_pMatLib;
		m_pMatLib = TNULL;
		return;
	}
	TAssetInit::InitAssets(m_pMatLib, TTRUE, 0);
}

void A2GUIBackground::BuildTiles()
{
	T2GUI* pGUI = T2GUI::GetInstance();
	if (pGUI == TNULL) return;
	T2GUIElement* pRoot = pGUI->GetRootElement();
	const TFLOAT fW = pRoot->GetWidth();
	const TFLOAT fH = pRoot->GetHeight();
	SetAnchorAndPivot(ANCHOR_TOPLEFT, ANCHOR_TOPLEFT);
	SetDimensions(fW, fH);

	TCHAR szTexture[s_iA2GUIBackgroundTextureNameSize];
	TFLOAT afColumnWidth[NUM_COLUMNS] = {};
	TFLOAT afRowHeight[NUM_ROWS] = {};
	// The later tiles overwrite the earlier ones: widths of tiles 4 to 6, heights of tiles 3 and 6.
	for (TINT i = 1; i <= MAX_TILES; ++i) {
		if (!FormatTileTexture(szTexture, m_szName, i)) szTexture[0] = '\0';
		T2GUIMaterial* pMaterial = pGUI->CreateMaterial(szTexture);
		afColumnWidth[(i - 1) % NUM_COLUMNS] = TFLOAT(pGUI->GetTextureWidth(pMaterial));
		afRowHeight[(i - 1) / NUM_COLUMNS] = TFLOAT(pGUI->GetTextureHeight(pMaterial));
		pGUI->DestroyMaterial(pMaterial);
	}
	const TFLOAT fTotalW = afColumnWidth[0] + afColumnWidth[1] + afColumnWidth[2];
	const TFLOAT fTotalH = afRowHeight[0] + afRowHeight[1];

	T2Allocator* pAllocator = AMemory::GetFrequentAllocationsAllocator();
	const TFLOAT fHi = TFLOAT(TINT(fH));
	TFLOAT fUsed = 0.0f;
	TINT iTile = 0;
	for (TINT r = 0; r < NUM_ROWS; ++r) {
		// Textures of no size (none found) leave the share at 0 rather than divide by zero.
		const TFLOAT fRowH = fTotalH > 0.0f ? TFLOAT(TINT(afRowHeight[r] / fTotalH * fH)) : 0.0f;
		TFLOAT fX = 0.0f;
		for (TINT c = 0; c < NUM_COLUMNS; ++c) {
			// Truncated to whole units: widths of 512, 512 and 256 on a root 1366 wide give 546,
			// 546 and 273.
			const TFLOAT fColW = fTotalW > 0.0f ? TFLOAT(TINT(afColumnWidth[c] / fTotalW * fW)) : 0.0f;
			TASSERT(iTile < MAX_TILES);
			T2GUIPolygon*& rpTile = m_apTiles[iTile];
			TASSERT(TNULL == rpTile);
			// Raised before the texture name is built, because slots count from 0 and texture
			// names from 1.
			++iTile;
			T2GUIPolygon* pTile = pAllocator->New<T2GUIPolygon>();
			// The slot stays null, which Release skips.
			if (pTile == TNULL) continue;
			rpTile = pTile;
			pTile->Create(4);
			pTile->SetAnchorAndPivot(ANCHOR_TOPLEFT, ANCHOR_CENTRE);
			if (!FormatTileTexture(szTexture, m_szName, iTile)) szTexture[0] = '\0';
			T2GUIMaterial* pMaterial = pGUI->CreateMaterial(szTexture);
			if (pMaterial != TNULL) {
				pMaterial->SetSetting(1);
				pMaterial->SetWrapU(T2GUIMaterial::CLAMP);
				pMaterial->SetWrapV(T2GUIMaterial::CLAMP);
			}
			pTile->SetMaterial(pMaterial);
			TVector2* pUVs = pTile->GetUVs();
			pUVs[0] = TVector2(0.0f, 0.0f);
			pUVs[1] = TVector2(1.0f, 0.0f);
			pUVs[2] = TVector2(0.0f, 1.0f);
			pUVs[3] = TVector2(1.0f, 1.0f);
			TVector2* pPoints = pTile->GetPoints();
			// Rows run from the high end of y downwards: with a height of 720 and equal rows, the
			// first spans 720 to 360 and the second 360 to 0. The point order matches the UVs
			// above.
			pPoints[0] = TVector2(fX, fHi - fUsed);
			pPoints[1] = TVector2(fX + fColW, fHi - fUsed);
			pPoints[2] = TVector2(fX, fHi - fRowH - fUsed);
			pPoints[3] = TVector2(fX + fColW, fHi - fRowH - fUsed);
			// The points were written directly through the pointer, so the polygon has to be told
			// that its size changed.
			pTile->InvalidateDimensions();
			fX += fColW;
			AddChildTail(pTile);
		}
		fUsed += fRowH;
	}
}
