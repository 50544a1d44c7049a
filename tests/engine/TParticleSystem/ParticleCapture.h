#pragma once
// Particles drawn on the CPU without a device: a system shader whose meshes lock into host
// arrays and log each draw, and a renderer whose context needs no device. No test framework
// in it, so the fuzz targets and benchmarks draw through it too.

#include <vector>

#include "engine/Math/TMatrix44.h"
#include "engine/Render/TCameraObject.h"
#include "engine/Render/TRender.h"
#include "engine/Shaders/TSysShader.h"
#include "engine/TParticleSystem/TParticleSystem.h"

namespace ParticleTest {

class CaptureShader;

// A mesh whose storage is two host arrays; what was locked stays readable after the unlock.
class CaptureMesh final : public Varen::TSysMesh
{
public:
	explicit CaptureMesh(CaptureShader* a_pShader) : m_pShader(a_pShader) {}

	void SetZBias(TINT) override {}
	// Logs the draw with the context's model-view matrix.
	TBOOL Render() override;

	const std::vector<Vertex>& GetVertices() const { return m_vecVertices; }
	const std::vector<TUINT16>& GetIndices() const { return m_vecIndices; }
	// Counts passed to the last unlock.
	TUINT32 GetUnlockedVertices() const { return m_uiUnlockedVertices; }
	TUINT32 GetUnlockedIndices() const { return m_uiUnlockedIndices; }
	int GetLocks() const { return m_iLocks; }

protected:
	TBOOL CreateStorage() override;
	TBOOL LockStorage(LockBuffer* a_pLockBuffer) override;
	void UnlockStorage(TUINT16 a_uiNumVertices, TUINT16 a_uiNumIndices) override;

private:
	CaptureShader* m_pShader;
	std::vector<Vertex> m_vecVertices;
	std::vector<TUINT16> m_vecIndices;
	TUINT32 m_uiUnlockedVertices = 0;
	TUINT32 m_uiUnlockedIndices = 0;
	int m_iLocks = 0;
};

// The system shader singleton while it lives. Draws are logged in a fixed table, so that
// drawing allocates nothing; draws past its end are only counted.
class CaptureShader final : public Varen::TSysShader
{
public:
	struct Draw
	{
		const CaptureMesh* m_pMesh;
		const Varen::TMaterial* m_pMaterial;
		Varen::TMatrix44 m_oModelView;
		TUINT32 m_uiVertices;
	};

	static constexpr int MAX_DRAWS = 256;

	void StartFlush() override {}
	void EndFlush() override {}
	void Render(Varen::TRenderPacket*) override {}
	Varen::TSysMaterial* CreateMaterial(const TCHAR* a_szName) override;
	Varen::TSysMesh* CreateMesh(const TCHAR* a_szName) override;

	// When set, the next meshes fail to be made (CreateMesh answers null).
	void SetRefuseMeshes(bool a_bRefuse) { m_bRefuseMeshes = a_bRefuse; }

	void LogDraw(const Draw& a_rDraw);
	int GetNumDraws() const { return m_iNumDraws; }
	const Draw& GetDraw(int a_iIndex) const { return m_aDraws[a_iIndex]; }
	// Draws that came when the table was full, since the shader was made.
	int GetLostDraws() const { return m_iLostDraws; }
	void ClearDraws() { m_iNumDraws = 0; }

private:
	Draw m_aDraws[MAX_DRAWS];
	int m_iNumDraws = 0;
	int m_iLostDraws = 0;
	bool m_bRefuseMeshes = false;
};

// A renderer without a device, its context the Direct3D 11 kind (which needs none).
class CpuParticleRender final : public Varen::TRender
{
public:
	TBOOL CreateDisplay(const DisplayParams& a_rParams) override { return TRender::CreateDisplay(a_rParams); }
	TINT Reserved() override { return 0; }
	DisplayParams* GetCurrentDisplayParams() override { return &m_oParams; }
	void SetInScene(bool a_bInScene) { m_bInScene = a_bInScene; }

	DisplayParams m_oParams = {1280, 720, 32, DEPTHSTENCILFORMAT_D24_S8, TTRUE, TFALSE, 1};

protected:
	Varen::TRenderContext* CreateRenderContext() override;
};

// Makes the renderer and gives its context the camera at the origin looking along +z (near 1,
// far 1000), with identity world-view and model-view. Null when the renderer is not made.
Varen::TRenderContext* StartCpuParticleView(CpuParticleRender& a_rRender, Varen::TCameraObject& a_rCamera);

// The game's particle parameters: the defaults with 80 generic objects.
Varen::TParticleSystemParams GameParticleParams();

} // namespace ParticleTest
