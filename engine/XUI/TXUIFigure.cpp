/*
 * Draws a vector outline with a solid, gradient or image fill and an optional stroke. Create reads
 * the record, takes a shape from the shared cache and builds the stroke, the fringe mesh and the
 * fill coordinates from it. Later setters and timeline calls mostly store a value and raise a
 * dirty bit in m_uiFigureFlags, the word that also holds the fill type. PreRender carries out the
 * pending work in order of dependency, so it has to run before Render for a change to show. Render
 * then draws the fill, the fringe and the stroke, and ends in the base class's drawing.
 */
#include "engine/XUI/TXUIFigure.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/Core/TMemory.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIMaterial.h"
#include "engine/GUI/T2GUIRenderer.h"
#include "engine/Math/TVector2.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIFigurePoint.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIShapeCache.h"
#include "engine/XUI/XURXUIFigureData.h"

namespace Varen {

namespace {

// Figures live on the current XUI heap like every XUI object.
TObject* CreateXUIFigure()
{
	return new (TXUI::s_pHeap) TXUIFigure;
}

// Null for 0 entries; released with delete[].
template <class T>
T* NewFigureArray(TUINT32 a_uiCount)
{
	return (a_uiCount > 0) ? new (TXUI::s_pHeap) T[a_uiCount] : TNULL;
}

constexpr TUINT32 XUIFIGURE_INITIAL_FLAGS = 0x201;
constexpr TUINT32 XUIFIGURE_ALPHA_MASK = 0xFF000000u;
constexpr TUINT32 XUIFIGURE_WHITE = 0xFFFFFFFFu;
constexpr TUINT32 XUIFIGURE_BYTES_PER_TEXEL = 4;
// Room for a texture file name: asset names are far shorter.
constexpr TINT XUIFIGURE_TEXTURE_NAME_SIZE = 128;
// Strip vertices per outline vertex, and the two that close the strip.
constexpr TUINT32 XUIFIGURE_STROKE_VERTS_PER_VERT = 4;
constexpr TUINT32 XUIFIGURE_STROKE_EXTRA_VERTS = 2;
// An open figure's strip leaves out its closing segment: these vertices when its ends are
// straight, 4 per curve step plus one when one of them is curved.
constexpr TUINT32 XUIFIGURE_STRAIGHT_CLOSE_VERTS = 5;

TFLOAT XUIFigureLerp(TFLOAT a_fA, TFLOAT a_fB, TFLOAT a_fT)
{
	return a_fA + (a_fB - a_fA) * a_fT;
}

// A value that is not a number fails both comparisons and comes back unchanged.
TFLOAT XUIFigureClamp01(TFLOAT a_fValue)
{
	return a_fValue < 0.0f ? 0.0f : (a_fValue > 1.0f ? 1.0f : a_fValue);
}

// The cache keeps a shape's key as long as the shape, beyond the record whose points it was
// made from: the key holds its own copy of the points, in the same block, which the cache's
// delete of the key frees.
TXUIShapeParams* MakeShapeKey(const TXUIFigurePoint* a_pPoints, TUINT32 a_uiNumPoints)
{
	// The points start right behind the header, so the header's size must keep them aligned.
	static_assert(sizeof(TXUIShapeParams) % alignof(TXUIFigurePoint) == 0);
	void* pBlock = ::operator new(sizeof(TXUIShapeParams) + a_uiNumPoints * sizeof(TXUIFigurePoint), TXUI::s_pHeap);
	TXUIFigurePoint* pPoints = reinterpret_cast<TXUIFigurePoint*>(static_cast<TUINT8*>(pBlock) + sizeof(TXUIShapeParams));
	memcpy(pPoints, a_pPoints, a_uiNumPoints * sizeof(TXUIFigurePoint));
	// Built at the very start of the block, so the key's address is the block's address and
	// deleting the key frees the points with it.
	return new (pBlock) TXUIShapeParams{pPoints, a_uiNumPoints};
}

} // namespace

TDEFINE_CLASS_FULL(TXUIFigure, TXUIElement, &CreateXUIFigure, &TCreateObjectInPlace<TXUIFigure>, &TClassNoOperation,
                   &TClassNoOperation, 0, 1, alignof(TXUIFigure));

// Switches the fringe pass alone; the indexed fill is drawn either way.
TBOOL TXUIFigure::ms_bDrawFillMesh = TTRUE;
TBOOL TXUIFigure::ms_bDebugOutline = TFALSE;

// Stores each component as 16-bit fixed point, with ONE standing for 1.0.
void TXUIFigure::ScaleVector2::Set(TFLOAT a_fX, TFLOAT a_fY)
{
	auto fnToStored = [](TFLOAT a_fValue) -> TINT16 {
		const TFLOAT fScaled = a_fValue * ONE;
		// Converting a float outside the 32-bit range is undefined in C++, so such values become
		// 0. The test is written so that a value that is not a number fails it too.
		if (!(fScaled >= -2147483648.0f && fScaled < 2147483648.0f)) return 0;
		// Keeps the low 16 bits, so a large value wraps instead of stopping at the limit: a scaled
		// 40000 is stored as -25536.
		return TINT16(TUINT16(TUINT32(TINT32(fScaled))));
	};
	m_iX = fnToStored(a_fX);
	m_iY = fnToStored(a_fY);
}

// All owned pointers start null, so a figure that is destroyed before Create, or whose Create
// returned early, needs no special case in the destructor.
TXUIFigure::TXUIFigure()
    : m_uiFigureFlags(XUIFIGURE_INITIAL_FLAGS), m_pFillUVs(TNULL), m_pMaterial(TNULL), m_pGradientTexture(TNULL),
      m_fStrokeWidth(0.0f), m_uiStrokeColour(0), m_pStrokeVerts(TNULL),
      m_uiNumStrokeVerts(0), m_uiNumStops(0), m_puiStopColours(TNULL), m_pfStopPositions(TNULL), m_pShape(TNULL),
      m_pFillMesh(TNULL), m_puiGradientPixels(TNULL), m_uiGradientWidth(0), m_uiGradientHeight(0),
      m_fFillRotation(0.0f), m_pFillImageTexture(TNULL), m_wszFillTextureName(TNULL), m_uiFillColour(XUIFIGURE_WHITE),
      m_uiWrapX(0), m_uiWrapY(0)
{
}

// The material, the arrays and the fringe mesh belong to the figure. The fill image comes from the
// texture manager and the texture name is a borrowed string, so neither is freed here.
TXUIFigure::~TXUIFigure()
{
	ReleaseGradientTexture();
	if (m_pMaterial != TNULL) {
		m_pMaterial->OnDestroy();
		delete m_pMaterial;
	}
	delete[] m_pFillUVs;
	delete[] m_puiStopColours;
	delete[] m_pfStopPositions;
	delete[] m_pStrokeVerts;
	delete[] m_puiGradientPixels;
	// The shape is shared and goes back to the cache, which may already be gone by the time the
	// figure is destroyed.
	if (m_pShape != TNULL && TXUIShapeCache::GetSingleton() != TNULL)
		TXUIShapeCache::GetSingleton()->ReleaseShape(m_pShape);
	delete m_pFillMesh;
}

void TXUIFigure::ReleaseGradientTexture()
{
	if (m_pGradientTexture == TNULL) return;
	// The view is released first, while the texture that leads to it still exists. The null test
	// above and the reset below let this be called repeatedly.
	m_pGradientTexture->m_pInfo->ReleaseView();
	if (TTextureManager::GetSingleton() != TNULL) TTextureManager::GetSingleton()->DestroyRuntimeTexture(m_pGradientTexture);
	m_pGradientTexture = TNULL;
}

// ---- Creation ----

TBOOL TXUIFigure::Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren)
{
	// The base goes first because GetWidth and GetHeight are read further down.
	TXUIElement::Create(a_pResource, a_pRecord, a_bCreateChildren);
	TASSERT(a_pRecord->GetTypeInfo() == &XURXUIFigureData::ms_oTypeInfo);
	// A record of another type still gives a working element with the base state, so this reports
	// success.
	if (a_pRecord->GetTypeInfo() != &XURXUIFigureData::ms_oTypeInfo) return TTRUE;
	const XURXUIFigureData* pRecord = static_cast<const XURXUIFigureData*>(a_pRecord);

	SetFlag(FLAGS_CLOSED, pRecord->m_uiClosed == 1);
	const TBOOL bRes = LoadFill(a_pResource, pRecord->m_oFill);
	TASSERT(TTRUE == bRes);
	m_fStrokeWidth = pRecord->m_oStroke.m_fStrokeWidth;
	m_uiStrokeColour = pRecord->m_oStroke.m_uiStrokeColour;
	// The size at creation is the reference for m_vSizeScale; later size changes leave it alone.
	m_vFigureDims.Set(GetWidth(), GetHeight());

	const TUINT32 uiNumPoints = pRecord->m_pPoints != TNULL ? pRecord->m_uiNumPoints : 0;
	// Remembers whether the first or last point is curved, since that decides how many vertices
	// GetNumDrawnStrokeVertices drops from an open figure.
	SetFlag(FLAGS_CURVEDEND, uiNumPoints > 0 && (pRecord->m_pPoints[0].m_uiCurved != 0 ||
	                                              pRecord->m_pPoints[uiNumPoints - 1].m_uiCurved != 0));
	m_uiWrapX = pRecord->m_oFill.m_uiWrapX;
	m_uiWrapY = pRecord->m_oFill.m_uiWrapY;

	TXUIShapeCache* pCache = TXUIShapeCache::GetSingleton();
	// Two points or fewer enclose no area. The figure then has no shape, and Render goes straight
	// to the base class.
	if (uiNumPoints <= 2 || pCache == TNULL) return TTRUE;

	m_pShape = pCache->GetShape(MakeShapeKey(pRecord->m_pPoints, uiNumPoints));
	if (m_pShape == TNULL) return TTRUE;

	const PackedPosition& rShapeSize = m_pShape->GetSize();
	// Relates the created size to the shape's own size: a figure 200 wide on a shape 100 wide gets
	// 2.
	m_vShapeScale.Set(m_vFigureDims.GetX() / rShapeSize.GetX(), m_vFigureDims.GetY() / rShapeSize.GetY());

	if (m_fStrokeWidth > 0.0f) {
		// An outline of 50 vertices needs 50 * 4 + 2 = 202 strip vertices. The count is kept in 16
		// bits, hence the limit tested below.
		const TUINT32 uiNumStrokeVerts =
		    TUINT32(m_pShape->GetNumVerts()) * XUIFIGURE_STROKE_VERTS_PER_VERT + XUIFIGURE_STROKE_EXTRA_VERTS;
		if (m_pShape->GetNumVerts() > 0 && uiNumStrokeVerts < TXUIShape::MAX_COUNT) {
			m_uiNumStrokeVerts = TUINT16(uiNumStrokeVerts);
			m_pStrokeVerts = NewFigureArray<TVector2>(uiNumStrokeVerts);
			BuildStroke();
		}
		else if (m_pShape->GetNumVerts() > 0) {
			TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI figure: an outline of %u vertices is too long for a stroke\n",
			           TUINT32(m_pShape->GetNumVerts()));
		}
	}
	else if (GetFillType() == FILL_SOLID) {
		// The fringe is made here alone, for a figure that starts solid and without a stroke.
		// Later changes of fill type or stroke width neither add nor remove it.
		m_pFillMesh = m_pShape->CreateFringe(GetDrawScaleX(), GetDrawScaleY(), GetColour());
	}
	// Comes last because it needs the material from LoadFill as well as the shape, and also fills
	// the fringe's coordinates.
	UpdateFillUVs();
	return TTRUE;
}

