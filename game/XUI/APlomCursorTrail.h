#pragma once
// A ribbon of paint behind the pointer cursor: points are committed every 20 units of pointer
// travel into a ring of 256, each lives 10 s (less when the screen is full of paint) and the
// ribbon is drawn through them. Drips and splats are child scenes hung from points. On loading
// screens the trail also drives the loading-loop sound from the pointer speed. At most eight
// trails exist; the class-wide table reaches them for ResetAll and FadeOutAll.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector2.h"
#include "engine/XUI/TXUIScene.h"
#include "game/Sound/ASoundInterface.h"

namespace Varen {
class T2GUIMaterial;
}

class APlomCursorTrail : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomCursorTrail, Varen::TXUIScene)

public:
	static constexpr TINT MAX_CURSOR_ARRAY = 8;
	static constexpr TINT MAX_POINTS = 256;
	static constexpr TINT NUM_DRIPS = 8;
	static constexpr TINT NUM_SPLATS = 8;
	static constexpr TINT NUM_COLOURS = 7;
	static constexpr TINT NUM_SPEEDS = 12;
	static constexpr TINT BATCH_VERTICES = 512;
	static constexpr TFLOAT POINT_LIFE = 10.0f;
	// Squared pointer travel beyond which a point is committed.
	static constexpr TFLOAT COMMIT_DISTANCE_SQ = 400.0f;
	static constexpr TFLOAT FADE_OUT_LIFE = 0.25f;
	static const TUINT32 s_auiPaintColours[NUM_COLOURS];
	// Keyboard 0's "KEY_X" (next paint colour) and "KEY_C" (brush lifted while held).
	static constexpr TINT KEYCODE_COLOUR = 0x20031;
	static constexpr TINT KEYCODE_LIFT = 0x20032;

	struct Point
	{
		Varen::TVector2 m_vPosition;
		// Squared distance the pointer moved in the frame that last set the point.
		TFLOAT m_fMove;
		TFLOAT m_fLife;
		TUINT32 m_uiColour;
	};

	// What one frame of painting reads: the pointer cursor and keyboard 0's colour and lift keys.
	struct FrameInput
	{
		Varen::TVector2 m_vPointer;
		TBOOL m_bCursorVisible = TFALSE;
		TBOOL m_bCursorHasColour = TFALSE;
		TUINT32 m_uiCursorColour = 0;
		TBOOL m_bColourKey = TFALSE;
		TBOOL m_bLiftKey = TFALSE;
	};

	APlomCursorTrail();
	~APlomCursorTrail() override;

	// ---- TXUIScene ----
	void Tick(TFLOAT a_fDeltaTime) override;
	void Render() override;
	// Hiding also resets the trail.
	void SetVisible(TBOOL a_bVisible) override;

	// Called by the owning scene after creation: the trail's index there, then eight drip and
	// eight splat scenes from the scene file of the current game state.
	void SetPlayerIndex(TINT a_iIndex) { m_iPlayerIndex = a_iIndex; }
	TINT GetPlayerIndex() const { return m_iPlayerIndex; }
	void CreateDripsAndSplats();
	TBOOL Create(Varen::TXUIResource* a_pResource, Varen::XURXUIElementData* a_pRecord,
	             TBOOL a_bCreateChildren) override;
	TINT GetNumHangingDrips() const;
	TINT GetNumHangingSplats() const;

	// One frame from the given input; Tick reads the input and calls it. Nothing while a
	// transition or press is pending or the trail is hidden.
	void Update(const FrameInput& a_rInput, TFLOAT a_fDeltaTime);

	void Reset();
	// Caps every point's life at a quarter second, unless a transition or press is pending or
	// the trail is hidden.
	void FadeOut();
	static void ResetAll();
	static void FadeOutAll();
	// Hides every registered trail.
	static void HideAll();
	static TINT GetNumRegistered();
	TBOOL IsRegistered() const;

	TINT GetHead() const { return m_iHead; }
	TINT GetPointCount() const { return m_iPointCount; }
	TINT GetLivePoints() const { return m_iLivePoints; }
	const Point& GetPoint(TINT a_iIndex) const;
	TINT GetColourIndex() const { return m_iColourIndex; }
	TBOOL IsBrushLifted() const { return m_bBrushLifted; }
	TFLOAT GetDecayRate() const { return m_fDecayRate; }
	TFLOAT GetLoadValue() const { return m_fLoadValue; }
	TFLOAT GetAverageSpeed() const { return m_fAverageSpeed; }
	TBOOL IsLoopSoundActive() const { return m_bLoopSoundActive; }
	TBOOL HasLoopEvent() const { return !m_oLoopEvent.IsNull(); }
	TUINT32 GetPaintColour() const { return s_auiPaintColours[m_iColourIndex]; }

private:
	struct Hanger
	{
		Varen::TXUIScene* m_pScene;
		TINT m_iPoint;
	};

	TBOOL IsPaused() const;
	void ReadInput(FrameInput& a_rInput) const;
	void ReadKeys(const FrameInput& a_rInput);
	void UpdateLoopSound(const Varen::TVector2& a_rvPointer, TBOOL a_bCursorVisible, TFLOAT a_fDeltaTime);
	void StopLoopEvent();
	void Paint(const FrameInput& a_rInput, const Varen::TVector2& a_rvPointer, TFLOAT a_fDeltaTime);
	void StartDrip(const Varen::TVector2& a_rvPointer);
	void StartSplat(const Varen::TVector2& a_rvPointer);
	void Decay(TFLOAT a_fDeltaTime);
	void UpdateHangers();
	void ReleaseHanger(Hanger& a_rHanger);
	void DrawRibbon();
	void CreateHangers(Varen::TXUIResource* a_pResource, const TWCHAR* a_wszDrip, const TWCHAR* a_wszSplat);
	void ColourChildren(Varen::TXUIScene* a_pScene);
	TBOOL IsParentVisible() const;

	Varen::TVector2 m_vLastPosition;
	Varen::TVector2 m_vStrokePosition;
	Point m_aPoints[MAX_POINTS];
	TINT m_iHead;
	TINT m_iPointCount;
	Varen::TVector2* m_pVertices;
	Varen::TVector2* m_pTexCoords;
	TUINT32* m_pColours;
	Hanger m_aDrips[NUM_DRIPS];
	TINT m_iNextDrip;
	Hanger m_aSplats[NUM_SPLATS];
	TINT m_iNextSplat;
	TBOOL m_bFirstFrame;
	TBOOL m_bBrushLifted;
	TBOOL m_bColourKeyWasDown;
	TINT m_iColourIndex;
	Varen::T2GUIMaterial* m_pMaterial;
	TFLOAT m_fSplatTimer;
	TFLOAT m_fDecayRate;
	TINT m_iLivePoints;
	TBOOL m_bLoopSoundActive;
	TFLOAT m_fLoadValue;
	TFLOAT m_fAverageSpeed;
	TFLOAT m_afSpeeds[NUM_SPEEDS];
	TINT m_iNextSpeed;
	Varen::TVector2 m_vSpeedPosition;
	Varen::TVector2 m_vSpeedPrevious;
	ASoundEvent m_oLoopEvent;
	TINT m_iPlayerIndex;
	Varen::TXUIResource* m_pResource;

	static APlomCursorTrail* sm_apTrails[MAX_CURSOR_ARRAY];
};
