/*
 * Stands in for a GUI renderer by logging each drawing or state call as a Call instead of drawing
 * it. Record stamps each entry with the current material, colour, top transform and stack depth,
 * and the method then adds its own arguments. Misuse, such as unbalanced scenes or bad arrays,
 * goes to a separate error list while the call is still logged. Tests run GUI code against it and
 * then query the log with GetCalls, Count or GetOps.
 */
#include "tests/engine/GUI/RecordingGUIRenderer.h"

#include <cstring>

namespace Varen {

// Computes x times the X axis plus y times the Y axis plus the position. With axes (2,0) and (0,2)
// and position (10,0), the point (3,1) becomes (16,2).
TVector2 RecordingGUIRenderer::Affine::Apply(const TVector2& a_rvPoint) const
{
	return TVector2(a_rvPoint.x * m_vX.x + a_rvPoint.y * m_vY.x + m_vPos.x,
	                a_rvPoint.x * m_vX.y + a_rvPoint.y * m_vY.y + m_vPos.y);
}

// Builds the transform that applies a_rInner first and this one second, so parents stand on the
// left.
RecordingGUIRenderer::Affine RecordingGUIRenderer::Affine::Then(const Affine& a_rInner) const
{
	Affine oResult;
	const TVector2 vOrigin(0.0f, 0.0f);
	oResult.m_vPos = Apply(a_rInner.m_vPos);
	// An axis is a direction and must not pick up the translation. Apply adds m_vPos to whatever
	// it is given, so the image of the origin is subtracted again.
	oResult.m_vX = Apply(a_rInner.m_vX) - Apply(vOrigin);
	oResult.m_vY = Apply(a_rInner.m_vY) - Apply(vOrigin);
	return oResult;
}

RecordingGUIRenderer::Affine RecordingGUIRenderer::Affine::From(const T2GUITransform& a_rTransform)
{
	Affine oResult;
	oResult.m_vX = TVector2(a_rTransform.m_Rot[0].GetX(), a_rTransform.m_Rot[0].GetY());
	oResult.m_vY = TVector2(a_rTransform.m_Rot[1].GetX(), a_rTransform.m_Rot[1].GetY());
	oResult.m_vPos = a_rTransform.m_Pos;
	return oResult;
}

// Sets only the position; the axes stay as a default Affine has them.
RecordingGUIRenderer::Affine RecordingGUIRenderer::Affine::Translation(const TVector2& a_rvOffset)
{
	Affine oResult;
	oResult.m_vPos = a_rvOffset;
	return oResult;
}

RecordingGUIRenderer::RecordingGUIRenderer()
    : m_iDepth(1), m_pMaterial(TNULL), m_uiColour(0xFFFFFFFF), m_pTextureAnswer(TNULL), m_fGUIScaleX(1.0f),
      m_fGUIScaleY(1.0f), m_bInScene(TFALSE), m_bClipping(TFALSE)
{
}

// Copies the state as it is at this moment, so whether a method changes state before or after
// calling this decides what its entry shows. Use the returned reference before the next Record,
// since growing m_vecCalls may move its elements.
RecordingGUIRenderer::Call& RecordingGUIRenderer::Record(Op a_eOp)
{
	Call& rCall = m_vecCalls.emplace_back();
	rCall.m_eOp = a_eOp;
	rCall.m_pMaterial = m_pMaterial;
	rCall.m_uiColour = m_uiColour;
	rCall.m_oTop = GetTop();
	rCall.m_iDepth = m_iDepth;
	return rCall;
}

void RecordingGUIRenderer::Error(const TCHAR* a_szWhat)
{
	m_vecErrors.emplace_back(a_szWhat);
}

// Copies the arrays, so the caller may reuse its buffers. Null UVs or colours leave those lists
// empty, and zero points with a null array is accepted.
void RecordingGUIRenderer::RecordPoints(Call& a_rCall, const TVector2* a_pvPoints, const TVector2* a_pvUVs,
                                        const TUINT32* a_puiColours, TINT a_iCount)
{
	// Stored before the check, so a rejected call still shows the count it was given.
	a_rCall.m_iCount = a_iCount;
	if (a_iCount < 0 || (a_iCount > 0 && a_pvPoints == TNULL)) {
		Error("points: negative count or null array");
		return;
	}
	a_rCall.m_vecPoints.assign(a_pvPoints, a_pvPoints + a_iCount);
	if (a_pvUVs != TNULL)
		a_rCall.m_vecUVs.assign(a_pvUVs, a_pvUVs + a_iCount);
	if (a_puiColours != TNULL)
		a_rCall.m_vecColours.assign(a_puiColours, a_puiColours + a_iCount);
}

// Call it after RecordPoints on the same entry, because indices are checked against the points
// stored there. If the points were rejected, each index is reported as out of range.
void RecordingGUIRenderer::RecordIndices(Call& a_rCall, const void* a_pIndices, TINT a_iIndexCount, TINT a_iIndexSize)
{
	a_rCall.m_iIndexSize = a_iIndexSize;
	if (a_iIndexSize != 2 && a_iIndexSize != 4) {
		Error("indices: size neither 2 nor 4");
		return;
	}
	if (a_iIndexCount < 0 || (a_iIndexCount > 0 && a_pIndices == TNULL)) {
		Error("indices: negative count or null array");
		return;
	}
	const TUINT8* pBytes = static_cast<const TUINT8*>(a_pIndices);
	for (TINT i = 0; i < a_iIndexCount; i++) {
		TUINT32 uiIndex = 0;
		// Both sizes are widened to 32 bits for the log; memcpy lets the caller's array have any
		// alignment.
		if (a_iIndexSize == 2) {
			TUINT16 uiShort;
			std::memcpy(&uiShort, pBytes + i * 2, 2);
			uiIndex = uiShort;
		} else {
			std::memcpy(&uiIndex, pBytes + i * 4, 4);
		}
		// With 3 vertices, index 2 passes and 3 is reported. The bad index is still stored, so the
		// list keeps its full length.
		if (uiIndex >= TUINT32(a_rCall.m_vecPoints.size()))
			Error("indices: an index past the vertices");
		a_rCall.m_vecIndices.push_back(uiIndex);
	}
}

TTexture* RecordingGUIRenderer::GetTexture(const TCHAR* a_szName)
{
	// A null name is logged as an empty string. The texture returned does not depend on the name.
	Record(Op::GetTexture).m_strName = a_szName != TNULL ? a_szName : "";
	return m_pTextureAnswer;
}

void RecordingGUIRenderer::BeginScene()
{
	if (m_bInScene) Error("BeginScene: already in a scene");
	m_bInScene = TTRUE;
	m_iDepth = 1;
	// Restores the base and drops transforms left from an earlier scene. This comes before Record,
	// so the entry shows depth 1 and the base on top. Material and colour carry over.
	m_aStack[0] = m_oBase;
	Record(Op::BeginScene);
}

void RecordingGUIRenderer::EndScene()
{
	if (!m_bInScene) Error("EndScene: not in a scene");
	// Leftover pushes are reported but not undone here; the next BeginScene resets the depth.
	if (m_iDepth != 1) Error("EndScene: the stack is not at its base");
	m_bInScene = TFALSE;
	Record(Op::EndScene);
}

void RecordingGUIRenderer::SetMaterial(T2GUIMaterial* a_pMaterial)
{
	m_pMaterial = a_pMaterial;
	Record(Op::SetMaterial);
}

void RecordingGUIRenderer::PushTransform(const T2GUITransform& a_rTransform, const TVector2& a_rAnchor,
                                         const TVector2& a_rPivot)
{
	if (m_iDepth >= TRANSFORMSTACKSIZE) {
		Error("PushTransform: the stack is full");
	} else {
		// A point is moved by the pivot, then turned and placed by the transform, then moved by
		// the anchor, then taken through the parent. With anchor (100,0), pivot (-10,0) and an
		// unmoved quarter turn taking X to Y, (20,0) becomes (10,0), (0,10), then (100,10) in the
		// parent's space.
		m_aStack[m_iDepth] = GetTop()
		                         .Then(Affine::Translation(a_rAnchor))
		                         .Then(Affine::From(a_rTransform))
		                         .Then(Affine::Translation(a_rPivot));
		m_iDepth++;
	}
	// Logged after the push, so the entry's top and depth include the new transform. On a full
	// stack both are unchanged, and a matching PopTransform would then remove an earlier level.
	Call& rCall = Record(Op::PushTransform);
	rCall.m_oTransform = a_rTransform;
	rCall.m_avArgs[0] = a_rAnchor;
	rCall.m_avArgs[1] = a_rPivot;
}

void RecordingGUIRenderer::PopTransform()
{
	// Slot 0 must stay, since m_iDepth - 1 is used as an index.
	if (m_iDepth <= 1)
		Error("PopTransform: the stack is at its base");
	else
		m_iDepth--;
	Record(Op::PopTransform);
}

void RecordingGUIRenderer::SetTransform(const T2GUITransform& a_rTransform)
{
	// Replaces the top outright without combining it with the parent. At depth 1 this overwrites
	// the base slot but not m_oBase, so the next BeginScene undoes it.
	m_aStack[m_iDepth - 1] = Affine::From(a_rTransform);
	Record(Op::SetTransform).m_oTransform = a_rTransform;
}

void RecordingGUIRenderer::SetColour(TUINT32 a_uiColour)
{
	// Set before Record, so the entry carries the new colour.
	m_uiColour = a_uiColour;
	Record(Op::SetColour);
}

void RecordingGUIRenderer::RenderRectangle(const TVector2& a_rvA, const TVector2& a_rvB, const TVector2& a_rvUVA,
                                           const TVector2& a_rvUVB)
{
	Call& rCall = Record(Op::RenderRectangle);
	// Slots 0 and 1 hold the two corners, 2 and 3 their UVs.
	rCall.m_avArgs[0] = a_rvA;
	rCall.m_avArgs[1] = a_rvB;
	rCall.m_avArgs[2] = a_rvUVA;
	rCall.m_avArgs[3] = a_rvUVB;
}

void RecordingGUIRenderer::RenderTriStrip(const TVector2* a_pvPoints, const TVector2* a_pvUVs, TINT a_iCount,
                                          TFLOAT a_fScaleX, TFLOAT a_fScaleY)
{
	Call& rCall = Record(Op::RenderTriStrip);
	RecordPoints(rCall, a_pvPoints, a_pvUVs, TNULL, a_iCount);
	// The scales are only noted; the stored points remain as passed in.
	rCall.m_fScaleX = a_fScaleX;
	rCall.m_fScaleY = a_fScaleY;
}

void RecordingGUIRenderer::RenderLine(const TVector2& a_rvA, const TVector2& a_rvB)
{
	Call& rCall = Record(Op::RenderLine);
	rCall.m_avArgs[0] = a_rvA;
	rCall.m_avArgs[1] = a_rvB;
}

void RecordingGUIRenderer::RenderLine(TFLOAT a_fX1, TFLOAT a_fY1, TFLOAT a_fX2, TFLOAT a_fY2)
{
	// Forwards to the other overload, so either form leaves a single RenderLine entry.
	RenderLine(TVector2(a_fX1, a_fY1), TVector2(a_fX2, a_fY2));
}

void RecordingGUIRenderer::RenderOutline(const TVector2& a_rvA, const TVector2& a_rvB)
{
	Call& rCall = Record(Op::RenderOutline);
	rCall.m_avArgs[0] = a_rvA;
	rCall.m_avArgs[1] = a_rvB;
}

void RecordingGUIRenderer::RenderFilledRectangle(const TVector2& a_rvA, const TVector2& a_rvB)
{
	Call& rCall = Record(Op::RenderFilledRectangle);
	rCall.m_avArgs[0] = a_rvA;
	rCall.m_avArgs[1] = a_rvB;
}

void RecordingGUIRenderer::RenderIndexedTriList(const TVector2* a_pvPoints, const TVector2* a_pvUVs,
                                                const void* a_pIndices, TINT a_iIndexCount, TINT a_iIndexSize,
                                                TINT a_iVertexCount, TFLOAT a_fScaleX, TFLOAT a_fScaleY)
{
	Call& rCall = Record(Op::RenderIndexedTriList);
	RecordPoints(rCall, a_pvPoints, a_pvUVs, TNULL, a_iVertexCount);
	// Must follow RecordPoints, whose stored vertices set the limit for the indices.
	RecordIndices(rCall, a_pIndices, a_iIndexCount, a_iIndexSize);
	rCall.m_fScaleX = a_fScaleX;
	rCall.m_fScaleY = a_fScaleY;
}

void RecordingGUIRenderer::RenderIndexedTriStripColoured(const TVector2* a_pvPoints, const TVector2* a_pvUVs,
                                                         const TUINT32* a_puiColours, const void* a_pIndices,
                                                         TINT a_iIndexCount, TINT a_iIndexSize, TINT a_iVertexCount,
                                                         TFLOAT a_fScaleX, TFLOAT a_fScaleY)
{
	Call& rCall = Record(Op::RenderIndexedTriStripColoured);
	RecordPoints(rCall, a_pvPoints, a_pvUVs, a_puiColours, a_iVertexCount);
	RecordIndices(rCall, a_pIndices, a_iIndexCount, a_iIndexSize);
	rCall.m_fScaleX = a_fScaleX;
	rCall.m_fScaleY = a_fScaleY;
}

void RecordingGUIRenderer::ScaleToGUI(TFLOAT& a_rfX, TFLOAT& a_rfY)
{
	Call& rCall = Record(Op::ScaleToGUI);
	// Keeps the values from before scaling, as the lines below overwrite the caller's variables.
	// With a scale of 2 in X, an X of 5 is logged as 5 and returned as 10.
	rCall.m_avArgs[0] = TVector2(a_rfX, a_rfY);
	a_rfX *= m_fGUIScaleX;
	a_rfY *= m_fGUIScaleY;
}

void RecordingGUIRenderer::BeginClip(TFLOAT a_fX1, TFLOAT a_fY1, TFLOAT a_fX2, TFLOAT a_fY2)
{
	// Clips do not nest: a second begin is reported, and one EndClip then ends clipping.
	if (m_bClipping) Error("BeginClip: already clipping");
	m_bClipping = TTRUE;
	Call& rCall = Record(Op::BeginClip);
	rCall.m_avArgs[0] = TVector2(a_fX1, a_fY1);
	rCall.m_avArgs[1] = TVector2(a_fX2, a_fY2);
}

void RecordingGUIRenderer::EndClip(TFLOAT a_fX1, TFLOAT a_fY1, TFLOAT a_fX2, TFLOAT a_fY2)
{
	if (!m_bClipping) Error("EndClip: not clipping");
	m_bClipping = TFALSE;
	Call& rCall = Record(Op::EndClip);
	// The rectangle is logged but not compared with the one given to BeginClip; a test has to
	// compare the two entries itself.
	rCall.m_avArgs[0] = TVector2(a_fX1, a_fY1);
	rCall.m_avArgs[1] = TVector2(a_fX2, a_fY2);
}

// Changes the factors ScaleToGUI uses and leaves no entry in the log.
void RecordingGUIRenderer::SetGUIScale(TFLOAT a_fScaleX, TFLOAT a_fScaleY)
{
	m_fGUIScaleX = a_fScaleX;
	m_fGUIScaleY = a_fScaleY;
}

// Returns pointers into m_vecCalls in call order. Recording more calls or clearing the log can
// leave them dangling, so use them before either.
std::vector<const RecordingGUIRenderer::Call*> RecordingGUIRenderer::GetCalls(Op a_eOp) const
{
	std::vector<const Call*> vecResult;
	for (const Call& rCall : m_vecCalls)
		if (rCall.m_eOp == a_eOp) vecResult.push_back(&rCall);
	return vecResult;
}

TINT RecordingGUIRenderer::Count(Op a_eOp) const
{
	return TINT(GetCalls(a_eOp).size());
}

std::vector<RecordingGUIRenderer::Op> RecordingGUIRenderer::GetOps() const
{
	std::vector<Op> vecResult;
	for (const Call& rCall : m_vecCalls)
		vecResult.push_back(rCall.m_eOp);
	return vecResult;
}

// Empties only the log and the errors. The transform stack, material, colour, scales and the scene
// and clip flags stay, so this can be called in the middle of a scene.
void RecordingGUIRenderer::ClearCalls()
{
	m_vecCalls.clear();
	m_vecErrors.clear();
}

const TCHAR* RecordingGUIRenderer::GetOpName(Op a_eOp)
{
	// Indexed by the value of Op, so the names must follow the enum's order; a new Op needs its
	// name at the same place. The index is not checked.
	static const TCHAR* const s_aszRecordingGUIRendererOpNames[] = {
	    "GetTexture",     "BeginScene",     "EndScene",      "SetMaterial",           "PushTransform",
	    "PopTransform",   "SetTransform",   "SetColour",     "RenderRectangle",       "RenderTriStrip",
	    "RenderLine",     "RenderOutline",  "RenderFilledRectangle", "RenderIndexedTriList",
	    "RenderIndexedTriStripColoured",    "ScaleToGUI",    "BeginClip",             "EndClip",
	};
	return s_aszRecordingGUIRendererOpNames[TINT(a_eOp)];
}

} // namespace Varen
