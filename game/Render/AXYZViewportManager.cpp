/*
 * Divides the display into twelve fixed, overlapping regions and records which of them are drawn
 * and through which game camera. The constructor builds an engine viewport and an engine camera
 * for each region; after that only the active flags, the game camera pointers and the id being
 * rendered change. The flags and the cameras are independent, so a region can be active without a
 * camera or hold a camera while inactive. Calls that take an id go through CheckViewport before
 * they index the tables, and the visibility test needs both an active flag and a camera.
 */
#include "game/Render/AXYZViewportManager.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Render/TCameraObject.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Render/TViewport.h"
#include "game/Cameras/ACamera.h"
#include "game/Memory/AMemory.h"

using namespace Varen;

namespace {

// Depth range given to the viewports, so what they draw lands between 0.2 and 1 in the depth
// buffer.
constexpr TFLOAT MIN_Z = 0.2f;
constexpr TFLOAT MAX_Z = 1.0f;
constexpr TUINT8 BACKGROUND_GREY = 64;
// In radians: pi / 3, or 60 degrees.
constexpr TFLOAT DEFAULT_FOV = 1.0471976f;
constexpr TFLOAT DEFAULT_FAR_CLIP = 200.0f;
constexpr TFLOAT DEFAULT_NEAR_CLIP = 1.0f;
constexpr TFLOAT DEFAULT_DISTANCE = 25.0f;

struct Rectangle
{
	TFLOAT m_fX;
	TFLOAT m_fY;
	TFLOAT m_fWidth;
	TFLOAT m_fHeight;
};

// Halves are W x 0.5; the right third starts at W/3 + W/3, as a float sum.
void GetRectangle(TINT a_eViewport, TFLOAT W, TFLOAT H, Rectangle& a_rOut)
{
	const TFLOAT fHalfW = W * 0.5f;
	const TFLOAT fHalfH = H * 0.5f;
	// On a 1280x720 display a third is about 426.67 wide and the right third starts at about
	// 853.33; the edges are not rounded to whole pixels.
	const TFLOAT fThirdW = W / 3.0f;
	// Indexed by viewport id, so the rows have to stay in the order of the VIEWPORT enum.
	const Rectangle aRectangles[AXYZViewportManager::VIEWPORT_Count] = {
	    {0.0f, 0.0f, W, H},
	    {0.0f, 0.0f, fHalfW, fHalfH},
	    {fHalfW, 0.0f, fHalfW, fHalfH},
	    {0.0f, fHalfH, fHalfW, fHalfH},
	    {fHalfW, fHalfH, fHalfW, fHalfH},
	    {0.0f, 0.0f, W, fHalfH},
	    {0.0f, fHalfH, W, fHalfH},
	    {0.0f, 0.0f, fHalfW, H},
	    {fHalfW, 0.0f, fHalfW, H},
	    {0.0f, 0.0f, fThirdW, H},
	    {fThirdW, 0.0f, fThirdW, H},
	    {fThirdW + fThirdW, 0.0f, fThirdW, H},
	};
	a_rOut = aRectangles[a_eViewport];
}

TViewport* CreateViewport(TINT a_eViewport, TFLOAT a_fWidth, TFLOAT a_fHeight)
{
	Rectangle oRect;
	GetRectangle(a_eViewport, a_fWidth, a_fHeight, oRect);
	TViewport* pViewport = new TViewport;
	pViewport->SetMemoryAllocator(AMemory::GetPool(AMemory::POOL_FrequentAllocations));
	pViewport->SetX(oRect.m_fX);
	pViewport->SetY(oRect.m_fY);
	pViewport->SetWidth(oRect.m_fWidth);
	pViewport->SetHeight(oRect.m_fHeight);
	pViewport->SetMinZ(MIN_Z);
	pViewport->SetMaxZ(MAX_Z);
	pViewport->AllowBackgroundClear(TTRUE);
	pViewport->AllowDepthClear(TTRUE);
	pViewport->SetUserSwitchA(TTRUE);
	pViewport->SetUserSwitchB(TTRUE);
	pViewport->SetBackgroundColour(BACKGROUND_GREY, BACKGROUND_GREY, BACKGROUND_GREY, 255);
	return pViewport;
}

// Looks along -z at the origin from 25 units away; the renderer moves it to the game camera.
TCameraObject* CreateCameraObject()
{
	TCameraObject* pCamera = new TCameraObject;
	pCamera->SetCentre(0.5f, 0.5f);
	pCamera->SetFOV(DEFAULT_FOV);
	pCamera->GetTransformObject().SetMatrix(TMatrix44::IDENTITY);
	pCamera->SetFarClip(DEFAULT_FAR_CLIP);
	pCamera->SetNearClip(DEFAULT_NEAR_CLIP);
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	oMatrix.LookAtTarget(TVector3(0.0f, 0.0f, 0.0f), TVector3(0.0f, 0.0f, 1.0f));
	// At 25 units the origin lies between the near clip distance of 1 and the far one of 200.
	oMatrix.SetTranslation(TVector4(0.0f, 0.0f, DEFAULT_DISTANCE, 1.0f));
	pCamera->GetTransformObject().SetMatrix(oMatrix);
	return pCamera;
}

} // namespace

