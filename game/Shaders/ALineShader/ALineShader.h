#pragma once
// Coloured lines and flat-coloured triangles given directly by the caller, without materials
// or meshes: primitives accumulate during the frame and a flush inside the scene draws them
// (positions in view space). The material and mesh classes exist for the family's interface;
// the shader never makes them.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector3.h"
#include "engine/Math/TVector4.h"
#include "engine/Render/TMaterial.h"
#include "engine/Render/TShader.h"
#include "engine/Varen/TSingleton.h"
#include "game/Render/AMesh.h"

class ALineMaterial : public Varen::TMaterial
{
	TDECLARE_CLASS(ALineMaterial, Varen::TMaterial)
};

class ALineMesh : public AMesh
{
	TDECLARE_CLASS(ALineMesh, AMesh)

public:
	TBOOL Render() override { return TTRUE; }
};

class ALineShader : public Varen::TShader, public Varen::TSingleton<ALineShader>
{
	TDECLARE_CLASS(ALineShader, Varen::TShader)

public:
	ALineShader() : m_bEnabled(TTRUE), m_fValue(0.0f) {}

	const TCHAR* GetShaderPrefix() override { return ""; }
	virtual ALineMaterial* CreateMaterial(const TCHAR* a_szName) = 0;
	virtual ALineMesh* CreateMesh(const TCHAR* a_szName) = 0;
	// Only while enabled: dropped, with a report, once the line buffer is full.
	virtual void AddLineChecked(const Varen::TVector3&, const Varen::TVector3&, TUINT32, TUINT32) {}
	// Draws what has accumulated; the counts stay.
	virtual void FlushPrimitives() = 0;
	// A full buffer is drawn and emptied before the primitive goes in.
	virtual void AddLine(const Varen::TVector3& a_rvFrom, const Varen::TVector3& a_rvTo, TUINT32 a_uiFromColour,
	                     TUINT32 a_uiToColour) = 0;
	// The new triangle vertex count.
	virtual TINT AddTriangle(const Varen::TVector3& a_rvA, const Varen::TVector3& a_rvB, const Varen::TVector3& a_rvC,
	                         TUINT32 a_uiColour) = 0;
	virtual TINT AddTriangles(const Varen::TVector3* a_pCorners, TUINT32 a_uiColour) = 0;
	virtual void ClearPrimitives() {}
	// A value nothing reads.
	virtual void SetValue(TFLOAT a_fValue) { m_fValue = a_fValue; }
	virtual TFLOAT GetValue() const { return m_fValue; }

	// The twelve edges of a box, each axis turned by the matrix's 3x3 part when one is given.
	void DrawBox(const Varen::TVector4& a_rvCentre, const Varen::TVector3& a_rvHalfExtents, TUINT32 a_uiColour,
	             const Varen::TMatrix44* a_pRotation = TNULL);
	// Its six faces as twelve triangles.
	void DrawSolidBox(const Varen::TVector4& a_rvCentre, const Varen::TVector3& a_rvHalfExtents, TUINT32 a_uiColour,
	                  const Varen::TMatrix44* a_pRotation = TNULL);

	void SetEnabled(TBOOL a_bEnabled) { m_bEnabled = a_bEnabled; }
	TBOOL IsEnabled() const { return m_bEnabled; }

private:
	// Corner i: centre + or - each axis by bits 0, 1 and 2 of i.
	static void BoxCorners(const Varen::TVector4& a_rvCentre, const Varen::TVector3& a_rvHalfExtents,
	                       const Varen::TMatrix44* a_pRotation, Varen::TVector3* a_pCorners);

	TBOOL m_bEnabled;
	TFLOAT m_fValue;
};