TBOOL TXUIFigure::LoadFill(TXUIResource* a_pResource, const XURXUIFillData& a_rFill)
{
	m_uiFigureFlags |= FLAGS_COLOURDIRTY;
	m_uiFillColour = a_rFill.m_uiFillColour;

	if (a_rFill.m_uiFillType == FILL_LINEAR || a_rFill.m_uiFillType == FILL_RADIAL) {
		const TBOOL bRes = LoadGradient(a_rFill.m_oGradient, a_rFill.m_uiFillType == FILL_RADIAL);
		TASSERT(TTRUE == bRes);
	}
	else if (a_rFill.m_uiFillType == FILL_TEXTURE && a_rFill.m_uiTextureFileName != 0) {
		// Keeps the pointer, not a copy, so the string has to outlive its use here; SetFillTexture
		// compares against this same pointer.
		m_wszFillTextureName = a_pResource->GetString(a_rFill.m_uiTextureFileName);
		m_pFillImageTexture = FindFillTexture(m_wszFillTextureName);
		if (m_pMaterial != TNULL)
			m_pMaterial->SetTexture(m_pFillImageTexture);
		else if (T2GUI::GetInstance() != TNULL)
			m_pMaterial = T2GUI::GetInstance()->CreateMaterial(m_pFillImageTexture);
	}
	// Has to follow the loading above: the gradient case of SetFillType does nothing without
	// stops, and the texture case puts m_pFillImageTexture on the material.
	SetFillType(a_rFill.m_uiFillType);

	m_oFillTransform.SetIdentity();
	// The record holds degrees, the figure radians: 90 becomes about 1.571. The rotation and scale
	// are also stored apart from the transform so that RebuildFillTransform can start afresh.
	m_fFillRotation = a_rFill.m_fRotation * DEGREES_TO_RADIANS;
	m_oFillTransform.Rotate(m_fFillRotation);
	// A negative index means the record names no vector, and the transform keeps its identity
	// scale. The translation below follows the same rule.
	if (a_rFill.m_iScale >= 0) {
		const TVector2 vScale = a_pResource->GetVector(a_rFill.m_iScale);
		m_oFillTransform.Scale(vScale.x, vScale.y);
		m_vFillScale.Set(vScale.x, vScale.y);
	}
	if (a_rFill.m_iTranslation >= 0) m_oFillTransform.GetPosition() = a_pResource->GetVector(a_rFill.m_iTranslation);
	return TTRUE;
}

