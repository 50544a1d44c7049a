#pragma once
// A rectangle of the render target with its own render context, clear colour and clear
// switches. Begin sets the rectangle and clears as switched; End flushes the order tables
// into it. The rectangle and depth range live in the context's viewport parameters.

#include "engine/Core/TTypes.h"

namespace Varen {

class TRenderContext;
struct TMemoryHeap;

class TViewport
{
public:
	// Codes handed to the platform change hook.
	enum CHANGE : TINT
	{
		CHANGE_BACKGROUNDCOLOUR = 0,
		CHANGE_MAXZ = 1,
		CHANGE_MINZ = 2,
		CHANGE_HEIGHT = 3,
		CHANGE_WIDTH = 4,
		CHANGE_X = 5,
		CHANGE_Y = 6,
		CHANGE_MEMORYALLOCATOR = 7,
		CHANGE_ALLOWBACKGROUNDCLEAR = 8,
		CHANGE_ALLOWDEPTHCLEAR = 9,
	};

	// Width and height start at -1: no size until the owner sets one.
	TViewport();
	~TViewport();

	TViewport(const TViewport&) = delete;
	TViewport& operator=(const TViewport&) = delete;

	TFLOAT GetX() const;
	TFLOAT GetY() const;
	TFLOAT GetWidth() const;
	TFLOAT GetHeight() const;
	TFLOAT GetMinZ() const;
	TFLOAT GetMaxZ() const;
	// A value equal to the stored one changes nothing; any other marks the projection dirty.
	void SetX(TFLOAT a_fX);
	void SetY(TFLOAT a_fY);
	void SetWidth(TFLOAT a_fWidth);
	void SetHeight(TFLOAT a_fHeight);
	void SetMinZ(TFLOAT a_fMinZ);
	void SetMaxZ(TFLOAT a_fMaxZ);

	void SetBackgroundColour(TUINT8 a_uiR, TUINT8 a_uiG, TUINT8 a_uiB, TUINT8 a_uiA);
	void GetBackgroundColour(TUINT8& a_ruiR, TUINT8& a_ruiG, TUINT8& a_ruiB, TUINT8& a_ruiA) const;

	// Each returns the previous value.
	TBOOL AllowBackgroundClear(TBOOL a_bAllow);
	TBOOL AllowDepthClear(TBOOL a_bAllow);
	TBOOL SetUserSwitchA(TBOOL a_bValue);
	void SetUserSwitchB(TBOOL a_bValue) { m_bUserSwitchB = a_bValue; }
	TBOOL IsBackgroundClearAllowed() const { return m_bAllowBackgroundClear; }
	TBOOL IsDepthClearAllowed() const { return m_bAllowDepthClear; }
	TBOOL GetUserSwitchA() const { return m_bUserSwitchA; }
	TBOOL GetUserSwitchB() const { return m_bUserSwitchB; }

	void SetMemoryAllocator(TMemoryHeap* a_pHeap);
	TMemoryHeap* GetMemoryAllocator() const { return m_pMemoryAllocator; }

	TRenderContext* GetRenderContext() const { return m_pRenderContext; }
	TBOOL IsInViewport() const { return m_bInViewport; }

	void Begin();
	void End();

private:
	enum FIELD : TINT
	{
		FIELD_X,
		FIELD_Y,
		FIELD_WIDTH,
		FIELD_HEIGHT,
		FIELD_MINZ,
		FIELD_MAXZ,
	};

	void SetViewportField(FIELD a_eField, TFLOAT a_fValue, CHANGE a_eChange);

	// The platform's parts (engine/Platform/<platform>/TViewport<platform>.cpp).
	static TRenderContext* CreatePlatformRenderContext();
	void PlatformCreate();
	void PlatformDestroy();
	void PlatformChange(CHANGE a_eChange);
	void PlatformBegin();
	void PlatformEnd();

	TMemoryHeap* m_pMemoryAllocator;
	TRenderContext* m_pRenderContext;
	TUINT8 m_auiBackgroundColour[4];
	TBOOL m_bAllowBackgroundClear;
	TBOOL m_bAllowDepthClear;
	TBOOL m_bUserSwitchA;
	TBOOL m_bUserSwitchB;
	TBOOL m_bInViewport;
};

} // namespace Varen
