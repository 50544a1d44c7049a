#pragma once
// Base of every live XUI object: a 2D GUI element that the class registry can create by name,
// built from an element record of a scene file. It adds a name and a load-order number, a
// position in sixths of a pixel relative to the parent's top-left corner, a scale and a rotation
// about a pivot, its own and a combined opacity, anchoring rules for parent resizes, clip and
// blend settings, timeline forwarding, hit testing and the empty hooks of controls and scenes.

#include "engine/Core/TTypes.h"
#include "engine/GUI/T2GUIElement.h"
#include "engine/GUI/T2GUITransform.h"
#include "engine/Math/TVector2.h"
#include "engine/Varen/T2Vector.h"
#include "engine/Varen/TObject.h"

namespace Varen {

class TXUIControl;
class TXUIResource;
class XURXUIElementData;

class TXUIElement : public T2GUIElement, public TObject
{
	TDECLARE_CLASS(TXUIElement, TObject)

public:
	// Two signed 16-bit values in sixths of a pixel (value = stored / 6): positions of
	// elements and the points and sizes of figure shapes.
	struct PackedPosition
	{
		PackedPosition() : m_iX(0), m_iY(0) {}
		// Raw sixths, stored unchanged.
		PackedPosition(TINT16 a_iX, TINT16 a_iY) : m_iX(a_iX), m_iY(a_iY) {}

		TFLOAT GetX() const { return FromSixths(m_iX); }
		TFLOAT GetY() const { return FromSixths(m_iY); }
		// Pixels * 6, truncated toward zero, low 16 bits kept.
		void Set(TFLOAT a_fX, TFLOAT a_fY)
		{
			m_iX = ToSixths(a_fX);
			m_iY = ToSixths(a_fY);
		}

		TBOOL operator==(const PackedPosition& a_rOther) const
		{
			return m_iX == a_rOther.m_iX && m_iY == a_rOther.m_iY;
		}
		TBOOL operator!=(const PackedPosition& a_rOther) const { return !(*this == a_rOther); }

		TINT16 m_iX;
		TINT16 m_iY;
	};

	// Two signed 16-bit 8.8 fixed-point values (value = stored / 256).
	typedef T2GUIFixedVector2 FixedVector2;

	// Two signed 16-bit values in 1/32 pixel.
	struct PackedPivot
	{
		static constexpr TINT ONE = 32;

		PackedPivot() : m_iX(0), m_iY(0) {}

		TFLOAT GetX() const { return TFLOAT(m_iX) / TFLOAT(ONE); }
		TFLOAT GetY() const { return TFLOAT(m_iY) / TFLOAT(ONE); }
		// Pixels * 32, truncated toward zero, low 16 bits kept.
		void Set(TFLOAT a_fX, TFLOAT a_fY);

		TINT16 m_iX;
		TINT16 m_iY;
	};

	// Fields of m_uiFlags: a mask of the field's width and the shift of its lowest bit.
	enum : TUINT32
	{
		XUIFLAGS_ANCHOR_MASK = 0x3F,
		XUIFLAGS_ANCHOR_SHIFT = 0,
		XUIFLAGS_STATE_MASK = 0xF,
		XUIFLAGS_STATE_SHIFT = 6,
		XUIFLAGS_BLEND_MASK = 0x7,
		XUIFLAGS_BLEND_SHIFT = 10,
		// Position changed since the transform was last brought up to date.
		XUIFLAGS_POSITIONDIRTY = 0x2000,
		// Rotation or scale changed: the whole local transform is rebuilt.
		XUIFLAGS_TRANSFORMDIRTY = 0x4000,
		XUIFLAGS_TIMELINERECURSION = 0x8000,
		XUIFLAGS_CLIPCHILDREN = 0x10000,
		XUIFLAGS_COMBINEDOPACITY_MASK = 0xFF,
		XUIFLAGS_COMBINEDOPACITY_SHIFT = 17,
		XUIFLAGS_OPACITY_MASK = 0x7F,
		XUIFLAGS_OPACITY_SHIFT = 25,
	};

	// Anchor rules (bits 0-5 of the flags, as in the record).
	enum : TUINT32
	{
		XUIANCHOR_LEFT = 1,
		XUIANCHOR_TOP = 2,
		XUIANCHOR_RIGHT = 4,
		XUIANCHOR_BOTTOM = 8,
		XUIANCHOR_CENTREX = 16,
		XUIANCHOR_CENTREY = 32,
	};