TBOOL TXUIFigure::LoadGradient(const XURXUIGradientData& a_rGradient, TBOOL a_bRadial)
{
	if (a_bRadial) {
		TASSERT(a_rGradient.m_uiRadial);
		m_uiFigureFlags |= FLAGS_RADIAL;
	}
	else {
		m_uiFigureFlags &= ~FLAGS_RADIAL;
	}
	// The old stops are dropped and the count set to 0 before anything is copied. If the record
	// lacks one of its arrays, the figure has no stops and the gradient is filled with colour 0.
	delete[] m_puiStopColours;
	delete[] m_pfStopPositions;
	m_puiStopColours = TNULL;
	m_pfStopPositions = TNULL;
	m_uiNumStops = 0;
	// The record keeps no more stops than either of its arrays holds.
	if (a_rGradient.m_puiStopColours != TNULL && a_rGradient.m_pfStopPositions != TNULL) {
		m_uiNumStops = a_rGradient.m_uiNumStops;
		m_puiStopColours = NewFigureArray<TUINT32>(m_uiNumStops);
		m_pfStopPositions = NewFigureArray<TFLOAT>(m_uiNumStops);
		if (m_uiNumStops > 0) {
			memcpy(m_puiStopColours, a_rGradient.m_puiStopColours, m_uiNumStops * sizeof(TUINT32));
			memcpy(m_pfStopPositions, a_rGradient.m_pfStopPositions, m_uiNumStops * sizeof(TFLOAT));
		}
	}
	return BuildGradientTexture(a_bRadial);
}

// ---- Gradient ----

TUINT32 TXUIFigure::LerpColour(TUINT32 a_uiA, TUINT32 a_uiB, TFLOAT a_fT)
{
	if (a_uiA == a_uiB) return a_uiA;
	// The factor runs from 0 to 255 but is divided by 256, so at a_fT = 1 a channel going from 0
	// to 255 ends at 254. GetGradientColour returns its first and last colours directly and does
	// not depend on this.
	const TFLOAT fFactor = a_fT * 255.0f;
	// A factor with no 32-bit value (or not a number) is 0.
	const TUINT32 uiFactor = (fFactor >= -2147483648.0f && fFactor < 2147483648.0f) ? TUINT32(TINT32(fFactor)) : 0;
	TUINT32 uiResult = 0;
	for (TUINT32 uiShift = 0; uiShift < 32; uiShift += 8) {
		const TUINT32 uiA = (a_uiA >> uiShift) & 0xFF;
		const TUINT32 uiB = (a_uiB >> uiShift) & 0xFF;
		// uiB - uiA may wrap below zero, but the sum comes out right in unsigned arithmetic: from
		// 200 to 100 with factor 127 it is 38500, and shifted by 8 that is 150.
		const TUINT32 uiChannel = ((uiB - uiA) * uiFactor + uiA * 256) >> 8;
		uiResult |= (uiChannel & 0xFF) << uiShift;
	}
	return uiResult;
}

TUINT32 TXUIFigure::GetGradientColour(TFLOAT a_fFrac, TBOOL a_bRadial) const
{
	// Without stops there is nothing to show.
	if (m_uiNumStops == 0) return 0;
	const TUINT32 uiLast = m_uiNumStops - 1u;
	// Written as a negation so that a fraction that is not a number also takes the first colour
	// instead of falling through to the search.
	if (!(a_fFrac > m_pfStopPositions[0])) return m_puiStopColours[0];
	// In a radial gradient the corners lie beyond the radius; they take the last colour even if
	// the last stop is placed past 1.
	if (a_fFrac >= m_pfStopPositions[uiLast] || (a_bRadial && a_fFrac >= 1.0f)) return m_puiStopColours[uiLast];

	for (TUINT32 k = 1; k <= uiLast; ++k) {
		// Stops at the first position not below the fraction. With stops at 0, 0.5 and 1, a
		// fraction of 0.75 picks k = 2 and j = 1, and fT is 0.5.
		if (!(m_pfStopPositions[k] >= a_fFrac)) continue;
		const TUINT32 j = k - 1;
		const TFLOAT fSpan = m_pfStopPositions[k] - m_pfStopPositions[j];
		// If position j is not a number, the span fails this test and stop j's colour is used
		// unblended.
		const TFLOAT fT = fSpan > 0.0f ? (a_fFrac - m_pfStopPositions[j]) / fSpan : 0.0f;
		return LerpColour(m_puiStopColours[j], m_puiStopColours[k], fT);
	}
	// Positions out of order, or not numbers, end no span: the last colour.
	return m_puiStopColours[uiLast];
}

