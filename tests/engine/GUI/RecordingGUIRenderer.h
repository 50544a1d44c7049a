#pragma once
// A 2D GUI renderer for tests: it draws nothing and records every call with its arguments, in
// order, so tests can compare what an element, a font or a tree asked for. Beside the log it
// keeps the state a back end would: material, colour, and the transform stack composed in
// floats (so positions can be checked without the 8.8 rounding of the stack's rows). Misuse a
// back end would assert on (a push past the stack, a pop at its base, a scene ended off its
// base, a second clip) is counted as an error and the call changes no state.

#include <string>
#include <vector>

#include "engine/Core/TTypes.h"
#include "engine/GUI/T2GUIRenderer.h"
#include "engine/GUI/T2GUITransform.h"
#include "engine/Math/TVector2.h"

namespace Varen {

class RecordingGUIRenderer : public T2GUIRenderer
{
public:
	enum class Op
	{
		GetTexture,
		BeginScene,
		EndScene,
		SetMaterial,
		PushTransform,
		PopTransform,
		SetTransform,
		SetColour,
		RenderRectangle,
		RenderTriStrip,
		RenderLine,
		RenderOutline,
		RenderFilledRectangle,
		RenderIndexedTriList,
		RenderIndexedTriStripColoured,
		ScaleToGUI,
		BeginClip,
		EndClip,
	};

	// An affine map in floats: p maps to p.x * m_vX + p.y * m_vY + m_vPos.
	struct Affine
	{
		TVector2 m_vX = TVector2(1.0f, 0.0f);
		TVector2 m_vY = TVector2(0.0f, 1.0f);
		TVector2 m_vPos = TVector2(0.0f, 0.0f);

		TVector2 Apply(const TVector2& a_rvPoint) const;
		// this after a_rInner.
		Affine Then(const Affine& a_rInner) const;
		static Affine From(const T2GUITransform& a_rTransform);
		static Affine Translation(const TVector2& a_rvOffset);
	};

	struct Call
	{
		Op m_eOp;
		// SetMaterial's material (also the current one at every draw).
		T2GUIMaterial* m_pMaterial = TNULL;
		// SetColour's colour (also the current one at every draw).
		TUINT32 m_uiColour = 0;
		// Push and SetTransform: the transform given.
		T2GUITransform m_oTransform;
		// The top of the stack after the call, composed in floats.
		Affine m_oTop;
		// Corners A and B, then texture coordinates A and B (rectangles, lines, outlines); anchor
		// and pivot (pushes); the rectangle's two corners (clips).
		TVector2 m_avArgs[4] = {};
		// Strips and indexed draws: the points, the texture coordinates (empty for null) and
		// the colours, copied; indices widened to 32 bits.
		std::vector<TVector2> m_vecPoints;
		std::vector<TVector2> m_vecUVs;
		std::vector<TUINT32> m_vecColours;
		std::vector<TUINT32> m_vecIndices;
		TINT m_iCount = 0;
		TINT m_iIndexSize = 0;
		TFLOAT m_fScaleX = 0.0f;
		TFLOAT m_fScaleY = 0.0f;
		// GetTexture's name.
		std::string m_strName;
		// Stack depth after the call (1 = base only).
		TINT m_iDepth = 0;
	};

	RecordingGUIRenderer();

