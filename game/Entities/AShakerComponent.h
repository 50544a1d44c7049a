#pragma once
// Makes its owner wobble when something hits it: the owner tilts away from the hit about one of
// its own axes, swings back, then swings twice more to alternate sides with decaying angles,
// while bobbing up and down three times. The tuning is one global entity-data record, looked up
// when the entity system starts and forgotten when it stops; without it a shaker stays still.
// No entity of the game attaches one; an owner creates it, ticks it and forwards its messages.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "game/Entities/AEntityComponent2.h"

class AShakerComponent : public AEntityComponent2
{
public:
	static constexpr const TCHAR* DATA_SYMBOL = "GlobalData_AShakerComponentData_EntityData";
	static constexpr TINT NUM_SWINGS = 3;
	static constexpr TINT NUM_BOUNCES = 3;
	// Swing index and bounce count of a component at rest.
	static constexpr TINT IDLE = -1;

	// The record's fields (bytes 4 to 23 of the record).
	struct Data
	{
		TFLOAT m_fSwingSpeed;  // radians per second
		TFLOAT m_fSwingAngle;  // degrees, the first swing
		TFLOAT m_fSwingDecay;  // each further swing is minus this times the previous angle
		TFLOAT m_fBounceHeight;
		TFLOAT m_fBounceSpeed; // bounce phase per second
	};

	struct Swing
	{
		TINT32 m_iAxis;
		TFLOAT m_fAngle;
	};

	explicit AShakerComponent(ABaseEntity* a_pOwner);

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	// Any message starts a shake away from the caller, or, without a caller, away from the
	// position 4 bytes into the structure the parameter points to (the origin for 0). Ignored
	// while a swing or a bounce runs.
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;

	// A shake away from the entity, or along (1, 0, 0) without one.
	void ShakeFrom(ABaseEntity* a_pEntity);
	void Stop() { m_iSwing = m_iBounce = IDLE; }
	TBOOL IsShaking() const { return IsRunning(m_iSwing, NUM_SWINGS) || IsRunning(m_iBounce, NUM_BOUNCES); }

	// The entity system's start and stop; ReloadData forgets the record and looks it up again.
	// A record that is missing, cut short or holds a value that is not finite is refused (one
	// Error line) and leaves the shakers still.
	static void LoadData();
	static void UnloadData();
	static void ReloadData();
	static const Data* GetData() { return sm_bDataLoaded ? &sm_oData : TNULL; }

	// 0 (+x), 1 (-x), 2 (-z) or 3 (+z): the one the direction (w included) points along most,
	// the first on a tie.
	static TINT ChooseAxis(const Varen::TVector4& a_rvDirection);

	TINT GetSwingIndex() const { return m_iSwing; }
	TINT GetBounceCount() const { return m_iBounce; }
	TBOOL IsReturning() const { return m_bReturning; }
	TFLOAT GetProgress() const { return m_fProgress; }
	const Swing& GetSwing(TINT a_iIndex) const { return m_aSwings[a_iIndex]; }

private:
	static TBOOL IsRunning(TINT a_iIndex, TINT a_iCount) { return a_iIndex >= 0 && a_iIndex < a_iCount; }
	void Start(Varen::TVector4 a_vDirection);
	void UpdateSwing(TFLOAT a_fDeltaTime);
	void UpdateBounce(TFLOAT a_fDeltaTime);

	TINT32 m_iSwing;
	TFLOAT m_fProgress;
	TBOOL m_bReturning;
	Swing m_aSwings[NUM_SWINGS];
	TFLOAT m_fBouncePhase;
	TFLOAT m_fBounceHeight;
	TFLOAT m_fBaseHeight;
	TINT32 m_iBounce;
	TBOOL m_bFalling;

	static Data sm_oData;
	static TBOOL sm_bDataLoaded;
};
