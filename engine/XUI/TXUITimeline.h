#pragma once
// XUI timelines. The data half (TXUITimelineData) is read with an element record and says which
// child it drives, which properties, and the keyframes with their values; the run-time half
// (TXUITimeline) keeps a clock on one live element and pushes the interpolated values into the
// controlled child through its timeline property operations. Times are frames of 1/60 s in the
// file and seconds at run time.
//
// A timeline block, big-endian: u16 controlled child (string index of the id of one of the
// owner's children), u32 property count (below 10000), the property references, u32 keyframe
// count (2 to 999), then per keyframe u32 time (below 5000, rising strictly), u8 interpolation
// (2 eased, 1 hold, else linear), s8 ease-in, s8 ease-out, u8 ease scale, and one value per
// property of the size the controlled child's record gives it (1, 2 or 4 bytes).
// A property reference is one of:
//   0x83, u32 word, u32 extra index (the gradient stop of a figure gradient property)
//   0x02 and three bytes: the four bytes are the word
//   three bytes (the first neither 0x83 nor 0x02): the word's top three bytes, low byte 0

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2DList.h"

namespace Varen {

class TXUIElement;
class TXUIReader;
class TXUIResource;
class XURXUIObjectData;

// One animated property: kind (bits 24-31), object (16-23), property (8-15), sub (0-7) and
// the extra index, -1 unless the file gave one.
struct TXUITimelinePropRef
{
	TUINT32 GetKind() const { return m_uiWord >> 24; }
	TUINT32 GetObject() const { return (m_uiWord >> 16) & 0xFF; }
	TUINT32 GetProperty() const { return (m_uiWord >> 8) & 0xFF; }
	TUINT32 GetSub() const { return m_uiWord & 0xFF; }
	// A figure sub-object property: property selects the sub-object (0 stroke, 3 gradient, any
	// other the fill) and sub the property within it.
	TBOOL IsFigureProp() const { return GetKind() == 2 || m_uiWord == 0x10302 || m_uiWord == 0x10303; }
	TBOOL IsGradientProp() const { return IsFigureProp() && GetProperty() == FIGURE_SUBOBJECT_GRADIENT; }

	static constexpr TUINT32 FIGURE_SUBOBJECT_STROKE = 0;
	static constexpr TUINT32 FIGURE_SUBOBJECT_GRADIENT = 3;

	TUINT32 m_uiWord;
	TINT32 m_iIndex;
};

struct TXUITimelineKeyframe
{
	enum : TUINT8
	{
		INTERP_LINEAR = 0,
		INTERP_HOLD = 1,
		INTERP_EASED = 2,
	};

	// This keyframe's row of the value block: one word per property.
	const TUINT32* m_puiValues;
	TUINT16 m_uiKeyframeTime; // frames
	TUINT8 m_uiInterpolation;
	TINT8 m_iEaseIn;
	TINT8 m_iEaseOut;
	TUINT8 m_uiEaseScale;
};

class TXUITimelineData
{
public:
	static constexpr TUINT32 MAX_PROPERTIES = 10000;
	static constexpr TUINT32 MAX_KEYFRAMES = 1000;
	static constexpr TUINT32 MAX_KEYFRAME_TIME = 5000;
	// The smallest timeline block: the two counts, the child id and two keyframes without values.
	static constexpr TUINT32 MIN_FILE_SIZE = 2 + 4 + 4 + 2 * 8;

	TXUITimelineData();
	~TXUITimelineData();

	TXUITimelineData(const TXUITimelineData&) = delete;
	TXUITimelineData& operator=(const TXUITimelineData&) = delete;

	// Reads one timeline at the cursor and advances it; the owner must be set. False (the
	// cursor failed) when the block is refused: a controlled id of 0 or naming none of the
	// owner's children, a reference its record does not know (or a figure reference on a
	// child that is no figure, a gradient one without a stop), fewer than two keyframes, or
	// keyframe times that do not rise.
	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader);
	// Reads the block as Load does, for a_pOwner, and adds to a_ruiSize the heap bytes it
	// takes besides the object itself.
	TBOOL GetLoadedSize(TXUIResource* a_pResource, TXUIReader& a_rReader, XURXUIObjectData* a_pOwner,
	                    TUINT32& a_ruiSize);