	TTexture* GetTexture(const TCHAR* a_szName) override;
	void BeginScene() override;
	void EndScene() override;
	void SetMaterial(T2GUIMaterial* a_pMaterial) override;
	void PushTransform(const T2GUITransform& a_rTransform, const TVector2& a_rAnchor, const TVector2& a_rPivot) override;
	void PopTransform() override;
	void SetTransform(const T2GUITransform& a_rTransform) override;
	void SetColour(TUINT32 a_uiColour) override;
	void RenderRectangle(const TVector2& a_rvA, const TVector2& a_rvB, const TVector2& a_rvUVA,
	                     const TVector2& a_rvUVB) override;
	void RenderTriStrip(const TVector2* a_pvPoints, const TVector2* a_pvUVs, TINT a_iCount, TFLOAT a_fScaleX,
	                    TFLOAT a_fScaleY) override;
	void RenderLine(const TVector2& a_rvA, const TVector2& a_rvB) override;
	void RenderLine(TFLOAT a_fX1, TFLOAT a_fY1, TFLOAT a_fX2, TFLOAT a_fY2) override;
	void RenderOutline(const TVector2& a_rvA, const TVector2& a_rvB) override;
	void RenderFilledRectangle(const TVector2& a_rvA, const TVector2& a_rvB) override;
	void RenderIndexedTriList(const TVector2* a_pvPoints, const TVector2* a_pvUVs, const void* a_pIndices,
	                          TINT a_iIndexCount, TINT a_iIndexSize, TINT a_iVertexCount, TFLOAT a_fScaleX,
	                          TFLOAT a_fScaleY) override;
	void RenderIndexedTriStripColoured(const TVector2* a_pvPoints, const TVector2* a_pvUVs,
	                                   const TUINT32* a_puiColours, const void* a_pIndices, TINT a_iIndexCount,
	                                   TINT a_iIndexSize, TINT a_iVertexCount, TFLOAT a_fScaleX,
	                                   TFLOAT a_fScaleY) override;
	void ScaleToGUI(TFLOAT& a_rfX, TFLOAT& a_rfY) override;
	void BeginClip(TFLOAT a_fX1, TFLOAT a_fY1, TFLOAT a_fX2, TFLOAT a_fY2) override;
	void EndClip(TFLOAT a_fX1, TFLOAT a_fY1, TFLOAT a_fX2, TFLOAT a_fY2) override;

	// What GetTexture answers (null at start); ScaleToGUI multiplies by these (1, 1 at start).
	void SetTextureAnswer(TTexture* a_pTexture) { m_pTextureAnswer = a_pTexture; }
	void SetGUIScale(TFLOAT a_fScaleX, TFLOAT a_fScaleY);
	// The base entry that BeginScene sets (identity at start).
	void SetBase(const Affine& a_rBase) { m_oBase = a_rBase; }

	const std::vector<Call>& GetCalls() const { return m_vecCalls; }
	// The calls of one kind, in order.
	std::vector<const Call*> GetCalls(Op a_eOp) const;
	TINT Count(Op a_eOp) const;
	// The kinds of the calls, in order, to compare whole sequences.
	std::vector<Op> GetOps() const;
	// Forgets the calls and the errors; the state stays.
	void ClearCalls();

	T2GUIMaterial* GetMaterial() const { return m_pMaterial; }
	TUINT32 GetColour() const { return m_uiColour; }
	TINT GetDepth() const { return m_iDepth; }
	const Affine& GetTop() const { return m_aStack[m_iDepth - 1]; }
	TBOOL IsInScene() const { return m_bInScene; }
	TBOOL IsClipping() const { return m_bClipping; }
	// Misuse counted so far, with a line each.
	const std::vector<std::string>& GetErrors() const { return m_vecErrors; }

	static const TCHAR* GetOpName(Op a_eOp);

private:
	Call& Record(Op a_eOp);
	void Error(const TCHAR* a_szWhat);
	void RecordPoints(Call& a_rCall, const TVector2* a_pvPoints, const TVector2* a_pvUVs, const TUINT32* a_puiColours,
	                  TINT a_iCount);
	void RecordIndices(Call& a_rCall, const void* a_pIndices, TINT a_iIndexCount, TINT a_iIndexSize);

	std::vector<Call> m_vecCalls;
	std::vector<std::string> m_vecErrors;
	Affine m_aStack[TRANSFORMSTACKSIZE];
	Affine m_oBase;
	TINT m_iDepth;
	T2GUIMaterial* m_pMaterial;
	TUINT32 m_uiColour;
	TTexture* m_pTextureAnswer;
	TFLOAT m_fGUIScaleX;
	TFLOAT m_fGUIScaleY;
	TBOOL m_bInScene;
	TBOOL m_bClipping;
};

} // namespace Varen