TBOOL TXUIFigure::BuildGradientTexture(TBOOL a_bRadial)
{
	// The first build fixes the buffer and its size. Later builds refill it in place, so it keeps
	// matching the texture that was created from it.
	if (m_puiGradientPixels == TNULL) {
		m_uiGradientWidth = GRADIENT_WIDTH;
		m_uiGradientHeight = a_bRadial ? RADIAL_GRADIENT_HEIGHT : 1;
		m_puiGradientPixels = NewFigureArray<TUINT32>(m_uiGradientWidth * m_uiGradientHeight);
	}
	const TUINT32 uiWidth = m_uiGradientWidth;
	const TUINT32 uiHeight = m_uiGradientHeight;
	if (a_bRadial) {
		const TFLOAT fRadius = TFLOAT(uiWidth - 1) / 2.0f;
		for (TUINT32 r = 0; r < uiHeight; ++r) {
			for (TUINT32 c = 0; c < uiWidth; ++c) {
				// The casts to signed come before the subtraction, which would otherwise wrap left
				// of the centre. With a width of 256, column 0 of the middle row lies at 128 /
				// 127.5, just over 1, and gets the last colour.
				const TFLOAT fDX = fabsf(TFLOAT(TINT(c) - TINT(uiWidth / 2)));
				const TFLOAT fDY = fabsf(TFLOAT(TINT(r) - TINT(uiHeight / 2)));
				m_puiGradientPixels[r * uiWidth + c] = GetGradientColour(sqrtf(fDX * fDX + fDY * fDY) / fRadius, TTRUE);
			}
		}
	}
	else {
		for (TUINT32 c = 0; c < uiWidth; ++c) {
			// The fraction stays below 1: with a width of 256 the last column is at 255/256. A
			// linear gradient varies along the columns, so each row receives the same colour.
			const TUINT32 uiColour = GetGradientColour(TFLOAT(c) / TFLOAT(uiWidth), TFALSE);
			for (TUINT32 r = 0; r < uiHeight; ++r) m_puiGradientPixels[r * uiWidth + c] = uiColour;
		}
	}

	const TUINT32 uiRowSize = uiWidth * XUIFIGURE_BYTES_PER_TEXEL;
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	if (m_pGradientTexture != TNULL) {
		// Later builds reach the device too, so animated stops show.
		if (pRender != TNULL && m_pGradientTexture->GetView() != TNULL)
			pRender->UpdateTexture(m_pGradientTexture->GetView(), uiRowSize * uiHeight, m_puiGradientPixels, uiRowSize);
		return TTRUE;
	}

	TTextureManager* pTextures = TTextureManager::GetSingleton();
	// Without a renderer or texture manager the pixels are still ready, and since
	// m_pGradientTexture stays null a later build tries again to create the texture.
	if (pRender == TNULL || pTextures == TNULL) return TTRUE;
	TTextureInfo oInfo = {};
	oInfo.m_uiWidth = uiWidth;
	oInfo.m_uiHeight = uiHeight;
	oInfo.m_uiMipLevels = 1;
	oInfo.m_eFormat = D3D11::DXGI_FORMAT_B8G8R8A8_UNORM;
	m_pGradientTexture = pTextures->CreateRuntimeTexture(oInfo);
	if (m_pGradientTexture == TNULL) return TFALSE;
	// ARGB words in memory are the B, G, R, A bytes of the format.
	m_pGradientTexture->m_pInfo->SetView(pRender->CreateTexture(uiWidth, uiHeight, D3D11::DXGI_FORMAT_B8G8R8A8_UNORM,
	                                                       m_puiGradientPixels, 0, D3D11::D3D11_USAGE_DYNAMIC,
	                                                       D3D11::D3D11_CPU_ACCESS_WRITE, 1));
	// The figure keeps a single material and swaps its texture; one is created here just when none
	// exists yet.
	if (m_pMaterial != TNULL)
		m_pMaterial->SetTexture(m_pGradientTexture);
	else if (T2GUI::GetInstance() != TNULL)
		m_pMaterial = T2GUI::GetInstance()->CreateMaterial(m_pGradientTexture);
	return TTRUE;
}

// ---- Setters ----

void TXUIFigure::SetFlag(TUINT32 a_uiBits, TBOOL a_bSet)
{
	if (a_bSet)
		m_uiFigureFlags |= a_uiBits;
	else
		m_uiFigureFlags &= ~a_uiBits;
}

// The strip is rebuilt in PreRender, and only if Create allocated one. A figure created with no
// stroke does not gain one from a later width.
void TXUIFigure::SetStrokeWidth(TFLOAT a_fWidth)
{
	m_fStrokeWidth = a_fWidth;
	m_uiFigureFlags |= FLAGS_STROKEDIRTY;
}

// Kept apart from the element's colour, which Render derives from this value and the opacity for a
// solid fill.
void TXUIFigure::SetFillColour(TUINT32 a_uiColour)
{
	m_uiFillColour = a_uiColour;
	m_uiFigureFlags |= FLAGS_COLOURDIRTY;
}

void TXUIFigure::SetFillRotation(TFLOAT a_fDegrees)
{
	m_fFillRotation = a_fDegrees * DEGREES_TO_RADIANS;
	// The coordinates are computed through the fill transform, so whoever marks the transform must
	// mark them too.
	m_uiFigureFlags |= FLAGS_FILLTRANSFORMDIRTY | FLAGS_UVSDIRTY;
}

void TXUIFigure::SetStopPosition(TUINT32 a_uiIndex, TFLOAT a_fPosition)
{
	// An index past the stops is ignored, and an unchanged position avoids rebuilding the gradient
	// texture.
	if (a_uiIndex >= m_uiNumStops || m_pfStopPositions[a_uiIndex] == a_fPosition) return;
	m_pfStopPositions[a_uiIndex] = a_fPosition;
	// Other fill types need no mark, because SetFillType raises it on a change to a gradient.
	if (GetFillType() == FILL_LINEAR || GetFillType() == FILL_RADIAL) m_uiFigureFlags |= FLAGS_GRADIENTDIRTY;
}

void TXUIFigure::SetStopColour(TUINT32 a_uiIndex, TUINT32 a_uiColour)
{
	if (a_uiIndex >= m_uiNumStops || m_puiStopColours[a_uiIndex] == a_uiColour) return;
	m_puiStopColours[a_uiIndex] = a_uiColour;
	if (GetFillType() == FILL_LINEAR || GetFillType() == FILL_RADIAL) m_uiFigureFlags |= FLAGS_GRADIENTDIRTY;
}