	void SetOwner(XURXUIObjectData* a_pOwner) { m_pOwner = a_pOwner; }
	XURXUIObjectData* GetOwner() const { return m_pOwner; }
	XURXUIObjectData* GetControlledChild() const { return m_pControlledChild; }
	TUINT16 GetObjectNameIndex() const { return m_uiObjectNameIndex; }
	TUINT32 GetNumProperties() const { return m_uiNumProperties; }
	const TXUITimelinePropRef& GetProperty(TUINT32 a_uiIndex) const { return m_aPropRefs[a_uiIndex]; }
	TUINT32 GetNumKeyframes() const { return m_uiNumKeyframes; }
	const TXUITimelineKeyframe& GetKeyframe(TUINT32 a_uiIndex) const { return m_aKeyframeData[a_uiIndex]; }

private:
	TBOOL ReadPropRef(TXUIResource* a_pResource, TXUIReader& a_rReader, TXUITimelinePropRef& a_rRef) const;
	TBOOL ReadKeyframes(TXUIReader& a_rReader);
	// Bytes of one value of a property of the controlled child: 1, 2 or 4.
	TUINT32 GetValueSize(const TXUITimelinePropRef& a_rRef) const;

	XURXUIObjectData* m_pOwner;
	XURXUIObjectData* m_pControlledChild;
	TXUITimelineKeyframe* m_aKeyframeData;
	TXUITimelinePropRef* m_aPropRefs;
	TUINT32* m_auiValues; // keyframes x properties
	TUINT16 m_uiNumProperties;
	TUINT16 m_uiNumKeyframes;
	TUINT16 m_uiObjectNameIndex;
};

// A timeline of a live element, driven by that element's timeline control.
class TXUITimeline : public T2DList<TXUITimeline>::Node
{
public:
	static constexpr TFLOAT FRAMES_PER_SECOND = 60.0f;
	// Fraction bits of the ease curve's fixed-point coordinates.
	static constexpr TFLOAT EASE_ONE = 8192.0f;

	// Stopped, bound to nothing, with the constructed ease curve.
	TXUITimeline();

	// Binds the data to the owning element: the controlled element is the owner's descendant
	// whose id is the data's controlled id (null when there is none). Always true.
	TBOOL Create(TXUIResource* a_pResource, const TXUITimelineData* a_pData, TXUIElement* a_pOwner);
	// Moves the clock to a_fTime seconds: past the end it wraps (a_bLoop) or stays at the end.
	void SetTime(TFLOAT a_fTime, TBOOL a_bLoop);
	// Applies every property's value at the current time to the controlled element.
	void Update();
	// Applies the first keyframe's values and stops.
	void Reset();

	void SetEase(TINT8 a_iEaseIn, TINT8 a_iEaseOut, TUINT8 a_uiEaseScale);
	// The curve's y at parameter a_fT.
	TFLOAT Ease(TFLOAT a_fT) const;

	TFLOAT GetEndTime() const { return m_fEndTime; }
	// Seconds; -1 while stopped.
	TFLOAT GetCurrentTime() const { return m_fCurrentTime; }
	TUINT32 GetNextKey() const { return m_uiNextXUIKey; }
	const TWCHAR* GetControlledID() const { return m_wszControlledID; }
	TXUIElement* GetControlledElement() const { return m_pControlledElement; }
	// A canvas rebinds its timelines when a child of their controlled id is added.
	void SetControlledElement(TXUIElement* a_pElement) { m_pControlledElement = a_pElement; }
	// Set by the timeline control of a transition scene with one timeline: values then go to
	// this element, every object index raised by one, except figure properties.
	void SetRetargetElement(TXUIElement* a_pElement) { m_pRetargetElement = a_pElement; }
	TXUIElement* GetRetargetElement() const { return m_pRetargetElement; }
	const TXUITimelineData* GetData() const { return m_pData; }

private:
	// One fixed-point point of the ease curve.
	struct EasePoint
	{
		TINT16 m_iX;
		TINT16 m_iY;
	};

	TFLOAT GetKeyTime(TUINT32 a_uiKey) const;
	// Sends property a_uiProp's pair of values at a_fT to the element the reference names.
	void ApplyProperty(TUINT32 a_uiProp, TUINT32 a_uiBefore, TUINT32 a_uiAfter, TFLOAT a_fT);

	const TWCHAR* m_wszControlledID;
	TXUIElement* m_pControlledElement;
	TXUIElement* m_pRetargetElement;
	TFLOAT m_fEndTime;
	TFLOAT m_fCurrentTime;
	TUINT32 m_uiNextXUIKey;
	TXUIResource* m_pResource;
	const TXUITimelineData* m_pData;
	EasePoint m_aEaseCurve[4];
	TINT8 m_iEaseIn;
	TINT8 m_iEaseOut;
	TUINT8 m_uiEaseScale;
};

} // namespace Varen