	// Visual states (bits 6-9), written by controls and scenes.
	enum : TUINT32
	{
		STATE_NORMAL = 0,
		STATE_FOCUSED = 2,
		STATE_PRESSED = 3,
		STATE_TRANSFROM = 4,
		STATE_TRANSTO = 5,
		STATE_TRANSBACKFROM = 6,
		STATE_TRANSBACKTO = 7,
		// Hidden after TransFrom: the element and its subtree are no longer ticked.
		STATE_HIDDEN = 8,
		STATE_SWITCHINGTABS = 9,
	};

	// Depth of the clip stack.
	static constexpr TINT CLIPSTACKSIZE = 10;
	// Hit tests give up below this accumulated scale.
	static constexpr TFLOAT MIN_HITTEST_SCALE = 1.0f / 256.0f;

	// Half sizes of the clip rectangles pushed by texts.
	static T2Vector<TVector2, CLIPSTACKSIZE> s_oClipStack;
	// New-to-old size ratio of the child most recently resized by anchoring.
	static TVector2 s_vLastResizeRatio;
	// What GetPivot returns; overwritten by each call.
	static TVector2 s_vPivotResult;
	// Load-order numbering of a resource's elements: the next number to give a named element,
	// and a count that suppresses numbering while above 0 (skin visuals). Creating a scene
	// resets both to 0 before and after.
	static TINT s_iUIDCounter;
	static TINT s_iGenerateUIDs;

	// Anchor and pivot top left, XUI flag set, scale 1, opaque, timeline recursion on.
	TXUIElement();
	// Deletes every child, then leaves the parent.
	~TXUIElement() override;

	// ---- T2GUIElement ----
	TBOOL SkipTick() const override;
	TBOOL SkipRender() const override;
	void PreRender() override;
	void PostRender() override;
	void SetWidth(TFLOAT a_fWidth) override;
	void SetHeight(TFLOAT a_fHeight) override;
	void SetDimensions(TFLOAT a_fWidth, TFLOAT a_fHeight) override;
	void GetScreenTransform(T2GUITransform* a_pOutTransform) override;
	// m_vPivot in pixels, written to s_vPivotResult.
	const TVector2* GetPivot() const override;

