#pragma once
// The character who offers a challenge. It waits below the street (state 0) under a floating,
// spinning location marker while its challenge can be taken, rises for the briefing, turns to
// the player while it is up, and goes down again when the challenge starts, ends or is left.
// Its challenge creates it by class name; the four classes differ only in which meshes of the
// character's model are its body and its two alternative meshes.

#include "engine/Core/TTypes.h"
#include "game/Entities/AVisibleEntity.h"

class AChallenge;
class AModelInstance2;

class ARevolutionary : public AVisibleEntity
{
	TDECLARE_CLASS(ARevolutionary, AVisibleEntity)

public:
	enum STATE : TINT
	{
		STATE_Waiting = 0,
		STATE_Rising = 1,
		STATE_Rising2 = 2,
		STATE_Up = 3,
		STATE_ChallengeRunning = 4,
		STATE_GoingDown = 7,
		STATE_ChallengeOver = 8,
	};

	// Challenge types (AChallenge).
	enum CHALLENGETYPE : TINT
	{
		CHALLENGE_Paint = 0,
		CHALLENGE_Landmark = 1,
		CHALLENGE_Civilian = 2,
		CHALLENGE_ZJump = 3,
		CHALLENGE_Combat = 4,
		CHALLENGE_Race = 5,
		CHALLENGE_Car = 6,
		CHALLENGE_Null = 7,
		CHALLENGE_Uber = 8,
	};

	// A challenge's flags and its record's data flags.
	static constexpr TUINT32 CHALLENGEFLAG_Completed = 0x1;
	static constexpr TUINT32 CHALLENGEFLAG_Available = 0x4;
	static constexpr TUINT32 DATA_AltMarkerMesh = 0x80;
	static constexpr TUINT32 DATA_SubChallenge = 0x100;

	// Marker ambient colours (ARGB) by challenge kind.
	static constexpr TUINT32 MARKER_COLOUR_Paint = 0xFF668527;
	static constexpr TUINT32 MARKER_COLOUR_Landmark = 0xFF706741;
	static constexpr TUINT32 MARKER_COLOUR_Combat = 0xFFF38701;
	static constexpr TUINT32 MARKER_COLOUR_Race = 0xFF0E697B;
	static constexpr TUINT32 MARKER_COLOUR_None = 0;

	static constexpr const TCHAR* MARKER_MODEL = "data/pickups/pickup_challengelocation.vrb";
	static constexpr const TCHAR* RIM_TEXTURE = "rim_add_revs.tga";
	// The word at this offset of the entity type's record points to the half extents.
	static constexpr TUINT32 RECORD_HalfExtents = 8;
	static constexpr TFLOAT SHADOW_SIZE = 3.0f;
	static constexpr TFLOAT SHADOW_STRENGTH = 0.75f;
	static constexpr TFLOAT SHADOW_HEIGHT_OFFSET = 0.05f;
	// The marker floats this far below the revolutionary's origin, bobbing by the amplitude at
	// the rate (radians per second) and turning at the spin (radians per second).
	static constexpr TFLOAT MARKER_DROP = 2.0f;
	static constexpr TFLOAT MARKER_BOB_RATE = 3.0f;
	static constexpr TFLOAT MARKER_BOB_AMPLITUDE = 0.5f;
	static constexpr TFLOAT MARKER_SPIN = 2.0f;
	// The skin shader's combiner modes and texture source of the rim-light pass.
	static constexpr TINT32 RIM_BASE_TEVMODE = 17;
	static constexpr TINT32 RIM_PASS_TEVMODE = 2;
	// Materials whose name holds one of these keep the model's own look.
	static constexpr const TCHAR* UNLIT_MATERIALS[2] = {"manhole", "skylight"};
	// The four characters' skin materials (a name holding the text) and their override greys.
	struct SkinGrey
	{
		const TCHAR* m_szMaterial;
		TUINT8 m_uiGrey;
	};
	static constexpr TINT NUM_SKINS = 4;
	static constexpr SkinGrey SKIN_GREYS[NUM_SKINS] = {
	    {"rev_skin_old", 0x7F}, {"rev_skin_b", 0xB4}, {"rev_skin_c", 0xE6}, {"rev_skin_d", 0xC8}};

