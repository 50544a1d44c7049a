#pragma once
// The record of an "XuiFigure" block: the element record, one figure level, and three nested
// records embedded by value: the stroke, the fill and, inside the fill, the gradient. The
// figure's points stand in the resource's custom data, which the figure level names by offset.
//
// Figure level (big-endian): a presence byte, then a mask byte whatever the property word;
// bit 0 a whole stroke record, bit 1 a whole fill record, bit 2 Closed (u8), bit 3 Points (u32
// custom-data offset). Each nested record is its own u16 property word, a presence byte, its
// mask when that word is not 0 (one byte, two for the fill), then its values in bit order.
// Custom data at the offset: u32 size of what follows (12 + 24 * count), float path width and
// height, u32 point count below 65536, then per point six floats: anchor, handle after the
// anchor, handle before the next anchor.
//
// Refused (the load fails): a read past the bytes; a string or vector index past its table; a
// fill type, stop count or vector index past its field; points whose offset and declared size
// do not lie inside the custom data, or whose declared size does not match the count; a path
// size whose sixths do not fit 16 bits. A gradient keeps as many stops as the smallest of its
// stop count and its two arrays hold.

#include "engine/XUI/TXUIFigurePoint.h"
#include "engine/XUI/XURXUIElementData.h"

namespace Varen {

class XURXUIStrokeData : public XURXUIObjectData
{
public:
	enum : TUINT32
	{
		Prop_StrokeWidth,
		Prop_StrokeColor,
		Prop_NUMOF,
	};

	XURXUIStrokeData();

	// The object level, then the stroke level.
	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	TBOOL MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32& a_ruiSize) override;
	// Writes only the property index: the object index is left as it was.
	TBOOL TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
	                            TUINT32& a_ruiPropIndex) const override;

	// The sub-record queries of this record alone; the base's take a sub-object index too.
	using XURXUIObjectData::GetSubPropSize;
	using XURXUIObjectData::IsFloatSubProp;
	using XURXUIObjectData::IsColourSubProp;
	TBOOL IsValidSubProp(TUINT32 a_uiPropIndex) const { return a_uiPropIndex < Prop_NUMOF; }
	TUINT32 GetSubPropSize(TUINT32) const { return 4; }
	TBOOL IsFloatSubProp(TUINT32 a_uiPropIndex) const { return a_uiPropIndex == Prop_StrokeWidth; }
	TBOOL IsColourSubProp(TUINT32 a_uiPropIndex) const { return a_uiPropIndex == Prop_StrokeColor; }

	TFLOAT m_fStrokeWidth; // pixels
	TUINT32 m_uiStrokeColour;
};

class XURXUIGradientData : public XURXUIObjectData
{
public:
	// Property indices and mask bits. The name table gives "Fill.Gradient.StopPos" index 2 and
	// "Fill.Gradient.StopColor" index 3, while the payload and the type queries take 2 as the
	// colour array and 3 as the position array.
	enum : TUINT32
	{
		Prop_Radial,
		Prop_NumStops,
		Prop_StopColours,
		Prop_StopPositions,
		Prop_NUMOF,
	};

	XURXUIGradientData();
	// Frees both stop arrays.
	~XURXUIGradientData() override;

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	// Adds the heap bytes of the stop arrays.
	TBOOL MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32& a_ruiSize) override;
	TBOOL TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
	                            TUINT32& a_ruiPropIndex) const override;

	// The sub-record queries of this record alone; the base's take a sub-object index too.
	using XURXUIObjectData::GetSubPropSize;
	using XURXUIObjectData::IsFloatSubProp;
	using XURXUIObjectData::IsColourSubProp;
	TBOOL IsValidSubProp(TUINT32 a_uiPropIndex) const { return a_uiPropIndex < Prop_NUMOF; }
	TUINT32 GetSubPropSize(TUINT32 a_uiPropIndex) const { return a_uiPropIndex == Prop_Radial ? 1 : 4; }
	TBOOL IsFloatSubProp(TUINT32 a_uiPropIndex) const { return a_uiPropIndex == Prop_StopPositions; }
	TBOOL IsColourSubProp(TUINT32 a_uiPropIndex) const { return a_uiPropIndex == Prop_StopColours; }

	TUINT8 m_uiRadial;
	// Never more than either array holds.
	TUINT16 m_uiNumStops;
	TUINT32* m_puiStopColours;
	TFLOAT* m_pfStopPositions; // 0..1, ascending

private:
	TBOOL ReadGradientLevel(TXUIReader& a_rReader, TUINT32* a_pruiSize);
};

class XURXUIFillData : public XURXUIObjectData
{
public:
	enum : TUINT32
	{
		Prop_FillType,
		Prop_FillColor,
		Prop_TextureFileName,
		Prop_Gradient,
		Prop_Translation,
		Prop_Scale,
		Prop_Rotation,
		Prop_WrapX,
		Prop_WrapY,
		Prop_BrushFlags,
		Prop_Unnamed, // read past
		Prop_NUMOF,
	};