// Sets up the colour and material for the new type and stores the type last. Asking for the
// current type does nothing, so a timeline may repeat it each frame at no cost.
void TXUIFigure::SetFillType(TUINT32 a_uiType)
{
	const TUINT32 uiOldType = GetFillType();
	if (a_uiType == uiOldType) return;
	// The type shares a word with the flags, so a value too large for its field would spill into
	// their bits. FILL_MASK itself is refused as well.
	if (a_uiType >= FILL_MASK) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI figure: fill type %u refused\n", a_uiType);
		return;
	}

	switch (a_uiType) {
		case FILL_NONE:
			if (m_pMaterial != TNULL) m_pMaterial->SetTexture(TNULL);
			SetColour(0);
			m_uiFigureFlags |= FLAGS_COLOURDIRTY;
			break;
		case FILL_SOLID:
			// No colour is set here, since Render works it out from m_uiFillColour and the
			// opacity.
			if (m_pMaterial != TNULL) m_pMaterial->SetTexture(TNULL);
			break;
		case FILL_LINEAR:
		case FILL_RADIAL:
			// Leaves the switch, not the method: the type still changes, but there are no stops to
			// build from.
			if (m_puiStopColours == TNULL || m_pfStopPositions == TNULL) break;
			// Always rebuilt: the old type's radial bit does not tell which kind the pixels hold
			// once the figure went through another fill type (radial, none, then linear).
			m_uiFigureFlags |= FLAGS_UVSDIRTY | FLAGS_GRADIENTDIRTY;
			SetColour(XUIFIGURE_WHITE);
			m_uiFigureFlags |= FLAGS_COLOURDIRTY;
			break;
		case FILL_TEXTURE:
			if (m_pMaterial != TNULL) m_pMaterial->SetTexture(m_pFillImageTexture);
			SetColour(XUIFIGURE_WHITE);
			m_uiFigureFlags |= FLAGS_COLOURDIRTY;
			break;
		default: break;
	}
	// Clears the old type's bits before writing the new ones and leaves the other flags, including
	// those raised above, as they are.
	m_uiFigureFlags = (m_uiFigureFlags & ~(FILL_MASK << FLAGS_FILLTYPE_SHIFT)) | (a_uiType << FLAGS_FILLTYPE_SHIFT);
}

// Reduces a path to the lower-case file name used for the lookup: "ui\Icons\Star.PNG" becomes
// "star.png". Only backslashes separate directories. a_iSize must be at least 1, for the
// terminator.
void TXUIFigure::StripTexturePath(const TWCHAR* a_wszName, TCHAR* a_szOut, TINT a_iSize)
{
	const TWCHAR* wszFile = a_wszName;
	for (const TWCHAR* pwc = a_wszName; *pwc != 0; ++pwc)
		if (*pwc == u'\\') wszFile = pwc + 1;
	TINT iLength = 0;
	// Longer names are cut to a_iSize - 1 characters.
	for (; wszFile[iLength] != 0 && iLength < a_iSize - 1; ++iLength) {
		const TWCHAR wc = wszFile[iLength];
		// Characters outside ASCII have no counterpart in the narrow name and become '?'.
		const TCHAR c = wc < 0x80 ? TCHAR(wc) : '?';
		a_szOut[iLength] = (c >= 'A' && c <= 'Z') ? TCHAR(c - 'A' + 'a') : c;
	}
	a_szOut[iLength] = 0;
}

// Null means there is no texture manager. A null or empty name gives the manager's invalid texture
// instead, without a lookup.
TTexture* TXUIFigure::FindFillTexture(const TWCHAR* a_wszName)
{
	TTextureManager* pTextures = TTextureManager::GetSingleton();
	if (pTextures == TNULL) return TNULL;
	if (a_wszName == TNULL || a_wszName[0] == 0) return pTextures->GetInvalidTexture();
	TCHAR szName[XUIFIGURE_TEXTURE_NAME_SIZE];
	StripTexturePath(a_wszName, szName, XUIFIGURE_TEXTURE_NAME_SIZE);
	return pTextures->FindTexture(szName);
}

void TXUIFigure::SetFillTexture(const TWCHAR* a_wszName)
{
	// Compares addresses, not text, which is enough to skip the lookup when the same string is set
	// again. Equal text at another address is looked up anew.
	if (a_wszName == m_wszFillTextureName) return;
	m_uiFigureFlags |= FLAGS_COLOURDIRTY;
	m_wszFillTextureName = a_wszName;
	SetColour(XUIFIGURE_WHITE);
	m_pFillImageTexture = FindFillTexture(a_wszName);
	if (a_wszName == TNULL || a_wszName[0] == 0) return;
	if (m_pMaterial != TNULL) m_pMaterial->SetTexture(m_pFillImageTexture);
	m_uiFigureFlags |= FLAGS_UVSDIRTY;
}

// ---- Size and opacity ----

void TXUIFigure::UpdateSizeScale(TBOOL a_bX, TFLOAT a_fSize)
{
	// The ratio to the size at creation: a figure created 100 wide and set to 150 gets 1.5. The
	// creation size is the divisor, so it must not be 0.
	if (a_bX)
		m_vSizeScale.Set(a_fSize / m_vFigureDims.GetX(), m_vSizeScale.GetY());
	else
		m_vSizeScale.Set(m_vSizeScale.GetX(), a_fSize / m_vFigureDims.GetY());
	// The shared shape stays untouched; what depends on the size is the figure's own coordinates,
	// fringe and stroke, and these are redone in PreRender.
	m_uiFigureFlags |= FLAGS_UVSDIRTY | FLAGS_FILLMESHDIRTY;
	if (m_fStrokeWidth > 0.0f) m_uiFigureFlags |= FLAGS_STROKEDIRTY;
}

void TXUIFigure::SetWidth(TFLOAT a_fWidth)
{
	UpdateSizeScale(TTRUE, a_fWidth);
	TXUIElement::SetWidth(a_fWidth);
}

void TXUIFigure::SetHeight(TFLOAT a_fHeight)
{
	UpdateSizeScale(TFALSE, a_fHeight);
	TXUIElement::SetHeight(a_fHeight);
}

void TXUIFigure::SetDimensions(TFLOAT a_fWidth, TFLOAT a_fHeight)
{
	TASSERT(m_vFigureDims.GetX() != 0.0f && m_vFigureDims.GetY() != 0.0f);
	UpdateSizeScale(TTRUE, a_fWidth);
	UpdateSizeScale(TFALSE, a_fHeight);
	TXUIElement::SetDimensions(a_fWidth, a_fHeight);
}

void TXUIFigure::SetAlpha(TFLOAT a_fAlpha)
{
	// Compared as 8-bit steps, so going from 0.5 to 0.501, both 127, does not mark the colour.
	if (GetFillType() == FILL_SOLID && TINT32(GetAlpha() * 255.0f) != TINT32(a_fAlpha * 255.0f))
		m_uiFigureFlags |= FLAGS_COLOURDIRTY;
	TXUIElement::SetAlpha(a_fAlpha);
}

// ---- Timelines ----

