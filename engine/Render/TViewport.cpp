/*
 * Holds the state of a viewport and reports changes to the platform part through PlatformChange.
 * The rectangle and depth range live in the owned render context, so their getters and setters go
 * through it, while the colour and switches are members here. Begin and End must alternate; they
 * wrap the platform hooks and keep the flag that says drawing is under way.
 */
#include "engine/Render/TViewport.h"

#include "engine/Core/TDebug.h"
#include "engine/Render/TRenderContext.h"

namespace Varen {

namespace {

// The table must keep the order of the FIELD enum, which indexes it directly: FIELD_WIDTH is 2 and
// picks fWidth. The index is not range checked.
TFLOAT& Field(TRenderContext::VIEWPORTPARAMS& a_rParams, TINT a_iField)
{
	TFLOAT* const apFields[] = {&a_rParams.fX,      &a_rParams.fY,    &a_rParams.fWidth,
	                            &a_rParams.fHeight, &a_rParams.fMinZ, &a_rParams.fMaxZ};
	return *apFields[a_iField];
}

} // namespace

TViewport::TViewport()
    : m_pMemoryAllocator(TNULL), m_pRenderContext(CreatePlatformRenderContext()), m_auiBackgroundColour(),
      m_bAllowBackgroundClear(TTRUE), m_bAllowDepthClear(TTRUE), m_bUserSwitchA(TTRUE), m_bUserSwitchB(TTRUE),
      m_bInViewport(TFALSE)
{
	// The setters write through the render context, which the initialiser list has already made.
	// They can call PlatformChange before PlatformCreate has run, so that hook must not rely on
	// it.
	SetWidth(-1.0f);
	SetHeight(-1.0f);
	PlatformCreate();
}

TViewport::~TViewport()
{
	// The platform part is torn down first, while the render context still exists.
	PlatformDestroy();
	delete m_pRenderContext;
}

TFLOAT TViewport::GetX() const { return m_pRenderContext->GetViewportParameters().fX; }
TFLOAT TViewport::GetY() const { return m_pRenderContext->GetViewportParameters().fY; }
TFLOAT TViewport::GetWidth() const { return m_pRenderContext->GetViewportParameters().fWidth; }
TFLOAT TViewport::GetHeight() const { return m_pRenderContext->GetViewportParameters().fHeight; }
TFLOAT TViewport::GetMinZ() const { return m_pRenderContext->GetViewportParameters().fMinZ; }
TFLOAT TViewport::GetMaxZ() const { return m_pRenderContext->GetViewportParameters().fMaxZ; }

void TViewport::SetX(TFLOAT a_fX) { SetViewportField(FIELD_X, a_fX, CHANGE_X); }
void TViewport::SetY(TFLOAT a_fY) { SetViewportField(FIELD_Y, a_fY, CHANGE_Y); }
void TViewport::SetWidth(TFLOAT a_fWidth) { SetViewportField(FIELD_WIDTH, a_fWidth, CHANGE_WIDTH); }
void TViewport::SetHeight(TFLOAT a_fHeight) { SetViewportField(FIELD_HEIGHT, a_fHeight, CHANGE_HEIGHT); }
void TViewport::SetMinZ(TFLOAT a_fMinZ) { SetViewportField(FIELD_MINZ, a_fMinZ, CHANGE_MINZ); }
void TViewport::SetMaxZ(TFLOAT a_fMaxZ) { SetViewportField(FIELD_MAXZ, a_fMaxZ, CHANGE_MAXZ); }

void TViewport::SetViewportField(FIELD a_eField, TFLOAT a_fValue, CHANGE a_eChange)
{
	// Edits a copy and hands the whole set back, so the context learns of the change through its
	// own setter. The hook runs last and finds the new value stored.
	TRenderContext::VIEWPORTPARAMS oParams = m_pRenderContext->GetViewportParameters();
	if (Field(oParams, a_eField) == a_fValue)
		return;
	Field(oParams, a_eField) = a_fValue;
	m_pRenderContext->SetViewportParameters(oParams);
	PlatformChange(a_eChange);
}

void TViewport::SetBackgroundColour(TUINT8 a_uiR, TUINT8 a_uiG, TUINT8 a_uiB, TUINT8 a_uiA)
{
	const TUINT8 auiColour[4] = {a_uiR, a_uiG, a_uiB, a_uiA};
	// All four channels are compared first, so a new colour raises one change and an equal one
	// raises none.
	TBOOL bSame = TTRUE;
	for (TINT i = 0; i < 4; i++)
		bSame = bSame && m_auiBackgroundColour[i] == auiColour[i];
	if (bSame)
		return;
	for (TINT i = 0; i < 4; i++)
		m_auiBackgroundColour[i] = auiColour[i];
	PlatformChange(CHANGE_BACKGROUNDCOLOUR);
}

void TViewport::GetBackgroundColour(TUINT8& a_ruiR, TUINT8& a_ruiG, TUINT8& a_ruiB, TUINT8& a_ruiA) const
{
	a_ruiR = m_auiBackgroundColour[0];
	a_ruiG = m_auiBackgroundColour[1];
	a_ruiB = m_auiBackgroundColour[2];
	a_ruiA = m_auiBackgroundColour[3];
}

TBOOL TViewport::AllowBackgroundClear(TBOOL a_bAllow)
{
	const TBOOL bPrevious = m_bAllowBackgroundClear;
	m_bAllowBackgroundClear = a_bAllow;
	// Unlike the colour and rectangle setters, this reports to the platform even when the value
	// stays the same.
	PlatformChange(CHANGE_ALLOWBACKGROUNDCLEAR);
	return bPrevious;
}

TBOOL TViewport::AllowDepthClear(TBOOL a_bAllow)
{
	const TBOOL bPrevious = m_bAllowDepthClear;
	m_bAllowDepthClear = a_bAllow;
	PlatformChange(CHANGE_ALLOWDEPTHCLEAR);
	return bPrevious;
}

TBOOL TViewport::SetUserSwitchA(TBOOL a_bValue)
{
	const TBOOL bPrevious = m_bUserSwitchA;
	m_bUserSwitchA = a_bValue;
	return bPrevious;
}

void TViewport::SetMemoryAllocator(TMemoryHeap* a_pHeap)
{
	m_pMemoryAllocator = a_pHeap;
	PlatformChange(CHANGE_MEMORYALLOCATOR);
}

void TViewport::Begin()
{
	TASSERT_SITE(m_bInViewport == TFALSE, "TFALSE == m_bInViewport", "TASSERT");
	// Raised before PlatformBegin and lowered after PlatformEnd, so IsInViewport is true inside
	// both hooks.
	m_bInViewport = TTRUE;
	PlatformBegin();
}

void TViewport::End()
{
	PlatformEnd();
	TASSERT_SITE(m_bInViewport == TTRUE, "TTRUE == m_bInViewport", "TASSERT");
	m_bInViewport = TFALSE;
}

} // namespace Varen
