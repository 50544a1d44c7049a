#pragma once
// Walks a character along a path. It asks the path-building jobs for paths, turns the waypoint
// being headed for into the ground motor's move goal each frame, notices arrival, shortens the
// path ahead, asks steering for a detour when another entity blocks the way and gives up when
// the character is stuck. The schedule reads the outcome through GetState and GetGoalResult.
// Holds two paths: the current one and an auxiliary one built in advance.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "game/Entities/ABuildPathJobQueue.h"
#include "game/Entities/AEntityComponent2.h"
#include "game/Entities/AGndMotorComponent.h"

class AAILink;
class AAIPath;
class AAIPathFinder;
class AAIWaypoint;

class AAINavigator : public AEntityComponent2
{
public:
	enum STATE : TINT32
	{
		STATE_Idle = 0,
		STATE_Moving = 1,
		// Arrived or failed: see the goal result.
		STATE_Finished = 2,
	};
	enum GOALRESULT : TINT32
	{
		GOALRESULT_Reached = 0,
		GOALRESULT_Failed = 1,
		GOALRESULT_None = 2,
	};
	// Set on the detour waypoints steering hands back.
	static constexpr TUINT8 WAYPOINT_Detour = 0x10;
	// Path shortenings allowed per frame across every navigator.
	static constexpr TINT MAX_SHORTENINGS_PER_FRAME = 4;
	// Seconds of scheduler time after which a detour gives up.
	static constexpr TFLOAT DETOUR_TIMEOUT = 1.2f;
	// Seconds of moving at most 0.01 per frame after which the goal fails.
	static constexpr TFLOAT STUCK_TIMEOUT = 1.5f;
	// Seconds path finding avoids a link a failed move used.
	static constexpr TFLOAT STALE_LINK_TIME = 4.0f;
	// Targets farther than this (squared) get no local path.
	static constexpr TFLOAT LOCAL_PATH_RANGE_SQ = 100.0f;

	typedef ABuildPathJob::Endpoints Endpoints;

	explicit AAINavigator(ABaseEntity* a_pOwner);
	~AAINavigator() override;

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnReset() override;

	// Clears the goal and the path being followed; the state goes back to idle.
	void Stop(TBOOL a_bStopMotor);

	STATE GetState() const { return m_eState; }
	GOALRESULT GetGoalResult() const { return m_eGoalResult; }
	AAIPath* CurrentPath() const { return m_apPaths[m_iCurrentPath]; }
	AAIPath* AuxPath() const { return m_apPaths[1 - m_iCurrentPath]; }
	TBOOL HasValidAuxPath() const { return m_abPathInvalid[1 - m_iCurrentPath] == 0; }
	AAIWaypoint* GetCurrentWaypoint() const { return m_pCurrentWaypoint; }
	AAILink* GetCurrentLink() const { return m_pCurrentLink; }
	const AIMoveGoal_t& GetCurrentGoal() const { return m_CurrentGoal; }
	TBOOL IsDetouring() const { return (m_uiNavFlags & NAVFLAG_Detour) != 0; }

	// Queues a path request; null when the queue is missing or full (reported).
	ABuildPathJob* RequestPath(const Varen::TVector4& a_rvFrom, const Varen::TVector4& a_rvTo, TFLOAT a_fRadius,
	                           TINT a_iOption, const Varen::TVector4* a_pFacing, TBOOL a_bDropToGround,
	                           TBOOL a_bAuxPath);

	// The stages of a path request, run by its job.
	TBOOL PrepareGoal(Endpoints& a_rPair, const Varen::TVector4& a_rvGoal, TBOOL a_bDropToGround);
	TBOOL TryLocalPath(Endpoints& a_rPair, TFLOAT a_fRadius, const Varen::TVector4* a_pFacing, TBOOL a_bAuxPath);
	TBOOL TryNetworkPath(Endpoints& a_rPair, TFLOAT a_fRadius, const Varen::TVector4* a_pFacing, TBOOL a_bAuxPath);

	// Follows the auxiliary path; false (after the report) and stopped when it holds nothing.
	TBOOL SwitchToAuxPath();
	// True while moving (the path decides the facing); otherwise hands a_rvFacing (normalised,
	// level) to the motor and answers false.
	TBOOL FaceDirection(const Varen::TVector4& a_rvFacing);
	// The last waypoint of the path while moving or finished.
	TBOOL GetPathEnd(Varen::TVector4* a_pOut) const;

	// The per-frame shortening budget; the enemy manager resets it once a frame.
	static void ResetShorteningCount() { ms_iShortenings = 0; }
	static TINT GetShorteningCount() { return ms_iShortenings; }
	// The look-ahead of the drop-to-ground probe, in seconds of the carrier's motion.
	static TFLOAT GetPredictionTime() { return ms_fPredictionTime; }

private:
	enum : TUINT8
	{
		NAVFLAG_Detour = 0x01,
	};

	void CheckWaypointReached();
	void AdvanceWaypoint();
	void SetCurrentWaypoint(AAIWaypoint* a_pWaypoint, AAIPath* a_pPath, const Varen::TVector4* a_pFacing);
	TBOOL Detour(TFLOAT a_fDeltaTime);
	void SetState(STATE a_eState);
	void Fail();

	STATE m_eState;
	AAIWaypoint* m_pCurrentWaypoint;
	AAILink* m_pCurrentLink;
	AIMoveGoal_t m_CurrentGoal;
	AIMoveGoal_t m_SavedGoal;
	GOALRESULT m_eGoalResult;
	AAIPathFinder* m_pPathFinder;
	AGndMotorComponent* m_pMotor;
	TFLOAT m_fDetourEndTime;
	TUINT8 m_uiNavFlags;
	Varen::TVector4 m_vLastPosition;
	TFLOAT m_fStuckTime;
	AAIPath* m_apPaths[2];
	TINT32 m_iCurrentPath;
	TINT32 m_abPathInvalid[2];

	static TINT ms_iShortenings;
	static TFLOAT ms_fPredictionTime;
};