void TXUIFigure::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                   TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	// Level 0 is the figure's own and the element's level lies one above it. The index is reduced
	// by one below, so that the base class sees the 0 it expects.
	if (a_uiObjectIndex == 0) {
		// The closed state cannot be blended and takes the value of the key it is leaving.
		if (a_uiPropIndex == XURXUIFigureData::Prop_Closed) SetFlag(FLAGS_CLOSED, a_uiFrom == 1);
		return;
	}
	TXUIElement::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
}

void TXUIFigure::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                        TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	// The figure has no float property at its own level; those of its fill, stroke and gradient
	// arrive through ApplySubFloatProp.
	if (a_uiObjectIndex == 0) return;
	TXUIElement::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
}

// Any sub-object other than the stroke and the gradient is taken to be the fill. a_uiIndex matters
// for gradient stops alone.
void TXUIFigure::ApplySubFloatProp(TXUIResource*, TUINT32 a_uiSubObject, TUINT32 a_uiPropIndex, TFLOAT a_fFrom,
                                   TFLOAT a_fTo, TFLOAT a_fScalar, TUINT32 a_uiIndex)
{
	if (a_uiSubObject == XURXUIFigureData::SUBOBJECT_STROKE) {
		if (a_uiPropIndex == XURXUIStrokeData::Prop_StrokeWidth) SetStrokeWidth(XUIFigureLerp(a_fFrom, a_fTo, a_fScalar));
	}
	else if (a_uiSubObject == XURXUIFigureData::SUBOBJECT_GRADIENT) {
		// Both keys are clamped to 0 to 1 before the blend, so the position stays in that range
		// for a scalar within 0 to 1.
		if (a_uiPropIndex == XURXUIGradientData::Prop_StopPositions)
			SetStopPosition(a_uiIndex, XUIFigureLerp(XUIFigureClamp01(a_fFrom), XUIFigureClamp01(a_fTo), a_fScalar));
	}
	else if (a_uiPropIndex == XURXUIFillData::Prop_Rotation) {
		SetFillRotation(XUIFigureLerp(a_fFrom, a_fTo, a_fScalar));
	}
}

void TXUIFigure::ApplySubProp(TXUIResource* a_pResource, TUINT32 a_uiSubObject, TUINT32 a_uiPropIndex,
                              TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar, TUINT32 a_uiIndex)
{
	if (a_uiSubObject == XURXUIFigureData::SUBOBJECT_STROKE) {
		// The stroke blends with the element's LerpColour, while the gradient and the fill below
		// use the figure's own.
		if (a_uiPropIndex == XURXUIStrokeData::Prop_StrokeColor)
			SetStrokeColour(TXUIElement::LerpColour(a_uiFrom, a_uiTo, a_fScalar));
		return;
	}
	if (a_uiSubObject == XURXUIFigureData::SUBOBJECT_GRADIENT) {
		if (a_uiPropIndex == XURXUIGradientData::Prop_StopColours)
			SetStopColour(a_uiIndex, LerpColour(a_uiFrom, a_uiTo, a_fScalar));
		return;
	}
	switch (a_uiPropIndex) {
		// The fill type and the texture name step rather than blend, so a_uiTo and the scalar are
		// not used for them.
		case XURXUIFillData::Prop_FillType: SetFillType(a_uiFrom); break;
		case XURXUIFillData::Prop_FillColor: SetFillColour(LerpColour(a_uiFrom, a_uiTo, a_fScalar)); break;
		case XURXUIFillData::Prop_TextureFileName: SetFillTexture(a_pResource->GetString(TUINT16(a_uiFrom))); break;
		case XURXUIFillData::Prop_Translation:
		case XURXUIFillData::Prop_Scale: {
			// The keys hold vector indices: a value past the signed 32-bit range names none.
			const TVector2 vFrom = a_pResource->GetVector(TINT(TINT32(a_uiFrom)));
			const TVector2 vTo = a_pResource->GetVector(TINT(TINT32(a_uiTo)));
			const TFLOAT fX = XUIFigureLerp(vFrom.x, vTo.x, a_fScalar);
			const TFLOAT fY = XUIFigureLerp(vFrom.y, vTo.y, a_fScalar);
			// The translation lives in the transform itself, where RebuildFillTransform preserves
			// it. The scale is kept in m_vFillScale and enters the transform at the next rebuild.
			if (a_uiPropIndex == XURXUIFillData::Prop_Translation)
				m_oFillTransform.GetPosition() = TVector2(fX, fY);
			else
				m_vFillScale.Set(fX, fY);
			m_uiFigureFlags |= FLAGS_FILLTRANSFORMDIRTY | FLAGS_UVSDIRTY;
			break;
		}
		default: break;
	}
}

// ---- Frame work ----

void TXUIFigure::BuildStroke()
{
	// The draw scale goes into the vertices here, which is why Render draws the strip at scale 1.
	// m_pShape must exist, and m_pStrokeVerts must have the room Create gave it.
	const TBOOL bRes = m_pShape->BuildStroke(m_fStrokeWidth, m_pStrokeVerts, GetDrawScaleX(), GetDrawScaleY());
	TASSERT(TTRUE == bRes);
}

void TXUIFigure::RebuildFillTransform()
{
	// The position has no copy elsewhere, so it is saved across the reset. Without the reset each
	// rebuild would add its rotation to the previous one. The order of rotation and scale matches
	// LoadFill.
	const TVector2 vPosition = m_oFillTransform.GetPosition();
	m_oFillTransform.SetIdentity();
	m_oFillTransform.Rotate(m_fFillRotation);
	m_oFillTransform.Scale(m_vFillScale.GetX(), m_vFillScale.GetY());
	m_oFillTransform.GetPosition() = vPosition;
}