	// ---- XUI element operations ----
	// Takes the element level of a_pRecord; with a_bCreateChildren creates the subtree too.
	// The resource and the record must outlive the element.
	virtual TBOOL Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren);
	// Own opacity = round(a_fOpacity * 127).
	virtual void SetOpacity(TFLOAT a_fOpacity);
	// The topmost visible control under a screen point, or this element when it is a control
	// containing it. a_rvScale is the product of the ancestors' scales, (1, 1) at the top.
	virtual TXUIElement* GetElementAt(const TVector2& a_rvPoint, const TVector2& a_rvScale, TINT a_iController);
	// Named-frame ranges by index into the standard name table, or by name.
	virtual void PlayNamedFrameRange(TINT a_iFrom, TINT a_iTo);
	virtual void PlayNamedFrameRangeByName(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo);
	virtual void SetTimelineRange(TFLOAT a_fBegin, TFLOAT a_fEnd);
	virtual void StopTimeline();
	virtual TBOOL ProcessEvent(TINT a_iEvent, const TWCHAR* a_wszName);
	// A timeline's values of property (a_uiObjectIndex, a_uiPropIndex) at a_fScalar (0..1)
	// between two keys; object 0 is this element level.
	virtual void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                               TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar);
	virtual void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                                    TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar);
	// Presenter hooks of visuals and groups; nothing here.
	virtual void SetPresenters(const TWCHAR* a_wszText, const TWCHAR* a_wszImage, TINT a_iTextIndex,
	                           TINT a_iImageIndex, TINT a_iTextFlags);
	virtual void SetTextPresenters(const TWCHAR* a_wszText, TINT a_iIndex, TINT a_iLength);
	virtual void SetTextPresenterData(const void* a_pData, const void* a_pExtra, TINT a_iIndex);
	virtual void SetImagePresenters(const TWCHAR* a_wszImage, TINT a_iIndex);
	// Called once the element and its subtree are created.
	virtual void OnCreated();
	virtual void SetAnchor(TINT a_iAnchor);
	virtual TBOOL IsCheckable();
	virtual TBOOL IsEnabled();
	virtual TBOOL IsChecked();
	virtual void ResolveNavLinks(TXUIElement* a_pRoot);
	virtual TBOOL OnPress(TXUIControl* a_pControl, TINT a_iController);
	virtual TBOOL OnChildSetFocus(TXUIControl* a_pControl);
	virtual TBOOL OnChildCheck(TXUIControl* a_pControl);
	virtual TBOOL OnChildTabChanged(TXUIControl* a_pControl);

	// ---- State ----
	const TWCHAR* GetID() const { return m_wszId; }
	TINT GetUID() const { return m_iUID; }
	XURXUIElementData* GetObjectData() const { return m_pObjectData; }
	TFLOAT GetX() const { return m_vPosition.GetX(); }
	TFLOAT GetY() const { return m_vPosition.GetY(); }
	// Marks the position changed.
	void SetPosition(TFLOAT a_fX, TFLOAT a_fY);
	// Stores the position without marking it changed.
	void SetPackedPosition(const TVector2& a_rvPosition);
	const PackedPosition& GetPackedPosition() const { return m_vPosition; }
	TFLOAT GetScaleX() const { return m_vScale.GetX(); }
	TFLOAT GetScaleY() const { return m_vScale.GetY(); }
	// Marks the transform for a rebuild.
	void SetScale(TFLOAT a_fX, TFLOAT a_fY);
	TFLOAT GetRotation() const { return m_fRotation; }
	// Same units as the rotation keys of scene files; marks the transform for a rebuild.
	void SetRotation(TFLOAT a_fRotation)
	{
		m_fRotation = a_fRotation;
		m_uiFlags |= XUIFLAGS_TRANSFORMDIRTY;
	}
	const PackedPivot& GetPackedPivot() const { return m_vPivot; }
	const PackedPosition& GetPositionScale() const { return m_vPositionScale; }
	void SetPositionScale(TFLOAT a_fX, TFLOAT a_fY) { m_vPositionScale.Set(a_fX, a_fY); }

	TUINT32 GetFlags() const { return m_uiFlags; }
	// Replaces the field a_uiMask << a_uiShift by a_uiFlags; a value wider than the mask is
	// reported and cut to it.
	void SetFlags(TUINT32 a_uiFlags, TUINT32 a_uiMask, TUINT32 a_uiShift);
	// Sets the bits of a_uiFlags in that field, under the same check.
	void OrFlags(TUINT32 a_uiFlags, TUINT32 a_uiMask, TUINT32 a_uiShift);
	TUINT32 GetState() const { return (m_uiFlags >> XUIFLAGS_STATE_SHIFT) & XUIFLAGS_STATE_MASK; }
	TBOOL IsFocusedState() const;
	TUINT32 GetAnchorFlags() const { return (m_uiFlags >> XUIFLAGS_ANCHOR_SHIFT) & XUIFLAGS_ANCHOR_MASK; }
	TUINT32 GetBlendMode() const { return (m_uiFlags >> XUIFLAGS_BLEND_SHIFT) & XUIFLAGS_BLEND_MASK; }
	TBOOL IsClipChildren() const { return (m_uiFlags & XUIFLAGS_CLIPCHILDREN) != 0; }
	TBOOL IsTimelineRecursive() const { return (m_uiFlags & XUIFLAGS_TIMELINERECURSION) != 0; }
	// True clears the recursion bit: the parent's forwarding then passes this element by.
	void SetDisableTimelineRecursion(TBOOL a_bDisable);
	// Visible flag set and the render mask sharing a bit with the global mask.
	TBOOL IsVisible() const;
	// Own opacity 0..1 (the 7-bit field / 127).
	TFLOAT GetFlags_Opacity() const;
	TFLOAT GetCombinedOpacity() const;
	// Combined opacity field = round(a_fOpacity * 255).
	void SetCombinedOpacity(TFLOAT a_fOpacity);
	// Combined = the parent's combined opacity (when the parent is an XUI element) * own.
	void UpdateCombinedOpacity();

	// ---- Tree ----
	// Creates the children of a record, skipping list items and scroll ends.
	void CreateChildren(TXUIResource* a_pResource, XURXUIElementData* a_pRecord);
	// Searches the children by Id, descending into groups, scenes and radio groups but never
	// into visuals. A name with backslashes is a path resolved one level at a time. Null for a
	// null name or no match.
	TXUIElement* FindChildElement(const TWCHAR* a_wszName);
	// The same, matching controls only; returns the control.
	TXUIElement* FindChildControl(const TWCHAR* a_wszName);
	// The same walk by load-order number; null for -1.
	TXUIElement* FindChildElementByID(TINT a_iID);
	TXUIElement* FindChildControlByID(TINT a_iID);
	// The nearest ancestor that is a control, walking parents while they are XUI elements.
	TXUIElement* GetParentControl();
	// Whether a screen point lies inside the element, through its inverse screen transform.
	TBOOL HitTest(const TVector2& a_rvPoint);
	// Moves and resizes the XUI children by their anchor rules for a size change of
	// a_rvDelta = old size - new size.
	void ApplyAnchors(const TVector2& a_rvDelta);

	// The classes whose subtrees the find operations descend into: groups, scenes and radio
	// groups.
	static TBOOL IsSearchContainer(const TXUIElement* a_pElement);
	// The element's class is, or derives from, a control.
	TBOOL IsControl() const;
	// The element's class is, or derives from, a skin visual.
	TBOOL IsVisual() const;

	// ---- Colours ----
	// Channels 0..1 each (reported otherwise), packed ARGB with each * 255 truncated.
	static TUINT32 MakeColour(TFLOAT a_fRed, TFLOAT a_fGreen, TFLOAT a_fBlue, TFLOAT a_fAlpha);
	// Per-channel a + (b - a) * t, packed with MakeColour.
	static TUINT32 LerpColour(TUINT32 a_uiA, TUINT32 a_uiB, TFLOAT a_fT);
	// Each channel / 255.
	static void SplitColour(TUINT32 a_uiColour, TFLOAT& a_rfAlpha, TFLOAT& a_rfRed, TFLOAT& a_rfGreen,
	                        TFLOAT& a_rfBlue);

	// ---- Clipping ----
	// Begins clipping to a w x h rectangle centred in the current transform and keeps its half
	// size. A full stack is reported and neither stores nor begins a clip.
	static void PushClipRect(TFLOAT a_fWidth, TFLOAT a_fHeight);
	// Ends the top clip and begins the one below again, if any. An empty stack is reported.
	static void PopClipRect();

	static const TVector2& GetLastResizeRatio() { return s_vLastResizeRatio; }

