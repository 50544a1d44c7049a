#pragma once
// The records of a scene file's object tree: the object record every record class derives
// from (tree links, named frames, timelines, the run-time class) and the element record (the
// properties every element has). Records are built once by the loaders, on the current XUI
// heap, and never change afterwards.
//
// An object block in the data section, big-endian:
//   u16 type (string index), u8 block flags (2 children follow, 4 named frames follow, and
//   timelines when 2 is set too), the record payload, then the children (u32 count below 256,
//   the blocks), the named frames (u32 count below 1000, 9-byte entries) and the timelines
//   (u32 count below 256, the timeline blocks of TXUITimeline.h).
// The payload: a u16 property word (0: no level reads a mask), then per class level, base
// first, a presence byte (0: the level keeps its defaults) and, when the property word is not
// 0, the level's mask (one byte for up to eight properties, else two), then one value per set
// bit from bit 0 up.
//
// Bad bytes never reach memory: every read goes through the bounds-checked cursor, and every
// loader and sizing twin answers false on overrun, on a value out of range, on a type without
// a record class and on a table index past its table.

#include "engine/Core/TTypes.h"

namespace Varen {

class TClass;
class TXUIReader;
class TXUIResource;
class TXUITimelineData;

// A class level's XUI type name and its base level's descriptor (null at the element level).
struct XURXUITypeInfo
{
	const TWCHAR* m_wszTypeName;
	const XURXUITypeInfo* m_pBaseTypeInfo;
};

// A named frame of an element's timeline, as kept in memory.
struct XURXUINamedFrame
{
	TUINT16 m_uiFrame;
	TUINT16 m_uiName;   // string index
	TUINT16 m_uiTarget; // string index of the frame a jump command goes to
	TUINT8 m_uiCommand;
};

class XURXUIObjectData
{
public:
	// Block flags.
	static constexpr TUINT8 BLOCKFLAG_CHILDREN = 2;
	static constexpr TUINT8 BLOCKFLAG_NAMEDFRAMES = 4;

	// Bounds of the block counts.
	static constexpr TUINT32 MAX_CHILDREN = 256;
	static constexpr TUINT32 MAX_NAMED_FRAMES = 1000;
	static constexpr TUINT32 MAX_TIMELINES = 256;
	static constexpr TUINT32 NAMED_FRAME_FILE_SIZE = 9;
	// Type, flags and the property word.
	static constexpr TUINT32 MIN_BLOCK_FILE_SIZE = 5;

	XURXUIObjectData();
	virtual ~XURXUIObjectData();

	XURXUIObjectData(const XURXUIObjectData&) = delete;
	XURXUIObjectData& operator=(const XURXUIObjectData&) = delete;

	// Reads the record's payload at the cursor.
	virtual TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader);
	// Reads the payload as Load does and adds to a_ruiSize the heap bytes the record will need
	// besides its own object.
	virtual TBOOL MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32& a_ruiSize);
	virtual TBOOL ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const;
	// Finds a property by name: a level that does not know it raises the object index by one
	// and asks its base. False when no level knows it.
	virtual TBOOL TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
	                                    TUINT32& a_ruiPropIndex) const;
	// Bytes of one keyframe value: 1, 2 or 4 (0 for no property).
	virtual TUINT32 GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const;
	virtual TBOOL IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const;
	virtual TBOOL IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const;
	// The same four for a figure's sub-object properties (sub-object 0 the stroke, 3 the fill's
	// gradient, any other the fill); only the figure record knows any.
	virtual TBOOL ValidateSubProp(TUINT32 a_uiSubObject, TUINT32 a_uiPropIndex) const;
	virtual TUINT32 GetSubPropSize(TUINT32 a_uiSubObject, TUINT32 a_uiPropIndex) const;
	virtual TBOOL IsFloatSubProp(TUINT32 a_uiSubObject, TUINT32 a_uiPropIndex) const;
	virtual TBOOL IsColourSubProp(TUINT32 a_uiSubObject, TUINT32 a_uiPropIndex) const;

	// The parts of an object block after the payload, read into this record.
	TBOOL LoadChildren(TXUIResource* a_pResource, TXUIReader& a_rReader);
	TBOOL LoadNamedFrames(TXUIResource* a_pResource, TXUIReader& a_rReader);
	TBOOL LoadTimelines(TXUIResource* a_pResource, TXUIReader& a_rReader);
	// Their sizing twins: they consume the same bytes, build the same tree, and add to
	// a_ruiSize the bytes the loaders will allocate for it.
	TBOOL MeasureChildren(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32& a_ruiSize);
	TBOOL MeasureNamedFrames(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32& a_ruiSize);
	TBOOL MeasureTimelines(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32& a_ruiSize);

	// Reads one whole object block: its type, a new record of that type on the current XUI
	// heap, then the rest as LoadBlock. Null (the cursor failed) when the block is refused.
	static XURXUIObjectData* ReadBlock(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32* a_pruiSize);
	// Reads the rest of a block whose type index was read and whose record this is: the
	// flags, the payload, then children, named frames and timelines as the flags say. With
	// a_pruiSize the sizing twins run instead of the loaders.
	TBOOL LoadBlock(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32* a_pruiSize);

	// The first child whose Id index is a_uiIdIndex, or null.
	XURXUIObjectData* FindChildByIdIndex(TUINT16 a_uiIdIndex) const;
	// The first child whose Id string equals a_wszName (case-sensitive), or null.
	XURXUIObjectData* FindChildByName(const TXUIResource* a_pResource, const TWCHAR* a_wszName) const;

	// The heap bytes the size pass counts for an array of a_uiCount elements: rounded up to 16.
	static TUINT32 ArraySize(TUINT32 a_uiCount, TUINT32 a_uiElementSize)
	{
		return (a_uiCount * a_uiElementSize + 15) & ~15u;
	}
	// What new[] adds in front of an array of objects with destructors, rounded up to 16.
	static constexpr TUINT32 ARRAY_COOKIE_SIZE = 16;

	// The element level's Id index; 0 for a record without an element level.
	virtual TUINT16 GetIdIndex() const { return 0; }

	XURXUIObjectData* GetChild(TUINT32 a_uiIndex) const { return m_apChildren[a_uiIndex]; }
	TUINT32 GetNumChildren() const { return m_uiNumChildren; }
	const XURXUINamedFrame* GetNamedFrames() const { return m_pNamedFrames; }
	TUINT32 GetNumNamedFrames() const { return m_uiNumNamedFrames; }
	TXUITimelineData* GetTimelines() const { return m_pTimelines; }
	TUINT32 GetNumTimelines() const { return m_uiNumTimelines; }
	TUINT16 GetPropertyWord() const { return m_uiHasPropertyMasks; }
	TBOOL HasPropertyMasks() const { return m_uiHasPropertyMasks != 0; }
	TUINT16 GetTypeIndex() const { return m_uiTypeIndex; }
	void SetTypeIndex(TUINT16 a_uiTypeIndex) { m_uiTypeIndex = a_uiTypeIndex; }
	TClass* GetClass() const { return m_pClass; }