void TXUIFigure::UpdateFillUVs()
{
	if (m_pMaterial == TNULL || m_pShape == TNULL) return;
	const TUINT32 uiNumVerts = m_pShape->GetNumVerts();
	// Allocated once, as the figure keeps the same shape, and so the same number of vertices,
	// after Create.
	if (m_pFillUVs == TNULL) m_pFillUVs = NewFigureArray<ScaleVector2>(uiNumVerts);

	TFLOAT fRepeatU, fRepeatV;
	TTexture* pTexture = m_pMaterial->GetTexture();
	// The texture on the material decides, not the fill type. A gradient covers the figure exactly
	// once.
	if (pTexture != TNULL && pTexture == m_pGradientTexture) {
		m_pMaterial->SetWrapU(T2GUIMaterial::WRAP);
		m_pMaterial->SetWrapV(T2GUIMaterial::WRAP);
		fRepeatU = fRepeatV = 1.0f;
	}
	else if (pTexture != TNULL && pTexture == m_pFillImageTexture) {
		// An image keeps its own size and repeats: a figure 256 wide with a texture 64 wide gets
		// 4.
		fRepeatU = GetWidth() / TFLOAT(pTexture->GetWidth());
		fRepeatV = GetHeight() / TFLOAT(pTexture->GetHeight());
		m_pMaterial->SetWrapU(m_uiWrapX == 2 ? T2GUIMaterial::WRAP : T2GUIMaterial::CLAMP);
		m_pMaterial->SetWrapV(m_uiWrapY == 2 ? T2GUIMaterial::WRAP : T2GUIMaterial::CLAMP);
	}
	else {
		// With no fill texture on the material there is nothing to map, and the old coordinates
		// stay.
		return;
	}
	const TFLOAT fWidth = GetWidth();
	const TFLOAT fHeight = GetHeight();
	// The size is a divisor below.
	if (fWidth == 0.0f || fHeight == 0.0f) return;

	const T2GUIFixedVector2& rRow0 = m_oFillTransform.m_Rot[0];
	const T2GUIFixedVector2& rRow1 = m_oFillTransform.m_Rot[1];
	const TVector2& rvPosition = m_oFillTransform.GetPosition();
	const PackedPosition* pVerts = m_pShape->GetVertices();
	for (TUINT32 i = 0; i < uiNumVerts; ++i) {
		// The outline is centred on the origin, so half the size is added first: at width 100 and
		// draw scale 1, x = -50 gives 0 and x = 50 gives the full fRepeatU.
		TFLOAT fU = (pVerts[i].GetX() * GetDrawScaleX() + fWidth / 2.0f) / fWidth * fRepeatU;
		TFLOAT fV = (pVerts[i].GetY() * GetDrawScaleY() + fHeight / 2.0f) / fHeight * fRepeatV;
		// A vertex outside the figure's box takes the coordinate of the nearest edge.
		fU = fU < 0.0f ? 0.0f : (fU > fRepeatU ? fRepeatU : fU);
		fV = fV < 0.0f ? 0.0f : (fV > fRepeatV ? fRepeatV : fV);
		// FILL_CENTRE is subtracted before the rotation and scale and added back after, so the
		// fill turns about its centre and not its corner.
		m_pFillUVs[i].Set(rRow0.GetX() * (fU - FILL_CENTRE) + rRow1.GetX() * (fV - FILL_CENTRE) + rvPosition.x + FILL_CENTRE,
		                  rRow0.GetY() * (fU - FILL_CENTRE) + rRow1.GetY() * (fV - FILL_CENTRE) + rvPosition.y + FILL_CENTRE);
	}
	if (m_pFillMesh != TNULL)
		m_pFillMesh->ComputeUVs(m_oFillTransform, m_vSizeScale.GetX(), m_vSizeScale.GetY(), fWidth, fHeight, fRepeatU,
		                        fRepeatV);
}

void TXUIFigure::PreRender()
{
	// Comes first because the build may create the material, without which UpdateFillUVs returns
	// at once.
	if (m_uiFigureFlags & FLAGS_GRADIENTDIRTY) {
		BuildGradientTexture((m_uiFigureFlags & FLAGS_RADIAL) != 0);
		m_uiFigureFlags &= ~FLAGS_GRADIENTDIRTY;
	}
	if ((m_uiFigureFlags & FLAGS_STROKEDIRTY) && m_pShape != TNULL) {
		if (m_pStrokeVerts != TNULL) BuildStroke();
		m_uiFigureFlags &= ~FLAGS_STROKEDIRTY;
	}
	// Has to come before the coordinates, which read the rebuilt transform.
	if (m_uiFigureFlags & FLAGS_FILLTRANSFORMDIRTY) {
		RebuildFillTransform();
		m_uiFigureFlags &= ~FLAGS_FILLTRANSFORMDIRTY;
	}
	if (m_uiFigureFlags & FLAGS_UVSDIRTY) {
		UpdateFillUVs();
		m_uiFigureFlags &= ~FLAGS_UVSDIRTY;
	}
	// Without a shape or a fringe the bit simply stays set and costs no more than this test.
	if ((m_uiFigureFlags & FLAGS_FILLMESHDIRTY) && m_pShape != TNULL && m_pFillMesh != TNULL) {
		m_pShape->UpdateFringe(m_pFillMesh, GetDrawScaleX(), GetDrawScaleY());
		m_uiFigureFlags &= ~FLAGS_FILLMESHDIRTY;
	}
	TXUIElement::PreRender();
}

// A closed figure draws its whole strip. An open one with 202 vertices and straight ends leaves
// out 5 and draws 197; with a curved end and 10 spline steps it leaves out 4 * 10 + 1 = 41 and
// draws 161.
TUINT32 TXUIFigure::GetNumDrawnStrokeVertices() const
{
	const TUINT32 uiCount = m_uiNumStrokeVerts;
	if (m_uiFigureFlags & FLAGS_CLOSED) return uiCount;
	const TUINT32 uiClosing = (m_uiFigureFlags & FLAGS_CURVEDEND)
	                              ? XUIFIGURE_STROKE_VERTS_PER_VERT * TUINT32(TXUIShapeCache::ms_iMaxSplineSteps) + 1
	                              : XUIFIGURE_STRAIGHT_CLOSE_VERTS;
	// The counts are unsigned, so a strip shorter than its closing part gives 0 instead of
	// wrapping round.
	return uiCount > uiClosing ? uiCount - uiClosing : 0;
}

