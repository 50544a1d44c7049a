#pragma once
// Base of pickups that blink out on a timer: once started, the blink delay runs down, the pickup
// turns Fading and alternates 0.1 s shown and 0.1 s nearly transparent until its blinks are used
// up, then leaves play. Created by name it makes nothing; no kind derives from it yet.

#include "engine/Core/TTypes.h"
#include "game/Entities/APickup.h"

class APickupSolid : public APickup
{
	TDECLARE_CLASS(APickupSolid, APickup)

public:
	enum SOLIDFLAG : TUINT8
	{
		SOLIDFLAG_TimerRunning = 0x02,
		SOLIDFLAG_BlinkVisible = 0x04,
	};

	static constexpr TFLOAT RESPAWN_BLINK_DELAY = 3.0f;
	static constexpr TUINT8 RESPAWN_BLINKS = 5;
	static constexpr TFLOAT BLINK_PHASE = 0.1f;
	static constexpr TFLOAT BLINK_ALPHA = 0.1f;

	explicit APickupSolid(TUINT8 a_uiKind);

	virtual TINT Reserved61() { return 0; }
	// Seconds before blinking starts, and the number of blinks.
	virtual TFLOAT GetBlinkDelay() { return 0.0f; }
	virtual TINT GetBlinkCount() { return 0; }
	virtual void SetAlpha(TFLOAT a_fAlpha) { m_fAlpha = a_fAlpha; }

	void StartBlinking();
	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void Respawn() override;

	TUINT8 GetBlinksLeft() const { return m_uiBlinksLeft; }

private:
	void Blink(TFLOAT a_fDeltaTime);

	TFLOAT m_fBlinkDelay;
	TFLOAT m_fDelayLeft;
	TFLOAT m_fPhaseTimer;
	TUINT8 m_uiBlinksLeft;
};