// Viewports and camera objects are made for all ids at once, so GetViewport and GetCameraObject
// give a non-null result for a valid id, active or not.
AXYZViewportManager::AXYZViewportManager(TUINT32 a_uiWidth, TUINT32 a_uiHeight)
    : m_iDefaultViewport(VIEWPORT_FullScreen), m_iViewportBeingRendered(VIEWPORT_NONE)
{
	for (TINT i = 0; i < VIEWPORT_Count; i++) {
		m_apViewports[i] = CreateViewport(i, TFLOAT(a_uiWidth), TFLOAT(a_uiHeight));
		m_apCameraObjects[i] = CreateCameraObject();
		m_apCameras[i] = TNULL;
		m_abActive[i] = TFALSE;
	}
	m_abActive[VIEWPORT_FullScreen] = TTRUE;
}

// Deletes only what the constructor made; the game cameras are borrowed pointers and are left
// alone.
AXYZViewportManager::~AXYZViewportManager()
{
	for (TViewport* pViewport : m_apViewports) delete pViewport;
	for (TCameraObject* pCamera : m_apCameraObjects) delete pCamera;
}

TBOOL AXYZViewportManager::IsValidViewport(TINT a_eViewport)
{
	return a_eViewport >= VIEWPORT_FullScreen && a_eViewport < VIEWPORT_Count;
}

// The assert reports a bad id, and the returned value still keeps the caller out of the tables
// where execution goes on after it.
TBOOL AXYZViewportManager::CheckViewport(TINT a_eViewport)
{
	TASSERT(a_eViewport >= VIEWPORT_FullScreen && a_eViewport < VIEWPORT_Count);
	return IsValidViewport(a_eViewport);
}

TViewport* AXYZViewportManager::GetViewport(TINT a_eViewport) const
{
	return CheckViewport(a_eViewport) ? m_apViewports[a_eViewport] : TNULL;
}

TCameraObject* AXYZViewportManager::GetCameraObject(TINT a_eViewport) const
{
	return CheckViewport(a_eViewport) ? m_apCameraObjects[a_eViewport] : TNULL;
}

ACamera* AXYZViewportManager::GetCamera(TINT a_eViewport) const
{
	return CheckViewport(a_eViewport) ? m_apCameras[a_eViewport] : TNULL;
}

void AXYZViewportManager::SetCamera(TINT a_eViewport, ACamera* a_pCamera)
{
	if (CheckViewport(a_eViewport)) m_apCameras[a_eViewport] = a_pCamera;
}

// Leaves the other viewports as they are. The full screen starts out active, so a split screen
// that should replace it needs DeactivateAllViewports first.
void AXYZViewportManager::ActivateViewport(TINT a_eViewport, ACamera* a_pCamera)
{
	if (!CheckViewport(a_eViewport)) return;
	m_abActive[a_eViewport] = TTRUE;
	m_apCameras[a_eViewport] = a_pCamera;
}

TBOOL AXYZViewportManager::IsViewportActive(TINT a_eViewport) const
{
	return CheckViewport(a_eViewport) && m_abActive[a_eViewport];
}

void AXYZViewportManager::DeactivateAllViewports()
{
	for (TBOOL& rbActive : m_abActive) rbActive = TFALSE;
}

// Has to run before a game camera is destroyed: the table holds plain pointers, and
// IsSphereVisible follows them.
void AXYZViewportManager::RemoveCamera(const ACamera* a_pCamera)
{
	for (ACamera*& rpCamera : m_apCameras)
		if (rpCamera == a_pCamera) rpCamera = TNULL;
}

TViewport* AXYZViewportManager::GetViewportForCamera(const ACamera* a_pCamera) const
{
	TINT iViewport = GetViewportIndexForCamera(a_pCamera);
	return iViewport != VIEWPORT_NONE ? m_apViewports[iViewport] : TNULL;
}

TINT AXYZViewportManager::GetViewportIndexForCamera(const ACamera* a_pCamera) const
{
	// Unassigned viewports hold null, so without this test a null camera would match the first of
	// them.
	if (a_pCamera == TNULL) return VIEWPORT_NONE;
	for (TINT i = 0; i < VIEWPORT_Count; i++)
		if (m_apCameras[i] == a_pCamera) return i;
	return VIEWPORT_NONE;
}

TBOOL AXYZViewportManager::IsSphereVisible(const TSphere& a_rSphere) const
{
	// The index is signed, so the loop can step below 0 and end.
	for (TINT i = VIEWPORT_Count - 1; i >= VIEWPORT_FullScreen; i--) {
		if (!m_abActive[i] || m_apCameras[i] == TNULL) continue;
		if (TRenderContext::CullSphereToFrustum(a_rSphere, m_apCameras[i]->GetFrustumPlanes())) return TTRUE;
	}
	return TFALSE;
}