void TXUIFigure::Render()
{
	if (m_vScale.GetX() == 0.0f || m_vScale.GetY() == 0.0f) return;
	T2GUI* pGUI = T2GUI::GetInstance();
	T2GUIRenderer* pRenderer = pGUI != TNULL ? pGUI->GetRenderer() : TNULL;
	if (pRenderer == TNULL || m_pShape == TNULL || m_pShape->GetNumVerts() == 0) {
		T2GUIElement::Render();
		return;
	}
	TASSERT(m_pShape->GetNumVerts() >= 3);

	const TFLOAT fOpacity = GetAlpha();
	if (GetFillType() == FILL_SOLID) {
		// The fill's own alpha and the opacity multiply, and the result is truncated: full alpha
		// at opacity 0.5 gives 127.
		const TFLOAT fFillAlpha = TFLOAT(m_uiFillColour >> 24) / 255.0f * fOpacity * 255.0f;
		const TUINT32 uiColour = (m_uiFillColour & ~XUIFIGURE_ALPHA_MASK) | (TUINT32(fFillAlpha) << 24);
		if (uiColour != GetColour()) {
			SetColour(uiColour);
			m_uiFigureFlags |= FLAGS_COLOURDIRTY;
		}
	}
	// The fringe carries a colour per vertex, so a new element colour has to be copied into it.
	// The bit is cleared only when there is a fringe to take it.
	if ((m_uiFigureFlags & FLAGS_COLOURDIRTY) && m_pFillMesh != TNULL) {
		m_pFillMesh->SetFringeColour(GetColour());
		m_uiFigureFlags &= ~FLAGS_COLOURDIRTY;
	}

	const TBOOL bTextured = m_pMaterial != TNULL && m_pMaterial->GetTexture() != TNULL;
	pRenderer->SetColour(GetColour());
	// A solid fill draws without the material even if that still holds a texture.
	pRenderer->SetMaterial((bTextured && GetFillType() != FILL_SOLID) ? m_pMaterial : TNULL);

	// The indexed draws take fewer than MAX_DRAW_VERTS vertices; longer outlines draw no fill.
	TVector2 avVerts[MAX_DRAW_VERTS];
	TVector2 avUVs[MAX_DRAW_VERTS];
	const TUINT32 uiNumVerts = m_pShape->GetNumVerts();
	if (uiNumVerts < MAX_DRAW_VERTS) {
		const PackedPosition* pVerts = m_pShape->GetVertices();
		// These vertices are in shape units, and the draw call below is given the scale.
		for (TUINT32 i = 0; i < uiNumVerts; ++i) avVerts[i] = TVector2(pVerts[i].GetX(), pVerts[i].GetY());

		if (m_pShape->GetIndices() != TNULL && GetFillType() != FILL_NONE) {
			// The coordinates may be missing although a texture is set, until UpdateFillUVs has
			// run with both a shape and a material.
			const TBOOL bUVs = bTextured && m_pFillUVs != TNULL;
			if (bUVs)
				for (TUINT32 i = 0; i < uiNumVerts; ++i) avUVs[i] = TVector2(m_pFillUVs[i].GetX(), m_pFillUVs[i].GetY());
			pRenderer->RenderIndexedTriList(avVerts, bUVs ? avUVs : TNULL, m_pShape->GetIndices(),
			                                m_pShape->GetNumIndices(), sizeof(TUINT16), TINT(uiNumVerts), GetDrawScaleX(),
			                                GetDrawScaleY());
		}
	}

	// The fringe shares the two local arrays, hence the same limit. Its vertices already include
	// the draw scale, so it is drawn at scale 1.
	if (ms_bDrawFillMesh && m_pFillMesh != TNULL && m_pFillMesh->GetNumVerts() < MAX_DRAW_VERTS) {
		const TUINT32 uiNumMeshVerts = m_pFillMesh->GetNumVerts();
		const PackedPosition* pMeshVerts = m_pFillMesh->GetVertices();
		const TXUIShape::PackedUV* pMeshUVs = m_pFillMesh->GetUVs();
		for (TUINT32 i = 0; i < uiNumMeshVerts; ++i) {
			avVerts[i] = TVector2(pMeshVerts[i].GetX(), pMeshVerts[i].GetY());
			if (pMeshUVs != TNULL) avUVs[i] = TVector2(pMeshUVs[i].GetU(), pMeshUVs[i].GetV());
		}
		pRenderer->RenderIndexedTriStripColoured(avVerts, pMeshUVs != TNULL ? avUVs : TNULL, m_pFillMesh->GetColours(),
		                                         m_pFillMesh->GetIndices(), m_pFillMesh->GetNumIndices(),
		                                         sizeof(TUINT16), TINT(uiNumMeshVerts), 1.0f, 1.0f);
	}

	pRenderer->SetMaterial(TNULL);
	const TUINT32 uiNumStroke = m_pStrokeVerts != TNULL ? GetNumDrawnStrokeVertices() : 0;
	if (uiNumStroke > 0) {
		// The alpha byte of the stroke colour is replaced by the opacity, not multiplied with it.
		pRenderer->SetColour((m_uiStrokeColour & ~XUIFIGURE_ALPHA_MASK) | (TUINT32(fOpacity * 255.0f) << 24));
		pRenderer->RenderTriStrip(m_pStrokeVerts, TNULL, TINT(uiNumStroke), 1.0f, 1.0f);
	}
	if (ms_bDebugOutline) RenderDebugOutline(pRenderer);

	// The stroke and the debug lines changed the renderer's colour, so the figure's own is set
	// again before the base class draws.
	pRenderer->SetColour(GetColour());
	pRenderer->SetMaterial(TNULL);
	T2GUIElement::Render();
}

void TXUIFigure::RenderDebugOutline(T2GUIRenderer* a_pRenderer)
{
	T2GUIRenderer* pRenderer = a_pRenderer;
	const TUINT32 uiNumVerts = m_pShape->GetNumVerts();
	pRenderer->SetColour(XUIFIGURE_WHITE);
	const PackedPosition* pVerts = m_pShape->GetVertices();
	// RenderLine is given no scale, so the shape's vertices are scaled by hand.
	auto fnVertex = [&](TUINT32 a_uiIndex) {
		return TVector2(pVerts[a_uiIndex].GetX() * GetDrawScaleX(), pVerts[a_uiIndex].GetY() * GetDrawScaleY());
	};
	// The modulo joins the last vertex to the first, even for an open figure.
	for (TUINT32 i = 0; i < uiNumVerts; ++i) pRenderer->RenderLine(fnVertex(i), fnVertex((i + 1) % uiNumVerts));
	const TUINT16* pIndices = m_pShape->GetIndices();
	// Stops before an incomplete triple at the end of the indices.
	for (TUINT32 i = 0; pIndices != TNULL && i + 2 < m_pShape->GetNumIndices(); i += 3) {
		pRenderer->RenderLine(fnVertex(pIndices[i]), fnVertex(pIndices[i + 1]));
		pRenderer->RenderLine(fnVertex(pIndices[i + 1]), fnVertex(pIndices[i + 2]));
		pRenderer->RenderLine(fnVertex(pIndices[i + 2]), fnVertex(pIndices[i]));
	}
	// Shows the whole strip, including the closing vertices that an open figure leaves out when
	// drawn. They already carry the scale.
	for (TUINT32 i = 1; m_pStrokeVerts != TNULL && i < m_uiNumStrokeVerts; ++i)
		pRenderer->RenderLine(m_pStrokeVerts[i - 1], m_pStrokeVerts[i]);
}

} // namespace Varen
