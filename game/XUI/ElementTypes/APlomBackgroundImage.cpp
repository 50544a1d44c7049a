/*
 * Builds a picture from six textures and draws it behind the rest of the control. SetImage drives
 * the work: it drops the old picture, loads the library, creates one material per tile while
 * collecting texture sizes, and turns those sizes into rectangles. Render only reads the stored
 * tiles, and Unload gives the materials and library assets back.
 */
#include "game/XUI/ElementTypes/APlomBackgroundImage.h"

#include <cmath>
#include <cstdio>

#include "engine/Core/TDebug.h"
#include "engine/File/TAssetInit.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIMaterial.h"
#include "engine/GUI/T2GUIRenderer.h"
#include "engine/Math/TVector2.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Varen/TUtil.h"

using namespace Varen;

TDEFINE_CLASS(APlomBackgroundImage, TXUIControl);

namespace {

// Rounds half up, and each share is rounded alone, so shares need not add up to the size: three
// equal parts of 1280 give 427 each, 1281 in all. A total of zero gives 0 and avoids the division.
TFLOAT BackgroundImageShare(TFLOAT a_fPart, TFLOAT a_fTotal, TFLOAT a_fSize)
{
	return a_fTotal > 0.0f ? std::floor(a_fPart / a_fTotal * a_fSize + 0.5f) : 0.0f;
}

} // namespace

APlomBackgroundImage::APlomBackgroundImage() : m_aTiles{}, m_bLoaded(TFALSE), m_bLibraryInitialised(TFALSE) {}

APlomBackgroundImage::~APlomBackgroundImage()
{
	Unload();
	m_oMaterialLibrary.Close();
}

const APlomBackgroundImage::Tile& APlomBackgroundImage::GetTile(TINT a_iIndex) const
{
	TASSERT(a_iIndex >= 0 && a_iIndex < NUM_TILES);
	// An index out of range falls back to tile 0, so the array is not read outside its bounds.
	return m_aTiles[a_iIndex >= 0 && a_iIndex < NUM_TILES ? a_iIndex : 0];
}

void APlomBackgroundImage::Render()
{
	T2GUI* pGUI = T2GUI::GetInstance();
	T2GUIRenderer* pRenderer = pGUI != TNULL ? pGUI->GetRenderer() : TNULL;
	if (m_bLoaded && pRenderer != TNULL) {
		pRenderer->SetColour(GetColour());
		for (TINT i = 0; i < NUM_TILES; ++i) {
			const Tile& rTile = m_aTiles[i];
			pRenderer->SetMaterial(rTile.m_pMaterial);
			// Tiles 0 to 2 are the top row and show their whole texture. The bottom row stops at
			// 0.875, which is the first 224 lines of a texture 256 high.
			const TFLOAT fBottomV = i < NUM_COLUMNS ? 1.0f : BOTTOM_ROW_V;
			pRenderer->RenderRectangle(TVector2(rTile.m_fX, rTile.m_fY),
			                           TVector2(rTile.m_fX + rTile.m_fWidth, rTile.m_fY + rTile.m_fHeight),
			                           TVector2(0.0f, 0.0f), TVector2(1.0f, fBottomV));
		}
	}
	TXUIControl::Render();
}

void APlomBackgroundImage::SetImage(const TCHAR* a_szName)
{
	if (m_bLoaded) Unload();
	if (a_szName == TNULL) a_szName = "";
	LoadLibrary(a_szName);
	TFLOAT afColumnWidths[NUM_COLUMNS] = {};
	TFLOAT afRowHeights[NUM_ROWS] = {};
	CreateMaterials(a_szName, afColumnWidths, afRowHeights);
	// The rectangles are computed from the control's present size and then stored, so the control
	// must have its size before SetImage is called.
	LayOutTiles(afColumnWidths, afRowHeights, GetWidth(), GetHeight(), m_aTiles);
	// Set whatever LoadLibrary returned: the flag tells that tiles were built, not that the
	// library was found.
	m_bLoaded = TTRUE;
}

void APlomBackgroundImage::Unload()
{
	if (T2GUI* pGUI = T2GUI::GetInstance()) {
		for (Tile& rTile : m_aTiles) {
			pGUI->DestroyMaterial(rTile.m_pMaterial);
			// Cleared so that a second Unload cannot hand over a material already destroyed.
			rTile.m_pMaterial = TNULL;
		}
	}
	if (m_bLibraryInitialised) {
		TAssetInit::DeinitAssets(&m_oMaterialLibrary);
		m_bLibraryInitialised = TFALSE;
	}
	m_oMaterialLibrary.Close();
	m_bLoaded = TFALSE;
}