protected:
	// Brings the local transform up to date from the dirty bits (rebuild, or translation only).
	void UpdateTransform();
	// lerp for interpolated properties; from below 1, to at 1 for stepped ones.
	static TUINT32 StepValue(TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar);

	XURXUIElementData* m_pObjectData;
	const TWCHAR* m_wszId;
	PackedPivot m_vPivot;
	PackedPosition m_vPosition;
	FixedVector2 m_vScale;
	PackedPosition m_vPositionScale;
	TFLOAT m_fRotation;
	// The XUI state word (fields above); the 2D element's flag byte is T2GUIElement::m_uiFlags.
	TUINT32 m_uiFlags;
	TINT m_iUID;

private:
	// Classes of the XUI layer above this one, found in the class registry by name.
	enum XUICLASS
	{
		XUICLASS_CANVAS,
		XUICLASS_VISUAL,
		XUICLASS_LISTITEM,
		XUICLASS_SCROLLEND,
		XUICLASS_CONTROL,
		XUICLASS_GROUP,
		XUICLASS_SCENE,
		XUICLASS_RADIOGROUP,
		XUICLASS_NUMOF,
	};
	// The class's record, null while no such class is registered.
	static TClass* GetXUIClass(XUICLASS a_eClass);
	// a_pClass is, or derives from, the class (false while it is not registered).
	static TBOOL DerivesFrom(const TClass* a_pClass, XUICLASS a_eClass);
	TBOOL IsXUIClass(XUICLASS a_eClass) const { return DerivesFrom(GetClass(), a_eClass); }

	// Stores a new size in sixths and, when it changed, anchors the children to it.
	void ResizeTo(TINT16 a_iWidth, TINT16 a_iHeight);

	// A search of the children: a_fnMatch picks the child; containers are searched below.
	template <class MATCH>
	TXUIElement* FindChild(MATCH a_fnMatch);
	// Resolves the part of a path before its first backslash; a_rwszRest is what follows.
	TXUIElement* FindPathPrefix(const TWCHAR* a_wszName, const TWCHAR*& a_rwszRest);
};

// Figure shapes keep arrays of packed positions.
static_assert(sizeof(TXUIElement::PackedPosition) == 4);

} // namespace Varen
