#pragma once
// A challenge to run a path of waypoints: one trigger sphere sits on the next waypoint; reaching
// it moves the sphere on, may add time, and shows particle markers on the next two waypoints. At
// the last waypoint the race is won when the hero has the colour and size the record asks for.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Physics/TPhysicsResponder.h"
#include "game/Challenges/AChallenge.h"

class AEnvEmitter;
class AWaypointNode;
class AWaypointSet;

namespace Varen {
class TParticleEffect;
class TPhysicsObjectContainer;
} // namespace Varen

class ARaceChallenge : public AChallenge
{
public:
	static constexpr TFLOAT TRIGGER_RADIUS = 6.0f;
	static constexpr TINT REMINDER_TEXT = 161;
	static constexpr TINT WAYPOINT_SOUND_GROUP = 1;
	static constexpr TINT WAYPOINT_SOUND = 43;
	static constexpr const TCHAR* EFFECT_MAIN = "Plom_RaceMarker";
	static constexpr const TCHAR* EFFECT_REST = "Plom_RaceMarker_Next";
	static constexpr const TCHAR* EFFECT_FINAL = "Plom_RaceMarker_Last";
	static constexpr TINT NUM_MARKERS = 2;

	// The responder of the waypoint trigger.
	class CollisionHandler : public Varen::TPhysicsResponder
	{
	public:
		explicit CollisionHandler(ARaceChallenge* a_pRace) : m_pRace(a_pRace) {}
		void OnTriggerEnter(Varen::TPhysicsObjectContainer* a_pTrigger, Varen::TPhysicsObjectContainer* a_pOther) override;
		void OnTriggerLeave(Varen::TPhysicsObjectContainer*, Varen::TPhysicsObjectContainer*) override {}

	private:
		ARaceChallenge* m_pRace;
	};

	ARaceChallenge();
	~ARaceChallenge() override;

	using AChallenge::Create;
	// Base Create, then the set, the trigger (not in the simulation) and the marker effects. A
	// record without a set (or with an empty one) is built but never made available (logged).
	virtual TBOOL Create(RaceChallengeData* a_pData);

	void Start() override;
	void OnEnd() override;
	void Reset(TBOOL a_bRetry) override;
	TINT GetPercentComplete() override;
	TINT GetReminderTextID() override { return REMINDER_TEXT; }
	// Only with a path.
	TBOOL CanBeOffered() const override { return m_pWaypointSet != TNULL; }

	// The hero reached the node; true when the race is won.
	TBOOL WaypointReached(const AWaypointNode* a_pNode);
	void UpdateMarkers(TBOOL a_bShow);

	// The index of the node's first forward link, -1 none.
	static TINT GetForwardLink(const AWaypointNode* a_pNode);
	static TBOOL IsLastNode(const AWaypointNode* a_pNode);

	const AWaypointSet* GetWaypointSet() const { return m_pWaypointSet; }
	const AWaypointNode* GetTargetNode() const { return m_pTargetNode; }
	TINT GetWaypointsReached() const { return m_iWaypointsReached; }
	Varen::TPhysicsObjectContainer* GetWaypointTrigger() const { return m_pWaypointTrigger; }
	AEnvEmitter* GetMarker(TINT a_iIndex) const { return m_apMarkers[a_iIndex]; }

private:
	RaceChallengeData* GetRaceData() const;
	// The next node after the node along its first forward link; null for the last.
	const AWaypointNode* GetNextNode(const AWaypointNode* a_pNode) const;
	TBOOL PassesFinish() const;
	void KeepOutOfPlay();
	void MoveTrigger(const AWaypointNode* a_pNode);
	void RemoveTrigger();
	void DestroyMarkers();

	const AWaypointSet* m_pWaypointSet;
	const AWaypointNode* m_pTargetNode;
	CollisionHandler m_oRaceHandler;
	Varen::TPhysicsObjectContainer* m_pWaypointTrigger;
	AEnvEmitter* m_apMarkers[NUM_MARKERS];
	Varen::TParticleEffect* m_pWPEffectMain;
	Varen::TParticleEffect* m_pWPEffectRest;
	Varen::TParticleEffect* m_pWPEffectFinal;
	Varen::TMatrix44 m_oTriggerTransform;
	TINT m_iWaypointsReached;
};