protected:
	// A level's presence byte and, when the property word says so, its mask of a_uiMaskBytes
	// (1 or 2). False on overrun; a_ruiMask is 0 for an absent level or without masks.
	TBOOL ReadLevelMask(TXUIReader& a_rReader, TUINT32 a_uiMaskBytes, TUINT32& a_ruiMask) const;

	XURXUIObjectData** m_apChildren;
	XURXUINamedFrame* m_pNamedFrames;
	TXUITimelineData* m_pTimelines;
	TUINT16 m_uiNumNamedFrames;
	TUINT16 m_uiHasPropertyMasks;
	TUINT16 m_uiTypeIndex;
	TUINT8 m_uiNumChildren;
	TUINT8 m_uiNumTimelines;
	TClass* m_pClass;

private:
	// Reads the u32 count of a block part: false (failed) when it is not below a_uiLimit.
	static TBOOL ReadCount(TXUIReader& a_rReader, TUINT32 a_uiLimit, const TCHAR* a_szWhat, TUINT32& a_ruiCount);
	TBOOL ReadChildren(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32* a_pruiSize);
	TBOOL ReadNamedFrames(const TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32* a_pruiSize);
	TBOOL ReadTimelines(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32* a_pruiSize);
	void DeleteChildren();
};

class XURXUIElementData : public XURXUIObjectData
{
public:
	// Timeline property indices of the element level, which are also its mask bits.
	enum : TUINT32
	{
		Prop_Id,
		Prop_Width,
		Prop_Height,
		Prop_Position,
		Prop_Scale,
		Prop_Rotation,
		Prop_Opacity,
		Prop_Anchor,
		Prop_Pivot,
		Prop_Show,
		Prop_BlendMode,
		Prop_DisableTimelineRecursion,
		Prop_Unnamed, // no value in a payload
		Prop_ColorWriteFlags,
		Prop_ClipChildren,
		Prop_NUMOF,
	};

	// m_uiFlags.
	static constexpr TUINT16 Flags_BlendModeMask = 7;
	static constexpr TUINT16 Flags_AnchorMask = 63;
	static constexpr TUINT16 Flags_AnchorShift = 3;
	static constexpr TUINT16 Flags_ClipChildren = 0x0800;
	static constexpr TUINT16 Flags_Show = 0x1000;
	static constexpr TUINT16 Flags_DisableTimelineRecursion = 0x2000;

	// Lengths are sixths of a pixel.
	static constexpr TINT16 DEFAULT_WIDTH = 360;
	static constexpr TINT16 DEFAULT_HEIGHT = 180;

	static const XURXUITypeInfo ms_oTypeInfo;

	XURXUIElementData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	TBOOL MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32& a_ruiSize) override;
	TBOOL ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
	                            TUINT32& a_ruiPropIndex) const override;
	TUINT32 GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	virtual const XURXUITypeInfo* GetTypeInfo() const { return &ms_oTypeInfo; }

	TUINT16 GetIdIndex() const override { return m_uiId; }

	TINT16 m_iWidth;
	TINT16 m_iHeight;
	TINT16 m_iPosition; // vector index, -1 none
	TINT16 m_iScale;    // vector index, -1 none
	TINT16 m_iRotation; // rotation index, -1 none
	TINT16 m_iPivot;    // vector index, -1 none
	TUINT16 m_uiId;     // string index, 0 unnamed
	TUINT16 m_uiFlags;
	TUINT8 m_uiOpacity;

protected:
	// Reads the element level; derived levels call it through Load before their own.
	TBOOL LoadElementLevel(TXUIResource* a_pResource, TXUIReader& a_rReader);
};

} // namespace Varen