void APlomBackgroundImage::LayOutTiles(const TFLOAT (&a_rafColumnWidths)[NUM_COLUMNS],
                                       const TFLOAT (&a_rafRowHeights)[NUM_ROWS], TFLOAT a_fWidth, TFLOAT a_fHeight,
                                       Tile (&a_raTiles)[NUM_TILES])
{
	// For example, columns of 512, 512 and 256 and rows of 512 and 256 over a 1280 x 720 control
	// give widths 512, 512, 256 at x -640, -128, 384 and heights 480, 240 at y -360, 120.
	const TFLOAT fTotalWidth = a_rafColumnWidths[0] + a_rafColumnWidths[1] + a_rafColumnWidths[2];
	const TFLOAT fTotalHeight = a_rafRowHeights[0] + a_rafRowHeights[1];
	TFLOAT fY = 0.0f;
	for (TINT iRow = 0; iRow < NUM_ROWS; ++iRow) {
		const TFLOAT fRowHeight = BackgroundImageShare(a_rafRowHeights[iRow], fTotalHeight, a_fHeight);
		TFLOAT fX = 0.0f;
		for (TINT iColumn = 0; iColumn < NUM_COLUMNS; ++iColumn) {
			const TFLOAT fColumnWidth = BackgroundImageShare(a_rafColumnWidths[iColumn], fTotalWidth, a_fWidth);
			Tile& rTile = a_raTiles[iRow * NUM_COLUMNS + iColumn];
			rTile.m_fX = fX - a_fWidth * 0.5f;
			rTile.m_fY = fY - a_fHeight * 0.5f;
			rTile.m_fWidth = fColumnWidth;
			rTile.m_fHeight = fRowHeight;
			// The rounded width is added, so the next tile starts exactly where this one ends.
			fX += fColumnWidth;
		}
		fY += fRowHeight;
	}
}

TBOOL APlomBackgroundImage::LoadLibrary(const TCHAR* a_szName)
{
	TCHAR szPath[PATH_SIZE];
	const TINT iLength = std::snprintf(szPath, sizeof(szPath), "data/matlibs/%s.vrb", a_szName);
	// snprintf returns the length it wanted, so 256 or more means the path was cut; that counts as
	// a failed open instead of loading a shortened path. Names of up to 238 characters fit.
	const TINT eRet = iLength >= 0 && iLength < PATH_SIZE ? m_oMaterialLibrary.Load(szPath, 0) : TVRB::ERROR_CANNOTOPEN;
	TASSERT_SITE(TVRB::ERROR_OK == eRet, "TVRB::ERROR_OK == eRet", "TASSERT");
	if (eRet != TVRB::ERROR_OK) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Background image: material library '%s' not loaded (error %d)", szPath,
		           eRet);
		return TFALSE;
	}
	TAssetInit::InitAssets(&m_oMaterialLibrary, TTRUE, 0);
	m_bLibraryInitialised = TTRUE;
	return TTRUE;
}

void APlomBackgroundImage::CreateMaterials(const TCHAR* a_szName, TFLOAT (&a_rafColumnWidths)[NUM_COLUMNS],
                                           TFLOAT (&a_rafRowHeights)[NUM_ROWS])
{
	T2GUI* pGUI = T2GUI::GetInstance();
	// The sizes stay zero here, which LayOutTiles turns into empty tiles.
	if (pGUI == TNULL) return;
	TCHAR szTexture[T2GUI::TEXTURE_NAME_SIZE];
	// Later tiles overwrite earlier ones: the bottom row sets the column widths, the last tile
	// of each row its height.
	for (TINT i = 0; i < NUM_TILES; ++i) {
		const TINT iLength = std::snprintf(szTexture, sizeof(szTexture), "%s_%d.tga", a_szName, i + 1);
		// A name that does not fit is emptied, so a cut name cannot pick another texture.
		if (iLength < 0 || iLength >= T2GUI::TEXTURE_NAME_SIZE) szTexture[0] = '\0';
		T2GUIMaterial* pMaterial = pGUI->CreateMaterial(szTexture);
		m_aTiles[i].m_pMaterial = pMaterial;
		// Clamping keeps texture filtering from blending in the opposite edge, which would show as
		// seams between tiles.
		if (TTexture* pTexture = pMaterial->GetTexture())
			pTexture->SetWrap(TTexture::ADDRESS_CLAMP, TTexture::ADDRESS_CLAMP);
		a_rafColumnWidths[i % NUM_COLUMNS] = TFLOAT(pGUI->GetTextureWidth(pMaterial));
		a_rafRowHeights[i / NUM_COLUMNS] = TFLOAT(pGUI->GetTextureHeight(pMaterial));
	}
}
