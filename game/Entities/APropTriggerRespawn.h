#pragma once
// A trigger volume that moves the hero's respawn point when the hero enters it: to the point of
// its first building link (raised above the instance), or else to the point of its placed
// respawn pair; the pair's direction is the facing either way. It sends nothing along its links.

#include "engine/Math/TVector4.h"
#include "game/Entities/APropTrigger.h"

class APropTriggerRespawn : public APropTrigger
{
	TDECLARE_CLASS(APropTriggerRespawn, APropTrigger)

public:
	enum RESPAWNFLAG : TUINT8
	{
		// The placed record carries the respawn pair (point and direction).
		RESPAWNFLAG_HasDirection = 0x1,
		RESPAWNFLAG_PlaySeq = 0x2,
		RESPAWNFLAG_TransSeq = 0x4,
	};

	// A respawn point taken from a building link stands this far above the instance's top.
	static constexpr TFLOAT INSTANCE_CLEARANCE = 0.5f;

	APropTriggerRespawn();
	~APropTriggerRespawn() override = default;

	// The respawn pair, "PlaySeq", "TransSeq" (which can only set its bit), "StartRatio" and
	// "EndRatio" (clamped into [0, 1]; the start must lie below the end), then the trigger's own.
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	// A hero activator gets the respawn point; anything else changes nothing.
	void OnTriggered() override;

	const Varen::TVector4& GetRespawnPosition() const { return m_vRespawnPosition; }
	const Varen::TVector4& GetRespawnDirection() const { return m_vRespawnDirection; }
	TFLOAT GetSeqStartRatio() const { return m_fSeqStartRatio; }
	TFLOAT GetSeqEndRatio() const { return m_fSeqEndRatio; }
	TUINT8 GetRespawnFlags() const { return m_uiRespawnFlags; }

private:
	// The point of the first building link; false when the link names no instance.
	TBOOL GetInstancePoint(Varen::TVector4& a_rvOut) const;

	Varen::TVector4 m_vRespawnPosition;
	Varen::TVector4 m_vRespawnDirection;
	TFLOAT m_fSeqStartRatio;
	TFLOAT m_fSeqEndRatio;
	TUINT8 m_uiRespawnFlags;
};
