#pragma once
// The flat shadow under an owner: a shared shadow model placed on the ground below it, tilted to
// the ground's slope and faded out with the camera's distance. Each shadow finds the ground with
// a short downward ray through a phantom of its own, only when asked to (on entering range, on
// being shown, when forced) or when it moved far enough over level ground; otherwise it slides.
// Owners update it from their render hook in each viewport, which queues it; the scene's shadow
// step turns the queue into copies of the instance renderer and empties it.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"

namespace Varen {
class TPhysicsPhantomContainer;
} // namespace Varen

class AShadow
{
public:
	static constexpr TINT MAX_QUEUED = 128;
	static constexpr TUINT8 NO_SLOT = 255;

	enum FLAGS : TUINT8
	{
		FLAG_QueryRequested = 0x1,
		FLAG_Grounded = 0x2, // ground found and in range: drawn
		FLAG_Hidden = 0x4,
		FLAG_Initialised = 0x10,
	};

	// One row of the shadow model table.
	struct Kind
	{
		const TCHAR* m_szModelName;
		TUINT32 m_uiColour; // the copies' ambient colour, 0xAARRGGBB
		TFLOAT m_fRayLength;
	};

	AShadow(TFLOAT a_fSize, TUINT8 a_uiKind);
	~AShadow();

	AShadow(const AShadow&) = delete;
	AShadow& operator=(const AShadow&) = delete;

	void Initialise(TFLOAT a_fSize, TUINT8 a_uiKind);
	TBOOL IsInitialised() const { return (m_uiFlags & FLAG_Initialised) != 0; }
	void SetHidden(TBOOL a_bHidden);
	// True when the shadow was queued for this scene.
	TBOOL Update(const Varen::TVector4& a_rvPosition, const Varen::TVector4& a_rvDirection, TBOOL a_bForce);
	void SetAlpha(TFLOAT a_fAlpha) { m_fAlpha = a_fAlpha; }
	// Units the shadow sits below the ground it found.
	void SetHeightOffset(TFLOAT a_fOffset) { m_fHeightOffset = a_fOffset; }
	void SetSize(TFLOAT a_fWidth, TFLOAT a_fLength)
	{
		m_fWidth = a_fWidth;
		m_fLength = a_fLength;
	}

	const Varen::TVector4& GetPosition() const { return m_vPosition; }
	const Varen::TVector4& GetNormal() const { return m_Normal; }
	TFLOAT GetGroundSlope() const { return m_fGroundSlope; }
	TFLOAT GetDistanceFade() const { return m_fDistanceFade; }
	// The scale of the shadow model across and along.
	TFLOAT GetWidth() const { return m_fWidth; }
	TFLOAT GetLength() const { return m_fLength; }
	TUINT8 GetFlags() const { return m_uiFlags; }
	TUINT8 GetSlot() const { return m_uiSlot; }

	// The scene's shadow step: one instance-renderer copy per queued shadow, then an empty queue.
	static void RenderAll();
	// Empties the queue without drawing (the level's end).
	static void ResetCount() { ms_iNumQueued = 0; }
	static TINT GetNumQueued() { return ms_iNumQueued; }
	static const Kind& GetKind(TUINT8 a_uiKind);

private:
	// The queue index, or -1 when not queued.
	TINT UpdateAndQueue(const Varen::TVector4& a_rvPosition, const Varen::TVector4& a_rvDirection, TBOOL a_bForce);
	// a_fCameraDistSq < 0: no camera distance to slide by (multiplayer).
	void QueryGround(const Varen::TVector4& a_rvPosition, const Varen::TVector4& a_rvDirection, TFLOAT a_fCameraDistSq);
	static void BuildOrientation(const AShadow& a_rShadow, Varen::TMatrix44& a_rOut);

	Varen::TVector4 m_vPosition;
	Varen::TVector4 m_vDirection;
	Varen::TVector4 m_Normal;
	Varen::TVector4 m_vLastQueried;
	// The last hit normal's y; NO_GROUND when nothing was hit.
	TFLOAT m_fGroundSlope;
	TFLOAT m_fDistanceFade;
	TFLOAT m_fAlpha;
	TFLOAT m_fWidth;
	TFLOAT m_fLength;
	TFLOAT m_fHeightOffset;
	Varen::TPhysicsPhantomContainer* m_shadowQueryHelper;
	TUINT8 m_uiSlot;
	TUINT8 m_uiFlags;
	TUINT8 m_uiKind;

	static AShadow* ms_apQueue[MAX_QUEUED];
	static Varen::TMatrix44 ms_aOrientations[MAX_QUEUED];
	static TINT ms_iNumQueued;
	static TBOOL ms_bFirstUse;
};