	ARevolutionary();
	~ARevolutionary() override;

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnLODChanged(TUINT32 a_uiNewLOD) override;
	void OnCreate() override;
	void OnLevelLoaded() override;
	void OnDestroy() override;
	void SetVisible(TBOOL a_bVisible) override;
	void OnReset(ABaseEntity* a_pCaller) override;
	void OnEnterState(TINT a_iState) override;
	const TCHAR* GetModelName() override;

	// What the challenges call.
	void SetChallenge(AChallenge* a_pChallenge);
	AChallenge* GetChallenge() const { return m_pChallenge; }
	void OnBriefing();
	void OnChallengeAccepted() { SetState(STATE_Up); }
	void OnChallengeStarted() { SetState(STATE_ChallengeRunning); }
	void OnChallengeTimerStarted() {}
	void OnChallengeCompleted();
	void OnChallengeFailed() { GoDownAfterChallenge(); }
	void OnChallengeEnded() { GoDownAfterChallenge(); }
	// Back to waiting; whether the marker shows again depends on the challenge.
	void ResetState(TBOOL a_bForce);
	void HideMarker();
	void RefreshMarker();
	TBOOL IsWaiting() const { return GetState() == STATE_Waiting; }
	TBOOL IsUp() const { return GetState() == STATE_Up; }

	TUINT8 GetBodyMesh() const { return m_uiMesh; }
	TUINT8 GetMeshA() const { return m_uiMeshA; }
	TUINT8 GetMeshB() const { return m_uiMeshB; }
	AModelInstance2* GetMarker() const { return m_pChallengeModel; }
	TBOOL IsMarkerPending() const { return m_bShowMarkerNextFrame; }
	// The marker colour of a challenge type; a null challenge's by its colour index.
	static TUINT32 GetMarkerColour(TINT a_iChallengeType, TINT a_iNullColour);

	// Moves a_rfValue by at most a_fStep towards a_fDestination on the range a_fMin..a_fMax,
	// which wraps from its end to its start, the shorter way round (across the wrap on a tie).
	static void MoveTowardsWrapped(TFLOAT& a_rfValue, TFLOAT a_fDestination, TFLOAT a_fMin, TFLOAT a_fMax, TFLOAT a_fStep);

protected:
	ARevolutionary(TUINT8 a_uiMesh, TUINT8 a_uiMeshA, TUINT8 a_uiMeshB);

private:
	AModelInstance2* GetBodyInstance();
	void GoDownAfterChallenge();
	void UpdateMarker(TFLOAT a_fDeltaTime);
	void FaceTarget();
	void SetUpMaterials(AModelInstance2& a_rInstance);
	void SetMarkerVisible(TBOOL a_bVisible);

	TUINT8 m_uiMesh;
	TUINT8 m_uiMeshA;
	TUINT8 m_uiMeshB;
	TBOOL m_bShowMarkerNextFrame;
	AChallenge* m_pChallenge;
	AModelInstance2* m_pChallengeModel;
	TFLOAT m_fMarkerTime;
	TFLOAT m_fMarkerBaseY;
};

class ARevolutionaryCombat : public ARevolutionary
{
	TDECLARE_CLASS(ARevolutionaryCombat, ARevolutionary)

public:
	ARevolutionaryCombat() : ARevolutionary(0, 1, 2) {}
};

class ARevolutionaryLandmark : public ARevolutionary
{
	TDECLARE_CLASS(ARevolutionaryLandmark, ARevolutionary)

public:
	ARevolutionaryLandmark() : ARevolutionary(0, 1, 2) {}
};

class ARevolutionaryRace : public ARevolutionary
{
	TDECLARE_CLASS(ARevolutionaryRace, ARevolutionary)

public:
	ARevolutionaryRace() : ARevolutionary(1, 0, 2) {}
};