	enum : TUINT16
	{
		FILLTYPE_NONE,
		FILLTYPE_SOLID,
		FILLTYPE_LINEAR,
		FILLTYPE_RADIAL,
		FILLTYPE_TEXTURE,
	};

	XURXUIFillData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	// The gradient's bytes.
	TBOOL MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32& a_ruiSize) override;
	// The gradient's names first, then the fill's.
	TBOOL TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
	                            TUINT32& a_ruiPropIndex) const override;

	// The sub-record queries of this record alone; the base's take a sub-object index too.
	using XURXUIObjectData::GetSubPropSize;
	using XURXUIObjectData::IsFloatSubProp;
	using XURXUIObjectData::IsColourSubProp;
	TBOOL IsValidSubProp(TUINT32 a_uiPropIndex) const { return a_uiPropIndex < Prop_NUMOF; }
	TUINT32 GetSubPropSize(TUINT32 a_uiPropIndex) const { return a_uiPropIndex == Prop_TextureFileName ? 2 : 4; }
	TBOOL IsFloatSubProp(TUINT32 a_uiPropIndex) const { return a_uiPropIndex == Prop_Rotation; }
	TBOOL IsColourSubProp(TUINT32 a_uiPropIndex) const { return a_uiPropIndex == Prop_FillColor; }

	XURXUIGradientData m_oGradient;
	TUINT32 m_uiFillColour;
	TUINT16 m_uiTextureFileName; // string index, 0 none
	TUINT16 m_uiFillType;
	TINT16 m_iTranslation; // vector index, -1 none
	TINT16 m_iScale;       // vector index, -1 none
	TFLOAT m_fRotation;    // degrees
	TUINT16 m_uiWrapX;     // the material's first texture address mode
	TUINT16 m_uiWrapY;     // the second

private:
	TBOOL ReadFillLevel(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32* a_pruiSize);
};

class XURXUIFigureData : public XURXUIElementData
{
public:
	// Timeline property indices and mask bits of the figure level.
	enum : TUINT32
	{
		Prop_Stroke,
		Prop_Fill,
		Prop_Closed,
		Prop_Points,
		Prop_NUMOF,
	};

	// Sub-objects of the sub-record dispatch: the stroke, the gradient, and the fill for any
	// other index.
	static constexpr TUINT32 SUBOBJECT_STROKE = 0;
	static constexpr TUINT32 SUBOBJECT_GRADIENT = 3;

	static constexpr TUINT32 DEFAULT_COLOUR = 0xFF0F0F80;
	// Custom data of the points: the size word, then width, height and count before the points.
	static constexpr TUINT32 POINTS_HEADER_SIZE = 12;
	static constexpr TUINT32 POINT_FILE_SIZE = 24;
	// A point is curved when a handle lies further than this (squared, pixels) from what it
	// would coincide with on a straight outline.
	static constexpr TFLOAT CURVED_DISTANCE_SQ = 1.0f;

	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUIFigure.
	XURXUIFigureData();
	// Frees the points; the fill and stroke go with the record.
	~XURXUIFigureData() override;

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	// Adds the gradient arrays and the points array.
	TBOOL MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32& a_ruiSize) override;
	TBOOL ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	// The stroke's names, then the fill's, then "Closed" and "Points"; otherwise the element's
	// with the object index raised by one.
	TBOOL TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
	                            TUINT32& a_ruiPropIndex) const override;
	TUINT32 GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	// The sub-record dispatch: the stroke's answer for SUBOBJECT_STROKE, the gradient's for
	// SUBOBJECT_GRADIENT, the fill's for any other sub-object.
	TBOOL ValidateSubProp(TUINT32 a_uiSubObject, TUINT32 a_uiPropIndex) const override;
	TUINT32 GetSubPropSize(TUINT32 a_uiSubObject, TUINT32 a_uiPropIndex) const override;
	TBOOL IsFloatSubProp(TUINT32 a_uiSubObject, TUINT32 a_uiPropIndex) const override;
	TBOOL IsColourSubProp(TUINT32 a_uiSubObject, TUINT32 a_uiPropIndex) const override;

	// Sixths of a pixel; kept, not used further.
	TINT16 m_iPathWidth;
	TINT16 m_iPathHeight;
	TUINT16 m_uiNumPoints;
	TUINT8 m_uiClosed;
	XURXUIStrokeData m_oStroke;
	XURXUIFillData m_oFill;
	TXUIFigurePoint* m_pPoints; // m_uiNumPoints entries, null when none

private:
	TBOOL ReadFigureLevel(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32* a_pruiSize);
	// The point list at a custom-data offset.
	TBOOL ReadPoints(const TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32 a_uiOffset, TUINT32* a_pruiSize);
	void ComputeCurvedFlags();
};

} // namespace Varen
